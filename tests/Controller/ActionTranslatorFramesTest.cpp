// The size and anchor of floating and inline frames, and dragging an inline
// picture to another place in the text, through the translator on a local
// server.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/RecordingDOMObserver.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Vorn
{
namespace DOM
{
// Anchors print by kind in failure messages.
void PrintTo(FrameAnchor const& anchor, std::ostream* out) { *out << "anchor of kind " << anchor.which(); }
} // namespace DOM
} // namespace Vorn

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using Controller::PropertyUpdateType;
using Update = ActionTranslator::FrameAnchorUpdate;
using Documents = std::vector<std::string>;
namespace Docs = VornTest::Documents;

// An offset or wrap type passed as boost::none stays unset, and an override leaves the target's
// value alone for such a field. allowOverlap keeps its default here, so a test that needs another
// value sets it on the result.
DOM::TextAnchor textAnchor(boost::optional<DOM::AnchorWrapType> wrap, boost::optional<float> horizontal,
                           boost::optional<float> vertical)
{
    DOM::TextAnchor anchor;
    anchor.wrapType = wrap;
    anchor.horizontalOffset = horizontal;
    anchor.verticalOffset = vertical;
    return anchor;
}

DOM::AbsoluteAnchor absoluteAt(float x, float y)
{
    DOM::AbsoluteAnchor anchor;
    anchor.position = Vec2f{x, y};
    return anchor;
}

// ---- Anchors laid over anchors

TEST(FrameAnchorProps, AReplacementTakesAnyKindAndAnOverrideLaysSetTextFieldsOver)
{
    // The text anchor has its wrap type and both offsets set, so the override below has something
    // to keep as well as something to change.
    DOM::FrameAnchor const text = textAnchor(DOM::AnchorWrapType::Square, 1.f, 2.f);
    DOM::FrameAnchor const absolute = absoluteAt(3.f, 4.f);
    DOM::FrameAnchor const oneCell = DOM::OneCellAnchor{CellIndex(1, 2), Vec2f{}};

    // A replacement ignores the old anchor altogether, which is why the kind may change from text
    // to absolute and back, or from one cell to absolute.
    EXPECT_EQ(ActionTranslator::updateAnchorProps(text, Update{absolute, PropertyUpdateType::Replace}), absolute);
    EXPECT_EQ(ActionTranslator::updateAnchorProps(absolute, Update{text, PropertyUpdateType::Replace}), text);
    EXPECT_EQ(ActionTranslator::updateAnchorProps(oneCell, Update{absolute, PropertyUpdateType::Replace}), absolute);

    // Only the horizontal offset is set. Laid over Square, 1, 2 it gives Square, 5, 2: the 5 wins,
    // and the two unset fields fall through to the old anchor.
    DOM::FrameAnchor const partial = textAnchor(boost::none, 5.f, boost::none);
    EXPECT_EQ(ActionTranslator::updateAnchorProps(text, Update{partial, PropertyUpdateType::Override}),
              DOM::FrameAnchor(textAnchor(DOM::AnchorWrapType::Square, 5.f, 2.f)));
    // Other kinds are taken whole.
    DOM::FrameAnchor const otherCell = DOM::OneCellAnchor{CellIndex(4, 4), Vec2f{1.f, 1.f}};
    EXPECT_EQ(ActionTranslator::updateAnchorProps(oneCell, Update{otherCell, PropertyUpdateType::Override}), otherCell);
    EXPECT_EQ(ActionTranslator::updateAnchorProps(absolute, Update{absoluteAt(0.f, 0.f), PropertyUpdateType::Override}),
              DOM::FrameAnchor(absoluteAt(0.f, 0.f)));
}

TEST(FrameAnchorProps, AnOverrideOfAnotherKindOrAnUnknownUpdateTypeIsFatal)
{
    DOM::FrameAnchor const text = DOM::TextAnchor();
    // An override needs both anchors to be of the same kind, because there are no common fields to
    // lay over one another. The message holds parentheses, which the death test would read as
    // regex syntax, hence escapeRegex.
    EXPECT_DEATH(ActionTranslator::updateAnchorProps(text, Update{absoluteAt(1.f, 1.f), PropertyUpdateType::Override}),
                 escapeRegex("!isNull(updatedProps)"));
    // The cast makes a value that is neither Replace nor Override. It must stop the program and
    // not be treated as one of the two.
    EXPECT_DEATH(ActionTranslator::updateAnchorProps(text, Update{text, static_cast<PropertyUpdateType>(2)}),
                 escapeRegex("Unexpected property update type"));
}

TEST(FrameAnchorProps, TextAnchorsCompareAndMergeFieldByField)
{
    DOM::TextAnchor target = textAnchor(DOM::AnchorWrapType::Inline, 1.f, boost::none);
    DOM::TextAnchor source = textAnchor(boost::none, boost::none, 7.f);
    source.allowOverlap = false;
    // The override changes the target in place. Inline and 1 stay because the source leaves them
    // unset, 7 fills the target's empty vertical offset, and allowOverlap false comes from the
    // source.
    DOM::override(target, source);
    DOM::TextAnchor expected = textAnchor(DOM::AnchorWrapType::Inline, 1.f, 7.f);
    expected.allowOverlap = false;
    EXPECT_EQ(target, expected);
    // This anchor differs from the target in allowOverlap alone, so the check fails if the
    // comparison ever leaves that field out.
    EXPECT_NE(target, textAnchor(DOM::AnchorWrapType::Inline, 1.f, 7.f));
    EXPECT_TRUE(DOM::TextAnchor(DOM::AnchorWrapType::Inline).wrapType == DOM::AnchorWrapType::Inline);
}

// ---- Floating frames of a worksheet

// One sheet with two picture frames; the first has a text anchor.
std::vector<std::unique_ptr<DOM::Table>> sheetWithFrames()
{
    auto sheets = FactoryTest::sheets(1, 2, 2);
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.push_back(std::make_unique<DOM::Frame>(textAnchor(DOM::AnchorWrapType::Square, 1.f, 1.f),
                                                  Size2D<float>(30.f, 40.f)));
    // This frame has no size, so a test can give it a first one. It also serves as the neighbour
    // that must stay unchanged while frame 0 is edited.
    frames.push_back(std::make_unique<DOM::Frame>(absoluteAt(5.f, 5.f), boost::none));
    DOM::Table& sheet = *sheets.front();
    // The insertion takes the list together with its tombstones, and the index counts tombstones
    // too. For a sheet without frames, 0 is the start either way.
    DOM::ListWithTombstones::insert(sheet.getFrames(), sheet.getFrameTombstones(),
                                    CollaborationUtils::IndexIncludingTombstones(0), std::move(frames));
    return sheets;
}

// Address of a frame on the first sheet. The index is not checked here, so a test may also name a
// frame that does not exist.
Native frameAt(std::uint64_t index) { return A({F(4), L(0), F(9), L(index)}); }

struct FloatingFrames : ::testing::Test
{
    // The fixture must stay declared before the translator reference: members are initialised in
    // declaration order, and the reference is bound through it.
    VornTest::TranslatorOnWorkbook fixture{sheetWithFrames()};
    ActionTranslator& translator = *fixture.translator;
    // The frame is looked up again on each call, so a check made after an undo or redo reads the
    // document as it is then, not a frame remembered from before.
    DOM::Frame const& frame(std::size_t index) { return *fixture.sheet(0).getFrames().at(index); }
};

TEST_F(FloatingFrames, ARectangleSetsTheSizeThenAnAbsoluteAnchorInOneStep)
{
    // Making the generators applies nothing. The size and the anchor yield one each here, and the
    // rectangle further down still finds both left to change.
    EXPECT_EQ(translator.createUpdateFrameExtentOpGenerators(frameAt(0), Size2D<float>(100.f, 50.f)).size(), 1u);
    EXPECT_EQ(translator.createUpdateAnchorOpGenerators(frameAt(0), Update{absoluteAt(10.f, 20.f),
                                                                            PropertyUpdateType::Replace})
                  .size(),
              1u);

    auto changes = std::make_shared<VornTest::RecordingDOMObserver>();
    // The observer is subscribed only now, just before the update, so that its list holds the
    // calls of that update alone.
    translator.subscribe(std::shared_ptr<Controller::DOMChangedObserver>(changes), nullptr);
    // The rectangle gives left, top, right and bottom. The size is therefore 110 - 10 by 70 - 20,
    // that is 100 by 50, and the anchor is the corner at 10, 20.
    translator.updateFrameRect(frameAt(0), Rectf{10.f, 20.f, 110.f, 70.f});
    // The size first, then the anchor.
    ASSERT_EQ(changes->calls.size(), 2u);
    EXPECT_EQ(changes->calls[0].values, std::vector<unsigned long>{52});
    EXPECT_EQ(changes->calls[1].values, std::vector<unsigned long>{57});
    EXPECT_TRUE(areSizesEqual(frame(0).getExtent(), boost::optional<Size2D<float>>(Size2D<float>(100.f, 50.f))));
    EXPECT_EQ(frame(0).getAnchor(), DOM::FrameAnchor(absoluteAt(10.f, 20.f)));
    // The untouched copy of the workbook supplies the old state of the second frame, which must
    // not change when the first one is edited.
    auto const& before = dynamic_cast<DOM::Table const&>(*fixture.original.getMainText().getBlocks().at(0));
    EXPECT_EQ(frame(1), *before.getFrames().at(1));
    fixture.expectExactUndoAndRedo();
    // One undo leaves nothing more to undo, which proves that the size and the anchor were
    // recorded as a single step although the observer was called twice.
    ASSERT_TRUE(translator.undo());
    EXPECT_FALSE(translator.canUndo());
}

TEST_F(FloatingFrames, ResizingAndReanchoringChangeOnlyWhatDiffers)
{
    // A frame without a size may get one.
    translator.updateFrameExtension(frameAt(1), Size2D<float>(8.f, 9.f));
    EXPECT_TRUE(areSizesEqual(frame(1).getExtent(), boost::optional<Size2D<float>>(Size2D<float>(8.f, 9.f))));
    fixture.expectExactUndoAndRedo();

    // Frame 0 starts as Square, 1, 1. The override sets only the horizontal offset, so the result
    // is Square, 6, 1.
    translator.updateAnchor(frameAt(0), Update{textAnchor(boost::none, 6.f, boost::none), PropertyUpdateType::Override});
    EXPECT_EQ(frame(0).getAnchor(), DOM::FrameAnchor(textAnchor(DOM::AnchorWrapType::Square, 6.f, 1.f)));

    // The same values again make no generator.
    EXPECT_TRUE(translator.createUpdateFrameExtentOpGenerators(frameAt(1), Size2D<float>(8.f, 9.f)).empty());
    // Even a replacement is compared with the current anchor first. Handing back the frame's own
    // anchor gives an empty list, so no needless step would enter the undo history.
    EXPECT_TRUE(translator.createUpdateAnchorOpGenerators(frameAt(0), Update{frame(0).getAnchor(),
                                                                              PropertyUpdateType::Replace})
                    .empty());
}

TEST_F(FloatingFrames, AnAddressThroughNoFrameOrRunCollectionChangesNothing)
{
    // This path leads to a cell and the next one stops at the sheet. Both update methods return
    // quietly for such addresses, unlike the calls in the next test, so a caller gets no sign that
    // nothing was done.
    translator.updateFrameExtension(A({F(4), L(0), F(13), T(0, 0)}), Size2D<float>(1.f, 1.f));
    translator.updateAnchor(A({F(4), L(0)}), Update{absoluteAt(1.f, 1.f), PropertyUpdateType::Replace});
    EXPECT_FALSE(translator.canUndo());
    EXPECT_TRUE(*fixture.workbook.document == fixture.original);
}

TEST_F(FloatingFrames, ANodeThatHoldsNoFrameIsFatal)
{
    // The address stops at the frame collection, one item short of a frame. Such a path gets past
    // the quiet exit, but the node at its end has no size to change.
    EXPECT_DEATH(translator.createUpdateFrameExtentOpGenerators(A({F(4), L(0), F(9)}), Size2D<float>(1.f, 1.f)),
                 escapeRegex("Unsupported node adapter"));
    // The same cell address that updateFrameExtension ignores is fatal here, so a caller of
    // updateFrameRect must make sure beforehand that the address leads to a frame.
    EXPECT_DEATH(translator.updateFrameRect(A({F(4), L(0), F(13), T(0, 0)}), Rectf{0.f, 0.f, 1.f, 1.f}),
                 escapeRegex("Unsupported node adapter"));
}

// ---- Inline frames and dragging them

std::unique_ptr<DOM::Run> picture(std::string media)
{
    // No anchor is passed. The run starts with an inline text anchor, as the undo in the first
    // test of InlineFrames shows.
    return std::make_unique<DOM::DrawingRun>(std::move(media), Size2D<float>(40.f, 30.f));
}

// The tests rely on these positions: block 0 holds the runs "aa", picture, "bb" and "hello world"
// as 0 to 3, block 1 holds "x" and a tab, block 2 is the field block and block 3 holds "end".
// Index 4 is one past the last block. Adding or moving a block or run shifts the expected
// addresses.
std::unique_ptr<DOM::Document> textWithPicture()
{
    return Docs::documentOf(
        DOM::DocumentType::Text,
        Docs::blocks(Docs::paragraphOf(Docs::runs(Docs::text("aa"), picture("pic"), Docs::text("bb"),
                                                  Docs::text("hello world"))),
                     Docs::paragraphOf(Docs::runs(Docs::text("x"), Docs::tab())),
                     std::make_unique<DOM::FieldBlock>(DOM::BlockValue<bool>{true}),
                     Docs::paragraphOf(Docs::runs(Docs::text("end")))));
}

Native run(std::uint64_t block, std::uint64_t index) { return A({F(5), L(block), F(17), L(index)}); }
// Names a place inside a text run. Byte 5 of run 3 in block 0 lies between "hello" and " world".
Native byteOf(std::uint64_t block, std::uint64_t index, std::uint64_t byte)
{
    return A({F(5), L(block), F(17), L(index), F(19), L(byte)});
}

struct InlineFrames : ::testing::Test
{
    VornTest::TranslatorOnDocument fixture{textWithPicture()};
    ActionTranslator& translator = *fixture.translator;
    // Stays empty until a drag reports a selection, which lets a test tell a drag that did nothing
    // from one that moved the picture.
    boost::optional<Controller::NativeAddressPair> selection;

    DOM::DrawingRun const& drawingAt(std::size_t block, std::size_t index)
    {
        // The casts are on references, so a block or run of another type throws std::bad_cast and
        // fails the test instead of returning a null pointer.
        auto const& paragraph = dynamic_cast<DOM::Paragraph const&>(*fixture.document->getMainText().getBlocks()[block]);
        return dynamic_cast<DOM::DrawingRun const&>(*paragraph.getRuns().at(index));
    }

    // The default update is a text anchor in override mode. That suits the pictures here, whose
    // anchor is of the text kind; overriding with another kind would be fatal, so a test that
    // wants an absolute anchor passes Replace.
    void drag(Native const& source, Native const& destination, Update const& update = Update{
                                                                     DOM::TextAnchor(), PropertyUpdateType::Override})
    {
        // The pair arrives by reference and is copied into the fixture, so the tests can read it
        // after the drag has returned.
        auto onSelection = [this](Controller::NativeAddressPair& range) { selection = range; };
        translator.dragAndDropGraphicalObject(source, destination, update,
                                              makeCallableRef<void(Controller::NativeAddressPair&)>(onSelection));
    }
};

TEST_F(InlineFrames, TheSizeAndAnchorOfADrawingRunAreItsFrames)
{
    translator.updateFrameExtension(run(0, 1), Size2D<float>(80.f, 60.f));
    EXPECT_TRUE(areSizesEqual(drawingAt(0, 1).getFrame().getExtent(),
                              boost::optional<Size2D<float>>(Size2D<float>(80.f, 60.f))));
    fixture.expectExactUndoAndRedo();

    translator.updateAnchor(run(0, 1),
                            Update{textAnchor(DOM::AnchorWrapType::Square, 2.f, boost::none), PropertyUpdateType::Override});
    EXPECT_EQ(drawingAt(0, 1).getFrame().getAnchor(),
              DOM::FrameAnchor(textAnchor(DOM::AnchorWrapType::Square, 2.f, boost::none)));
    // Undoing the override must bring back the anchor the picture was made with, including its
    // unset offsets.
    ASSERT_TRUE(translator.undo());
    EXPECT_EQ(drawingAt(0, 1).getFrame().getAnchor(), DOM::FrameAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline)));

    // The rectangle replaces the anchor and does not override it, so an inline picture becomes an
    // absolute one at 1, 2. Its size is 11 - 1 by 7 - 2, that is 10 by 5.
    translator.updateFrameRect(run(0, 1), Rectf{1.f, 2.f, 11.f, 7.f});
    EXPECT_EQ(drawingAt(0, 1).getFrame().getAnchor(), DOM::FrameAnchor(absoluteAt(1.f, 2.f)));
    EXPECT_TRUE(areSizesEqual(drawingAt(0, 1).getExtent(), boost::optional<Size2D<float>>(Size2D<float>(10.f, 5.f))));
}

TEST_F(InlineFrames, ARunThatIsNoDrawingRunIsFatal)
{
    // A tab run has no frame; a text run is not even a frame's owner.
    EXPECT_DEATH(translator.createUpdateFrameExtentOpGenerators(run(1, 1), Size2D<float>(1.f, 1.f)),
                 escapeRegex("oldExtent"));
    // The same tab run fails with another message here, because the anchor path looks at the
    // address where the size path misses the old size.
    EXPECT_DEATH(translator.createUpdateAnchorOpGenerators(run(1, 1), Update{DOM::TextAnchor(),
                                                                             PropertyUpdateType::Override}),
                 escapeRegex("Wrong node address"));
    EXPECT_DEATH(translator.createUpdateAnchorOpGenerators(run(0, 0), Update{DOM::TextAnchor(),
                                                                             PropertyUpdateType::Override}),
                 escapeRegex("Unsupported node adapter"));
}

TEST_F(InlineFrames, DraggingForwardInTheSameParagraphMakesUpForTheRemovedRun)
{
    // The picture is run 1 and should land before run 3. Taking it out moves "hello world" from 3
    // to 2, so the target must drop by one as well; inserting at 3 would put the picture behind
    // that text.
    drag(run(0, 1), run(0, 3), Update{absoluteAt(3.f, 4.f), PropertyUpdateType::Replace});
    EXPECT_EQ(fixture.body(), (Documents{"aa|bb|<run>|hello world", "x|<tab>", "<block>", "end"}));
    ASSERT_TRUE(selection);
    // The selection spans the moved picture, from its own index to the one after it, counted in
    // the document after the move.
    EXPECT_EQ(*selection, Controller::NativeAddressPair(run(0, 2), run(0, 3)));
    EXPECT_EQ(drawingAt(0, 2).getFrame().getAnchor(), DOM::FrameAnchor(absoluteAt(3.f, 4.f)));
    fixture.expectExactUndoAndRedo();
}

TEST_F(InlineFrames, DroppingInsideATextRunSplitsItFirst)
{
    // The split makes "hello" run 3 and " world" run 4, so the picture belongs at 4. Removing it
    // from position 1 lowers that to 3, which is where the selection starts.
    drag(run(0, 1), byteOf(0, 3, 5));
    EXPECT_EQ(fixture.body(), (Documents{"aa|bb|hello|<run>| world", "x|<tab>", "<block>", "end"}));
    EXPECT_EQ(*selection, Controller::NativeAddressPair(run(0, 3), run(0, 4)));
    fixture.expectExactUndoAndRedo();

    // Backwards, into another paragraph: no shift.
    VornTest::TranslatorOnDocument other(textWithPicture());
    auto onSelection = [this](Controller::NativeAddressPair& range) { selection = range; };
    // Byte 1 splits "end" into "e" and "nd", and the picture becomes run 1 between them. The
    // removal happens in block 0 and moves no run of block 3, so the index needs no correction.
    other.translator->dragAndDropGraphicalObject(run(0, 1), byteOf(3, 0, 1), Update{DOM::TextAnchor(),
                                                                                      PropertyUpdateType::Override},
                                                 makeCallableRef<void(Controller::NativeAddressPair&)>(onSelection));
    EXPECT_EQ(other.body(), (Documents{"aa|bb|hello world", "x|<tab>", "<block>", "e|<run>|nd"}));
    EXPECT_EQ(*selection, Controller::NativeAddressPair(run(3, 1), run(3, 2)));
}

TEST_F(InlineFrames, DroppingOnACollectionsEndMarkAddsAParagraph)
{
    // The document has four blocks, so index 4 names no block but the place after the last. The
    // picture gets a new paragraph there and is its only run, hence the selection from 0 to 1.
    drag(run(0, 1), A({F(5), L(4)}));
    EXPECT_EQ(fixture.body(), (Documents{"aa|bb|hello world", "x|<tab>", "<block>", "end", "<run>"}));
    EXPECT_EQ(*selection, Controller::NativeAddressPair(run(4, 0), run(4, 1)));
    fixture.expectExactUndoAndRedo();
}

TEST_F(InlineFrames, DraggingOntoOrIntoItselfANonDrawingRunOrIntoAFieldBlockDoesNothing)
{
    // Each pair is a source and a destination. The drags share one document, which works because
    // none of them may change it.
    Native const noOps[][2] = {
        {run(0, 1), run(0, 1)},                       // onto itself
        {run(0, 1), byteOf(0, 1, 0)},                 // into itself
        {run(0, 0), run(0, 3)},                       // a text run
        {A({F(5), L(1)}), run(0, 3)},                 // no run at all
        {run(0, 1), A({F(5), L(2)})},                 // a field block
    };
    for (auto const& pair : noOps)
        drag(pair[0], pair[1]);
    EXPECT_FALSE(selection);
    EXPECT_FALSE(translator.canUndo());
    // The expected text comes from a newly built document, so this check keeps working if the
    // sample text changes.
    EXPECT_EQ(fixture.body(), VornTest::TranslatorOnDocument(textWithPicture()).body());
}

TEST_F(InlineFrames, DroppingOnABlockOtherThanAParagraphOrEndMarkIsFatal)
{
    // The table at index 1 is a real block, so the address is neither a paragraph nor the end
    // mark. A field block as destination is ignored quietly, but a table stops the program.
    VornTest::TranslatorOnDocument withTable(Docs::documentOf(
        DOM::DocumentType::Text,
        Docs::blocks(Docs::paragraphOf(Docs::runs(picture("pic"))), std::make_unique<DOM::Table>(1, 1, UUID::generate()))));
    auto ignore = [](Controller::NativeAddressPair&) {};
    EXPECT_DEATH(withTable.translator->dragAndDropGraphicalObject(
                     run(0, 0), A({F(5), L(1)}), Update{DOM::TextAnchor(), PropertyUpdateType::Override},
                     makeCallableRef<void(Controller::NativeAddressPair&)>(ignore)),
                 escapeRegex("Invalid destination place for drawing run"));
}

TEST(FrameAddressIndex, TheIndexAfterTheLastFixedItemOfTheTypeOrZero)
{
    using T19 = DOM::NativeDOMNodeType;
    // The address alone is read, without a document. Here 5 is the index that follows the
    // character collection in the path.
    EXPECT_EQ(ActionTranslator::getIndexFromAddressInListFromEndOrZero(byteOf(0, 3, 5), T19::CharacterCollection), 5u);
    // The path ends at a run and never enters a character collection, so the answer falls back to
    // 0.
    EXPECT_EQ(ActionTranslator::getIndexFromAddressInListFromEndOrZero(run(0, 3), T19::CharacterCollection), 0u);
    // The collection is the last item and no index follows it, which also gives 0. A caller can't
    // tell this from a real index 0.
    EXPECT_EQ(ActionTranslator::getIndexFromAddressInListFromEndOrZero(A({F(5), L(0), F(17)}), T19::RunCollection),
              0u);
    // The cell collection is on the path, but a row and column pair follows it and not a list
    // index, so the result is 0 and not 1.
    EXPECT_EQ(ActionTranslator::getIndexFromAddressInListFromEndOrZero(A({F(4), L(0), F(13), T(1, 1)}),
                                                                       T19::CellCollection),
              0u);
    // The sample text has no run 7 in block 2, which does not matter, as nothing is looked up.
    EXPECT_EQ(ActionTranslator::getIndexFromAddressInListFromEndOrZero(run(2, 7), T19::RunCollection), 7u);
}
} // namespace
