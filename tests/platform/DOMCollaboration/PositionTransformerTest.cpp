#include "platform/DOMCollaboration/TextEditing.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace DCTest;

// A stored position moves with what the executor applies, its reverting
// operations included: after applying an edit and what reverts it, the
// position is where it was.
TEST(DocumentPositionTransformer, RevertingOperationsGivePositionsBackTheirPlace)
{
    Session session(textDocument(Strings{"xy", "z"}));
    DC::DocumentPositionTransformer const transformer;
    // Plane: 0 Block, 1 Run, 2 'x', 3 'y', 4 mark, 5 Block, 6 Run, 7 'z', 8 mark.
    CE::NodeAddressWithTransformationData position(planeItem(7));

    std::vector<std::unique_ptr<CE::Operation>> applied;
    std::vector<std::unique_ptr<CE::Operation>> reverting;
    auto apply = [&](Step const& step)
    {
        applied.push_back(step(*session.adapter));
        reverting.push_back(session.apply(*applied.back()));
        transformer.include(*applied.back(), position);
    };
    apply(insertText(0, 0, 0, "ab"));
    apply(insertText(0, 0, 1, "c"));
    apply(removeText(0, 0, 4, 1)); // the 'y'
    apply(joinParagraphs(0));
    EXPECT_EQ(position.getAddress(), planeItem(10));
    EXPECT_EQ(DC::ElementPathUtils::convertNodeAddress(*session.adapter, position.getAddress()), byteAt(0, 1, 0));

    std::reverse(reverting.begin(), reverting.end());
    CE::CompositeOperation const undo(std::move(reverting));
    session.apply(undo);
    transformer.include(undo, position);
    EXPECT_EQ(position.getAddress(), planeItem(7));
    EXPECT_EQ(DC::ElementPathUtils::convertNodeAddress(*session.adapter, position.getAddress()), byteAt(1, 0, 0));
}
} // namespace
