/*
 * Translates a native DOM node type into the node type that operations use when they address the
 * same place in a document. It is one stateless switch, and the result is not always reversible,
 * because several native types share one operation type.
 */
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"

#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace DOMCollaboration
{
namespace ElementPathUtils
{
OperationDOMNodeType getCorrespondingNodeType(DOM::NativeDOMNodeType type)
{
    using N = DOM::NativeDOMNodeType;
    using O = OperationDOMNodeType;
    switch (type)
    {
    case N::WorksheetCollection: return O::WorksheetCollection;
    // Block, run and character collections all become TextWithTombstones: an operation sees one
    // flat text where the DOM has three nested levels. Getting back from the result to a native
    // type therefore needs more than the type itself.
    case N::BlockCollection: return O::TextWithTombstones;
    case N::Section: return O::Section;
    case N::Table: return O::Table;
    case N::Chart: return O::Chart;
    case N::FrameCollection: return O::FrameCollection;
    case N::ConditionalFormat: return O::ConditionalFormat;
    case N::ConditionalFormatCollection: return O::ConditionalFormatCollection;
    case N::FieldBlock: return O::FieldBlock;
    case N::CellCollection: return O::CellCollection;
    case N::Cell: return O::Cell;
    case N::Paragraph: return O::Paragraph;
    case N::RunCollection: return O::TextWithTombstones;
    case N::Run: return O::Run;
    case N::CharacterCollection: return O::TextWithTombstones;
    case N::HeaderFooterCollection: return O::HeaderFooterPairCollection;
    case N::HeaderFooter: return O::HeaderFooterPair;
    case N::Header: return O::Header;
    case N::Footer: return O::Footer;
    case N::DocumentProperties: return O::DocumentProps;
    case N::CommentCollection: return O::CommentCollection;
    case N::Comment: return O::Comment;
    case N::NoteCollection: return O::NoteCollection;
    case N::Note: return O::Note;
    case N::NamedTextStyleCollection: return O::TextStyleCollection;
    case N::NamedTextStyle: return O::TextStyle;
    case N::NamedTableStyleCollection: return O::TableStyleCollection;
    case N::ScriptCollection: return O::ScriptCollection;
    }
    // Reached by a type that has no case above. The switch has no default, so a new native type
    // ends here until it gets its own line.
    VORN_FAIL("Native node type without an operation node type");
}
} // namespace ElementPathUtils
} // namespace DOMCollaboration
} // namespace Vorn
