#include "platform/DOMCollaboration/TextEditing.h"

#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"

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

// The reverting forms of rows, columns and frame lists move positions as
// what they take back: an erasure as taking an insertion back, a revival
// (which keeps its slots) as nothing; an erasure of a removed slot (40) as
// the erasure of a line.
TEST(DocumentPositionTransformer, RevertingFormsOfTablesMovePositionsAsWhatTheyTakeBack)
{
    using O = DC::OperationDOMNodeType;
    Op const table = planeItem(5);
    Op cells = table;
    cells.appendItems(CE::OperationFixedNodeAddress(DC::toUnderlying(O::CellCollection)));
    DOM::Table const grid(3, 3);
    auto const row = [&](O type, bool inserts, unsigned long index) -> std::unique_ptr<CE::Operation> {
        if (inserts)
            return std::make_unique<CE::TableRowOperation>(
                cells, DC::toUnderlying(type),
                CE::RowOrColumnInsertOperation(index, DC::Utils::makeRowOrColumn(grid, DOM::RowData())));
        return std::make_unique<CE::TableRowOperation>(cells, DC::toUnderlying(type),
                                                       CE::RowOrColumnMarkAsRemovedOperation(index));
    };
    auto const frames = [&](O type, bool inserts, unsigned long begin, unsigned long count) -> std::unique_ptr<CE::Operation> {
        Op list = table;
        list.appendItems(CE::OperationFixedNodeAddress(DC::toUnderlying(O::FrameCollection)));
        if (inserts)
            return insertOperation(list, begin, bytes(std::string(count, 'f')), DC::toUnderlying(type));
        return std::make_unique<CE::ListMarkAsRemovedOperation>(list, DC::toUnderlying(type), CE::ListRange(begin, count));
    };
    auto const inCell = [&](unsigned long r) {
        Op address = cells;
        address.appendItems(Vorn::NodeAddressing::AddressInTable(r, 1));
        return address;
    };
    auto const inFrames = [&](unsigned long index) {
        Op address = table;
        address.appendItems(CE::OperationFixedNodeAddress(DC::toUnderlying(O::FrameCollection)),
                            Vorn::NodeAddressing::AddressInList(index));
        return address;
    };
    struct Case
    {
        char const* what;
        std::unique_ptr<CE::Operation> operation;
        Op before;
        Op after;
    };
    std::vector<Case> cases;
    cases.push_back({"erasing a row above", row(O::CellCollectionRevert, false, 0), inCell(2), inCell(1)});
    cases.push_back({"reviving a row above", row(O::CellCollectionRevert, true, 0), inCell(2), inCell(2)});
    cases.push_back({"erasing a removed slot above", row(O::CellCollectionRevertRemoved, false, 1), inCell(2), inCell(1)});
    cases.push_back({"putting a removed slot back above", row(O::CellCollectionRevertRemoved, true, 1), inCell(2), inCell(3)});
    cases.push_back({"erasing frames before", frames(O::FrameCollectionRevert, false, 0, 2), inFrames(3), inFrames(1)});
    cases.push_back({"reviving frames before", frames(O::FrameCollectionRevert, true, 0, 2), inFrames(3), inFrames(3)});
    DC::DocumentPositionTransformer const transformer;
    for (auto const& c : cases)
    {
        CE::NodeAddressWithTransformationData position(c.before);
        transformer.include(*c.operation, position);
        EXPECT_EQ(position.getAddress(), c.after) << c.what;
        transformer.exclude(*c.operation, position);
        EXPECT_EQ(position.getAddress(), c.before) << c.what << ", taken back";
    }
}
// A peer's erasure may name a range of any length: carrying a position past
// it costs nothing for the items it names, and an erasure before the
// position still draws it back.
TEST(DocumentPositionTransformer, AnErasureOfAnyLengthCarriesPositionsWithoutItsItems)
{
    using O = DC::OperationDOMNodeType;
    DC::DocumentPositionTransformer const transformer;
    Op const plane{CE::OperationFixedNodeAddress(DC::toUnderlying(O::TextWithTombstones))};
    auto const erasure = [&](unsigned long begin, unsigned long count) {
        return CE::ListMarkAsRemovedOperation(plane, DC::toUnderlying(O::TextWithTombstonesRevert),
                                              CE::ListRange(begin, count));
    };
    CE::NodeAddressWithTransformationData position(planeItem(7));
    transformer.include(erasure(2, 3), position);
    EXPECT_EQ(position.getAddress(), planeItem(4));
    transformer.include(erasure(9, ~0ul - 9), position);
    transformer.exclude(erasure(9, ~0ul - 9), position);
    EXPECT_EQ(position.getAddress(), planeItem(4));
    transformer.include(erasure(0, ~0ul), position);
    EXPECT_EQ(position.getAddress(), planeItem(0));
}
} // namespace
