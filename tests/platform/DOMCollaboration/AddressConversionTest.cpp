/*
 * Checks the translation between native addresses, which count only live nodes, and operation
 * addresses, which also count removed ones. The fixtures build a full document and then remove
 * parts of it, so that the two numberings differ. Tables of address pairs, a recursive walk over
 * the node adapters and a set of bad addresses exercise the conversion. The later tests compare
 * the direct lookup of a worksheet cell's text with the general walk, and then let the executor
 * write through such addresses. Each removal has to be made both in the live list and in the
 * tombstones, or the two numberings no longer describe the same text.
 */
#include "platform/DOMCollaboration/TextFixtures.h"

#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <boost/optional/optional_io.hpp>

#include <gtest/gtest.h>

namespace
{
using namespace DCTest;
using DC::ElementPathUtils::convertNodeAddress;

// Each call makes a new key object, so an expected address equals a converted one only if keys
// compare by their UUID and not by pointer.
AddressInMap uuidItem(Vorn::UUID const& uuid)
{
    return AddressInMap(
        Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(std::make_shared<Vorn::NodeAddressing::UUIDMapKey>(uuid)));
}

Op op(std::vector<Op::Item> items)
{
    return Op(Op::Items(items.begin(), items.end()));
}

CE::OperationFixedNodeAddress F(unsigned long type)
{
    return CE::OperationFixedNodeAddress(type);
}

// Three paragraphs "ab", "cd", "ef" and a table of two rows; then the second
// paragraph and the 'a' removed (tombstones), and the table's first row.
// Plane: 0 Block, 1 Run, (2 'a'), 3 'b', 4 mark, (5-9 "cd"), 10 Block, 11 Run,
// 12 'e', 13 'f', 14 mark, 15 table.
struct Fixture
{
    Fixture()
    {
        auto grid = std::make_unique<DOM::Table>(2, 2);
        for (unsigned long row = 0; row < 2; ++row)
            for (unsigned long column = 0; column < 2; ++column)
                grid->setCell(
                    row, column,
                    std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("xy"))))));
        // Row 0 is removed while its cells stay counted in operation addresses: the live cell (0,
        // 1) is the operation's cell (1, 1). One live row remains.
        grid->markRowsAsRemoved(CE::ListRange(0, 1));
        document = textDocument(
            blocks(paragraph(textRun("ab")), paragraph(textRun("cd")), paragraph(textRun("ef")), std::move(grid)));
        auto& text = document->getMainText();
        // Erasing a block touches only the live list, so its plane positions are marked by hand:
        // "cd" takes five of them, 5 to 9, for the block, the run, two bytes and the mark. Marked
        // positions keep their numbers, so "ef" still starts at 10 although it is now the second
        // live block.
        text.getBlocks().erase(text.getBlocks().begin() + 1);
        text.getTombstones().markAsRemoved(CE::ListRange(5, 5));
        // The same pairing for a single byte: the run's text loses the 'a', then position 2 is
        // marked. The live byte 0 of this run is now 'b' at position 3.
        static_cast<DOM::TextRun&>(*Vorn::cast<DOM::Paragraph>(text.getBlocks()[0].get())->getRuns()[0]).setText("b");
        text.getTombstones().markAsRemoved(CE::ListRange(2, 1));

        DOM::HeaderFooterPair pair(pairUUID);
        pair.setHeader(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("head")))));
        pair.setFooter(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("foot")))));
        document->getHeadersFooters().insert(std::move(pair));
        document->getComments().insert(DOM::Comment(commentUUID));
        adapter = std::make_shared<DC::TextDocumentAdapter>(document);
    }

    // Members are initialised before the constructor body runs, so both identifiers exist when the
    // body builds the header and footer pair and the comment. The tests use them to form the same
    // keys.
    Vorn::UUID const pairUUID = Vorn::UUID::generate();
    Vorn::UUID const commentUUID = Vorn::UUID::generate();
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
};

TEST(AddressConversion, NativeAndOperationShapes)
{
    Fixture const f;
    Native const cellText = makeAddress(blockAt(2), N::CellCollection, AddressInTable(0, 1), N::BlockCollection);
    Native const header =
        makeAddress(N::HeaderFooterCollection, uuidItem(f.pairUUID), N::Header, N::BlockCollection, AddressInList(0));
    Native const footer =
        makeAddress(N::HeaderFooterCollection, uuidItem(f.pairUUID), N::Footer, N::BlockCollection, AddressInList(0));
    struct Case
    {
        Native native;
        Op operation;
    };
    // Each pair has to hold in both directions. A position one past the last child is valid too:
    // run 1 of the first paragraph is its mark at 4, and block 3 is the end of the plane at 16. A
    // collection inside a block or run keeps the owner's index and adds one more item.
    std::vector<Case> const cases{
        {Native(), Op()},
        {body(), plane()},
        {blockAt(1), op({F(34), AddressInList(10)})},
        {runAt(1, 0), op({F(34), AddressInList(11)})},
        {byteAt(1, 0, 1), op({F(34), AddressInList(13)})},
        {byteAt(0, 0, 0), op({F(34), AddressInList(3)})},
        {runAt(0, 1), op({F(34), AddressInList(4)})},
        {blockAt(3), op({F(34), AddressInList(16)})},
        {runsOf(0), op({F(34), AddressInList(0), F(34)})},
        {charsOf(1, 0), op({F(34), AddressInList(11), F(34)})},
        {makeAddress(blockAt(2), N::CellCollection), op({F(34), AddressInList(15), F(12)})},
        {makeAddress(cellText, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection,
                     AddressInList(1)),
         op({F(34), AddressInList(15), F(12), AddressInTable(1, 1), F(34), AddressInList(3)})},
        {header, op({F(19), uuidItem(f.pairUUID), F(21), F(34), AddressInList(0)})},
        {footer, op({F(19), uuidItem(f.pairUUID), F(22), F(34), AddressInList(0)})},
        {makeAddress(N::DocumentProperties), op({F(20)})},
        {makeAddress(N::ScriptCollection), op({F(25)})},
        {makeAddress(N::CommentCollection, uuidItem(f.commentUUID)), op({F(26), uuidItem(f.commentUUID)})},
    };
    for (auto const& c : cases)
    {
        EXPECT_EQ(convertNodeAddress(*f.adapter, c.native), c.operation) << c.native;
        EXPECT_EQ(convertNodeAddress(*f.adapter, c.operation), c.native) << c.operation;
    }
    // After the last byte of a run stands what follows it.
    EXPECT_EQ(convertNodeAddress(*f.adapter, byteAt(1, 0, 2)), op({F(34), AddressInList(14)}));
}

// Locating a child in its text plane gives what the conversion gives: the
// plane's operation address (mapped item by item above a header or footer,
// converted below a table) and the operation index of the child; the plane's
// native address comes back the same way.
TEST(TextPlaneLocation, AgreesWithTheAddressConversion)
{
    Fixture const f;
    Native const cellText = makeAddress(blockAt(2), N::CellCollection, AddressInTable(0, 1), N::BlockCollection);
    Native const header = makeAddress(N::HeaderFooterCollection, uuidItem(f.pairUUID), N::Header, N::BlockCollection);
    struct Case
    {
        Native collection;
        unsigned long child;
        Op operation; // of the child
    };
    // The child may equal the number of children: byte 2 of "ef" is the mark at 14. In the header,
    // "head" starts with a block and a run, so its byte 2 is at position 4.
    std::vector<Case> const cases{
        {body(), 1, op({F(34), AddressInList(10)})},
        {charsOf(0, 0), 0, op({F(34), AddressInList(3)})},
        {charsOf(1, 0), 2, op({F(34), AddressInList(14)})},
        {makeAddress(cellText, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection), 1,
         op({F(34), AddressInList(15), F(12), AddressInTable(1, 1), F(34), AddressInList(3)})},
        {makeAddress(header, AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection), 2,
         op({F(19), uuidItem(f.pairUUID), F(21), F(34), AddressInList(4)})},
    };
    for (auto const& c : cases)
    {
        auto const position = DC::TextPlaneAccess::locate(*f.adapter, c.collection, c.child);
        // The plane's address is the child's operation address without its last item. For the cell
        // it keeps everything up to the cell's text and drops the 3, which is compared separately
        // as the operation index.
        Op expectedPlane = c.operation.getSubAddr(0, c.operation.getItemsCount() - 1);
        EXPECT_EQ(position.planeAddress, expectedPlane) << c.collection;
        // And back, as the executor names the text it changes.
        EXPECT_EQ(DC::TextPlaneAccess::toNativePlaneAddress(*f.adapter, position.planeAddress),
                  convertNodeAddress(*f.adapter, position.planeAddress))
            << c.collection;
        EXPECT_EQ(position.getOperationIndex().get(),
                  boost::get<AddressInList>(c.operation.getItem(c.operation.getItemsCount() - 1)).getIndex())
            << c.collection;
    }
}

// Every node, reached by walking the adapters, converts there and back.
void collect(DC::NativeNodeAdapter const& adapter, Native const& address, DOM::Document const& document,
             std::vector<Native>& found)
{
    // The node is recorded before its children, so the root comes first with an empty address. The
    // adapters are not asked for a list of children; the casts below find the kind of adapter and
    // offer the items that may fit it.
    found.push_back(address);
    std::vector<Native::Item> items;
    auto fixed = [&items](N type) { items.emplace_back(DOM::NativeFixedNodeAddress(type)); };
    if (dynamic_cast<DC::GenericTextDocumentNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter))
    {
        for (N type : {N::BlockCollection, N::HeaderFooterCollection, N::DocumentProperties, N::CommentCollection,
                       N::NoteCollection, N::NamedTextStyleCollection, N::NamedTableStyleCollection,
                       N::ScriptCollection})
            fixed(type);
    }
    else if (auto const* list =
                 dynamic_cast<DC::GenericListNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter))
    {
        // The bound includes the count itself, so the walk also visits the position after the last
        // child, where end marks stand.
        for (unsigned long i = 0; i <= list->getChildrenCount(); ++i)
            items.emplace_back(AddressInList(i));
    }
    else if (dynamic_cast<DC::GenericParagraphNodeAdapter<false> const*>(&adapter))
        fixed(N::RunCollection);
    else if (dynamic_cast<DC::GenericTextRunNodeAdapter<false> const*>(&adapter))
        fixed(N::CharacterCollection);
    else if (dynamic_cast<DC::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter))
    {
        fixed(N::CellCollection);
        fixed(N::FrameCollection);
        fixed(N::ConditionalFormatCollection);
    }
    else if (auto const* cells =
                 dynamic_cast<DC::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(
                     &adapter))
    {
        // Native addresses count live rows and columns, so the loops stop at the live counts and
        // removed ones are not visited.
        for (unsigned long r = 0; r < cells->getTable().getLiveRowsCount().get(); ++r)
            for (unsigned long c = 0; c < cells->getTable().getLiveColsCount().get(); ++c)
                items.emplace_back(AddressInTable(r, c));
    }
    else if (dynamic_cast<DC::GenericCellNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter) ||
             dynamic_cast<DC::GenericShapeNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter) ||
             dynamic_cast<DC::GenericHeaderOrFooterNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter))
        fixed(N::BlockCollection);
    else if (dynamic_cast<DC::GenericHeaderFooterPairCollectionNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(
                 &adapter))
    {
        // The keys of a map cannot be counted up like list indexes, so they are read from the
        // document; this is why it is passed along.
        for (auto const& entry : document.getHeadersFooters())
            items.push_back(uuidItem(entry.first));
    }
    else if (dynamic_cast<DC::GenericHeaderFooterPairNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(&adapter))
    {
        fixed(N::Header);
        fixed(N::Footer);
    }
    else if (dynamic_cast<DC::GenericCommentCollectionNodeAdapter<DOM::NativeNodeAddressTag, N, false> const*>(
                 &adapter))
    {
        for (auto const& entry : document.getComments())
            items.push_back(uuidItem(entry.first));
    }
    for (auto const& item : items)
        if (auto const child = adapter.createChildAdapterIfPossible(item, false))
        {
            Native next = address;
            next.appendItems(item);
            collect(*child, next, document, found);
        }
}

TEST(AddressConversion, EveryNodeConvertsThereAndBack)
{
    Fixture f;
    // A shape with text and a section tag too.
    auto shape =
        std::make_unique<DOM::Shape>(DC::Utils::makeTextWithTombstones(blocks(paragraph(textRun("in"), tab()))));
    auto& text = f.document->getMainText();
    text.getBlocks().push_back(std::move(shape));
    text.getBlocks().push_back(std::make_unique<DOM::SectionTag>());
    // The two blocks went straight into the live list, so the plane is extended by hand. The shape
    // and the section tag take one position each, hence 2, appended after all existing positions,
    // removed ones included.
    text.getTombstones().insert(
        Vorn::CollaborationUtils::IndexIncludingTombstones(text.getTombstones().getTotalCount()), 2);

    std::vector<Native> nodes;
    collect(*f.adapter->createRootNodeAdapter(), Native(), *f.document, nodes);
    // A lower bound, so that a walk which stops early cannot make the loop below pass by having
    // little to check.
    EXPECT_GT(nodes.size(), 60u);
    unsigned long converted = 0;
    for (auto const& native : nodes)
    {
        Op const operation = convertNodeAddress(*f.adapter, native);
        // The end of a run's bytes is the element after them: it converts
        // back as that element.
        auto const* last = native.isEmpty() ? nullptr : native.getItemFromEndAs<AddressInList>(0);
        // True for a position in a run's bytes whose node is the end mark. The item before the
        // last has to be checked too, as lists of blocks and runs have end marks of their own, and
        // those do convert back to themselves.
        bool const bytesEnd =
            last != nullptr && native.getItemsCount() > 1 &&
            native.getItemFromEnd(1) == Native::Item(DOM::NativeFixedNodeAddress(N::CharacterCollection)) &&
            Vorn::cast<DC::GenericCollectionEndMarkNodeAdapter<DOM::NativeNodeAddressTag, N, false>>(
                DC::ElementPathUtils::createDOMNodeAdapter(*f.adapter, native).get()) != nullptr;
        if (bytesEnd)
            continue;
        EXPECT_EQ(convertNodeAddress(*f.adapter, operation), native) << native << " -> " << operation;
        ++converted;
    }
    // Guards the skip above: if it caught too many addresses, the comparisons would pass without
    // testing much.
    EXPECT_GT(converted, 50u);
}

TEST(AddressConversion, AddressesThatNameNothingThrow)
{
    Fixture const f;
    // Each address fails in its own way: one past the end is still valid, so block 5 of three, run
    // 3 of one and byte 2 of the one left in "b" lie beyond it. The table has a single live row,
    // so row 1 does not exist, and neither a byte nor a run contains runs.
    for (auto const& native :
         {blockAt(5), runAt(0, 3), byteAt(0, 0, 2), makeAddress(byteAt(0, 0, 0), N::RunCollection),
          makeAddress(blockAt(2), N::CellCollection, AddressInTable(1, 0)), makeAddress(runAt(0, 0), N::RunCollection)})
        EXPECT_THROW(convertNodeAddress(*f.adapter, native), DC::InvalidAddressError) << native;
    // Tombstones name no live node.
    for (auto const& operation :
         {planeItem(2), planeItem(7), planeItem(17), op({F(34), AddressInList(15), F(12), AddressInTable(0, 0)})})
        EXPECT_THROW(convertNodeAddress(*f.adapter, operation), DC::InvalidAddressError) << operation;
}

TEST(AddressConversion, WorksheetsCountRemovedWorksheets)
{
    auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    workbook->getMainText() = DC::Utils::makeTextWithTombstones(blocks(table({"a"}), table({"b"}), table({"c"})));
    auto& text = workbook->getMainText();
    text.getBlocks().erase(text.getBlocks().begin());
    text.getTombstones().markAsRemoved(CE::ListRange(0, 1));
    DC::WorkbookDocumentAdapter const adapter(workbook);
    // The removed first sheet keeps its place in operation addresses, so the live sheet 1, the one
    // with "c", is at index 2 there.
    Native const sheet = makeAddress(N::WorksheetCollection, AddressInList(1));
    Op const operation = op({F(4), AddressInList(2)});
    EXPECT_EQ(convertNodeAddress(adapter, sheet), operation);
    EXPECT_EQ(convertNodeAddress(adapter, operation), sheet);
    Native const cell = makeAddress(sheet, N::CellCollection, AddressInTable(0, 0));
    EXPECT_EQ(convertNodeAddress(adapter, convertNodeAddress(adapter, cell)), cell);
}

// A workbook whose first sheet is removed; the next sheet has its first row
// and second column removed and one position without a cell.
struct WorkbookFixture
{
    WorkbookFixture()
    {
        auto sheet = std::make_unique<DOM::Table>(3, 3);
        for (unsigned long row = 0; row < 3; ++row)
            for (unsigned long column = 0; column < 3; ++column)
                sheet->setCell(row, column,
                               std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(
                                   blocks(paragraph(textRun(std::to_string(row) + std::to_string(column)))))));
        sheet->markRowsAsRemoved(CE::ListRange(0, 1));
        sheet->markColumnsAsRemoved(CE::ListRange(1, 1));
        // Comes after the removals because the position is counted in live rows and columns: (1,
        // 0) is now row 2, column 0 of the full grid. Done earlier, it would empty row 1, column
        // 0, which the tests expect to have a cell.
        sheet->eraseCell(1, 0);
        workbook->getMainText() = DC::Utils::makeTextWithTombstones(blocks(table({"gone"}), std::move(sheet), table({"b"})));
        auto& sheets = workbook->getMainText();
        sheets.getBlocks().erase(sheets.getBlocks().begin());
        sheets.getTombstones().markAsRemoved(CE::ListRange(0, 1));
    }

    // The adapter's initialiser uses the workbook, so the workbook has to be declared first. Both
    // exist before the constructor body fills the document, which the adapter reaches through the
    // shared pointer.
    std::shared_ptr<DOM::Document> workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    std::shared_ptr<DC::WorkbookDocumentAdapter> adapter = std::make_shared<DC::WorkbookDocumentAdapter>(workbook);
};

// Takes indexes that count removed sheets, rows and columns, and names the cell's whole text, not
// an element in it.
Op cellText(unsigned long sheet, unsigned long row, unsigned long column)
{
    return op({F(4), AddressInList(sheet), F(12), AddressInTable(row, column), F(34)});
}

std::string shown(Op const& address)
{
    std::ostringstream stream;
    stream << address;
    return stream.str();
}

// What the walk makes of an operation address: the text it opens and the
// native address the conversion gives, or nothing when either fails.
struct Walked
{
    DOM::TextWithTombstones const* text = nullptr;
    boost::optional<Native> address;
};

Walked walk(DC::DocumentAdapterWithNodeAdapter const& document, Op const& address)
{
    Walked result;
    // This stands outside the try block, so a bad address has to come back here without an
    // exception, or the failing cases would end the test. Only the conversion below reports such
    // an address by throwing.
    auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(document, address);
    // The cast succeeds only when the address opens a text as a whole. For another kind of node
    // the text stays null, while the native address may still be found.
    if (auto const* text = Vorn::cast<DC::GenericTextWithTombstonesNodeAdapter<false>>(adapter.get()))
        result.text = &text->getTextWithTombstones();
    try
    {
        result.address = convertNodeAddress(document, address);
    }
    catch (DC::InvalidAddressError const&)
    {
    }
    return result;
}

TEST(AddressConversion, AWorksheetCellsTextIsFoundThroughTheTombstonesAsTheWalkFindsIt)
{
    WorkbookFixture const f;
    auto const sheetCell = [](unsigned long sheet, unsigned long row, unsigned long column) {
        return makeAddress(N::WorksheetCollection, AddressInList(sheet), N::CellCollection, AddressInTable(row, column),
                           N::BlockCollection);
    };
    enum class Road
    {
        Direct, // found without the walk, as the walk finds it
        Walk,   // another shape: only the walk takes it, and finds it
        Fails,  // names no live cell's text on either road
    };
    struct Case
    {
        char const* what;
        Op address;
        Road road;
        // Expected only on the direct road; the other cases leave it empty and do not read it.
        Native native;
    };
    // The live sheet has rows 1 and 2 and columns 0 and 2 of a 3 by 3 grid. So row 1, column 2
    // becomes native (0, 1), and sheet 1 becomes sheet 0 because the first one is removed. Index 3
    // is the end of the worksheets: a valid place in the list, but no sheet with cells.
    std::vector<Case> const cases{
        {"a cell after the removed row and column", cellText(1, 1, 0), Road::Direct, sheetCell(0, 0, 0)},
        {"past the removed column", cellText(1, 1, 2), Road::Direct, sheetCell(0, 0, 1)},
        {"the last cell", cellText(1, 2, 2), Road::Direct, sheetCell(0, 1, 1)},
        {"the sheet after it", cellText(2, 0, 0), Road::Direct, sheetCell(1, 0, 0)},
        {"a position without a cell", cellText(1, 2, 0), Road::Fails, {}},
        {"a removed row", cellText(1, 0, 0), Road::Fails, {}},
        {"a removed column", cellText(1, 1, 1), Road::Fails, {}},
        {"past the rows", cellText(1, 3, 0), Road::Fails, {}},
        {"past the columns", cellText(1, 1, 3), Road::Fails, {}},
        {"a removed sheet", cellText(0, 1, 0), Road::Fails, {}},
        {"the end of the worksheets", cellText(3, 0, 0), Road::Fails, {}},
        {"past the worksheets", cellText(9, 0, 0), Road::Fails, {}},
        {"the worksheet list", op({F(4)}), Road::Walk, {}},
        {"a cell", op({F(4), AddressInList(1), F(12), AddressInTable(1, 0)}), Road::Walk, {}},
        {"an element of a cell's text", op({F(4), AddressInList(1), F(12), AddressInTable(1, 0), F(34), AddressInList(0)}),
         Road::Walk, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto const found = DC::TextPlaneAccess::findWorksheetCellText(*f.adapter, c.address);
        Walked const walked = walk(*f.adapter, c.address);
        switch (c.road)
        {
        case Road::Direct:
            ASSERT_TRUE(found);
            // Compares pointers: the direct road has to find the very text the walk opens, as an
            // equal copy would be useless for writing.
            EXPECT_EQ(&found->text(), walked.text);
            EXPECT_EQ(found->address, walked.address);
            EXPECT_EQ(found->address, c.native);
            EXPECT_EQ(DC::TextPlaneAccess::toNativePlaneAddress(*f.adapter, c.address), c.native);
            break;
        case Road::Walk:
            // Not a failure of the address: the lookup only declines a shape it does not handle,
            // and the walk still converts it.
            EXPECT_FALSE(found);
            EXPECT_TRUE(walked.address);
            break;
        case Road::Fails:
            EXPECT_FALSE(found);
            EXPECT_EQ(walked.text, nullptr);
            EXPECT_FALSE(walked.address);
            EXPECT_THROW(DC::TextPlaneAccess::toNativePlaneAddress(*f.adapter, c.address), DC::InvalidAddressError);
            break;
        }
    }

    // A table's cell in a text document keeps to the walk.
    auto const text = textDocument(blocks(paragraph(textRun("p")), table({"t"})));
    DC::TextDocumentAdapter const textAdapter(text);
    // The paragraph "p" takes positions 0 to 3 for its block, run, byte and mark, so the table is
    // at 4. It is the second live block, hence block 1 in the native address.
    Op const inText = op({F(34), AddressInList(4), F(12), AddressInTable(0, 0), F(34)});
    EXPECT_FALSE(DC::TextPlaneAccess::findWorksheetCellText(textAdapter, inText));
    EXPECT_EQ(walk(textAdapter, inText).address, makeAddress(blockAt(1), N::CellCollection, AddressInTable(0, 0), N::BlockCollection));
}

// The executor opens a cell's text on the direct road: an insertion lands in
// the cell the walk names and is reported there, and its reverting operation
// takes it out; one that names no live cell's text is refused with nothing
// changed.
TEST(AddressConversion, TheExecutorWritesAWorksheetCellWhereTheWalkFindsIt)
{
    WorkbookFixture const f;
    auto const observer = std::make_shared<RecordingObserver>();
    DC::DocumentOperationExecutor executor(f.adapter, std::make_shared<DC::DocumentOperationTransformer>(), observer);
    // Executes one operation and hands back the one that undoes it, taken from the executor
    // straight afterwards, before another execution.
    auto const apply = [&](CE::Operation const& operation) {
        std::unique_ptr<CE::Operation> changed;
        executor.execute(operation, changed);
        return executor.takeRevertingOperation();
    };
    DOM::Document const before = *f.workbook;
    for (Op const& address : {cellText(1, 1, 0), cellText(1, 1, 2), cellText(1, 2, 2), cellText(2, 0, 0)})
    {
        SCOPED_TRACE(shown(address));
        Walked const walked = walk(*f.adapter, address);
        ASSERT_TRUE(walked.text && walked.address);
        // Counts removed positions as well, since the insertion index is an index in the plane.
        // Inserting at the total puts the new paragraph after everything in the cell.
        unsigned long const end = walked.text->getTombstones().getTotalCount();
        auto const reverting = apply(*insertOperation(address, end, elementsOf(paragraph(textRun("q")))));
        // The text pointer was obtained before the insertion, so this also shows that the executor
        // changed that text in place.
        EXPECT_EQ(texts(walked.text->getBlocks()).back(), "q");
        ASSERT_FALSE(observer->events.empty());
        std::ostringstream reported;
        // Each of these cells starts with one paragraph, so the new one is block 1 and the
        // reported range is [1, 2). The address in the event is the native one that the walk gave.
        reported << "BlocksInserted " << *walked.address << " [1, 2)";
        EXPECT_EQ(observer->events.back(), reported.str());
        apply(*reverting);
        EXPECT_EQ(*f.workbook, before);
    }
    for (Op const& address : {cellText(1, 2, 0), cellText(1, 0, 0), cellText(1, 1, 1), cellText(1, 3, 0),
                              cellText(0, 1, 0), cellText(3, 0, 0)})
    {
        SCOPED_TRACE(shown(address));
        // The executor reports these addresses as a malformed operation, while the conversion
        // itself throws InvalidAddressError for them. Index 0 would fit any text, so the refusal
        // comes from the address and not from the position.
        EXPECT_THROW(apply(*insertOperation(address, 0, elementsOf(paragraph(textRun("q"))))),
                     DC::MalformedOperationError);
        EXPECT_EQ(*f.workbook, before);
    }
}
} // namespace
