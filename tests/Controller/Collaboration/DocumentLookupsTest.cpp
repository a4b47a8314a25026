/*
 * Checks the lookups that lead from a node address or a character position to the table,
 * paragraph, formula block or node adapter it lies in. The fixture builds one small document with
 * a table nested in a table, and the tests compare results by pointer with objects reached by
 * walking that document directly. In an address a fixed type item comes before the place inside
 * that collection, so F(5), L(1) selects block 1 and F(13), T(0, 0) then enters its first cell.
 * The adapter lookups take an iterator instead, which the fixture makes from the same kind of
 * address.
 */
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace Vorn::TestDocuments;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using Item = NativeNodeAddress::Item;

Item F(unsigned type)
{
    return DOM::NativeFixedNodeAddress(static_cast<NativeDOMNodeType>(type));
}
Item L(std::uint64_t index)
{
    return NodeAddressing::AddressInList(index);
}
Item T(std::uint64_t row, std::uint64_t column)
{
    return NodeAddressing::AddressInTable(row, column);
}
NativeNodeAddress A(std::initializer_list<Item> items)
{
    return NativeNodeAddress(NativeNodeAddress::Items(items));
}

// Block 1 is table t; its cell (0, 0) holds a paragraph and table u, whose
// cell (1, 1) holds a paragraph; cell (1, 0) of t holds a formula.
class DocumentLookupsTest : public ::testing::Test
{
protected:
    DocumentLookupsTest()
        : document(textDocument(blocks(
              para(text("a")),
              table(2, 2,
                    cell(0, 0, blocks(para(text("x")), table(2, 2, cell(1, 1, blocks(para(text("in"))))))),
                    cell(1, 0, blocks(formula("=B2")))))))
        , adapter(document)
    {
    }

    DOM::Table& outer() const { return tableAt(document->getMainText().getBlocks(), 1); }
    // The table follows the paragraph "x" in cell (0, 0), hence index 1.
    DOM::Table& inner() const { return tableAt(outer().getCell(0, 0)->getRawBlocks(), 1); }
    // Uses the fixture's own adapter, so the iterator points into the same document that the
    // expectations walk.
    RTE::CharIterator at(NativeNodeAddress const& address) const
    {
        return ElementPathUtils::convertPathToCharacterInRun(adapter, address, factory,
                                                             ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    // Must stay declared before the adapter: members are built in declaration order, and the
    // adapter is constructed from the document.
    std::shared_ptr<DOM::Document> document;
    DOMCollaboration::TextDocumentAdapter adapter;
    Adapter::EditorIteratorFactory factory;
};

// Levels count from the outermost table: the nested address passes two tables, so 0 gives the
// outer one, 1 the inner one and 2 nothing.
TEST_F(DocumentLookupsTest, TheTableAtANestingLevelOfAnAddress)
{
    NativeNodeAddress const nested = A({F(5), L(1), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1)});
    // Calling through a const reference selects the read-only overload, whose pointer-to-const
    // result the static_assert below pins down.
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& readOnly = adapter;
    EXPECT_EQ(getTable(adapter, nested, 1), &inner());
    EXPECT_EQ(getTable(adapter, nested, 0), &outer());
    EXPECT_EQ(getTable(adapter, nested, 2), nullptr);
    EXPECT_EQ(getTable(readOnly, nested, 1), &inner());
    EXPECT_EQ(getTable(adapter, A({}), 0), nullptr);
    EXPECT_EQ(getTable(adapter, A({F(5), L(0)}), 0), nullptr);
    // The main text has only blocks 0 and 1. An address that claims to enter a table at block 2
    // ends the process, whereas one that enters no table just yields null.
    EXPECT_DEATH(getTable(adapter, A({F(5), L(2), F(13)}), 0),
                 "There is no element corresponding to the passed address");
    static_assert(std::is_same<decltype(getTable(readOnly, nested, 0)), DOM::Table const*>::value, "");
}

TEST_F(DocumentLookupsTest, TheObjectAnAddressLiesIn)
{
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& readOnly = adapter;
    auto const& innerParagraph = *inner().getCell(1, 1)->getRawBlocks()[0];
    // Runs on past the paragraph to character 1 of its run 0, so the lookup has to climb back to
    // the enclosing paragraph.
    NativeNodeAddress const inInner = A({F(5), L(1), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17),
                                         L(0), F(19), L(1)});
    EXPECT_EQ(getParagraph(adapter, inInner), &innerParagraph);
    EXPECT_EQ(getParagraph(readOnly, inInner), &innerParagraph);
    EXPECT_EQ(getParagraph(adapter, A({F(5), L(0)})), document->getMainText().getBlocks()[0].get());

    // Block 1 is a table, so the paragraph lookup gives null while the table lookup finds it from
    // the same address.
    EXPECT_EQ(getParagraph(adapter, A({F(5), L(1)})), nullptr);
    EXPECT_EQ(getTable(adapter, A({F(5), L(1)})), &outer());
    // Ends at the block index of the inner table without entering a cell, and still yields that
    // table, not the outer one around it.
    EXPECT_EQ(getTable(readOnly, A({F(5), L(1), F(13), T(0, 0), F(5), L(1)})), &inner());
    EXPECT_EQ(getFieldBlock(adapter, A({F(5), L(1), F(13), T(1, 0), F(5), L(0)})),
              outer().getCell(1, 0)->getRawBlocks()[0].get());
    EXPECT_EQ(getFieldBlock(readOnly, A({F(5), L(0)})), nullptr);
    // Past the blocks, or without any block collection: nothing.
    EXPECT_EQ(getParagraph(adapter, A({F(5), L(2)})), nullptr);
    EXPECT_EQ(getParagraph(adapter, A({F(5), L(7)})), nullptr);
    EXPECT_EQ(getTable(readOnly, A({})), nullptr);
}

TEST_F(DocumentLookupsTest, NodeAdaptersAtAPosition)
{
    RTE::CharIterator const inInnerCell =
        at(A({F(5), L(1), F(13), T(0, 0), F(5), L(1), F(13), T(1, 1), F(5), L(0), F(17), L(0), F(19), L(1)}));

    auto const cellBlocks = getLastBlockCollectionAdapter(adapter, inInnerCell);
    // Compares the text behind the adapter by address, which shows that it is the document's own
    // object and not an equal one.
    EXPECT_EQ(&cellBlocks->getTextWithTombstones(), &inner().getCell(1, 1)->getTextWithTombstones());
    EXPECT_EQ(&getLastCellCollectionAdapter(adapter, inInnerCell)->getTable(), &inner());
    auto const cell = getLastCellAdapter(adapter, inInnerCell);
    EXPECT_EQ(&cell->getCell(), inner().getCell(1, 1));
    EXPECT_EQ(cell->getRow(), 1u);
    // The number counts block collections from the outside: 0 is the main text, 1 the outer cell
    // (0, 0).
    EXPECT_EQ(&getBlockCollectionAdapter(adapter, inInnerCell, 0)->getTextWithTombstones(), &document->getMainText());
    EXPECT_EQ(&getBlockCollectionAdapter(adapter, inInnerCell, 1)->getTextWithTombstones(),
              &outer().getCell(0, 0)->getTextWithTombstones());

    RTE::CharIterator const inBody = at(A({F(5), L(0), F(17), L(0), F(19), L(0)}));
    EXPECT_EQ(&getLastBlockCollectionAdapter(adapter, inBody)->getTextWithTombstones(), &document->getMainText());
    // Outside a table these lookups end the process and do not return null. The expected text is a
    // regular expression, so the parentheses of the condition are escaped.
    EXPECT_DEATH(getLastCellAdapter(adapter, inBody), "condition \"\\(bool\\)resultingAdapter\"");
    EXPECT_DEATH(getLastCellCollectionAdapter(adapter, inBody), "condition \"\\(bool\\)resultingAdapter\"");
    EXPECT_DEATH(getBlockCollectionAdapter(adapter, inBody, 1), "condition \"\\(bool\\)resultingAdapter\"");
}
} // namespace
