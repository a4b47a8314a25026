// Page props and page numbers through the translator on a local server: a
// text document with a section tag, and a workbook; what each action
// executes, exact undo and redo.

#include "Controller/BodyPositions.h"
#include "Controller/HeaderFooterFixture.h"
#include "Support/RecordingDOMObserver.h"

#include "Adapter/Public/Adp_BlocksCharIteratorImpl.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Adapter/Public/Adp_WordAdapter.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "Utils/Public/Compare/DeepCompare.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using VornTest::HeaderFooterDocument;
using VornTest::makePair;
using VornTest::named;
using VornTest::page;
using VornTest::sectionNaming;
using Index = DOM::ViewItemIndex;
using PagePropsPtr = std::shared_ptr<DOM::PageProps const>;

// Fixed UUIDs let the tests write out chains of pairs and expected section props by name.
UUID const A = named(1);
UUID const B = named(2);
UUID const C = named(3);
UUID const D = named(4);

// A request with nothing but a width. Heights that survive it show that the request is merged into
// a pair's page props and does not replace them.
PagePropsPtr widthOnly(float width)
{
    auto props = std::make_shared<DOM::PageProps>();
    props->setWidth(width);
    return props;
}

// Reads through two levels without a check: the pair must have page props, and they must have a
// width. The same holds for heightOf.
float widthOf(HeaderFooterDocument const& f, UUID const& uuid)
{
    return *f.pair(uuid).getPageProps()->getWidth();
}
float heightOf(HeaderFooterDocument const& f, UUID const& uuid)
{
    return *f.pair(uuid).getPageProps()->getHeight();
}

// Body: [0] "a" [1] "b" [2] a section tag naming tagFirst [3] "c". The
// pairs are given in full.
std::unique_ptr<DOM::Document> pagesDocument(std::vector<DOM::HeaderFooterPair> pairs, UUID const& defaultFirst,
                                             UUID const& tagFirst)
{
    // The tag starts a section: block 3 belongs to it, while blocks 0 and 1 belong to the default
    // section. Tests choose a section by choosing the block for their range.
    auto document = textDocument(blocks(para(text("a")), para(text("b")),
                                        std::make_unique<DOM::SectionTag>(sectionNaming(tagFirst)), para(text("c"))));
    // The pairs are taken by value so that they can be moved into the document.
    for (auto& pair : pairs)
        document->getHeadersFooters().insert(std::move(pair));
    // The default section has no tag in the body; its props are stored with the document's props.
    document->getProps().defaultSectionProps = sectionNaming(defaultFirst);
    return document;
}

// Index 2 is where pagesDocument puts the tag. A different body layout makes the cast throw.
DOM::SectionProps const& tagProps(HeaderFooterDocument const& f)
{
    return dynamic_cast<DOM::SectionTag const&>(*f.document->getMainText().getBlocks().at(2)).getProps();
}

// begin and end are block indices, and byte applies to both. The body paragraphs hold one letter
// each, so byte 1 is just behind the letter and byte 0 is just before it.
RTE::CharRange rangeIn(HeaderFooterDocument const& f, std::uint64_t begin, std::uint64_t end, std::uint64_t byte = 1)
{
    auto const& body = f.document->getMainText().getBlocks();
    return RTE::CharRange(VornTest::bodyPosition(body, begin, 0, byte), VornTest::bodyPosition(body, end, 0, byte));
}

class PagePropsTest : public testing::Test
{
protected:
    // Turns each recorded call into its operation name, followed by the last of its values if it
    // has any. Calls without values give the bare name, so expected lists can mix both forms.
    std::vector<std::string> reported(VornTest::RecordingDOMObserver const& changes) const
    {
        std::vector<std::string> operations;
        for (auto const& call : changes.calls)
            operations.push_back(call.operation +
                                 (call.values.empty() ? "" : " " + std::to_string(call.values.back())));
        return operations;
    }
};

TEST_F(PagePropsTest, TheWholeDocumentChangesEveryPairAndNoSection)
{
    // A leads to B in the default section's chain, and C is named by the tag. Only C is given a
    // height explicitly, for the check on members left unset.
    HeaderFooterDocument f{pagesDocument({makePair(A, B, page(500)), makePair(B, UUID(), page(500)),
                                          makePair(C, UUID(), page(500, 600))},
                                         A, C)};
    auto changes = std::make_shared<VornTest::RecordingDOMObserver>();
    // The test keeps its own shared pointer to the observer so that it can read the calls after
    // subscribing.
    f.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(changes), nullptr);

    // The create form returns the generators without running them. Each width is already 500, so
    // there is nothing to generate; a null request gives nothing either.
    EXPECT_TRUE(f.translator->createUpdatePagePropsOpGeneratorsForWholeDocument(widthOnly(500)).empty());
    EXPECT_TRUE(f.translator->createUpdatePagePropsOpGeneratorsForWholeDocument(nullptr).empty());
    f.expectOneExactStep(
        [&]
        {
            f.translator->updatePagePropsForWholeDocument(widthOnly(300));
            // Three pairs give three calls and no other operation is reported. The list is read
            // inside the action, before whatever the step check does next can add more calls.
            EXPECT_EQ(reported(*changes), std::vector<std::string>(3, "handleHeaderFooterPairPropsChanged 51"));
        });
    EXPECT_EQ(widthOf(f, A), 300.f);
    EXPECT_EQ(heightOf(f, C), 600.f) << "members the request leaves unset stay";
    // The section still names A: the pairs were changed in place, not copied.
    EXPECT_EQ(f.defaultSection(), sectionNaming(A));
}

TEST_F(PagePropsTest, EachPairOfASectionKeepsItsOwnMembers)
{
    // A and B differ in their height only.
    HeaderFooterDocument f{pagesDocument({makePair(A, B, page(500, 800)), makePair(B, UUID(), page(500, 900)),
                                          makePair(C, UUID(), page(500))},
                                         A, C)};
    // Blocks 0 and 1 are in the default section, whose chain is A then B, so both pairs are
    // changed and C is not.
    f.expectOneExactStep(
        [&] { f.translator->updatePagePropsForRange(rangeIn(f, 0, 1), widthOnly(300), boost::none); });
    EXPECT_EQ(widthOf(f, A), 300.f);
    EXPECT_EQ(widthOf(f, B), 300.f);
    // The heights 800 and 900 must stay apart. Merging the request into one pair's props and
    // giving the result to the whole chain would make them equal.
    EXPECT_EQ(heightOf(f, A), 800.f);
    EXPECT_EQ(heightOf(f, B), 900.f);
    EXPECT_EQ(widthOf(f, C), 500.f) << "the range is in the default section only";
    EXPECT_EQ(f.defaultSection(), sectionNaming(A));

    // The widths are already 300, so the same request must leave no undo step.
    f.expectNoStep([&] { f.translator->updatePagePropsForRange(rangeIn(f, 0, 1), widthOnly(300), boost::none); });
}

TEST_F(PagePropsTest, ASharedChainIsCopiedForTheSectionThatChanges)
{
    // The tag's section shares A -> B -> B (B names itself) with the default one.
    HeaderFooterDocument f{
        pagesDocument({makePair(A, B, page(500, 800)), makePair(B, B, page(500, 900))}, A, A)};
    // Block 3 is in the tag's section. Its chain is also used by the default section, so a change
    // in place would alter pages outside the range.
    f.expectOneExactStep(
        [&] { f.translator->updatePagePropsForRange(rangeIn(f, 3, 3), widthOnly(300), boost::none); });
    EXPECT_EQ(f.defaultSection(), sectionNaming(A));
    // The originals keep their width, since the default section still shows them.
    EXPECT_EQ(widthOf(f, A), 500.f);
    EXPECT_EQ(widthOf(f, B), 500.f);

    DOM::NativeNodeAddress const inTagged = HeaderFooterDocument::block(3);
    // The chain as seen from the tagged section. It has two entries because a pair that names
    // itself ends the chain.
    std::vector<UUID> const copies = f.sequence(inTagged);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(copies[0], A);
    EXPECT_NE(copies[1], B);
    EXPECT_EQ(f.pair(copies[1]).getNextUUID(), copies[1]) << "the copy of a pair naming itself names itself";
    // The first copy has the requested width and the height of A. The heights 800 and 900 show
    // that each copy was made from its own original.
    EXPECT_EQ(widthOf(f, copies[0]), 300.f);
    EXPECT_EQ(heightOf(f, copies[0]), 800.f);
    EXPECT_EQ(heightOf(f, copies[1]), 900.f);
    // The copy takes over the header content too, not just the page props.
    EXPECT_TRUE(f.pair(copies[0]).getHeader() == f.pair(A).getHeader());
}

TEST_F(PagePropsTest, ASectionWithoutPairsOnlyGetsAFirstPairUUID)
{
    // The tag names no pair, and A belongs to the default section alone.
    HeaderFooterDocument f{pagesDocument({makePair(A, UUID(), page(500))}, A, UUID())};
    f.expectOneExactStep(
        [&] { f.translator->updatePagePropsForRange(rangeIn(f, 3, 3), widthOnly(300), boost::none); });
    EXPECT_FALSE(tagProps(f).headerFooterUUID.isNil());
    // The new UUID has no pair behind it: the section gets a name, but the collection still holds
    // just one pair.
    EXPECT_FALSE(f.document->getHeadersFooters().contains(tagProps(f).headerFooterUUID));
    EXPECT_EQ(f.document->getHeadersFooters().size(), 1u);
}

TEST_F(PagePropsTest, ARangeOverBothSectionsChangesBoth)
{
    HeaderFooterDocument f{pagesDocument({makePair(A, UUID(), page(500)), makePair(C, UUID(), page(500))}, A, C)};
    // The range runs from behind "b" in the default section to behind "c" in the tagged one. Each
    // section has its own pair, so both are changed in place within one undo step.
    f.expectOneExactStep(
        [&] { f.translator->updatePagePropsForRange(rangeIn(f, 1, 3), widthOnly(300), boost::none); });
    EXPECT_EQ(widthOf(f, A), 300.f);
    EXPECT_EQ(widthOf(f, C), 300.f);

    // A fresh document, because the first one already has the new widths.
    HeaderFooterDocument fromStart{
        pagesDocument({makePair(A, UUID(), page(500)), makePair(C, UUID(), page(500))}, A, C)};
    // Byte 0 puts the start before "a", the very beginning of the document, and the end before
    // "c".
    fromStart.expectOneExactStep(
        [&]
        { fromStart.translator->updatePagePropsForRange(rangeIn(fromStart, 0, 3, 0), widthOnly(300), boost::none); });
    EXPECT_EQ(widthOf(fromStart, A), 300.f);
    EXPECT_EQ(widthOf(fromStart, C), 500.f) << "a range from the document start changes the default section only";
}

TEST_F(PagePropsTest, TheIndexFormChangesThePairShownThere)
{
    HeaderFooterDocument f{pagesDocument({makePair(A, B, page(500)), makePair(B, UUID(), page(500))}, A, UUID())};
    // The chain has pairs at 0 and 1 only. Index 5 lies beyond its end and falls on the last pair,
    // so both rounds change B.
    for (std::size_t index : {1u, 5u})
    {
        Controller::StoreToVectorOperationGeneratorsSink sink;
        // The width depends on the index, 101 and then 105, so the second round is a real change
        // and not a repeat that would leave no step.
        f.translator->addUpdatePagePropsForHeaderFooterOpGenerators(widthOnly(static_cast<float>(100 + index)),
                                                                    Index(index), sink);
        // The generators are taken out of the sink when the action runs, so each round needs a
        // sink of its own.
        f.expectOneExactStep(
            [&] { f.translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()); });
        EXPECT_EQ(widthOf(f, B), static_cast<float>(100 + index));
        EXPECT_EQ(widthOf(f, A), 500.f);
    }
}

// Workbook positions: the first cell of a worksheet.
RTE::CharRange inWorksheet(HeaderFooterDocument const& f, std::uint64_t sheet)
{
    auto const& sheets = f.document->getMainText().getBlocks();
    // Only the worksheet index varies; the remaining offsets are zero. Both ends of the range are
    // the same position, like a caret without a selection.
    RTE::CharIterator const position(std::make_shared<Adapter::WorkbookBlocksEditorIteratorImpl const>(
        Adapter::BlocksCharIteratorImpl(sheet, Adapter::BlockList(sheets), {}, 0, 0, {})));
    return RTE::CharRange(position, position);
}

// A workbook of four worksheets with one chain of pairs that belongs to the default section. The
// worksheets have no sections of their own, so a worksheet's place in the workbook picks its pair.
std::unique_ptr<DOM::Document> sheets(std::vector<UUID> const& chain)
{
    auto document = workbook(blocks(table(1, 1, cell(0, 0, blocks(para(text("x"))))),
                                    table(1, 1, cell(0, 0, blocks(para(text("x"))))),
                                    table(1, 1, cell(0, 0, blocks(para(text("x"))))),
                                    table(1, 1, cell(0, 0, blocks(para(text("x")))))));
    // Each pair names the next one in the list and the last names none: {A, B} gives A to B and B
    // to a default UUID. An empty list leaves the section without a pair.
    for (std::size_t i = 0; i < chain.size(); ++i)
        document->getHeadersFooters().insert(
            makePair(chain[i], i + 1 < chain.size() ? chain[i + 1] : UUID(), page(500)));
    document->getProps().defaultSectionProps = sectionNaming(chain.empty() ? UUID() : chain.front());
    return document;
}

TEST_F(PagePropsTest, AWorksheetChangesThePairShownForIt)
{
    HeaderFooterDocument book{sheets({A, B, C, D})};
    // No index is passed, so the position alone decides: worksheet 3 shows the fourth pair, D.
    book.expectOneExactStep(
        [&] { book.translator->updatePagePropsForRange(inWorksheet(book, 3), widthOnly(300), boost::none); });
    EXPECT_EQ(widthOf(book, D), 300.f);
    EXPECT_EQ(widthOf(book, C), 500.f);

    // Two pairs for four worksheets: worksheet 3 has no pair of its own yet, so the chain has to
    // grow before its width can differ from the others.
    HeaderFooterDocument fewer{sheets({A, B})};
    fewer.expectOneExactStep(
        [&] { fewer.translator->updatePagePropsForRange(inWorksheet(fewer, 3), widthOnly(300), Index(3)); });
    std::vector<UUID> const sequence = fewer.sequence(HeaderFooterDocument::block(0));
    // The chain becomes A, B, a filler at 2, the new pair at 3 and one more at 4. An index past
    // the end falls on the last pair, so the extra one keeps the new width from reaching later
    // worksheets.
    ASSERT_EQ(sequence.size(), 5u) << "inserted at 3 behind a copy of B, with one more after it";
    EXPECT_EQ(widthOf(fewer, sequence[3]), 300.f);
    // The request sets no height, and the new pair's height is that of the default page props.
    EXPECT_EQ(*fewer.pair(sequence[3]).getPageProps()->getHeight(),
              *Adapter::WordAdapter::makeDefaultPageProps()->getHeight());
    // The pairs on both sides of the new one keep the old width.
    for (std::size_t i : {0u, 1u, 2u, 4u})
        EXPECT_EQ(widthOf(fewer, sequence[i]), 500.f) << i;
}

// Builds on PagePropsTest to reuse its reported() helper.
class PageNumberTest : public PagePropsTest
{
protected:
    static DOM::PageNumber numbered(unsigned long start)
    {
        return DOM::PageNumber{start, DOM::PageNumberFormat::Decimal};
    }

    // Takes the pair by value and returns the changed one, so it can wrap makePair directly in a
    // list of pairs.
    static DOM::HeaderFooterPair withHeaderNumber(DOM::HeaderFooterPair pair)
    {
        pair.setHeaderPageNumber(numbered(1));
        return pair;
    }
};

TEST_F(PageNumberTest, AFooterNumberMovesTheHeaderOnePairByPair)
{
    // The default section names A and the tag names B, so a whole-document request has to visit
    // both chains.
    HeaderFooterDocument f{pagesDocument(
        {withHeaderNumber(makePair(A, UUID())), withHeaderNumber(makePair(B, UUID()))}, A, B)};
    auto changes = std::make_shared<VornTest::RecordingDOMObserver>();
    f.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(changes), nullptr);

    std::vector<std::string> reportedNow;
    // The calls are copied out during the action, since the recorder goes on collecting
    // afterwards.
    f.expectOneExactStep(
        [&]
        {
            f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Footer, true,
                                                           boost::none);
            reportedNow = reported(*changes);
        });
    // The footers had no paragraph: each gets one before its number.
    EXPECT_EQ(reportedNow, (std::vector<std::string>{
                               "handleBlocksInserted", "handleHeaderFooterPairPropsChanged 50",
                               "handleHeaderFooterPairPropsChanged 49", "handleBlocksInserted",
                               "handleHeaderFooterPairPropsChanged 50", "handleHeaderFooterPairPropsChanged 49"}));
    for (UUID const& uuid : {A, B})
    {
        EXPECT_EQ(f.pair(uuid).getFooterPageNumber(), DOM::PageNumberOpt(numbered(1)));
        // A pair carries its number in one place only, so setting the footer number clears the
        // header number.
        EXPECT_FALSE(f.pair(uuid).getHeaderPageNumber());
        EXPECT_EQ(f.pair(uuid).getFooter().getBlocks().size(), 1u);
    }
    // Everything is already as requested, so not even a generator is made, and no second paragraph
    // is added to the footers.
    EXPECT_TRUE(f.translator->createUpdatePageNumberOpGeneratorsForWholeDocument(
                                 numbered(1), DOM::HeaderFooterType::Footer, true, boost::none)
                    .empty());

    // The request names the header, but the number is now in the footer.
    f.expectOneExactStep(
        [&]
        {
            f.translator->updatePageNumberForWholeDocument(boost::none, DOM::HeaderFooterType::Header, true,
                                                           boost::none);
        });
    EXPECT_FALSE(f.pair(A).getFooterPageNumber()) << "an empty number clears the other place too";
    EXPECT_FALSE(f.pair(A).getHeaderPageNumber());
}

TEST_F(PageNumberTest, AFirstPageWithoutNumberGetsATitlePagePairAndLosesIt)
{
    HeaderFooterDocument f{pagesDocument({makePair(A, UUID(), page(400))}, A, UUID())};
    // The false asks for a first page without a number, and 5 is the starting page number. As a
    // pair holds for a whole page, the first page needs a pair of its own in front of A.
    f.expectOneExactStep(
        [&] { f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Header, false, 5u); });
    std::vector<UUID> const sequence = f.sequence(HeaderFooterDocument::block(0));
    ASSERT_EQ(sequence.size(), 2u);
    DOM::HeaderFooterPair const& title = f.pair(sequence[0]);
    EXPECT_EQ(sequence[1], A);
    // The pointers are equal: the title pair uses A's page props and has no copy of its own, so
    // the first page has the same size as the rest.
    EXPECT_EQ(title.getPageProps(), f.pair(A).getPageProps()) << "shared";
    EXPECT_TRUE(title.isEmpty(DOM::HeaderFooterType::Header) && title.isEmpty(DOM::HeaderFooterType::Footer));
    EXPECT_FALSE(title.getHeaderPageNumber());
    EXPECT_EQ(f.pair(A).getHeaderPageNumber(), DOM::PageNumberOpt(numbered(1)));
    // The starting number is kept in the section props, not in a pair.
    EXPECT_EQ(f.defaultSection().startingPageNumber, boost::optional<std::uint32_t>(5u));

    // The same request again: the title page keeps no number, nothing runs.
    f.expectNoStep(
        [&] { f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Header, false, 5u); });
    // Only the starting number differs, from 5 to 7, and that alone is enough for a step.
    f.expectOneExactStep(
        [&] { f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Header, false, 7u); });
    EXPECT_EQ(f.defaultSection().startingPageNumber, boost::optional<std::uint32_t>(7u));

    // With the number wanted on the first page too, the title pair is dropped. A is the only pair
    // left and the section names it again.
    f.expectOneExactStep(
        [&] { f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Header, true, 7u); });
    EXPECT_EQ(f.document->getHeadersFooters().size(), 1u);
    EXPECT_EQ(f.defaultSection().headerFooterUUID, A);
}

TEST_F(PageNumberTest, RemovingTheTitlePageNamesThePairAfterTheOneThatFollowed)
{
    // T -> A -> B: the section names B afterwards.
    UUID const T = named(9);
    // T is the leading pair that the request removes, since it asks for no separate first page.
    // The chain behind it needs two pairs to show which one the section names afterwards.
    HeaderFooterDocument f{pagesDocument({makePair(T, A), makePair(A, B), makePair(B, UUID())}, T, UUID())};
    f.expectOneExactStep(
        [&]
        {
            f.translator->updatePageNumberForWholeDocument(boost::none, DOM::HeaderFooterType::Header, true,
                                                           boost::none);
        });
    EXPECT_FALSE(f.document->getHeadersFooters().contains(T));
    EXPECT_EQ(f.defaultSection().headerFooterUUID, B);
}

TEST_F(PageNumberTest, ATitlePageWhoseNextPairIsGoneIsRemovedAndTheSectionNamesNone)
{
    UUID const T = named(9);
    // T names A as its next pair, but A is never inserted, so the link leads nowhere.
    HeaderFooterDocument f{pagesDocument({makePair(T, A)}, T, UUID())};
    // Checks the starting point: T must count as the section's own leading pair, or the removal
    // below would not be what is tested.
    ASSERT_TRUE(DOM::getLeadingHeaderFooterIfUnique(f.defaultSection(), f.document->getHeadersFooters()));
    f.expectOneExactStep(
        [&]
        {
            f.translator->updatePageNumberForWholeDocument(numbered(1), DOM::HeaderFooterType::Header, true,
                                                           boost::none);
        });
    EXPECT_TRUE(f.document->getHeadersFooters().empty());
    // With T gone and its next pair absent, the section must not keep a UUID that leads to no
    // pair, so it is reset to nil.
    EXPECT_TRUE(f.defaultSection().headerFooterUUID.isNil());
}
} // namespace
