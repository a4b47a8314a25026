// Header/footer sequences through the translator on a local server: a text
// document whose second section begins with a section tag, and a workbook;
// the sequence read back after each action, exact undo and redo.

#include "Controller/HeaderFooterFixture.h"
#include "Support/RecordingDOMObserver.h"

#include "Adapter/Public/Adp_WordAdapter.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Compare/DeepCompare.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using VornTest::HeaderFooterDocument;
using VornTest::makePair;
using VornTest::named;
using VornTest::sectionNaming;
using Index = DOM::ViewItemIndex;
using NativeAddressPair = Controller::NativeAddressPair;

// The named UUIDs let expected sequences be written out literally. Pairs made by the translator
// get UUIDs that a test has to read back from the returned info, the callback or the section's
// props.
UUID const A = named(1);
UUID const B = named(2);
UUID const C = named(3);
UUID const D = named(4);
UUID const E = named(5);

// Body: [0] "a" [1] "b" [2] a section tag [3] "c". The default section shows
// the chain firsts[0]..., the tag's section the chain tagChain.
std::unique_ptr<DOM::Document> textWithSections(std::vector<UUID> const& chain, std::vector<UUID> const& tagChain)
{
    // An empty chain gives a nil UUID, so the section names no pair. The props hold just the UUID
    // of the first pair, which is why the tag can be built before the pairs are inserted.
    DOM::SectionProps tagProps = sectionNaming(tagChain.empty() ? UUID() : tagChain.front());
    auto document = textDocument(blocks(para(text("a")), para(text("b")),
                                        std::make_unique<DOM::SectionTag>(tagProps), para(text("c"))));
    // Each pair names the next one and the last names nil, which ends the sequence: {A, B} gives A
    // -> B and B -> nil. An empty chain inserts nothing. The two chains share no pair, so a test
    // can tell when an edit of one section reaches the other.
    for (auto const* list : {&chain, &tagChain})
        for (std::size_t i = 0; i < list->size(); ++i)
            document->getHeadersFooters().insert(
                makePair((*list)[i], i + 1 < list->size() ? (*list)[i + 1] : UUID()));
    document->getProps().defaultSectionProps = sectionNaming(chain.empty() ? UUID() : chain.front());
    return document;
}

// Block 1 is "b", ahead of the tag at block 2, so the default section governs it. Block 3 is "c",
// behind the tag, so the tag's props do.
DOM::NativeNodeAddress const inDefault = HeaderFooterDocument::block(1);
DOM::NativeNodeAddress const inTagged = HeaderFooterDocument::block(3);

DOM::SectionProps const& tagProps(HeaderFooterDocument const& f)
{
    // The reference points into the document's present tag. Call this again after an action rather
    // than keep the reference, since the action may have put another block there. Both at() and
    // the cast throw if block 2 is missing or is no section tag.
    return dynamic_cast<DOM::SectionTag const&>(*f.document->getMainText().getBlocks().at(2)).getProps();
}

// The same content as the pair, whatever its UUID and next UUID.
void expectCopyOf(DOM::HeaderFooterPair const& copy, DOM::HeaderFooterPair const& original)
{
    // Page props are held by pointer, so they are compared by content: a copy may own a different
    // object with equal values.
    EXPECT_TRUE(copy.getHeader() == original.getHeader());
    EXPECT_TRUE(copy.getFooter() == original.getFooter());
    EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(copy.getPageProps(), original.getPageProps()));
}

// A pair made for a sequence: default page props and one empty paragraph in
// the text of the type.
void expectNewPair(DOM::HeaderFooterPair const& pair, DOM::HeaderFooterType type)
{
    EXPECT_TRUE(
        ComparisonDetails::arePointersDeeplyEqual(pair.getPageProps(), Adapter::WordAdapter::makeDefaultPageProps()));
    // A failed ASSERT leaves just this helper, not the calling test. It is needed here because the
    // next line reads element 0.
    ASSERT_EQ(pair.getHeaderOrFooter(type).getBlocks().size(), 1u);
    auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(pair.getHeaderOrFooter(type).getBlocks()[0].get());
    ASSERT_NE(paragraph, nullptr);
    EXPECT_TRUE(paragraph->getRuns().empty());
    // The text of the other type has to stay empty: a pair made for a header must not bring a
    // footer paragraph along.
    EXPECT_TRUE(pair.isEmpty(type == DOM::HeaderFooterType::Header ? DOM::HeaderFooterType::Footer
                                                                   : DOM::HeaderFooterType::Header));
}

// Default section A, B and tagged section C, built anew for each test, so no edit carries over.
// Tests that need other chains build a document of their own and pass it to the static insertAt.
class HeaderFooterSequenceTest : public testing::Test
{
protected:
    HeaderFooterDocument f{textWithSections({A, B}, {C})};

    // Inserts through the host action and reads back the new pair's UUID.
    boost::optional<Controller::ActionTranslator::HeaderFooterInfo> insertAt(DOM::NativeNodeAddress const& address,
                                                                              std::size_t index)
    {
        return insertAt(f, address, index);
    }
    static boost::optional<Controller::ActionTranslator::HeaderFooterInfo> insertAt(
        HeaderFooterDocument& into, DOM::NativeNodeAddress const& address, std::size_t index)
    {
        // Inserting takes two phases. The translator fills ops and returns the new pair's UUID and
        // page props, and the document is changed when ops are executed. The info is empty when
        // the address has no sequence to insert into, so a caller checks it before use.
        Controller::OperationsWithSelectionRange ops;
        auto info = into.translator->addInsertHeaderFooterToSequenceOpGenerators(
            address, DOM::HeaderFooterType::Header, Index(index), ops);
        into.execute(ops);
        return info;
    }
};

TEST_F(HeaderFooterSequenceTest, InsertingInsideShiftsTheLaterEntries)
{
    // The checks sit inside the step because info is local to the lambda. The step leaves the
    // action applied, so the document can also be read after it, as is done for the tagged section
    // below.
    f.expectOneExactStep(
        [&]
        {
            // Index 1 is B's place: the new pair takes it and B moves to 2, which means relinking
            // A to the new pair and the new pair to B.
            auto const info = insertAt(inDefault, 1);
            ASSERT_TRUE(info);
            EXPECT_EQ(f.sequence(inDefault), (std::vector<UUID>{A, info->uuid, B}));
            expectNewPair(f.pair(info->uuid), DOM::HeaderFooterType::Header);
            // The page props reported before execution must match those of the pair that ends up
            // in the document.
            EXPECT_TRUE(ComparisonDetails::arePointersDeeplyEqual(info->pageProps, f.pair(info->uuid).getPageProps()));
        });
    EXPECT_EQ(f.sequence(inTagged), std::vector<UUID>{C});
}

TEST_F(HeaderFooterSequenceTest, InsertingAtZeroMakesTheNewPairTheFirst)
{
    // The first entry has no predecessor whose next UUID could lead to the new pair, so the
    // section's own props have to name it.
    f.expectOneExactStep(
        [&]
        {
            auto const info = insertAt(inDefault, 0);
            EXPECT_EQ(f.sequence(inDefault), (std::vector<UUID>{info->uuid, A, B}));
            EXPECT_EQ(f.defaultSection().headerFooterUUID, info->uuid);
        });
}

TEST_F(HeaderFooterSequenceTest, InsertingAtOrPastTheEndKeepsLaterPositionsShowingTheLastPair)
{
    // The expected entries after A and B: 'n' stands for the new pair and 'b' for a copy of B.
    struct Case
    {
        std::size_t index;
        // Positions of copies of B around the new pair (n).
        std::vector<char> shape;
    };
    // Positions past the end show the last pair, and inserting must not change what they show.
    // Gaps before the new pair are therefore filled with copies of B, and one more copy follows
    // it. Index 2 gives A, B, n, b; index 3 gives A, B, b, n, b; index 5 needs three fillers, A,
    // B, b, b, b, n, b.
    for (Case const& c : {Case{2, {'n', 'b'}}, Case{3, {'b', 'n', 'b'}}, Case{5, {'b', 'b', 'b', 'n', 'b'}}})
    {
        HeaderFooterDocument g{textWithSections({A, B}, {C})};
        std::vector<UUID> reported;
        // The callback hears of the filler copies as well as the new pair, in sequence order, as
        // the comparison with the tail of the sequence demands.
        auto const onCreated = [&reported](UUID const& uuid) { reported.push_back(uuid); };
        Controller::OperationsWithSelectionRange ops;
        auto const info = g.translator->addInsertHeaderFooterToSequenceOpGenerators(
            inDefault, DOM::HeaderFooterType::Header, Index(c.index), ops,
            makeCallableRef<void(UUID const&)>(onCreated));
        // The operations were generated beforehand, so the step measured here is their execution
        // alone. Fillers, new pair and trailing copy must all be undone together.
        g.expectOneExactStep([&] { g.execute(ops); });

        std::vector<UUID> const sequence = g.sequence(inDefault);
        // The size has to be right before the fixed positions and the tail are read. For index 5
        // it is 2 + 5 = 7.
        ASSERT_EQ(sequence.size(), 2 + c.shape.size()) << c.index;
        EXPECT_EQ(sequence[0], A);
        EXPECT_EQ(sequence[1], B);
        EXPECT_EQ(std::vector<UUID>(sequence.begin() + 2, sequence.end()), reported) << c.index;
        // Whatever was filled in, the new pair stands exactly at the index asked for.
        EXPECT_EQ(sequence[c.index], info->uuid);
        // The shape starts after A and B, hence the offset of 2. The copies have UUIDs of their
        // own, so they are compared with B by content.
        for (std::size_t i = 0; i < c.shape.size(); ++i)
            if (c.shape[i] == 'b')
                expectCopyOf(g.pair(sequence[2 + i]), g.pair(B));
    }
}

TEST_F(HeaderFooterSequenceTest, AWorkbookWithoutPairsGetsTheWholeSequence)
{
    // Three sheets, no pairs, and a section that names none, so the sequence has to be built from
    // nothing.
    HeaderFooterDocument book{workbook(blocks(table(1, 1), table(1, 1), table(1, 1)))};
    std::vector<UUID> reported;
    auto const onCreated = [&reported](UUID const& uuid) { reported.push_back(uuid); };
    Controller::OperationsWithSelectionRange ops;
    // The address names a sheet in the collection instead of a body block. A workbook keeps its
    // sequence in the default section, so the sheet's index does not select another one.
    DOM::NativeNodeAddress const sheet = DOM::NodeAddressUtils::makeAddress(
        DOM::NativeDOMNodeType::WorksheetCollection, NodeAddressing::AddressInList(1));
    auto const info = book.translator->addInsertHeaderFooterToSequenceOpGenerators(
        sheet, DOM::HeaderFooterType::Header, Index(2), ops, makeCallableRef<void(UUID const&)>(onCreated));
    book.expectOneExactStep([&] { book.execute(ops); });

    // Index 2 takes two fillers at 0 and 1, the new pair at 2 and one more behind it, four in all.
    // With no last pair to copy, the fillers are new pairs too.
    ASSERT_EQ(reported.size(), 4u);
    EXPECT_EQ(book.sequence(sheet), reported);
    // Equal to the length of the sequence, so no pair was left in the document outside it.
    EXPECT_EQ(book.document->getHeadersFooters().size(), 4u);
    EXPECT_EQ(book.defaultSection().headerFooterUUID, reported[0]);
    EXPECT_EQ(info->uuid, reported[2]);
    for (UUID const& uuid : reported)
        expectNewPair(book.pair(uuid), DOM::HeaderFooterType::Header);
}

TEST_F(HeaderFooterSequenceTest, RemovingAnEntry)
{
    // Removing the last entry: its predecessor B has to be given a nil next UUID, or it would go
    // on naming a pair that is gone.
    HeaderFooterDocument three{textWithSections({A, B, C}, {})};
    three.expectOneExactStep([&] { three.translator->removeHeaderFooterFromSequence(inDefault, Index(2)); });
    EXPECT_EQ(three.sequence(inDefault), (std::vector<UUID>{A, B}));
    EXPECT_TRUE(three.pair(B).getNextUUID().isNil());

    // Subscribed after the first removal, so the record holds just the calls of the next one.
    auto changes = std::make_shared<VornTest::RecordingDOMObserver>();
    three.translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(changes), nullptr);
    three.expectOneExactStep(
        [&]
        {
            three.translator->removeHeaderFooterFromSequence(inDefault, Index(0));
            // Checked inside the step, before anything that runs after the action can add calls to
            // the record. The section is moved to B before A goes, so an observer is not shown a
            // section naming a pair already removed.
            ASSERT_EQ(changes->calls.size(), 2u);
            EXPECT_EQ(changes->calls[0].operation, "handleDocumentPropsChanged") << "the link moves first";
            EXPECT_EQ(changes->calls[1].operation, "handleHeaderFooterPairRemoved");
        });
    EXPECT_EQ(three.defaultSection().headerFooterUUID, B);
    EXPECT_FALSE(three.document->getHeadersFooters().contains(A));

    // B is now the only entry. Its removal empties the document's pairs but leaves the section's
    // UUID alone, so a section may name a pair that does not exist.
    three.expectOneExactStep([&] { three.translator->removeHeaderFooterFromSequence(inDefault, Index(0)); });
    EXPECT_TRUE(three.document->getHeadersFooters().empty());
    EXPECT_EQ(three.defaultSection().headerFooterUUID, B) << "the last entry's section keeps naming it";

    // Removing a middle entry: A's next UUID has to skip from B to C.
    HeaderFooterDocument middle{textWithSections({A, B, C}, {})};
    middle.expectOneExactStep([&] { middle.translator->removeHeaderFooterFromSequence(inDefault, Index(1)); });
    EXPECT_EQ(middle.sequence(inDefault), (std::vector<UUID>{A, C}));

    // This sequence has entries 0 and 1, so index 2 removes nothing and must not leave an empty
    // undo step.
    f.expectNoStep([&] { f.translator->removeHeaderFooterFromSequence(inDefault, Index(2)); });
}

TEST_F(HeaderFooterSequenceTest, Swapping)
{
    struct Case
    {
        std::size_t i;
        std::size_t j;
        std::vector<UUID> expected;
    };
    // The order of the two indices makes no difference. Neighbours are the delicate case: with A
    // -> B -> C, merely exchanging the next UUIDs of A and B would leave B naming itself. Swapping
    // 0 and 2 has to keep B in the middle while both ends change.
    for (Case const& c : {Case{0, 1, {B, A, C}}, Case{1, 0, {B, A, C}}, Case{0, 2, {C, B, A}}, Case{1, 2, {A, C, B}}})
    {
        HeaderFooterDocument g{textWithSections({A, B, C}, {})};
        g.expectOneExactStep([&] { g.translator->swapHeadersFootersInSequence(inDefault, Index(c.i), Index(c.j)); });
        EXPECT_EQ(g.sequence(inDefault), c.expected) << c.i << " " << c.j;
    }
    // After this swap the section names C, and the links run C -> B -> A -> B. The last pair's
    // next UUID is thus not always nil, and code that walks a sequence must stop at a pair it has
    // already met.
    HeaderFooterDocument g{textWithSections({A, B, C}, {})};
    g.translator->swapHeadersFootersInSequence(inDefault, Index(0), Index(2));
    EXPECT_EQ(g.pair(A).getNextUUID(), B) << "reading stops at B, met already";

    // Equal indices, or two indices both past the end of an existing sequence, change nothing and
    // do not extend it.
    g.expectNoStep([&] { g.translator->swapHeadersFootersInSequence(inDefault, Index(1), Index(1)); });
    g.expectNoStep([&] { g.translator->swapHeadersFootersInSequence(inDefault, Index(3), Index(5)); });
}

TEST_F(HeaderFooterSequenceTest, SwappingPastTheEndExtendsTheSequenceFirst)
{
    HeaderFooterDocument g{textWithSections({A, B, C}, {})};
    // One index exists and the other lies past the end. The sequence first grows as for an
    // insertion at 4: A, B, C, copy of C, new pair, copy of C. Entries 1 and 4 then change places,
    // which gives A, new, C, copy, B, copy. Growth and swap are one undo step.
    g.expectOneExactStep([&] { g.translator->swapHeadersFootersInSequence(inDefault, Index(1), Index(4)); });
    std::vector<UUID> const sequence = g.sequence(inDefault);
    ASSERT_EQ(sequence.size(), 6u);
    EXPECT_EQ(sequence[0], A);
    EXPECT_EQ(sequence[2], C);
    EXPECT_EQ(sequence[4], B);
    expectNewPair(g.pair(sequence[1]), DOM::HeaderFooterType::Header);
    expectCopyOf(g.pair(sequence[3]), g.pair(C));
    expectCopyOf(g.pair(sequence[5]), g.pair(C));

    // With no sequence at all the swap does create one: entries 0 and 1 and one more after them,
    // hence three.
    HeaderFooterDocument empty{textWithSections({}, {})};
    empty.expectOneExactStep([&] { empty.translator->swapHeadersFootersInSequence(inDefault, Index(0), Index(1)); });
    EXPECT_EQ(empty.sequence(inDefault).size(), 3u);
}

TEST_F(HeaderFooterSequenceTest, FirstPairEditsOfATaggedSectionWriteItsTag)
{
    // This section's first pair is named by the tag in the body, so changes at index 0 have to
    // rewrite a block instead of the document's props.
    HeaderFooterDocument g{textWithSections({A}, {C, D})};
    // Held by value, so the later comparisons are with the props as they were before the edits.
    DOM::SectionProps const defaultBefore = g.defaultSection();

    g.expectOneExactStep([&] { g.translator->removeHeaderFooterFromSequence(inTagged, Index(0)); });
    EXPECT_EQ(tagProps(g).headerFooterUUID, D);
    EXPECT_EQ(g.sequence(inTagged), std::vector<UUID>{D});
    EXPECT_EQ(g.defaultSection(), defaultBefore);

    g.expectOneExactStep([&] { insertAt(g, inTagged, 0); });
    // Copied out of the tag, because the swap below changes the tag's UUID.
    UUID const first = tagProps(g).headerFooterUUID;
    EXPECT_EQ(g.sequence(inTagged), (std::vector<UUID>{first, D}));

    // The links first -> D become D -> first, and the tag must now name D.
    g.expectOneExactStep([&] { g.translator->swapHeadersFootersInSequence(inTagged, Index(0), Index(1)); });
    EXPECT_EQ(g.sequence(inTagged), (std::vector<UUID>{D, first}));
    EXPECT_EQ(g.defaultSection(), defaultBefore);
    EXPECT_EQ(g.sequence(inDefault), std::vector<UUID>{A});
}

TEST_F(HeaderFooterSequenceTest, AnAddressInAHeaderOrFooterChangesNothing)
{
    // The address lies in the text of A's header, not in the body, so it selects no section whose
    // sequence could be edited.
    DOM::NativeNodeAddress const inHeader = Controller::makeHeaderFooterTextAddress(A, DOM::HeaderFooterType::Header);
    Controller::OperationsWithSelectionRange ops;
    // Refusal shows in two ways: no info comes back, and no operation is queued for a caller that
    // executes ops regardless.
    EXPECT_FALSE(f.translator->addInsertHeaderFooterToSequenceOpGenerators(inHeader, DOM::HeaderFooterType::Header,
                                                                            Index(0), ops));
    EXPECT_TRUE(ops.sink.isEmpty());
    f.expectNoStep([&] { f.translator->removeHeaderFooterFromSequence(inHeader, Index(0)); });
    f.expectNoStep([&] { f.translator->swapHeadersFootersInSequence(inHeader, Index(0), Index(1)); });
}

TEST_F(HeaderFooterSequenceTest, RemovingAPairByUUID)
{
    // Removal by UUID differs from removal by position. Taking A out of the sequence at index 0
    // would move the section on to B; here the section's UUID becomes nil and B stays in the
    // document with no section leading to it.
    f.expectOneExactStep([&] { f.translator->removeHeaderFooter(A); });
    EXPECT_TRUE(f.defaultSection().headerFooterUUID.isNil());
    EXPECT_TRUE(f.document->getHeadersFooters().contains(B));

    // Unlike the default section, the tag is not rewritten.
    f.expectOneExactStep([&] { f.translator->removeHeaderFooter(C); });
    EXPECT_EQ(tagProps(f).headerFooterUUID, C) << "a tag keeps naming the pair";
}

// Shared by the tests of insertHeaderFooter: runs it as one step and hands back the selection it
// proposes.
class GivingASectionAHeaderOrFooterTest : public testing::Test
{
protected:
    boost::optional<NativeAddressPair> insert(HeaderFooterDocument& g, DOM::NativeNodeAddress const& address,
                                              DOM::HeaderFooterType type, std::size_t index)
    {
        // Stays empty if the translator does not call back, so tests assert it before reading. The
        // range arrives by reference and is copied out to outlive the call.
        boost::optional<NativeAddressPair> selection;
        auto const onSelection = [&selection](NativeAddressPair& range) { selection = range; };
        g.expectOneExactStep(
            [&]
            {
                g.translator->insertHeaderFooter(address, type, Index(index),
                                                 makeCallableRef<void(NativeAddressPair&)>(onSelection));
            });
        return selection;
    }
};

TEST_F(GivingASectionAHeaderOrFooterTest, AnEmptyTextOfTheShownPairGetsItsParagraph)
{
    HeaderFooterDocument g{textWithSections({A, B}, {C})};
    // Index 4 is past the end, so the pair shown there is the last one, B. Its footer is empty and
    // is given a paragraph in place: the document still has the three pairs A, B and C.
    auto const selection = insert(g, inDefault, DOM::HeaderFooterType::Footer, 4);
    EXPECT_EQ(g.document->getHeadersFooters().size(), 3u);
    EXPECT_EQ(g.pair(B).getFooter().getBlocks().size(), 1u);
    ASSERT_TRUE(selection);
    DOM::NativeNodeAddress const start = Controller::makeHeaderFooterTextAddress(B, DOM::HeaderFooterType::Footer);
    // Both ends are equal: a caret at the start of the footer, with nothing selected.
    EXPECT_EQ(selection->first, start);
    EXPECT_EQ(selection->second, start);
}

TEST_F(GivingASectionAHeaderOrFooterTest, OverAWrittenTextANewPairAloneBecomesTheSequence)
{
    HeaderFooterDocument g{textWithSections({A, B}, {C})};
    // C's header already has text, so it is not written over. A new pair takes its place in the
    // tag and names no next one, so the section shows the new pair alone.
    auto const selection = insert(g, inTagged, DOM::HeaderFooterType::Header, 0);
    UUID const made = tagProps(g).headerFooterUUID;
    EXPECT_EQ(g.sequence(inTagged), std::vector<UUID>{made});
    expectNewPair(g.pair(made), DOM::HeaderFooterType::Header);
    EXPECT_EQ(g.sequence(inDefault), (std::vector<UUID>{A, B}));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, Controller::makeHeaderFooterTextAddress(made, DOM::HeaderFooterType::Header));

    // With no pair to show, one is made whatever the index. Index 2 gives a single entry here,
    // whereas inserting into the sequence at 2 would also add fillers.
    HeaderFooterDocument none{textWithSections({}, {})};
    insert(none, inDefault, DOM::HeaderFooterType::Footer, 2);
    ASSERT_EQ(none.sequence(inDefault).size(), 1u);
    expectNewPair(none.pair(none.defaultSection().headerFooterUUID), DOM::HeaderFooterType::Footer);
}

TEST(TitlePageTest, TogglingTwiceComesBackToTheFirstPair)
{
    HeaderFooterDocument g{textWithSections({A}, {C})};
    // A's header paragraph belongs to a list; the title page's copy gets a list of its own.
    DOM::HeaderFooterPair changed = g.pair(A);
    UUID const list = UUID::generate();
    dynamic_cast<DOM::Paragraph&>(*changed.getHeader().getBlocks()[0]).setNumRef(DOM::NumberingRef(list, 0ul));
    // The document already holds a pair under A, so the old one is taken out before the changed
    // one goes in. This edits the document directly, so it is no undo step.
    g.document->getHeadersFooters().erase(A);
    g.document->getHeadersFooters().insert(changed);
    // Copied after the list is in place, to be the state that the second toggle has to restore.
    DOM::Document const original(*g.document);

    boost::optional<NativeAddressPair> selection;
    auto const onSelection = [&selection](NativeAddressPair& range) { selection = range; };
    g.expectOneExactStep(
        [&] { g.translator->toggleTitlePageHeaderFooter(makeCallableRef<void(NativeAddressPair&)>(onSelection)); });
    // The title pair goes in front of A and leads on to it, so the pages after the first keep
    // showing A.
    std::vector<UUID> const sequence = g.sequence(inDefault);
    ASSERT_EQ(sequence.size(), 2u);
    UUID const title = sequence[0];
    EXPECT_EQ(sequence[1], A);
    EXPECT_TRUE(g.pair(title).getFooter() == g.pair(A).getFooter());
    EXPECT_EQ(g.pair(title).getPageProps(), g.pair(A).getPageProps());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->first, Controller::makeHeaderFooterTextAddress(title, DOM::HeaderFooterType::Header));
    auto const& numbered = dynamic_cast<DOM::Paragraph const&>(*g.pair(title).getHeader().getBlocks()[0]);
    // The copy's list UUID is derived from the old list and the title pair's UUID. Sharing A's
    // list would make both headers count in one numbering. The level is kept.
    EXPECT_EQ(numbered.getNumRef()->getListTagUUID(), UUID::combine(list, title));
    EXPECT_EQ(numbered.getNumRef()->getLevel(), boost::optional<unsigned long>(0ul));
    EXPECT_EQ(DOM::getLeadingHeaderFooterIfUnique(g.defaultSection(), g.document->getHeadersFooters())->getUUID(),
              title);

    // The whole document is compared, so the title pair and its list must leave nothing behind and
    // the section must name A again.
    g.expectOneExactStep(
        [&] { g.translator->toggleTitlePageHeaderFooter(makeCallableRef<void(NativeAddressPair&)>(onSelection)); });
    EXPECT_TRUE(*g.document == original);
}

TEST(TitlePageTest, WithoutAPairTheTitlePageGetsANewHeader)
{
    HeaderFooterDocument g{textWithSections({}, {})};
    // The selection does not matter here, but the call takes a callback.
    auto const ignore = [](NativeAddressPair&) {};
    g.expectOneExactStep(
        [&] { g.translator->toggleTitlePageHeaderFooter(makeCallableRef<void(NativeAddressPair&)>(ignore)); });
    // The new title pair has a header paragraph but no page props, unlike pairs made for a
    // sequence, so expectNewPair does not fit it.
    ASSERT_EQ(g.sequence(inDefault).size(), 1u);
    DOM::HeaderFooterPair const& title = g.pair(g.defaultSection().headerFooterUUID);
    EXPECT_EQ(title.getHeader().getBlocks().size(), 1u);
    EXPECT_FALSE(title.getPageProps());
}
TEST(HeaderFooterLookupsTest, PresentationsAndBlockListsStopTheProcess)
{
    // EXPECT_DEATH runs its statement in a child process and matches the error output against a
    // regular expression, so several can follow one another and the adapters stay usable here.
    auto const presentation = std::make_shared<DOMCollaboration::PresentationDocumentAdapter>(
        VornTest::Documents::documentOf(DOM::DocumentType::Presentation, blocks()));
    // A list of blocks with no document around it, and so with no place to keep pairs or section
    // props.
    auto const bare = std::make_shared<DOMCollaboration::BlocksAdapterWithNodeAdapter>(
        std::make_shared<DOM::TextWithTombstones>());
    EXPECT_DEATH(Controller::getHeadersFooters(*presentation), "getHeadersFooters.* is not implemented");
    EXPECT_DEATH(Controller::getDefaultSectionProps(*presentation), "getDefaultSectionProps.* is not implemented");
    // The section search fails with the blocks adapter's message, not with that of the default
    // props lookup above.
    EXPECT_DEATH(Controller::findSectionProps(*presentation, inDefault),
                 "Unsupported operation for DOMCollaboration::BlocksAdapter");
    EXPECT_DEATH(Controller::getHeadersFooters(*bare), "Unsupported operation for DOMCollaboration::BlocksAdapter");
}

TEST(HeaderFooterLookupsTest, ASectionIsFoundFromTheBlockOfTheAddress)
{
    HeaderFooterDocument f{textWithSections({A}, {C})};
    // The tag itself already belongs to the section it begins; the block before it still gets the
    // default props.
    EXPECT_EQ(Controller::findSectionProps(*f.adapter, HeaderFooterDocument::block(2)), tagProps(f));
    EXPECT_EQ(Controller::findSectionProps(*f.adapter, HeaderFooterDocument::block(1)), f.defaultSection());
    // The document has blocks 0 to 3, so 4 is the first index out of range. It is a failed
    // precondition, not a fallback to the last section.
    EXPECT_DEATH(Controller::findSectionProps(*f.adapter, HeaderFooterDocument::block(4)),
                 "originalBlockIndex < blocks.size\\(\\)");
    // This address stops at the block collection and carries no block index to search from.
    EXPECT_DEATH(Controller::findSectionProps(
                     *f.adapter, DOM::NodeAddressUtils::makeAddress(DOM::NativeDOMNodeType::BlockCollection)),
                 "plainPtr");

    // Without blocks the default section is returned whatever the index: 7 does not meet the range
    // check that stopped 4 above.
    HeaderFooterDocument empty{textDocument(blocks())};
    empty.document->getProps().defaultSectionProps = sectionNaming(A);
    EXPECT_EQ(Controller::findSectionProps(*empty.adapter, HeaderFooterDocument::block(7)), sectionNaming(A));
}

TEST(HeaderFooterLookupsTest, AWorkbookPageNumberNeedingAParagraphStopsTheProcess)
{
    // The pair and the section are set up before the move into the fixture, after which this
    // pointer is empty.
    auto document = workbook(blocks(table(1, 1)));
    document->getHeadersFooters().insert(makePair(A, UUID()));
    document->getProps().defaultSectionProps = sectionNaming(A);
    HeaderFooterDocument book{std::move(document)};
    EXPECT_EQ(book.translator
                  ->createUpdatePageNumberOpGeneratorsForWholeDocument(DOM::PageNumber(),
                                                                       DOM::HeaderFooterType::Header, true, boost::none)
                  .size(),
              1u)
        << "a header with its paragraph takes the number";
    // The footer has no paragraph to hold the number. One would have to be made first, and that
    // path does not exist for workbooks.
    EXPECT_DEATH(book.translator->createUpdatePageNumberOpGeneratorsForWholeDocument(
                     DOM::PageNumber(), DOM::HeaderFooterType::Footer, true, boost::none),
                 "makeHeaderFooterTextBegin.* is not implemented");
}
} // namespace
