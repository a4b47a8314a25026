#include "platform/DOMCollaboration/TextEditing.h"

#include <gtest/gtest.h>

namespace
{
using namespace DCTest;
using O = DC::OperationDOMNodeType;
using P = DC::PropertyId;

TEST(ExecutorRegistry, ThePropertiesOfANodeKindAreThoseItsBindingsName)
{
    struct Case
    {
        O nodeType;
        P property;
        bool supported;
    };
    Case const cases[] = {
        {O::Run, P::RunProps, true},
        {O::Run, P::FrameExtent, true},
        {O::Run, P::FrameAnchor, true},
        {O::Run, P::ParaProps, false},
        {O::Paragraph, P::ParaProps, true},
        {O::Paragraph, P::CommentUUIDs, true},
        {O::Paragraph, P::FrameExtent, false},
        {O::FieldBlock, P::Hyperlink, true},
        {O::FieldBlock, P::RunProps, false},
        {O::Table, P::TableSize, true},
        {O::Table, P::CellStyle, false},
        {O::Chart, P::ChartSpace, true},
        {O::Chart, P::FrameAnchor, true},
        {O::Frame, P::ChartSpace, false},
        {O::Cell, P::PivotTable, true},
        {O::Comment, P::CommentResolved, true},
        {O::Note, P::CommentResolved, false},
        {O::TextStyle, P::ParaProps, true},
        {O::DocumentProps, P::TimeZone, true},
        // Node types whose operations are lists, not properties.
        {O::TextWithTombstones, P::RunProps, false},
        {O::CellCollection, P::CellStyle, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(DC::DocumentOperationExecutor::isPropertySupported(DC::toUnderlying(c.nodeType), c.property),
                  c.supported)
            << "node type " << DC::toUnderlying(c.nodeType) << ", property " << static_cast<int>(c.property);
}

// Over every node type and property, the answer and the executor agree: a
// property the kind does not carry is refused as not supported before the
// node is looked at, one it carries is looked for at the address (which here
// names nothing, so the operation is malformed). Either way nothing changes.
TEST(ExecutorRegistry, ApplyingASetPropertyAgreesWithIsPropertySupported)
{
    Session session(textDocument(Strings{"ab"}));
    DOM::Document const before = *session.document;
    unsigned long supported = 0;
    for (unsigned long nodeType = 1; nodeType <= DC::toUnderlying(O::ConditionalFormatCollectionRevert); ++nodeType)
        for (int id = static_cast<int>(P::CellBlocks); id <= static_cast<int>(P::StopConditionalFormatCalculation);
             ++id)
        {
            auto const property = static_cast<P>(id);
            CE::SetPropertyOperation const operation(planeItem(1000), nodeType, static_cast<unsigned long>(id),
                                                     std::make_unique<CE::SimpleDataValue<bool>>(false),
                                                     std::make_unique<CE::SimpleDataValue<bool>>(true));
            SCOPED_TRACE(testing::Message() << "node type " << nodeType << ", property " << id);
            if (DC::DocumentOperationExecutor::isPropertySupported(nodeType, property))
            {
                ++supported;
                EXPECT_THROW(session.apply(operation), DC::MalformedOperationError);
            }
            else
                EXPECT_THROW(session.apply(operation), DC::OperationNotSupportedError);
        }
    EXPECT_EQ(*session.document, before);
    EXPECT_TRUE(session.observer->events.empty());
    // Paragraphs 11, runs 9, field blocks 3, tables 6, frames 2, charts 3,
    // conditional formats 1, cells 4, the document 3, sections 1,
    // header/footer pairs 4, comments 3, notes 2, text styles 2.
    EXPECT_EQ(supported, 54u);
}
} // namespace
