#pragma once

// How the document model's values are copied and compared when operations
// carry them (the rules CollaborationEngine::SimpleDataValue and
// SimpleItemsCollection look up by argument-dependent lookup):
//
// - records held by value, and the frame-anchor and field-info variants,
//   are copied as the record's own copy does and compared by its equality;
// - property records behind shared pointers, and objects owned through
//   unique pointers, are copied deeply and compared by content;
// - shared styles are never copied: a copy is one more reference;
// - numbers in field values compare as numbers (two NaNs are equal).
//
// Every type has its own pair of overloads: a type missing here cannot be
// carried, rather than being copied shallowly by accident.

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Compare/NumberEquality.h"

#include <boost/variant.hpp>

#include <memory>

namespace Vorn
{
namespace DOM
{
namespace DataValueRuleDetails
{
template <typename T>
std::shared_ptr<T const> cloneShared(std::shared_ptr<T const> const& value)
{
    return deepCopy(value);
}

template <typename T>
std::unique_ptr<T> cloneOwned(std::unique_ptr<T> const& value)
{
    return deepCopy(value);
}

template <typename Visitor>
struct SameAlternative : boost::static_visitor<bool>
{
    template <typename T>
    bool operator()(T const& a, T const& b) const
    {
        return Visitor()(a, b);
    }
    template <typename T, typename U>
    bool operator()(T const&, U const&) const
    {
        return false;
    }
};

struct RecordEquality
{
    template <typename T>
    bool operator()(T const& a, T const& b) const
    {
        return a == b;
    }
};

struct FieldInfoEquality
{
    template <typename T>
    bool operator()(T const& a, T const& b) const
    {
        return a == b;
    }
    bool operator()(BlockValue<FloatNumber> const& a, BlockValue<FloatNumber> const& b) const
    {
        return areNumbersEqual(a.value.getValue(), b.value.getValue());
    }
};
} // namespace DataValueRuleDetails

#define VORN_DOM_RECORD_VALUE_RULES(Type)                                                                         \
    inline Type cloneDataValue(Type const& value) { return value; }                                               \
    inline bool areDataValuesEqual(Type const& a, Type const& b) { return a == b; }

#define VORN_DOM_SHARED_RECORD_VALUE_RULES(Type)                                                                  \
    inline std::shared_ptr<Type const> cloneDataValue(std::shared_ptr<Type const> const& value)                   \
    {                                                                                                             \
        return DataValueRuleDetails::cloneShared(value);                                                          \
    }                                                                                                             \
    inline bool areDataValuesEqual(std::shared_ptr<Type const> const& a, std::shared_ptr<Type const> const& b)    \
    {                                                                                                             \
        return ComparisonDetails::arePointersDeeplyEqual(a, b);                                                   \
    }

#define VORN_DOM_OWNED_VALUE_RULES(Type)                                                                          \
    inline std::unique_ptr<Type> cloneDataValue(std::unique_ptr<Type> const& value)                               \
    {                                                                                                             \
        return DataValueRuleDetails::cloneOwned(value);                                                           \
    }                                                                                                             \
    inline bool areDataValuesEqual(std::unique_ptr<Type> const& a, std::unique_ptr<Type> const& b)                \
    {                                                                                                             \
        return ComparisonDetails::arePointersDeeplyEqual(a, b);                                                   \
    }

#define VORN_DOM_SHARED_STYLE_VALUE_RULES(Style)                                                                  \
    inline SharedStylePtr<Style> cloneDataValue(SharedStylePtr<Style> const& value) { return value; }             \
    inline bool areDataValuesEqual(SharedStylePtr<Style> const& a, SharedStylePtr<Style> const& b)                \
    {                                                                                                             \
        return ComparisonDetails::arePointersDeeplyEqual(a, b);                                                   \
    }

VORN_DOM_RECORD_VALUE_RULES(TimeZone)
VORN_DOM_RECORD_VALUE_RULES(TableSettings)
VORN_DOM_RECORD_VALUE_RULES(SectionProps)
VORN_DOM_RECORD_VALUE_RULES(CellMergeProps)
VORN_DOM_RECORD_VALUE_RULES(TextWithTombstones)
VORN_DOM_RECORD_VALUE_RULES(HeaderFooterPair)
VORN_DOM_RECORD_VALUE_RULES(Comment)
VORN_DOM_RECORD_VALUE_RULES(Note)
VORN_DOM_RECORD_VALUE_RULES(NamedTextStyle)
VORN_DOM_RECORD_VALUE_RULES(NamedTableStyle)
// Carried inside optionals.
VORN_DOM_RECORD_VALUE_RULES(HeaderRowsCols)
VORN_DOM_RECORD_VALUE_RULES(PageNumber)
VORN_DOM_RECORD_VALUE_RULES(TableFilterInfo)
VORN_DOM_RECORD_VALUE_RULES(PivotTable)
VORN_DOM_RECORD_VALUE_RULES(NumberingRef)

VORN_DOM_SHARED_RECORD_VALUE_RULES(RunProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(ParaProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(TableProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(PageProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(Hyperlink)
// A tracked record's copy shares the props pointer it records.
VORN_DOM_SHARED_RECORD_VALUE_RULES(TrackedRunProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(TrackedParaProps)
VORN_DOM_SHARED_RECORD_VALUE_RULES(TrackedParent)
VORN_DOM_SHARED_RECORD_VALUE_RULES(TrackedAction)

VORN_DOM_OWNED_VALUE_RULES(ChartSpace)
VORN_DOM_OWNED_VALUE_RULES(Table)
VORN_DOM_OWNED_VALUE_RULES(ConditionalFormat)
VORN_DOM_OWNED_VALUE_RULES(Frame)
// Elements of block vectors; copied through the block's own clone.
VORN_DOM_OWNED_VALUE_RULES(Block)

VORN_DOM_SHARED_STYLE_VALUE_RULES(CellStyle)
VORN_DOM_SHARED_STYLE_VALUE_RULES(RowStyle)
VORN_DOM_SHARED_STYLE_VALUE_RULES(ColumnStyle)

#undef VORN_DOM_RECORD_VALUE_RULES
#undef VORN_DOM_SHARED_RECORD_VALUE_RULES
#undef VORN_DOM_OWNED_VALUE_RULES
#undef VORN_DOM_SHARED_STYLE_VALUE_RULES

inline FrameAnchor cloneDataValue(FrameAnchor const& value) { return value; }
inline bool areDataValuesEqual(FrameAnchor const& a, FrameAnchor const& b)
{
    return boost::apply_visitor(DataValueRuleDetails::SameAlternative<DataValueRuleDetails::RecordEquality>(), a, b);
}

inline FieldInfo cloneDataValue(FieldInfo const& value) { return value; }
// A number changed to or from NaN is a change; NaN is equal to NaN.
inline bool areDataValuesEqual(FieldInfo const& a, FieldInfo const& b)
{
    return boost::apply_visitor(DataValueRuleDetails::SameAlternative<DataValueRuleDetails::FieldInfoEquality>(), a,
                                b);
}
} // namespace DOM
} // namespace Vorn
