// Frames pasted into a worksheet range: placed just inside the top-left
// destination cell, sized, and created after the sheet's own frames.

#include "Controller/Clipboard/Paste/TableRangePasteFixture.h"

#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "DOM/Public/DOM_ListWithTombstones.h"

#include <gtest/gtest.h>

namespace
{
using namespace TableRangePasteTest;

// Without an extent the frame has no size of its own, which suits an anchor that spans two cells.
std::unique_ptr<DOM::Frame> frameOf(DOM::FrameAnchor anchor, boost::optional<Size2D<float>> extent, std::string name)
{
    auto frame = std::make_unique<DOM::Frame>(std::move(anchor), extent);
    frame->setName(std::move(name));
    return frame;
}

// The vector is filled by hand because unique_ptr cannot be copied out of an initializer list.
// Null pointers pass through unchecked, which the death test below relies on.
std::vector<std::unique_ptr<DOM::Frame>> framesOf(std::unique_ptr<DOM::Frame> a, std::unique_ptr<DOM::Frame> b)
{
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.push_back(std::move(a));
    frames.push_back(std::move(b));
    return frames;
}

// Only an address is built, so the index may lie one past the last frame. The selection check uses
// this for the end of its range.
DOM::NativeNodeAddress frameAddress(unsigned long index)
{
    auto address = FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::FrameCollection);
    address.appendItems(NodeAddressing::AddressInList(index));
    return address;
}

// A 5 x 5 sheet with three frames of its own.
std::vector<std::unique_ptr<DOM::Table>> sheetWithFrames()
{
    auto sheets = FactoryTest::sheets(1, 5, 5);
    std::vector<std::unique_ptr<DOM::Frame>> own;
    for (int i = 0; i < 3; ++i)
        own.push_back(frameOf(DOM::AbsoluteAnchor{Vec2f{1.f, 1.f}}, Size2D<float>{1.f, 1.f}, "own " + std::to_string(i)));
    // The frames go in through the tombstone list and not straight into the vector, so that the
    // two stay in step. The index 0 counts tombstones too.
    DOM::ListWithTombstones::insert(sheets[0]->getFrames(), sheets[0]->getFrameTombstones(),
                                    CollaborationUtils::IndexIncludingTombstones(0), std::move(own));
    return sheets;
}

class PasteFrames : public ::testing::Test
{
protected:

    // A one-cell anchored frame with its size and a two-cell one without.
    static std::vector<std::unique_ptr<DOM::Frame>> copiedFrames()
    {
        // Neither anchor points at the destination used below: cell (7, 7) is even outside the 5 x
        // 5 sheet. A position taken from the source would therefore show.
        return framesOf(frameOf(DOM::OneCellAnchor{CellIndex(7, 7), Vec2f{3.f, 3.f}}, Size2D<float>{100.f, 50.f},
                                "one cell"),
                        frameOf(DOM::TwoCellAnchor{CellIndex(0, 0), Vec2f{}, CellIndex(2, 2), Vec2f{}}, boost::none,
                                "two cells"));
    }

    SheetsRoad road{sheetWithFrames()};
    // A copy of the document, to compare with after undo. It must stand after the road, since
    // members are initialised in the order of declaration.
    DOM::Document const before{*road.workbook.document};
};

TEST_F(PasteFrames, EachFrameLandsAtTheTopLeftCellAfterTheSheetsOwnAndTheLastIsSelected)
{
    Controller::OperationsWithSelectionRange operations;
    // The address of the cell collection cut by one item is the address of the table itself. The
    // call only fills in operations and a selection; the document does not change until they are
    // executed below.
    road.paste().fillPasteFrameOperations(FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection)
                                              .getTrimmedAtEnd(1),
                                          RowIndex(2), ColumnIndex(1), copiedFrames(), operations);
    ASSERT_TRUE(operations.selectionRange);
    // The sheet's own frames have indices 0 to 2, so the pasted ones get 3 and 4. The selection
    // from 4 to 5 therefore covers just the last one, and it is worked out before those frames
    // exist.
    EXPECT_EQ(operations.selectionRange->first, frameAddress(4));
    EXPECT_EQ(operations.selectionRange->second, frameAddress(5));
    auto const ignore = [](Selection&) {};
    Controller::executeOperationsAndSetSelection(road.translator->getOperationsHandler(), operations,
                                                 Vorn::makeCallableRef<void(Selection&)>(ignore));

    auto const& frames = road.sheet(0).getFrames();
    ASSERT_EQ(frames.size(), 5u);
    // Cell (2, 1) lies at (50, 40); the frames sit at (54, 46) whatever their anchor was.
    DOM::FrameAnchor const placed = DOM::AbsoluteAnchor{Vec2f{54.f, 46.f}};
    EXPECT_EQ(frames[3]->getName(), "one cell");
    EXPECT_TRUE(frames[3]->getAnchor() == placed);
    EXPECT_TRUE(areSizesEqual(frames[3]->getExtent(), boost::optional<Size2D<float>>(Size2D<float>{100.f, 50.f})));
    EXPECT_EQ(frames[4]->getName(), "two cells");
    EXPECT_TRUE(frames[4]->getAnchor() == placed);
    // The copied two-cell frame had no extent. An absolute anchor says nothing about size, so the
    // paste must work one out from the cells the frame spanned.
    EXPECT_TRUE(areSizesEqual(frames[4]->getExtent(), boost::optional<Size2D<float>>(Size2D<float>{365.f, 270.f})));
    road.expectExactUndoAndRedo(before);
}

TEST_F(PasteFrames, NoFramesOrNoLayoutGenerateNothing)
{
    auto const table = FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection).getTrimmedAtEnd(1);
    Controller::OperationsWithSelectionRange none;
    road.paste().fillPasteFrameOperations(table, RowIndex(0), ColumnIndex(0), {}, none);
    EXPECT_FALSE(none.selectionRange);
    // Both halves are checked: no selection and no generator, so executing this result would do
    // nothing.
    EXPECT_TRUE(none.sink.takeOperationGenerators().empty());

    // A host without layout cannot say where the cell lies.
    road.pageInfo.placesCells = false;
    // A fresh object, so that nothing from the first call could be mistaken for a result of the
    // second.
    Controller::OperationsWithSelectionRange unplaced;
    road.paste().fillPasteFrameOperations(table, RowIndex(0), ColumnIndex(0), copiedFrames(), unplaced);
    EXPECT_FALSE(unplaced.selectionRange);
    EXPECT_TRUE(unplaced.sink.takeOperationGenerators().empty());
}

using PasteFramesDeathTest = PasteFrames;

TEST_F(PasteFramesDeathTest, ANullFrameStops)
{
    Controller::OperationsWithSelectionRange operations;
    auto const table = FactoryTest::sheetCollection(0, DOM::NativeDOMNodeType::CellCollection).getTrimmedAtEnd(1);
    // The call runs in a child process, so its end leaves this process and its document alone. The
    // expected message is the one for a null pointer that had to be non-null.
    EXPECT_DEATH(road.paste().fillPasteFrameOperations(table, RowIndex(0), ColumnIndex(0),
                                                       framesOf(nullptr, nullptr), operations),
                 "plainPtr");
}
} // namespace
