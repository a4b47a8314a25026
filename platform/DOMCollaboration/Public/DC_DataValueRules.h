#pragma once

// How text elements are copied and compared when operations carry them (the
// rules CollaborationEngine::SimpleDataValue and SimpleItemsCollection look
// up by argument-dependent lookup; the document model's own kinds are in
// DOM/Public/DOM_DataValueRules.h). Blocks and runs are immutable, so a copy
// of an element shares them; equality looks at what they hold.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_RunComparison.h"
#include "DOMCollaboration/Public/DC_TextElement.h"

#include <boost/variant.hpp>

namespace Vorn
{
namespace DOMCollaboration
{
namespace DataValueRuleDetails
{
struct TextElementEquality : boost::static_visitor<bool>
{
    bool operator()(ParagraphMark, ParagraphMark) const { return true; }
    bool operator()(short a, short b) const { return a == b; }
    bool operator()(SharedConstPtr<DOM::Block> const& a, SharedConstPtr<DOM::Block> const& b) const
    {
        return a == b || *a == *b;
    }
    bool operator()(SharedConstPtr<DOM::Run> const& a, SharedConstPtr<DOM::Run> const& b) const
    {
        return a == b || DOM::areRunsDeeplyEqual(*a, *b);
    }
    template <typename T, typename U>
    bool operator()(T const&, U const&) const
    {
        return false;
    }
};
} // namespace DataValueRuleDetails

inline TextElement cloneDataValue(TextElement const& element) { return element; }
inline bool areDataValuesEqual(TextElement const& a, TextElement const& b)
{
    return boost::apply_visitor(DataValueRuleDetails::TextElementEquality(), a, b);
}
} // namespace DOMCollaboration
} // namespace Vorn
