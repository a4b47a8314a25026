/*
 * Gives checks a fixed source and line to report in place of their own position. A check passes
 * one of these constants to VORN_FAIL_AT or VORN_ASSERT_AT, which hands both fields to
 * doFailAssert. Being inline constexpr, each constant is one object however many sources include
 * the header.
 */
#pragma once

#include "Utils/Public/Assert/Assert.h"

// The fixed report sites of the utilities, used by their headers and by the
// callers that stand in for them.
namespace Vorn
{
namespace UtilsSites
{
// Sources are written in the short form that sourceName produces, so it passes them through
// unchanged. A dot in the last path component would be taken for an extension and cut off with
// what follows.
inline constexpr char const* NodeAddressSource = "Utils/Public/NodeAddressing/NodeAddress";
inline constexpr AssertSite NodeAddressGetItem{NodeAddressSource, 180};
inline constexpr AssertSite NodeAddressGetItemMutable{NodeAddressSource, 187};
inline constexpr AssertSite NodeAddressGetItemFromEnd{NodeAddressSource, 194};
inline constexpr AssertSite NodeAddressGetItemFromEndMutable{NodeAddressSource, 201};
inline constexpr AssertSite NodeAddressAppendOrder{NodeAddressSource, 146};
inline constexpr AssertSite NodeAddressAppendEnd{NodeAddressSource, 147};
inline constexpr AssertSite NodeAddressCutToPosition{NodeAddressSource, 220};
inline constexpr AssertSite NodeAddressTrimAtEnd{NodeAddressSource, 245};
inline constexpr AssertSite NodeAddressGetTrimmedAtEnd{NodeAddressSource, 252};
inline constexpr AssertSite NodeAddressSubAddrStart{NodeAddressSource, 268};
inline constexpr AssertSite NodeAddressSubAddrEnd{NodeAddressSource, 269};
inline constexpr AssertSite NodeAddressSubAddrOrder{NodeAddressSource, 270};

inline constexpr AssertSite ReadonlyVectorAt{"Utils/Public/ReadonlyVector", 449};
// A failed VORN_ASSERT_AT(UtilsSites::OptDeref, x) prints: Assertion failed:
// Utils/Public/Opt/OptUtils:73: condition "x".
inline constexpr AssertSite OptDeref{"Utils/Public/Opt/OptUtils", 73};
inline constexpr AssertSite CheckedPtrConstruct{"Utils/Public/Ptr/CheckedPtr", 145};
inline constexpr AssertSite CheckedPtrGet{"Utils/Public/Ptr/CheckedPtr", 206};
inline constexpr AssertSite PtrDerefPlain{"Utils/Public/Ptr/PtrUtils", 246};
inline constexpr AssertSite PtrDerefOwning{"Utils/Public/Ptr/PtrUtils", 254};
inline constexpr AssertSite VisitorHandle{"Utils/Public/Visitor", 188};
inline constexpr AssertSite VisitorResult{"Utils/Public/Visitor", 194};
inline constexpr AssertSite VisitorHandleVoid{"Utils/Public/Visitor", 219};
// Rows and columns have separate sites, so the line number alone tells which one a report names.
inline constexpr AssertSite TableRangeRows{"Utils/Public/TableIndices/TableRange", 229};
inline constexpr AssertSite TableRangeColumns{"Utils/Public/TableIndices/TableRange", 230};
} // namespace UtilsSites
} // namespace Vorn
