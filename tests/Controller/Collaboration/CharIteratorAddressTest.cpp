/*
 * Checks the translation between editor positions and node addresses in both directions, on a text
 * body, a header/footer pair and a workbook built by the fixture. The fixture's helpers build
 * positions directly from block, run, byte, cell or frame numbers, and the tests compare them with
 * address literals. The first group goes from position to address, with its cuts and its virtual
 * form, which is filled up to a character. The second group goes back through
 * convertPathToCharacterInRun, including end marks, addresses that name nothing and operation
 * addresses. Broken preconditions are expected to end the process, unknown addresses to throw.
 */
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"
#include "Adapter/Public/Adp_WorksheetIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Controller/Collaboration/AddressLiterals.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace Vorn::TestDocuments;
using Adapter::BlockList;
using Adapter::BlocksCharIteratorImpl;
using Adapter::BodyBlocksEditorIteratorImpl;
using Adapter::NestedBlocksEntries;
using Adapter::TableCellIteratorImpl;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using NodeAddressing::AddressInTable;
using Item = NativeNodeAddress::Item;
using Vorn::TestAddresses::A;
using Vorn::TestAddresses::escapeRegex;
using Vorn::TestAddresses::F;
using Vorn::TestAddresses::L;
using Vorn::TestAddresses::M;
using Vorn::TestAddresses::T;
using AddressOpt = boost::optional<NativeNodeAddress>;

NativeDOMNodeType type(unsigned value)
{
    return static_cast<NativeDOMNodeType>(value);
}

// Pattern for the fatal report of a failed condition. The line is left open as [0-9]+, so edits to
// the reporting source do not break the tests, while the condition is escaped because its brackets
// and operators would otherwise act as regular expression syntax.
std::string report(std::string const& condition)
{
    return "Controller/Collaboration/Ctrl_ElementPathUtils:[0-9]+: condition \"" + escapeRegex(condition) + "\"";
}

// A position that is not the editor's.
class ForeignIteratorImpl final : public RTE::CharIteratorImpl
{
public:
    std::unique_ptr<RTE::CharIteratorImpl> clone() const override { return std::make_unique<ForeignIteratorImpl>(); }
    bool isBegin() const override { return true; }
    bool isEnd() const override { return true; }
    RTE::CharType getCharType() const override { return RTE::CharType::None; }
    bool next() override { return false; }
    bool prev() override { return false; }
    // Equal only to itself, so even a clone differs from its original.
    bool equals(RTE::CharIteratorImpl const& other) const override { return this == &other; }
    int compare(RTE::CharIteratorImpl const&) const override { return 0; }
};

// A text body, a header/footer pair and a workbook, with the positions the
// address shapes are made of.
class CharIteratorAddressTest : public ::testing::Test
{
public:
    // The tests use the block numbers that follow from this list: 0 "zero", 1 an empty paragraph,
    // 2 "ab" and a tab, 3 four runs, 4 the table, 5 the section tag, 6 the shape. The end of the
    // body is therefore block 7. Inserting a block shifts these numbers in the helpers and in the
    // expected addresses.
    CharIteratorAddressTest()
        : body(textDocument(blocks(
              para(text("zero")), para(), para(text("ab"), tab()),
              para(text("one"), tab(), text("two-three"), text("four")),
              table(2, 2, cell(0, 0, blocks(para(text("x")), table(2, 2, cell(1, 1, blocks(para(text("in"))))))),
                    cell(1, 0, blocks(formula("=A1")))),
              sectionTag(), shape(blocks(para(text("s")))))))
        , sheets(workbook(blocks(table(1, 1), table(3, 3, cell(2, 1, blocks(number(7))),
                                                    cell(0, 2, blocks(para(text("text"))))))))
        , headerUUID(UUID::generate())
        , bodyAdapter(body)
        , sheetsAdapter(sheets)
    {
        // The header gets two paragraphs, the second of two runs, and the footer no block at all,
        // so that its begin and its end fall together.
        addHeaderFooter(*body, headerUUID, blocks(para(text("h")), para(text("head"), text("er"))), blocks());
        // Two frames on the second sheet, numbered 0 and 1 in sheetFrame.
        addFrames(tableAt(sheets->getMainText().getBlocks(), 1), 2);
    }

    DOM::BlockVector const& bodyBlocks() const { return body->getMainText().getBlocks(); }
    DOM::Table const& bodyTable() const { return tableAt(bodyBlocks(), 4); }

    RTE::CharIterator wrap(BlocksCharIteratorImpl blocksIt) const
    {
        return RTE::CharIterator(std::make_shared<BodyBlocksEditorIteratorImpl const>(std::move(blocksIt)));
    }
    // A run number equal to the paragraph's run count stands for the paragraph mark: block 2 has
    // runs 0 and 1, so bodyAt(2, 2) is its mark.
    RTE::CharIterator bodyAt(std::uint64_t block, std::uint64_t run = 0, std::uint64_t byte = 0) const
    {
        return wrap(BlocksCharIteratorImpl(block, BlockList(bodyBlocks()), {}, run, byte, {}));
    }
    RTE::CharIterator bodyEnd() const
    {
        return factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(bodyBlocks(), true);
    }
    // In cell (row, column) of the body table, at a block of the cell.
    RTE::CharIterator inCell(unsigned long row, unsigned long column, std::uint64_t block = 0,
                             std::uint64_t run = 0, std::uint64_t byte = 0) const
    {
        // Each nested entry pairs a container with the block index inside it. The outer index 4
        // given below has to be the block that holds the container, here the body table.
        NestedBlocksEntries nested;
        nested.emplace_back(TableCellIteratorImpl<true>(bodyTable(), row, column), block);
        return wrap(BlocksCharIteratorImpl(4, BlockList(bodyBlocks()), std::move(nested), run, byte, {}));
    }
    // In cell (row, column) of the table in block 1 of body cell (0, 0).
    RTE::CharIterator inNestedCell(unsigned long row, unsigned long column, std::uint64_t run = 0,
                                   std::uint64_t byte = 0) const
    {
        auto const& inner = tableAt(bodyTable().getCell(0, 0)->getRawBlocks(), 1);
        // Entries go from the outermost level inwards: block 1 of body cell (0, 0) is the inner
        // table, and block 0 is the paragraph in the inner cell. The run and byte belong to the
        // innermost block.
        NestedBlocksEntries nested;
        nested.emplace_back(TableCellIteratorImpl<true>(bodyTable(), 0, 0), 1);
        nested.emplace_back(TableCellIteratorImpl<true>(inner, row, column), 0);
        return wrap(BlocksCharIteratorImpl(4, BlockList(bodyBlocks()), std::move(nested), run, byte, {}));
    }
    RTE::CharIterator inShape(std::uint64_t run = 0) const
    {
        // A shape contributes a plain block list as its nested level where a table contributes a
        // cell, which is why its address has no row and column.
        auto const& shapeBlocks = dynamic_cast<DOM::Shape const&>(*bodyBlocks()[6]).getTextWithTombstones();
        NestedBlocksEntries nested;
        nested.emplace_back(BlockList(shapeBlocks->getBlocks()), 0);
        return wrap(BlocksCharIteratorImpl(6, BlockList(bodyBlocks()), std::move(nested), run, 0, {}));
    }
    RTE::CharIterator headerAt(std::uint64_t block, std::uint64_t run, std::uint64_t byte) const
    {
        auto const& headerBlocks = body->getHeadersFooters().find(headerUUID)->getHeader().getBlocks();
        return RTE::CharIterator(std::make_shared<Adapter::HeaderFooterIteratorImpl const>(
            body->getHeadersFooters(), headerUUID, DOM::HeaderFooterType::Header,
            BlocksCharIteratorImpl(block, BlockList(headerBlocks), {}, run, byte, {})));
    }
    RTE::CharIterator footerAt(bool atEnd) const
    {
        return factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
            body->getHeadersFooters(), headerUUID, DOM::HeaderFooterType::Footer, atEnd);
    }
    DOM::Table const& sheet() const { return tableAt(sheets->getMainText().getBlocks(), 1); }
    RTE::CharIterator sheetCell(unsigned long row, unsigned long column) const
    {
        return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(*sheets, sheet(), row, column);
    }
    // Told apart from sheetCell by what the factory is given: one number selects a frame, a row
    // and a column select a cell.
    RTE::CharIterator sheetFrame(std::uint64_t frame) const
    {
        return factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(*sheets, sheet(), frame);
    }

    Adapter::EditorIteratorFactory factory;
    std::shared_ptr<DOM::Document> body;
    std::shared_ptr<DOM::Document> sheets;
    UUID headerUUID;
    // The adapters are constructed from the two documents, so they have to stay declared after
    // them.
    DOMCollaboration::TextDocumentAdapter bodyAdapter;
    DOMCollaboration::WorkbookDocumentAdapter sheetsAdapter;
};

struct AddressCase
{
    char const* name;
    // A function and not a ready position, because the position is made from the fixture that runs
    // the test.
    std::function<RTE::CharIterator(CharIteratorAddressTest const&)> position;
    NativeNodeAddress address;
    // Left empty when the position has no virtual character, as on a worksheet frame.
    AddressOpt virtualChar;
};

// The plain address stops at the deepest node that exists, while the virtual one goes on to a
// character with zeros for the levels that are lacking. The empty cell (1, 1) ends at T(1, 1) and
// its virtual form adds F(5), L(0), F(17), L(0), F(19), L(0). Where the position is already a byte
// of text, both forms are equal: block 3, run 2, byte 5 gives L(3), L(2) and L(5) in turn.
TEST_F(CharIteratorAddressTest, EveryKindOfPositionHasItsAddressShape)
{
    using Self = CharIteratorAddressTest;
    UUID const k = headerUUID;
    std::vector<AddressCase> const cases{
        {"byte of a text run", [](Self const& t) { return t.bodyAt(3, 2, 5); },
         A({F(5), L(3), F(17), L(2), F(19), L(5)}), A({F(5), L(3), F(17), L(2), F(19), L(5)})},
        {"tab run", [](Self const& t) { return t.bodyAt(3, 1); }, A({F(5), L(3), F(17), L(1)}),
         A({F(5), L(3), F(17), L(1), F(19), L(0)})},
        {"paragraph mark", [](Self const& t) { return t.bodyAt(2, 2); }, A({F(5), L(2), F(17), L(2)}),
         A({F(5), L(2), F(17), L(2), F(19), L(0)})},
        {"empty paragraph", [](Self const& t) { return t.bodyAt(1); }, A({F(5), L(1), F(17), L(0)}),
         A({F(5), L(1), F(17), L(0), F(19), L(0)})},
        {"text in a cell", [](Self const& t) { return t.inCell(0, 0, 0, 0, 0); },
         A({F(5), L(4), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)}),
         A({F(5), L(4), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"empty cell", [](Self const& t) { return t.inCell(1, 1); }, A({F(5), L(4), F(13), T(1, 1)}),
         A({F(5), L(4), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"formula cell", [](Self const& t) { return t.inCell(1, 0); }, A({F(5), L(4), F(13), T(1, 0), F(5), L(0)}),
         A({F(5), L(4), F(13), T(1, 0), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"nested cell", [](Self const& t) { return t.inNestedCell(1, 1, 0, 1); },
         A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(1)}),
         A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(1)})},
        {"empty nested cell", [](Self const& t) { return t.inNestedCell(0, 1); },
         A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(0, 1)}),
         A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(0, 1), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"section tag", [](Self const& t) { return t.bodyAt(5); }, A({F(5), L(5)}),
         A({F(5), L(5), F(17), L(0), F(19), L(0)})},
        {"text of a shape", [](Self const& t) { return t.inShape(1); }, A({F(5), L(6), F(5), L(0), F(17), L(1)}),
         A({F(5), L(6), F(5), L(0), F(17), L(1), F(19), L(0)})},
        {"end of the body", [](Self const& t) { return t.bodyEnd(); }, A({F(5), L(7)}),
         A({F(5), L(7), F(17), L(0), F(19), L(0)})},
        {"header", [](Self const& t) { return t.headerAt(1, 1, 1); },
         A({F(22), M(k), F(24), F(5), L(1), F(17), L(1), F(19), L(1)}),
         A({F(22), M(k), F(24), F(5), L(1), F(17), L(1), F(19), L(1)})},
        {"empty footer", [](Self const& t) { return t.footerAt(false); }, A({F(22), M(k), F(25), F(5), L(0)}),
         A({F(22), M(k), F(25), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"end of the footer", [](Self const& t) { return t.footerAt(true); }, A({F(22), M(k), F(25), F(5), L(0)}),
         A({F(22), M(k), F(25), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"worksheet cell with a number", [](Self const& t) { return t.sheetCell(2, 1); },
         A({F(4), L(1), F(13), T(2, 1)}), A({F(4), L(1), F(13), T(2, 1), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"worksheet cell with text", [](Self const& t) { return t.sheetCell(0, 2); },
         A({F(4), L(1), F(13), T(0, 2), F(5), L(0), F(17), L(0), F(19), L(0)}),
         A({F(4), L(1), F(13), T(0, 2), F(5), L(0), F(17), L(0), F(19), L(0)})},
        {"worksheet frame", [](Self const& t) { return t.sheetFrame(1); }, A({F(4), L(1), F(9), L(1)}), boost::none},
        {"worksheets as blocks", [](Self const& t) {
             return t.factory.makeCharIterator<Adapter::WorkbookBlocksEditorIteratorImpl>(
                 t.sheets->getMainText().getBlocks(), false);
         },
         A({F(4), L(0), F(13), T(0, 0)}), A({F(4), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(0), F(19), L(0)})},
    };
    for (auto const& c : cases)
    {
        // The position is made anew for each case, and the name is printed on failure since all
        // cases share these lines.
        RTE::CharIterator const it = c.position(*this);
        EXPECT_EQ(getAddress(it), c.address) << c.name;
        EXPECT_EQ(getVirtualCharAddress(it), c.virtualChar) << c.name;
    }
}

TEST_F(CharIteratorAddressTest, AnEmptyDocumentIsAtItsFirstBlock)
{
    auto const empty = textDocument(blocks());
    RTE::CharIterator const it =
        factory.makeCharIterator<BodyBlocksEditorIteratorImpl>(empty->getMainText().getBlocks(), false);
    // Index 0 is given although there is no block 0: it is the end mark of an empty list, which is
    // also the list's begin.
    EXPECT_EQ(getAddress(it), A({F(5), L(0)}));
    EXPECT_EQ(getVirtualCharAddress(it), A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    // Cut to its collection the address is one item, which has no virtual form.
    EXPECT_FALSE(getAddressToCollection(it, type(5), true));
    EXPECT_EQ(getAddressToCollection(it, type(5), false), A({F(5)}));
    // The plain address has no item of type 17, so this cut is taken from the virtual form.
    EXPECT_EQ(getAddressToCollection(it, type(17), true), A({F(5), L(0), F(17)}));
}

TEST_F(CharIteratorAddressTest, CutsAndCollectionsOfAPosition)
{
    RTE::CharIterator const nested = inNestedCell(1, 1, 0, 1);
    // The flag tells whether the cut ends at the collection itself or keeps the element chosen in
    // it: true ends at F(5), while false in the next check keeps T(1, 1) after F(13). Without a
    // level the innermost collection of the type is meant.
    EXPECT_EQ(getAddress(nested, type(5), true), A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5)}));
    EXPECT_EQ(getAddress(nested, type(13), false), A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1)}));
    // A level counts the collections of the type from the outside, starting at 0: level 0 of type
    // 5 is the body's list, and level 1 of type 13 below is the inner table.
    EXPECT_EQ(getAddress(nested, type(5), 0, false), A({F(5), L(4)}));
    EXPECT_EQ(getAddress(nested, type(13), 1, true), A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13)}));
    // No collection of the type: the whole address.
    EXPECT_EQ(getAddress(bodyAt(1), type(13), true), A({F(5), L(1), F(17), L(0)}));
    EXPECT_DEATH(getAddress(nested, type(16), true), report("DOM::isCollectionAddressType(addressType)"));
    EXPECT_DEATH(getAddress(nested, type(16), 0, true), report("DOM::isCollectionAddressType(addressType)"));

    // Here the flag has another meaning than in getAddress: it selects the virtual address as the
    // source. For type 19 in the empty paragraph, true therefore yields a cut at F(19), while
    // false finds no such collection and returns the whole plain address.
    EXPECT_EQ(getAddressToCollection(bodyAt(1), type(17), true), A({F(5), L(1), F(17)}));
    EXPECT_EQ(getAddressToCollection(bodyAt(1), type(19), true), A({F(5), L(1), F(17), L(0), F(19)}));
    EXPECT_EQ(getAddressToCollection(bodyAt(1), type(19), false), A({F(5), L(1), F(17), L(0)}));
    EXPECT_EQ(getAddressToCollection(sheetCell(2, 1), type(5), true), A({F(4), L(1), F(13), T(2, 1), F(5)}));
    EXPECT_EQ(getAddressToCollectionElement(nested, type(13), false),
              A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1)}));
    // The empty cell has no paragraph, yet the virtual form supplies block 0 and run 0, so an
    // element of type 17 can be named.
    EXPECT_EQ(getAddressToCollectionElement(inCell(1, 1), type(17), true),
              A({F(5), L(4), F(13), T(1, 1), F(5), L(0), F(17), L(0)}));
    // Levels above the paragraph are not made up.
    EXPECT_DEATH(getAddressToCollectionElement(bodyAt(1), type(13), true),
                 report("WrongPosition != getLastPosition(address, addressType)"));

    auto const& blocksIt = Adapter::makeEditorCharIterator(nested)->getBlockIterator();
    // The overload for a bare block position yields the same items. Byte 1 of the position is
    // dropped because the cut ends at the run.
    EXPECT_EQ(getAddressToCollectionElement(blocksIt, type(17), false),
              A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0)}));
}

TEST_F(CharIteratorAddressTest, FramesHaveNoVirtualAddress)
{
    RTE::CharIterator const frame = sheetFrame(0);
    EXPECT_TRUE(containsFrame(frame));
    EXPECT_FALSE(containsFrame(sheetCell(2, 1)));
    // Asking for the virtual form gives an empty result on a frame, whatever the type. The plain
    // form still works, as the type 9 check below shows.
    EXPECT_FALSE(getAddressToCollectionElement(frame, type(5), true));
    EXPECT_FALSE(getAddressToCollection(frame, type(17), true));
    EXPECT_EQ(getAddressToCollectionElement(frame, type(9), false), A({F(4), L(1), F(9), L(0)}));
    // The end is not looked at when the begin is on a frame.
    EXPECT_TRUE(containsFrame(RTE::CharRange(frame, RTE::CharIterator())));
    EXPECT_TRUE(containsFrame(RTE::CharRange(sheetCell(0, 0), frame)));
    // The sheet does hold frames, but neither end of this range is on one.
    EXPECT_FALSE(containsFrame(RTE::CharRange(sheetCell(0, 0), sheetCell(2, 2))));
}

TEST_F(CharIteratorAddressTest, RangesInsideOneTable)
{
    RTE::CharIterator const tableBegin = inCell(0, 0);
    RTE::CharIterator const afterTable = bodyAt(5);
    // The end of a range is exclusive, so block 5, the first position behind the table, still
    // counts as inside. One position further, in the next check, does not.
    EXPECT_TRUE(isRangeInTable(RTE::CharRange(tableBegin, afterTable)));
    EXPECT_TRUE(isRangeInTable(RTE::CharRange(inCell(0, 0, 0, 1), inCell(1, 1))));
    EXPECT_FALSE(isRangeInTable(RTE::CharRange(tableBegin, afterTable.getNext())));
    EXPECT_FALSE(isRangeInTable(RTE::CharRange(bodyAt(3), tableBegin)));
    // The innermost table at the begin decides.
    EXPECT_TRUE(isRangeInTable(RTE::CharRange(inNestedCell(1, 1), inNestedCell(1, 1, 1))));
    // The begin lies in the inner table and the end in the outer one, so the range leaves the
    // table that decides.
    EXPECT_FALSE(isRangeInTable(RTE::CharRange(inNestedCell(1, 1), inCell(1, 1))));
    // A begin that is no editor position gives a plain false here, whereas getAddress ends the
    // process for it.
    EXPECT_FALSE(isRangeInTable(RTE::CharRange(RTE::CharIterator(std::make_shared<ForeignIteratorImpl>()),
                                               afterTable)));
}

TEST_F(CharIteratorAddressTest, TheCellCollectionOfATableAtANestingLevel)
{
    RTE::CharIterator const nested = inNestedCell(1, 1);
    // The result ends at the table's F(13) and names no cell. Level 0 is the body table and level
    // 1 the one nested in its cell (0, 0); at level 2 the position is in a paragraph, so the
    // condition on the block type fails.
    EXPECT_EQ(getNodeAddressToCustomLevelTable(nested, 0), A({F(5), L(4), F(13)}));
    EXPECT_EQ(getNodeAddressToCustomLevelTable(nested, 1), A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13)}));
    EXPECT_DEATH(getNodeAddressToCustomLevelTable(nested, 2),
                 report("cast<Adapter::EditorCharIterator>(charIt)->getBlockType(tableLevel) == "
                        "RTE::BlockType::Table"));
    EXPECT_EQ(getNodeAddressToCustomLevelTable(sheetCell(0, 2), 0), A({F(4), L(1), F(13)}));
    // In a worksheet's frame the table is the worksheet itself.
    EXPECT_EQ(getNodeAddressToCustomLevelTable(sheetFrame(0), 0), A({F(4), L(1), F(13)}));
    EXPECT_EQ(getNodeAddressToCustomLevelTable(sheetFrame(1), 0), A({F(4), L(1), F(13)}));
}

TEST_F(CharIteratorAddressTest, APositionMadeByAnotherFactoryIsFatal)
{
    RTE::CharIterator const foreign(std::make_shared<ForeignIteratorImpl>());
    EXPECT_DEATH(getAddress(foreign), report("editorIter != Adapter::EditorCharIterator()"));
    // A default-made iterator has no implementation behind it and fails on the same condition as a
    // foreign one.
    EXPECT_DEATH(getVirtualCharAddress(RTE::CharIterator()), report("editorIter != Adapter::EditorCharIterator()"));
}
} // namespace

namespace
{
using ElementPathUtils::convertPathToCharacterInRun;
using ElementPathUtils::WorkbookIteratorIteratorType;

// Every position of a text walked from its begin to its end.
std::vector<RTE::CharIterator> positionsOf(RTE::CharIterator it)
{
    // The start goes in first and the loop adds each later position, so the end itself is
    // included. A text whose begin is its end gives exactly one entry.
    std::vector<RTE::CharIterator> positions{it};
    while (!it.isEnd())
        positions.push_back(++it);
    return positions;
}

TEST_F(CharIteratorAddressTest, EveryPositionComesBackFromItsAddress)
{
    auto const roundTrip = [this](DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                  RTE::CharIterator const& it,
                                  WorkbookIteratorIteratorType type) {
        // The plain address is used, not the virtual one, so the short forms, such as those of
        // empty cells and paragraph marks, have to lead back to the very same position as well.
        NativeNodeAddress const address = getAddress(it);
        EXPECT_EQ(convertPathToCharacterInRun(document, address, factory, type), it) << address;
    };
    for (auto const& it : positionsOf(bodyAt(0)))
        roundTrip(bodyAdapter, it, WorkbookIteratorIteratorType::Blocks);
    for (auto const& it : positionsOf(headerAt(0, 0, 0)))
        roundTrip(bodyAdapter, it, WorkbookIteratorIteratorType::Blocks);
    // The footer has no blocks, so this one position is both its begin and its end.
    roundTrip(bodyAdapter, footerAt(false), WorkbookIteratorIteratorType::Blocks);
    for (auto const& it : positionsOf(factory.makeCharIterator<Adapter::WorkbookBlocksEditorIteratorImpl>(
             sheets->getMainText().getBlocks(), false)))
        roundTrip(sheetsAdapter, it, WorkbookIteratorIteratorType::Blocks);
    // A worksheet position is a cell or a frame.
    for (RTE::CharIterator const& it :
         {sheetCell(0, 0), sheetCell(2, 1), sheetCell(0, 2), sheetFrame(0), sheetFrame(1)})
        roundTrip(sheetsAdapter, it, WorkbookIteratorIteratorType::Worksheet);
}

TEST_F(CharIteratorAddressTest, EndMarksAndTheEmptyAddress)
{
    auto const convert = [this](NativeNodeAddress const& address) {
        return convertPathToCharacterInRun(bodyAdapter, address, factory, WorkbookIteratorIteratorType::Blocks);
    };
    // An empty address stands for the begin of the document.
    EXPECT_EQ(convert(A({})), bodyAt(0));
    EXPECT_TRUE(convert(A({})).isBegin());
    EXPECT_EQ(convert(A({F(5), L(7)})), bodyEnd());
    // The end mark of a cell's blocks is the end of its last block; a table
    // there is entered at its first cell.
    EXPECT_EQ(convert(A({F(5), L(4), F(13), T(0, 0), F(5), L(2)})), inNestedCell(0, 0));
    // The inner cell holds one block, so index 1 is its end mark, which resolves to the mark of
    // "in" after its only run.
    EXPECT_EQ(convert(A({F(5), L(4), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(1)})),
              inNestedCell(1, 1, 1));
    // A row equal to the live row count is the last row.
    EXPECT_EQ(convert(A({F(5), L(4), F(13), T(2, 1)})), inCell(1, 1));
    // Block 3 has runs 0 to 3, so run 4 names the paragraph mark.
    EXPECT_EQ(convert(A({F(5), L(3), F(17), L(4)})), bodyAt(3, 4));
    // Past a run's last byte is the next position: the next run's start,
    // or the paragraph mark after the last run.
    EXPECT_EQ(convert(A({F(5), L(3), F(17), L(3), F(19), L(4)})), bodyAt(3, 4));
    EXPECT_EQ(convert(A({F(5), L(3), F(17), L(0), F(19), L(3)})), bodyAt(3, 1));
    // The same place as in the check above, reached by stepping on from "e", the last byte of
    // "one".
    EXPECT_EQ(convert(A({F(5), L(3), F(17), L(0), F(19), L(3)})), bodyAt(3, 0, 2).getNext());
    EXPECT_EQ(convert(A({F(22), M(headerUUID), F(24), F(5), L(2)})),
              (factory.makeCharIterator<Adapter::HeaderFooterIteratorImpl>(
                  body->getHeadersFooters(), headerUUID, DOM::HeaderFooterType::Header, true)));

    DOMCollaboration::TextDocumentAdapter const empty(textDocument(blocks()));
    // With no blocks, index 0 equals the block count and so already names the end.
    EXPECT_TRUE(convertPathToCharacterInRun(empty, A({F(5), L(0)}), factory, WorkbookIteratorIteratorType::Blocks)
                    .isEnd());
}

TEST_F(CharIteratorAddressTest, TheEndOfABlockListEndingWithAShapeIsTheShape)
{
    // The cell holds a paragraph and a shape, so index 2 in the address below is the end mark of
    // its blocks.
    DOMCollaboration::TextDocumentAdapter const document(
        textDocument(blocks(table(1, 1, cell(0, 0, blocks(para(text("a")), shape(blocks(para()))))))));
    RTE::CharIterator const it = convertPathToCharacterInRun(document, A({F(5), L(0), F(13), T(0, 0), F(5), L(2)}),
                                                             factory, WorkbookIteratorIteratorType::Blocks);
    // The position stays on the shape as a block and does not enter its text, unlike a table in
    // last place, which is entered at its first cell.
    EXPECT_EQ(getAddress(it), A({F(5), L(0), F(13), T(0, 0), F(5), L(1)}));
    EXPECT_EQ(it.getCharType(), RTE::CharType::Block);
    // One step back is the mark of the paragraph "a", run 1 behind its single run.
    EXPECT_EQ(it.getPrev(),
              convertPathToCharacterInRun(document, A({F(5), L(0), F(13), T(0, 0), F(5), L(0), F(17), L(1)}), factory,
                                          WorkbookIteratorIteratorType::Blocks));
}

TEST_F(CharIteratorAddressTest, ByteOffsetInTheRunOfACharacterCollection)
{
    // This overload takes the address up to the character collection and the byte offset apart.
    // Offset 5 has to give what L(5) at the end of the address would.
    RTE::CharIterator const it = convertPathToCharacterInRun(bodyAdapter, A({F(5), L(3), F(17), L(2), F(19)}), 5,
                                                             factory, WorkbookIteratorIteratorType::Blocks);
    EXPECT_EQ(getAddress(it), A({F(5), L(3), F(17), L(2), F(19), L(5)}));
    // An offset equal to the run's size is the place the address one past
    // its last byte names: the next run's start, or the paragraph mark.
    for (unsigned long const run : {0ul, 3ul})
    {
        NativeNodeAddress const chars = A({F(5), L(3), F(17), L(run), F(19)});
        // The sizes of "one" in run 0 and "four" in run 3 of block 3; they have to follow the text
        // in the fixture.
        unsigned long const size = run == 0 ? 3 : 4;
        EXPECT_EQ(convertPathToCharacterInRun(bodyAdapter, chars, size, factory, WorkbookIteratorIteratorType::Blocks),
                  convertPathToCharacterInRun(bodyAdapter, A({F(5), L(3), F(17), L(run), F(19), L(size)}), factory,
                                              WorkbookIteratorIteratorType::Blocks))
            << run;
    }
    // Without a collection there is nothing to count the offset in, so the empty address, which
    // means the begin in the other overload, is fatal here.
    EXPECT_DEATH(convertPathToCharacterInRun(bodyAdapter, A({}), 5, factory, WorkbookIteratorIteratorType::Blocks),
                 report("!addressToCharCollection.isEmpty()"));
}

TEST_F(CharIteratorAddressTest, WorkbookAddressesAsWorksheetPositions)
{
    auto const convert = [this](NativeNodeAddress const& address) {
        return convertPathToCharacterInRun(sheetsAdapter, address, factory, WorkbookIteratorIteratorType::Worksheet);
    };
    auto const firstSheet = factory.makeCharIterator<Adapter::WorksheetIteratorImpl>(
        *sheets, tableAt(sheets->getMainText().getBlocks(), 0), false);
    EXPECT_EQ(convert(A({})), firstSheet);
    // For the empty address the requested kind makes no difference: Blocks yields the first
    // sheet's worksheet position too.
    EXPECT_EQ(convertPathToCharacterInRun(sheetsAdapter, A({}), factory, WorkbookIteratorIteratorType::Blocks),
              firstSheet);
    EXPECT_EQ(convert(A({F(4), L(1), F(13), T(2, 1)})), sheetCell(2, 1));
    EXPECT_EQ(convert(A({F(4), L(1), F(9), L(1)})), sheetFrame(1));
    // Inside a cell's text the worksheet position is the cell.
    EXPECT_EQ(convert(A({F(4), L(1), F(13), T(0, 2), F(5), L(0), F(17), L(0), F(19), L(2)})), sheetCell(0, 2));
    // The workbook has two sheets, so index 2 is the end mark of its block list.
    EXPECT_EQ(convertPathToCharacterInRun(sheetsAdapter, A({F(4), L(2)}), factory,
                                          WorkbookIteratorIteratorType::Blocks),
              (factory.makeCharIterator<Adapter::WorkbookBlocksEditorIteratorImpl>(sheets->getMainText().getBlocks(),
                                                                                  true)));
    // The value 2 is outside the kinds used in these tests and ends the process, with no fallback
    // to one of them.
    EXPECT_DEATH(convertPathToCharacterInRun(sheetsAdapter, A({F(4), L(1)}), factory,
                                             static_cast<WorkbookIteratorIteratorType>(2)),
                 "Invalid execution branch");
}

TEST_F(CharIteratorAddressTest, ALivePositionOfAWorksheetWithoutACellIsThatCell)
{
    // New rows and columns of a sheet hold no cells.
    const_cast<DOM::Table&>(sheet()).eraseCell(1, 1);
    for (auto kind : {WorkbookIteratorIteratorType::Worksheet, WorkbookIteratorIteratorType::Blocks})
    {
        RTE::CharIterator const it =
            convertPathToCharacterInRun(sheetsAdapter, A({F(4), L(1), F(13), T(1, 1)}), factory, kind);
        // Only the part up to the cell is compared, so the one expectation serves both kinds of
        // position.
        EXPECT_EQ(getAddress(it, type(13), false), A({F(4), L(1), F(13), T(1, 1)}));
        // The text of a cell that is not there names nothing.
        EXPECT_THROW(convertPathToCharacterInRun(sheetsAdapter, A({F(4), L(1), F(13), T(1, 1), F(5)}), factory, kind),
                     DOMCollaboration::InvalidAddressError);
    }
}

TEST_F(CharIteratorAddressTest, AddressesOfNoLiveNodeThrow)
{
    auto const convert = [this](NativeNodeAddress const& address) {
        return convertPathToCharacterInRun(bodyAdapter, address, factory, WorkbookIteratorIteratorType::Blocks);
    };
    // One address for each way to miss: a block beyond end mark 7, byte 6 in the four bytes of
    // "zero", row 3 where only 2 is still taken as the end of two rows, an unknown header
    // identifier, and a cell where a list index is needed.
    for (NativeNodeAddress const& address :
         {A({F(5), L(8)}), A({F(5), L(0), F(17), L(0), F(19), L(6)}), A({F(5), L(4), F(13), T(3, 0)}),
          A({F(22), M(UUID::generate())}), A({F(5), T(0, 0)})})
        EXPECT_THROW(convert(address), DOMCollaboration::InvalidAddressError) << address;
    // A header without its text has no block list to stand in.
    EXPECT_DEATH(convert(A({F(22), M(headerUUID), F(24)})), "\"opt\"");
}

TEST(BlocksDocumentAddressTest, ABareBlockListHasTopLevelPositionsOnly)
{
    // Two blocks and no document around them: "ab" is block 0, the table block 1, and index 2 the
    // end.
    DOMCollaboration::BlocksAdapterWithNodeAdapter const items(
        std::make_shared<DOM::TextWithTombstones>(textOf(blocks(para(text("ab")), table(1, 1)))));
    Adapter::EditorIteratorFactory const factory;
    auto const convert = [&](NativeNodeAddress const& address) {
        return convertPathToCharacterInRun(items, address, factory, WorkbookIteratorIteratorType::Blocks);
    };
    EXPECT_EQ(getAddress(convert(A({}))), A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    NativeNodeAddress const second = A({F(5), L(0), F(17), L(0), F(19), L(1)});
    EXPECT_EQ(getAddress(convert(second)), second);
    EXPECT_TRUE(convert(A({F(5), L(2)})).isEnd());
    // A position inside the table would need a nested level, which is fatal for a bare list. In a
    // text document the same kind of address is resolved.
    EXPECT_DEATH(convert(A({F(5), L(1), F(13), T(0, 0)})), report("0 == pathInfo.tableIters.size()"));
}

TEST_F(CharIteratorAddressTest, OperationAddressesAreConvertedFirst)
{
    for (RTE::CharIterator const& it : {bodyAt(3, 2, 5), inNestedCell(1, 1, 0, 1), headerAt(1, 1, 1)})
    {
        // The address is taken to the operation form by the same adapter that is then asked to
        // find it, so both steps see one document. A body text, a nested cell and a header cover
        // the different item kinds.
        auto const operationAddress =
            DOMCollaboration::ElementPathUtils::convertNodeAddress(bodyAdapter, getAddress(it));
        EXPECT_EQ(convertPathToCharacterInRun(bodyAdapter, operationAddress, factory,
                                              WorkbookIteratorIteratorType::Blocks),
                  it);
    }
}
} // namespace
