/*
 * Opens node adapters over a live document and checks their kind, the nodes they give, their
 * casts, visitor dispatch and memory reuse. The native form walks typed steps such as block, run
 * and character, while the operation form addresses a flat plane in which removed elements keep
 * their positions. Most lookups go through Fixture, which builds one document and its adapter;
 * results are compared by exact dynamic type or by the identity of the node. The store tests count
 * the blocks kept by the current thread, so they compare against a count taken at the right moment
 * rather than a fixed number.
 */
#include "platform/DOMCollaboration/TextFixtures.h"

#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
using namespace DCTest;
using NativeAdapter = DC::NativeNodeAdapter;
using Vorn::cast;

// A text document: paragraph "ab" + tab, a table of two cells, a section
// tag, a shape with text, a field block; one header/footer pair.
struct Fixture
{
    Fixture()
    {
        // The text is wrapped in the same tombstone-aware container as the main text, which is why
        // the shape's content can be opened as a block collection too.
        auto shape =
            std::make_unique<DOM::Shape>(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("inside")))));
        // Blocks take indexes 0 to 4 in this order, and the tests address them by number; adding
        // or moving one shifts those addresses and the operation plane.
        document = textDocument(blocks(paragraph(textRun("ab"), tab()), table({"left", "right"}),
                                       std::make_unique<DOM::SectionTag>(), std::move(shape),
                                       std::make_unique<DOM::FieldBlock>()));
        // pairUUID has a default initializer, so it is already set when the constructor body runs
        // and the pair can be stored under it.
        DOM::HeaderFooterPair pair(pairUUID);
        pair.setHeader(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("head")))));
        document->getHeadersFooters().insert(std::move(pair));
        adapter = std::make_shared<DC::TextDocumentAdapter>(document);
    }

    // Gives null when the address leads nowhere. The templated createDOMNodeAdapter<Kind> used
    // elsewhere returns the adapter itself and ends the process instead.
    std::unique_ptr<NativeAdapter> open(Native const& address) const
    {
        return DC::ElementPathUtils::createDOMNodeAdapter(*adapter, address);
    }

    // Differs from fixture to fixture, so a header address has to be built from this value.
    Vorn::UUID const pairUUID = Vorn::UUID::generate();
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
};

// The collection is keyed by UUID rather than by index, so an unknown UUID still makes a
// well-formed address that simply finds nothing.
Native headerText(Vorn::UUID const& uuid)
{
    return makeAddress(N::HeaderFooterCollection,
                       AddressInMap(Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(
                           std::make_shared<Vorn::NodeAddressing::UUIDMapKey>(uuid))),
                       N::Header, N::BlockCollection);
}

// typeid on the dereferenced pointer gives the dynamic type, so a base or sibling kind does not
// pass for the expected one. A string result lets "none" stand beside the type names in one table
// of cases.
std::string kindOf(DC::NativeNodeAdapter const* adapter)
{
    return adapter == nullptr ? "none" : typeid(*adapter).name();
}

std::string kindOfOperation(DC::OperationNodeAdapter const* adapter)
{
    return adapter == nullptr ? "none" : typeid(*adapter).name();
}

// The expected side of the comparison: the name of a type given at compile time, matching kindOf
// only when the adapter is exactly that type.
template <typename Adapter>
std::string kind()
{
    return typeid(Adapter).name();
}

TEST(NodeAdapters, EachAddressReachesTheAdapterOfItsKind)
{
    Fixture const f;
    // The table has a single row with two cells, so (0, 1) is the "right" cell and (1, 0) does not
    // exist.
    Native const cell = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 1));
    struct Case
    {
        Native address;
        std::string expected;
    };
    // An index equal to a list's length opens the end mark of that list, and one further opens
    // nothing: with five blocks, 5 is the mark and 6 is "none". The same holds for the two runs
    // and for the two bytes of "ab". The tab at run 1 has no characters, so a character step below
    // it finds nothing.
    std::vector<Case> const cases{
        {Native(), kind<DC::GenericTextDocumentNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {body(), kind<DC::GenericBlockCollectionNodeAdapter<false>>()},
        {blockAt(0), kind<DC::GenericParagraphNodeAdapter<false>>()},
        {runsOf(0), kind<DC::GenericRunCollectionNodeAdapter<false>>()},
        {runAt(0, 0), kind<DC::GenericTextRunNodeAdapter<false>>()},
        {runAt(0, 1), kind<DC::GenericRunNodeAdapter<false>>()},
        {charsOf(0, 0), kind<DC::GenericCharCollectionNodeAdapter<false>>()},
        {byteAt(0, 0, 1), kind<DC::GenericCharNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {byteAt(0, 0, 2), kind<DC::GenericCollectionEndMarkNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {runAt(0, 2), kind<DC::GenericCollectionEndMarkNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {blockAt(1), kind<DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {makeAddress(blockAt(1), N::CellCollection),
         kind<DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {cell, kind<DC::GenericCellNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {makeAddress(cell, N::BlockCollection, AddressInList(0)), kind<DC::GenericParagraphNodeAdapter<false>>()},
        {blockAt(2), kind<DC::GenericSectionTagNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {blockAt(3), kind<DC::GenericShapeNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {makeAddress(blockAt(3), N::BlockCollection), kind<DC::GenericBlockCollectionNodeAdapter<false>>()},
        {blockAt(4), kind<DC::GenericAtomicBlockNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {blockAt(5), kind<DC::GenericCollectionEndMarkNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        {headerText(f.pairUUID), kind<DC::GenericBlockCollectionNodeAdapter<false>>()},
        {makeAddress(N::DocumentProperties),
         kind<DC::GenericDocumentPropsNodeAdapter<DOM::NativeNodeAddressTag, N, false>>()},
        // Nothing there:
        {blockAt(6), "none"},
        {makeAddress(blockAt(1), N::CellCollection, AddressInTable(1, 0)), "none"},
        {makeAddress(byteAt(0, 0, 0), N::RunCollection), "none"},
        {makeAddress(runAt(0, 1), N::CharacterCollection), "none"},
        {headerText(Vorn::UUID::generate()), "none"},
    };
    // The adapter returned by open is a temporary that lives until the whole expectation is
    // evaluated, so the raw pointer given to kindOf stays valid.
    for (auto const& c : cases)
        EXPECT_EQ(kindOf(f.open(c.address).get()), c.expected) << c.address;
}

TEST(NodeAdapters, GettersGiveTheLiveNodes)
{
    Fixture const f;
    auto& main = f.document->getMainText();
    auto const blocks =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericBlockCollectionNodeAdapter<false>>(*f.adapter, body());
    // Addresses are compared rather than contents, here and below, to show that an adapter hands
    // out the document's own node and not a copy.
    EXPECT_EQ(&blocks.getTextWithTombstones(), &main);
    // The end mark can be addressed at index 5 but is not counted as a block.
    EXPECT_EQ(blocks.getBlocks().size(), 5u);
    EXPECT_EQ(blocks.getChildrenCountExcludingTombstones().get(), 5u);
    EXPECT_EQ(blocks.getNodeType(), N::BlockCollection);

    auto const& paragraph = *cast<DOM::Paragraph>(main.getBlocks()[0].get());
    auto const runs =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericRunCollectionNodeAdapter<false>>(*f.adapter, runsOf(0));
    EXPECT_EQ(&runs.getParagraph(), &paragraph);
    // The text run and the tab; the paragraph mark takes a position in the operation plane but is
    // not a run.
    EXPECT_EQ(runs.getRuns().size(), 2u);
    auto const textRun =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericTextRunNodeAdapter<false>>(*f.adapter, runAt(0, 0));
    EXPECT_EQ(&textRun.getTextRun(), paragraph.getRuns()[0].get());
    auto const chars = DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericCharCollectionNodeAdapter<false>>(
        *f.adapter, charsOf(0, 0));
    EXPECT_EQ(chars.getChildrenCountExcludingTombstones().get(), 2u);

    auto const cell =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericCellNodeAdapter<DOM::NativeNodeAddressTag, N, false>>(
            *f.adapter, makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 1)));
    auto& table = *cast<DOM::Table>(main.getBlocks()[1].get());
    EXPECT_EQ(&cell.getTable(), &table);
    EXPECT_EQ(&cell.getCell(), table.getCell(0, 1));

    // The end mark of a run list tells the list's node type; an end mark of
    // blocks tells theirs.
    EXPECT_EQ(f.open(runAt(0, 2))->getNodeType(), N::RunCollection);
    EXPECT_EQ(f.open(blockAt(5))->getNodeType(), N::BlockCollection);

    // Read-only adapters over the same nodes.
    auto const readOnly =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericParagraphNodeAdapter<true>>(*f.adapter, blockAt(0));
    EXPECT_EQ(&readOnly.getParagraph(), &paragraph);
}

using NodeAdaptersDeathTest = ::testing::Test;

TEST_F(NodeAdaptersDeathTest, AMissingChildOrAnAdapterOfAnotherKindIsFatal)
{
    Fixture const f;
    auto const root = f.adapter->createRootNodeAdapter();
    // createChildAdapter is fatal for a missing child, where createChildAdapterIfPossible returns
    // null. The expected text includes the source position of the check, so moving that check in
    // its header means updating the string here.
    EXPECT_DEATH(root->createChildAdapter(AddressInList(0), false),
                 "DOMCollaboration/Public/DOMNodeAdapters/DClb_DOMNodeAdapter:148: condition \"result\", message "
                 "\"There is no element corresponding to the passed address\"");
    using Table = DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, N, false>;
    // A wrong kind and a missing node end in the same check for a null pointer, so the message
    // does not tell them apart: block 0 exists but is a paragraph, while index 9 lies beyond the
    // end mark.
    EXPECT_DEATH(DC::ElementPathUtils::createDOMNodeAdapter<Table>(*f.adapter, blockAt(0)),
                 "Utils/Public/Ptr/PtrUtils:246: condition \"plainPtr\"");
    EXPECT_DEATH(
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericParagraphNodeAdapter<false>>(*f.adapter, blockAt(9)),
        "Utils/Public/Ptr/PtrUtils:246: condition \"plainPtr\"");
}

TEST(NodeAdapters, TheOperationFormListsEveryElementOfAPlaneTombstonesIncluded)
{
    Fixture const f;
    auto& main = f.document->getMainText();
    // Plane: 0 Block, 1 Run, 2 'a', 3 'b', 4 tab Run, 5 mark, 6 table, 7 section
    // tag, 8 shape, 9 field block; 'a' removed.
    main.getTombstones().markAsRemoved(CE::ListRange(2, 1));
    auto& paragraph = *cast<DOM::Paragraph>(main.getBlocks()[0].get());
    static_cast<DOM::TextRun&>(*paragraph.getRuns()[0]).setText("b");

    auto const root = f.adapter->createOperationRootNodeAdapter();
    // This fixed step leads to the main text, as the identity check below confirms.
    auto const planeAdapter = root->createChildAdapter(CE::OperationFixedNodeAddress(34), false);
    auto const& text = dynamic_cast<DC::GenericTextWithTombstonesNodeAdapter<false> const&>(*planeAdapter);
    EXPECT_EQ(&text.getTextWithTombstones(), &main);
    // Ten positions with the tombstone, nine without it. The end mark is in neither count, though
    // index 10 opens it.
    EXPECT_EQ(text.getChildrenCount(), 10u);
    EXPECT_EQ(text.getChildrenCountExcludingTombstones().get(), 9u);

    using OpTag = CE::OperationNodeAddressTag;
    // The plane is flat: a paragraph is a tag at 0 and a mark at 5, with its run tags and
    // characters between them as siblings, not children. A table takes one position here, whatever
    // cells it has.
    std::vector<std::pair<unsigned long, std::string>> const cases{
        {0, kind<DC::GenericParagraphTagNodeAdapter<false>>()},
        {1, kind<DC::GenericRunTagNodeAdapter<false>>()},
        {2, kind<DC::GenericTombstoneNodeAdapter<OpTag, unsigned long, false>>()},
        {3, kind<DC::GenericCharNodeAdapter<OpTag, unsigned long, false>>()},
        {4, kind<DC::GenericRunTagNodeAdapter<false>>()},
        {5, kind<DC::GenericParagraphMarkNodeAdapter<false>>()},
        {6, kind<DC::GenericTableNodeAdapter<OpTag, unsigned long, false>>()},
        {10, kind<DC::GenericCollectionEndMarkNodeAdapter<OpTag, unsigned long, false>>()},
    };
    for (auto const& c : cases)
    {
        // The second argument allows tombstones. With true, position 2 gives a tombstone adapter;
        // with false, the same position gives null, as checked after the loop.
        auto const child = text.createChildAdapterIfPossible(AddressInList(c.first), true);
        ASSERT_TRUE(child) << c.first;
        EXPECT_EQ(kindOfOperation(child.get()), c.second) << c.first;
    }
    EXPECT_FALSE(text.createChildAdapterIfPossible(AddressInList(2), false));
    // Position 3 still counts the removed 'a' before it, yet the run's text is now just "b", so
    // the lookup has to skip the tombstone to reach the first byte.
    auto const byte = text.createChildAdapter(AddressInList(3), false);
    using Char = DC::GenericCharNodeAdapter<OpTag, unsigned long, false>;
    EXPECT_EQ(dynamic_cast<Char const&>(*byte).getChar(), 'b');
    // As in the native form, an end mark reports the type of the list it closes, here the number
    // that led to the plane.
    EXPECT_EQ(text.createChildAdapter(AddressInList(10), false)->getNodeType(), 34u);
}

template <typename Kind, typename Root>
void expectCastAsDynamicCast(Root const* adapter)
{
    // Comparing the resulting pointers covers both outcomes: null for a kind the adapter is not,
    // and the very same address for one it is.
    EXPECT_EQ(DC::nodeAdapterCast<Kind const>(adapter), dynamic_cast<Kind const*>(adapter))
        << typeid(*adapter).name() << " as " << typeid(Kind).name();
    EXPECT_EQ(cast<Kind>(adapter), dynamic_cast<Kind const*>(adapter))
        << typeid(*adapter).name() << " as " << typeid(Kind).name();
}

// The kind tag must answer every cast as dynamic_cast does: to each kind of
// the form, to the list base and to the root, for an adapter and its clone.
template <typename Root, typename... Kinds>
void expectCastsAsDynamicCast(Root const& adapter, DC::TypeList<Kinds...>)
{
    using List = DC::GenericListNodeAdapter<typename Root::AddressTag, typename Root::NodeTypeType, false>;
    // Held for the whole function, because the loop and the mutable casts after it both point into
    // the clone.
    auto const clone = adapter.clone();
    // A clone has to carry the kind tag over, so it goes through the same checks as its source.
    for (Root const* a : {&adapter, static_cast<Root const*>(clone.get())})
    {
        // The fold expression below repeats the check for each kind in the list, so casts that
        // must fail are tried along with the one that must succeed.
        std::string const what = typeid(*a).name();
        (expectCastAsDynamicCast<Kinds>(a), ...);
        EXPECT_EQ(DC::nodeAdapterCast<List const>(a), dynamic_cast<List const*>(a)) << what;
        EXPECT_EQ(DC::nodeAdapterCast<Root const>(a), a) << what;
    }
    auto* mutableAdapter = clone.get();
    // The checks above go through const pointers; this one covers the non-const overload.
    EXPECT_EQ(DC::nodeAdapterCast<List>(mutableAdapter), dynamic_cast<List*>(mutableAdapter));
    // A null input must give null and must not be read for its tag.
    EXPECT_EQ(DC::nodeAdapterCast<Root>(static_cast<Root*>(nullptr)), nullptr);
}

TEST(NodeAdapters, TheKindTagAnswersCastsAsDynamicCastDoes)
{
    Fixture const f;
    Native const cell = makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 1));
    for (Native const& address :
         {Native(), body(), blockAt(0), runsOf(0), runAt(0, 0), runAt(0, 1), runAt(0, 2), charsOf(0, 0),
          byteAt(0, 0, 1), byteAt(0, 0, 2), blockAt(1), makeAddress(blockAt(1), N::CellCollection), cell,
          blockAt(2), blockAt(3), blockAt(4), blockAt(5), headerText(f.pairUUID),
          makeAddress(N::HeaderFooterCollection), makeAddress(N::DocumentProperties)})
    {
        auto const adapter = f.open(address);
        // Stops the test here, since the next line dereferences the adapter.
        ASSERT_TRUE(adapter) << address;
        expectCastsAsDynamicCast(*adapter, DC::NodeAdapterTypes<DOM::NativeNodeAddressTag, N, false>::Type());
    }

    auto const root = f.adapter->createOperationRootNodeAdapter();
    auto const plane = root->createChildAdapter(CE::OperationFixedNodeAddress(34), false);
    using OperationKinds = DC::NodeAdapterTypes<CE::OperationNodeAddressTag, unsigned long, false>::Type;
    expectCastsAsDynamicCast(*root, OperationKinds());
    expectCastsAsDynamicCast(*plane, OperationKinds());
    // Nothing is removed in this fixture, so the positions hold ten live elements, and the
    // inclusive bound takes in the end mark at 10.
    for (unsigned long index = 0; index <= 10; ++index)
        expectCastsAsDynamicCast(*plane->createChildAdapter(AddressInList(index), true), OperationKinds());
}

TEST(NodeAdapterStore, DroppedBlocksAreReusedPerThreadBySize)
{
    namespace Store = DC::NodeAdapterStore;
    // Without reuse no blocks are kept, and the counts and pointer comparisons below would have no
    // meaning.
    if (!Store::isReusing())
        GTEST_SKIP() << "this build takes every adapter from the heap";
    void* const small = Store::allocate(24);
    void* const large = Store::allocate(100);
    // Taken after the two allocations, since they may themselves use up kept blocks left by
    // earlier tests on this thread.
    std::size_t const keptBefore = Store::getKeptBlocks();
    Store::deallocate(small, 24);
    Store::deallocate(large, 100);
    EXPECT_EQ(Store::getKeptBlocks(), keptBefore + 2);
    // The same size class gives the same block back; another class does not.
    EXPECT_EQ(Store::allocate(32), small);
    // 97 and 100 bytes share a class, just as 24 and 32 do. The size given to deallocate selects
    // the class the block returns to.
    EXPECT_EQ(Store::allocate(97), large);
    Store::deallocate(small, 32);
    Store::deallocate(large, 97);

    // Sizes beyond the classes go to the heap and are not kept.
    void* const huge = Store::allocate(4096);
    Store::deallocate(huge, 4096);
    EXPECT_EQ(Store::getKeptBlocks(), keptBefore + 2);

    // A block taken on one thread and dropped on another joins that thread's
    // blocks, which go back to the heap when it ends.
    void* const moved = Store::allocate(40);
    // Taken once the block is out, so that dropping it on the other thread must leave this number
    // as it is.
    std::size_t const keptHere = Store::getKeptBlocks();
    std::size_t keptThere = 0;
    // The immediate join makes the thread's writes visible here and keeps the captured locals
    // alive while it runs.
    std::thread([&] {
        std::size_t const before = Store::getKeptBlocks();
        Store::deallocate(moved, 40);
        keptThere = Store::getKeptBlocks() - before;
        // 33 and 40 bytes share a class, so the block dropped on this thread is the one given
        // back.
        EXPECT_EQ(Store::allocate(33), moved);
        Store::deallocate(moved, 33);
    }).join();
    EXPECT_EQ(keptThere, 1u);
    EXPECT_EQ(Store::getKeptBlocks(), keptHere);

    // A burst keeps at most a bounded number of blocks.
    std::vector<void*> burst(5000);
    for (void*& block : burst)
        block = Store::allocate(64);
    for (void* block : burst)
        Store::deallocate(block, 64);
    EXPECT_LT(Store::getKeptBlocks(), keptBefore + 2 + 1000);
}

TEST(NodeAdapterStore, AWalkReusesTheBlocksOfTheWalkBefore)
{
    if (!DC::NodeAdapterStore::isReusing())
        GTEST_SKIP() << "this build takes every adapter from the heap";
    Fixture const f;
    // A paragraph inside a table cell, so the walk passes through several levels and creates
    // adapters on the way.
    Native const deep = makeAddress(makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 1)),
                                    N::BlockCollection, AddressInList(0));
    // Only the clone outlives the call; the adapter it was made from is dropped on return.
    auto const walk = [&] {
        auto const adapter = f.open(deep);
        return adapter->clone();
    };
    // The first walk may need blocks from the heap. Dropping its result at once leaves them all
    // kept, which gives the baseline for the second walk.
    static_cast<void>(walk());
    std::size_t const kept = DC::NodeAdapterStore::getKeptBlocks();
    {
        // While this clone lives it holds a block, so the kept count stays below the baseline
        // until the scope ends.
        auto const clone = walk();
        EXPECT_LT(DC::NodeAdapterStore::getKeptBlocks(), kept) << "the walk took kept blocks";
        EXPECT_NE(cast<DC::GenericParagraphNodeAdapter<false>>(clone.get()), nullptr);
    }
    // A count above the baseline would mean that the second walk had taken new blocks from the
    // heap.
    EXPECT_EQ(DC::NodeAdapterStore::getKeptBlocks(), kept) << "and gave them back";
}

// Dispatch over the kinds of one form: each adapter reaches the visit of
// its exact kind, the others share one handler.
class KindNames final : public DC::DOMNodeAdapterForwardingVisitor<KindNames, DOM::NativeNodeAddressTag, N, false>
{
public:
    std::string name;
    // For these three kinds the plain overload is chosen over the template, because both match
    // exactly and a non-template wins the tie.
    void handle(DC::GenericParagraphNodeAdapter<false>&) { name = "paragraph"; }
    void handle(DC::GenericBlockCollectionNodeAdapter<false>&) { name = "blocks"; }
    void handle(DC::GenericCharCollectionNodeAdapter<false>&) { name = "characters"; }
    // Takes the kinds without an overload of their own. It would also take a class derived from
    // one of the three above, since an exact match beats a conversion to a base.
    template <typename Other>
    void handle(Other&)
    {
        name = "other";
    }
};

TEST(NodeAdapters, AVisitorDispatchesOnTheExactKind)
{
    Fixture const f;
    for (auto const& c : std::vector<std::pair<Native, std::string>>{
             {blockAt(0), "paragraph"}, {body(), "blocks"}, {charsOf(0, 0), "characters"}, {runsOf(0), "other"}})
    {
        // A fresh visitor for each address, so a visit that never happens leaves an empty name and
        // cannot pass on the previous result.
        KindNames names;
        f.open(c.first)->accept(names);
        EXPECT_EQ(names.name, c.second) << c.first;
    }
}

TEST(DocumentAdapters, EachKindHasItsRootAndVisit)
{
    // Each visit writes its own name, so a document adapter that dispatched to the wrong overload
    // would show up by that name.
    struct Kinds final : DC::DocumentAdapterVisitor
    {
        std::string name;
        void visit(DC::PresentationDocumentAdapter const&) override { name = "presentation"; }
        void visit(DC::TextDocumentAdapter const&) override { name = "text"; }
        void visit(DC::WorkbookDocumentAdapter const&) override { name = "workbook"; }
        void visit(DC::BlocksAdapterWithNodeAdapter const&) override { name = "blocks"; }
    };
    auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    workbook->getMainText() = DC::Utils::makeTextWithTombstones(blocks(table({"a1"}), table({"b1"})));
    // The workbook entry has to stay second: the checks after the loop take adapters[1] and
    // downcast it with static_cast, which would not notice another type.
    std::vector<std::pair<std::shared_ptr<DC::DocumentAdapterWithNodeAdapter>, std::string>> const adapters{
        {std::make_shared<DC::TextDocumentAdapter>(textDocument(std::vector<std::string>{"x"})), "text"},
        {std::make_shared<DC::WorkbookDocumentAdapter>(workbook), "workbook"},
        {std::make_shared<DC::PresentationDocumentAdapter>(
             std::make_shared<DOM::Document>(DOM::DocumentType::Presentation)),
         "presentation"},
        {std::make_shared<DC::BlocksAdapterWithNodeAdapter>(std::make_shared<DOM::TextWithTombstones>(
             DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("x")))))),
         "blocks"},
    };
    for (auto const& entry : adapters)
    {
        Kinds kinds;
        entry.first->accept(kinds);
        EXPECT_EQ(kinds.name, entry.second);
        EXPECT_TRUE(entry.first->createRootNodeAdapter());
        EXPECT_TRUE(entry.first->createConstOperationRootNodeAdapter());
        // Holds for the presentation too, whose document is given no text here.
        EXPECT_NE(entry.first->getMainTextWithTombstones(), nullptr);
    }

    // Worksheets are the tables of a workbook's main text, under F4 in both forms.
    DC::WorkbookDocumentAdapter const& book = static_cast<DC::WorkbookDocumentAdapter const&>(*adapters[1].first);
    // Index 1 is the second worksheet, the one holding "b1", and must be the same table as block 1
    // of the main text.
    auto const sheet =
        DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, N, false>>(
            book, makeAddress(N::WorksheetCollection, AddressInList(1)));
    EXPECT_EQ(&sheet.getTable(), workbook->getMainText().getBlocks()[1].get());
    // The operation form of the same path: a fixed step to the worksheets, then the index within
    // them.
    Op sheetOperation(CE::OperationFixedNodeAddress(4), AddressInList(1));
    auto const readOnly = DC::ElementPathUtils::createDOMNodeAdapter<
        DC::GenericTableNodeAdapter<CE::OperationNodeAddressTag, unsigned long, true>>(book, sheetOperation);
    EXPECT_EQ(&readOnly.getTable(), workbook->getMainText().getBlocks()[1].get());
    EXPECT_EQ(&DC::Utils::getMainTextWithTombstones(book), &workbook->getMainText());
}
} // namespace
