// Inserting and removing frames and pictures, floating over a worksheet or
// inline in text, through the translator on a local server.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using NativeAddressPair = std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>;

// Path to the frames of a sheet as a whole. Insertion takes this address with a separate index,
// while removal takes the longer one that ends at a frame.
Native collection(unsigned long sheet = 0) { return A({F(4), L(sheet), F(9)}); }
Native frameAt(unsigned long index, unsigned long sheet = 0) { return A({F(4), L(sheet), F(9), L(index)}); }

// Sheets of 2 x 2 cells; sheet s holds counts[s] pictures "m0", "m1", ...
std::vector<std::unique_ptr<DOM::Table>> sheetsWithPictures(std::vector<unsigned> const& counts)
{
    auto sheets = FactoryTest::sheets(counts.size(), 2, 2);
    for (std::size_t s = 0; s < counts.size(); ++s)
    {
        std::vector<std::unique_ptr<DOM::Frame>> frames;
        for (unsigned i = 0; i < counts[s]; ++i)
        {
            frames.push_back(std::make_unique<DOM::Frame>(DOM::TextAnchor(), Size2D<float>(10.f, 10.f)));
            // The name follows the starting position, so after a change the list of names shows
            // which frames are left and in what order.
            frames.back()->setMediaID("m" + std::to_string(i));
        }
        DOM::Table& sheet = *sheets[s];
        DOM::ListWithTombstones::insert(sheet.getFrames(), sheet.getFrameTombstones(),
                                        CollaborationUtils::IndexIncludingTombstones(0), std::move(frames));
    }
    return sheets;
}

// Reads the live frames only, so a removed frame drops out of the result even while the sheet
// keeps a tombstone for it.
std::vector<std::string> mediaOf(DOM::Table const& sheet)
{
    std::vector<std::string> result;
    for (auto const& frame : sheet.getLiveFrames())
        result.push_back(frame->getMediaID());
    return result;
}

struct Selections
{
    std::vector<NativeAddressPair> seen;
    // The callable holds a pointer to this object, so the object must stay in place for as long as
    // the callable is used. Calls are appended and not overwritten, which lets a test also check
    // how many came.
    auto callback()
    {
        return [this](NativeAddressPair& selection) { seen.push_back(selection); };
    }
};

TEST(GraphicalObjects, AnAnchorImageGoesAtTheIndexClampedToTheFrameCountAndIsSelected)
{
    // With three frames, a missing index and an index of 10 must both end up at 3, behind the last
    // frame.
    for (boost::optional<std::size_t> const index : {boost::optional<std::size_t>(), boost::optional<std::size_t>(10)})
    {
        VornTest::TranslatorOnWorkbook book(sheetsWithPictures({3}));
        Selections selections;
        auto callback = selections.callback();
        std::string data = "new";
        book.translator->insertAnchorImage(collection(), std::move(data), DOM::TextAnchor(),
                                           Size2D<float>(4.f, 5.f), index,
                                           makeCallableRef<void(NativeAddressPair&)>(callback));
        EXPECT_EQ(mediaOf(book.sheet(0)), (std::vector<std::string>{"m0", "m1", "m2", "new"}));
        DOM::Frame const& frame = *book.sheet(0).getLiveFrames()[3];
        EXPECT_NE(dynamic_cast<DOM::Picture const*>(frame.getGraphicalObject()), nullptr);
        EXPECT_TRUE(areSizesEqual(frame.getExtent(), boost::optional<Size2D<float>>(Size2D<float>(4.f, 5.f))));
        ASSERT_EQ(selections.seen.size(), 1u);
        // The selection runs from the new frame to the position after it. Frame 4 does not exist,
        // so the second address is only an end mark.
        EXPECT_EQ(selections.seen[0], NativeAddressPair(frameAt(3), frameAt(4)));
        book.expectExactUndoAndRedo();
    }

    VornTest::TranslatorOnWorkbook book(sheetsWithPictures({3}));
    Selections selections;
    auto callback = selections.callback();
    // Index 0 is valid as it stands and must not be mistaken for a missing one: the image goes in
    // front and the old frames move up by one.
    book.translator->insertAnchorImage(collection(), "first", DOM::TextAnchor(), Size2D<float>(1.f, 1.f),
                                       std::size_t(0), makeCallableRef<void(NativeAddressPair&)>(callback));
    EXPECT_EQ(mediaOf(book.sheet(0)), (std::vector<std::string>{"first", "m0", "m1", "m2"}));
    EXPECT_EQ(selections.seen.at(0), NativeAddressPair(frameAt(0), frameAt(1)));
}

TEST(GraphicalObjects, WithoutAWorksheetOnThePathNothingRunsAndNoCallbackComes)
{
    VornTest::TranslatorOnWorkbook book(sheetsWithPictures({3}));
    Selections selections;
    auto callback = selections.callback();
    // An empty address names no sheet. The call must return without a step and without a callback,
    // so a caller can't count on being told a selection.
    book.translator->insertAnchorImage(Native(), "new", DOM::TextAnchor(), Size2D<float>(1.f, 1.f), boost::none,
                                       makeCallableRef<void(NativeAddressPair&)>(callback));
    EXPECT_TRUE(selections.seen.empty());
    EXPECT_FALSE(book.translator->canUndo());
    EXPECT_TRUE(*book.workbook.document == book.original);
}

TEST(GraphicalObjects, RemovingAFrameSelectsTheNextOneThenThePreviousOneThenTheFirstCell)
{
    struct Case
    {
        unsigned count;
        unsigned long removed;
        Native selected;
        std::vector<std::string> left;
    };
    // Removing 1 of 5 moves m2 down to index 1, so the selected index stays the same. Removing 4
    // of 5 leaves nothing at 4, so the selection falls back to 3. Removing the only frame leaves
    // none to select, and cell 0, 0 of the same sheet is taken.
    Case const cases[] = {
        {5, 1, frameAt(1, 1), {"m0", "m2", "m3", "m4"}},
        {5, 4, frameAt(3, 1), {"m0", "m1", "m2", "m3"}},
        {1, 0, A({F(4), L(1), F(13), T(0, 0)}), {}},
    };
    for (auto const& c : cases)
    {
        // The frames are removed on the second sheet. The first holds two pictures merely to show
        // that the sheet index is respected in both the removal and the selection.
        VornTest::TranslatorOnWorkbook book(sheetsWithPictures({2, c.count}));
        Selections selections;
        auto callback = selections.callback();
        book.translator->removeFrame(frameAt(c.removed, 1), makeCallableRef<void(NativeAddressPair&)>(callback));
        EXPECT_EQ(mediaOf(book.sheet(1)), c.left) << c.removed << " of " << c.count;
        ASSERT_EQ(selections.seen.size(), 1u);
        // Both ends are the same address, unlike after an insertion, where the second end is one
        // further on.
        EXPECT_EQ(selections.seen[0], NativeAddressPair(c.selected, c.selected)) << c.removed << " of " << c.count;
        EXPECT_EQ(mediaOf(book.sheet(0)), (std::vector<std::string>{"m0", "m1"}));
        book.expectExactUndoAndRedo();
    }
}

TEST(GraphicalObjects, RemovingSeveralFramesTakesThemAllInOneStep)
{
    VornTest::TranslatorOnWorkbook book(sheetsWithPictures({5}));
    Controller::OperationsWithSelectionRange ops;
    // Starting at 2, three frames are m2, m3 and m4. Nothing follows them, so the selection goes
    // to frame 1, as it does for a single frame at the end. This call only collects the generators
    // and the selection in ops.
    book.translator->addRemoveFramesOpGenerators(frameAt(2), 3, ops);
    ASSERT_TRUE(ops.selectionRange);
    EXPECT_EQ(*ops.selectionRange, NativeAddressPair(frameAt(1), frameAt(1)));
    // The sheet changes only here. The generators are handed over together, so one undo brings the
    // three frames back.
    ASSERT_TRUE(book.translator->executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators()));
    EXPECT_EQ(mediaOf(book.sheet(0)), (std::vector<std::string>{"m0", "m1"}));
    book.expectExactUndoAndRedo();
}

TEST(GraphicalObjectsDeathTest, ARemovalNeedsTheAddressOfAnExistingFrame)
{
    VornTest::TranslatorOnWorkbook book(sheetsWithPictures({2}));
    Controller::OperationsWithSelectionRange ops;
    // The path leads to a cell and holds no frame index to remove. The quiet exit seen for
    // insertion without a sheet does not exist here.
    EXPECT_DEATH(book.translator->addRemoveFrameOpGenerators(A({F(4), L(0), F(13), T(0, 0)}), ops), "opt");
    // The path goes on below the frame. The address must end exactly one item after its
    // collection, so a longer one is refused even though it passes through an existing frame. The
    // pattern is a regular expression, so its parentheses are escaped by hand.
    EXPECT_DEATH(book.translator->addRemoveFrameOpGenerators(A({F(4), L(0), F(9), L(0), F(5), L(0)}), ops),
                 "addressToCollection.getItemsCount\\(\\) == addressToFrame.getItemsCount\\(\\) - 1");
    // With two frames the last valid index is 1, so 2 is the first one that breaks the bound.
    EXPECT_DEATH(book.translator->addRemoveFrameOpGenerators(frameAt(2), ops),
                 "frameCount > 0 && positionInCollection < frameCount");
}

// ---- Inline images

class MaximumPictureSize final : public Controller::PageInfoProvider
{
public:
    explicit MaximumPictureSize(boost::optional<Size2D<float>> maximum)
        : _maximum(maximum)
    {
    }
    std::string getPageLayoutName() const override { return {}; }
    // The answer is the same for any range, and boost::none means that the page sets no limit.
    boost::optional<Size2D<float>> getMaxPictureSize(RTE::CharRange const&) const override { return _maximum; }
    boost::optional<Vec2f> getCellPosition(DOM::NativeNodeAddress const&) const override { return boost::none; }
    boost::optional<Size2D<float>> getPageContentSize() const override { return boost::none; }

private:
    boost::optional<Size2D<float>> _maximum;
};

// A text document "abc" with a translator over the given page information.
struct InlineImages
{
    // road already has a translator of its own. A second one is built over the same document
    // adapter so that pageInfo supplies the largest picture size.
    explicit InlineImages(boost::optional<Size2D<float>> maximum)
        : pageInfo(maximum)
        , road(TestDocuments::textDocument(TestDocuments::blocks(TestDocuments::para(TestDocuments::text("abc")))))
    {
        VornTest::TranslatorEnvironment& env = road.environment;
        // The container is stored in the environment, which keeps it alive after this constructor
        // returns; the translator is given the object and not its ownership.
        env.containers.push_back(Controller::prepareClientServerContainer(nullptr, 1, nullptr, true));
        translator = std::make_unique<ActionTranslator>(road.adapter, pageInfo, UUID::generate(), env.userInfo,
                                                        env.iteratorFactory, *env.containers.back(),
                                                        env.formulaEngine, env.dateTimeGenerator,
                                                        env.cellValueProvider);
    }

    // Looks through the first paragraph only and returns its first picture, or null if there is
    // none. The pointer leads into the document, so it should be used before the next change or
    // undo.
    DOM::DrawingRun const* pictureRun() const
    {
        for (auto const& run : castRef<DOM::Paragraph>(*road.document->getMainText().getBlocks().at(0)).getRuns())
            if (auto const* drawing = cast<DOM::DrawingRun>(run.get()))
                return drawing;
        return nullptr;
    }

    // The order of these members matters. The translator is built from the first two, and as
    // members are destroyed in reverse order, it goes while they still exist.
    MaximumPictureSize pageInfo;
    VornTest::TranslatorOnDocument road;
    std::unique_ptr<ActionTranslator> translator;
};

Native at(unsigned long byte) { return A({F(5), L(0), F(17), L(0), F(19), L(byte)}); }

TEST(InlineImages, APictureTooLargeForThePageIsScaledDownKeepingItsProportions)
{
    struct Case
    {
        boost::optional<Size2D<float>> maximum;
        Size2D<float> expected;
    };
    // A picture of 400 by 300 on a page of 200 by 300 is too wide by a factor of 2, so both sides
    // are halved to 200 by 150. Without a limit it keeps its size, and with room to spare it is
    // not enlarged.
    Case const cases[] = {
        {Size2D<float>(200.f, 300.f), Size2D<float>(200.f, 150.f)},
        {boost::none, Size2D<float>(400.f, 300.f)},
        {Size2D<float>(500.f, 500.f), Size2D<float>(400.f, 300.f)},
    };
    for (auto const& c : cases)
    {
        InlineImages images(c.maximum);
        Selections selections;
        auto callback = selections.callback();
        // The range from byte 1 to byte 2 covers the "b" of "abc". The picture takes its place,
        // which leaves "a" and "c" as separate runs around it.
        images.translator->insertInlineImage(RTE::CharRange(images.road.at(at(1)), images.road.at(at(2))), "pic",
                                             Size2D<float>(400.f, 300.f),
                                             makeCallableRef<void(NativeAddressPair&)>(callback));
        DOM::DrawingRun const* run = images.pictureRun();
        ASSERT_NE(run, nullptr);
        EXPECT_TRUE(areSizesEqual(run->getExtent(), boost::optional<Size2D<float>>(c.expected)));
        EXPECT_EQ(run->getMediaID(), "pic");
        EXPECT_TRUE(run->getFrame().getAnchor() == DOM::FrameAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline)));
        EXPECT_EQ(selections.seen.size(), 1u);
        EXPECT_EQ(images.road.body(), (std::vector<std::string>{"a|<run>|c"}));
        // A single undo both removes the picture and restores the "b", so replacing the text and
        // inserting the picture form one step.
        ASSERT_TRUE(images.translator->undo());
        EXPECT_TRUE(*images.road.document == images.road.original);
    }
}
TEST(InlineImages, NoStepAndNoCallbackWhereTheRangeTakesNoBlocks)
{
    // A caret in a cell holding a value takes no blocks.
    using namespace TestDocuments;
    // Only the page information of this object is used below, and it sets no limit. Its own
    // document plays no part.
    InlineImages images(boost::none);
    VornTest::TranslatorOnDocument valueCell(textDocument(blocks(table(1, 1, cell(0, 0, blocks(number(2.5)))))));
    VornTest::TranslatorEnvironment& env = valueCell.environment;
    env.containers.push_back(Controller::prepareClientServerContainer(nullptr, 1, nullptr, true));
    ActionTranslator translator(valueCell.adapter, images.pageInfo, UUID::generate(), env.userInfo,
                                env.iteratorFactory, *env.containers.back(), env.formulaEngine, env.dateTimeGenerator,
                                env.cellValueProvider);
    Selections selections;
    auto callback = selections.callback();
    // A range made from one address is a caret. It stands in the cell that holds 2.5, so the
    // insertion must end early, with no picture, no step and no selection.
    translator.insertInlineImage(RTE::CharRange(valueCell.at(A({F(5), L(0), F(13), T(0, 0), F(5), L(0)}))), "pic",
                                 Size2D<float>(4.f, 3.f), makeCallableRef<void(NativeAddressPair&)>(callback));
    EXPECT_TRUE(selections.seen.empty());
    EXPECT_FALSE(translator.canUndo());
    EXPECT_TRUE(*valueCell.document == valueCell.original);
}
} // namespace
