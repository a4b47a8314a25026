// Sorting the rows of a table range through the translator on a local
// server, in a worksheet and in a table of a text: the order of several keys,
// what stays (hidden rows, cells outside the range, ranges in order), cells
// merged over columns travelling with their row, the styles the moved cells
// are written with, the broken preconditions, and exact undo and redo.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Adapter/Public/Adp_HiddenRows.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_SortCondition.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::SortCondition;
using Rows = std::vector<std::string>;

enum class Host
{
    Workbook,
    Text
};

std::string textOf(DOM::Cell const* cell)
{
    std::string result;
    if (cell == nullptr)
        return result;
    for (auto const& block : cell->getRawBlocks())
        if (auto const* paragraph = cast<DOM::Paragraph>(block.get()))
            for (auto const& run : paragraph->getRuns())
                if (auto const* text = cast<DOM::TextRun>(run.get()))
                    result += text->getText();
    return result;
}

std::string textOf(DOM::CellInfo const& info) { return textOf(info.getCell()); }

SortCondition ascending(std::size_t column)
{
    return {column, [](DOM::CellInfo const& a, DOM::CellInfo const& b) { return textOf(a) < textOf(b); }};
}
SortCondition descending(std::size_t column)
{
    return {column, [](DOM::CellInfo const& a, DOM::CellInfo const& b) { return textOf(a) > textOf(b); }};
}

std::unique_ptr<DOM::Cell> textCell(std::string const& value)
{
    return VornTest::Documents::cellOf(TestDocuments::blocks(TestDocuments::para(TestDocuments::text(value))));
}

// A table whose rows are given as cells separated by '|'; an empty text
// leaves the position without a cell.
std::unique_ptr<DOM::Table> tableOf(Rows const& rows, unsigned long columns)
{
    auto table = std::make_unique<DOM::Table>(rows.size(), columns, UUID::generate());
    for (unsigned long row = 0; row < rows.size(); ++row)
    {
        std::string rest = rows[row];
        for (unsigned long column = 0; column < columns; ++column)
        {
            auto const bar = rest.find('|');
            std::string const value = rest.substr(0, bar);
            rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
            if (!value.empty())
                table->setCell(row, column, textCell(value));
        }
    }
    return table;
}

// A cell style told apart by its font size.
DOM::SharedStylePtr<DOM::CellStyle> styleOf(float size)
{
    auto props = std::make_shared<DOM::RunProps>();
    props->setFontSize(size);
    DOM::CellStyle style;
    style.setRunProps(std::move(props));
    return VornTest::Documents::factory().create(std::move(style));
}

// "-" for no style of its own, "0" for the empty one, else the font size.
std::string labelOf(DOM::SharedStylePtr<DOM::CellStyle> const& style)
{
    if (!style)
        return "-";
    auto const& props = style->get().getRunProps();
    if (!props || !props->getFontSize())
        return "0";
    return std::to_string(static_cast<int>(*props->getFontSize()));
}

template <typename Style>
DOM::SharedStylePtr<Style> lineStyleWith(DOM::SharedStylePtr<DOM::CellStyle> cellStyle)
{
    Style style;
    style.setCellStyle(std::move(cellStyle));
    return VornTest::Documents::factory().create(std::move(style));
}

void hideRow(DOM::Table& table, unsigned long row)
{
    auto props = std::make_shared<DOM::RowProps>();
    props->setHidden(true);
    DOM::RowStyle style;
    style.setProps(std::move(props));
    table.setSharedStyle(RowIndex(row), VornTest::Documents::factory().create(std::move(style)));
}

// The table in a workbook (its only sheet) or in the body of a text between
// two paragraphs, with a translator over it.
class SortRoad
{
public:
    SortRoad(Host host, std::unique_ptr<DOM::Table> table)
        : _host(host)
    {
        if (host == Host::Workbook)
        {
            std::vector<std::unique_ptr<DOM::Table>> sheets;
            sheets.push_back(std::move(table));
            _book = std::make_unique<VornTest::TranslatorOnWorkbook>(std::move(sheets));
        }
        else
            _text = std::make_unique<VornTest::TranslatorOnDocument>(TestDocuments::textDocument(TestDocuments::blocks(
                TestDocuments::para(TestDocuments::text("before")), std::move(table),
                TestDocuments::para(TestDocuments::text("after")))));
    }

    Native cells() const { return _host == Host::Workbook ? A({F(4), L(0), F(13)}) : A({F(5), L(1), F(13)}); }
    Controller::ActionTranslator& translator() { return _book ? *_book->translator : *_text->translator; }
    DOM::Document const& document() const { return _book ? *_book->workbook.document : *_text->document; }
    DOM::Document const& original() const { return _book ? _book->original : _text->original; }
    DOM::Table const& table() const { return TestDocuments::tableAt(document().getMainText().getBlocks(), index()); }

    void sort(TableRange const& range, std::vector<SortCondition> const& conditions)
    {
        translator().sortTableRange(cells(), range, conditions);
    }

    // The rows of the table as their cells' texts, separated by '|'.
    Rows rows() const
    {
        Rows result;
        for (unsigned long row = 0; row < table().getLiveRowsCount().get(); ++row)
        {
            std::string line;
            for (unsigned long column = 0; column < table().getLiveColsCount().get(); ++column)
                line += (column == 0 ? "" : "|") + textOf(table().getCell(row, column));
            result.push_back(line);
        }
        return result;
    }
    std::string styleAt(unsigned long row, unsigned long column) const
    {
        DOM::Cell const* cell = table().getCell(row, column);
        return cell != nullptr ? labelOf(cell->getSharedStyle()) : "-";
    }
    DOM::CellMergeProps mergeAt(unsigned long row, unsigned long column) const
    {
        DOM::Cell const* cell = table().getCell(row, column);
        return cell != nullptr ? cell->getMergeProps() : DOM::CellMergeProps();
    }

    void expectNothingExecuted()
    {
        EXPECT_FALSE(translator().canUndo());
        EXPECT_TRUE(document() == original());
    }
    void expectExactUndoAndRedo()
    {
        ASSERT_TRUE(translator().canUndo());
        if (_book)
            _book->expectExactUndoAndRedo();
        else
            _text->expectExactUndoAndRedo();
    }

private:
    std::size_t index() const { return _host == Host::Workbook ? 0 : 1; }

    Host _host;
    std::unique_ptr<VornTest::TranslatorOnWorkbook> _book;
    std::unique_ptr<VornTest::TranslatorOnDocument> _text;
};

class TableSort : public ::testing::TestWithParam<Host>
{
};

TEST_P(TableSort, SeveralKeysOrderTheRowsOfTheRangeOnly)
{
    // Row 0 and column 3 lie outside the range.
    SortRoad road(GetParam(), tableOf({"key|sub|x|out0", "b|1|p|out1", "a|2|q|out2", "b|3|r|out3", "a|1|s|out4"}, 4));
    road.sort(TableRange(1, 0, 5, 3), {ascending(0), descending(1)});
    EXPECT_EQ(road.rows(), (Rows{"key|sub|x|out0", "a|2|q|out1", "a|1|s|out2", "b|3|r|out3", "b|1|p|out4"}));
    road.expectExactUndoAndRedo();
}

TEST_P(TableSort, KeysReadTheirAbsoluteColumnInARangeThatStartsRight)
{
    SortRoad road(GetParam(), tableOf({"z|c|1", "y|a|2", "x|b|3"}, 3));
    road.sort(TableRange(0, 1, 3, 3), {descending(2)});
    EXPECT_EQ(road.rows(), (Rows{"z|b|3", "y|a|2", "x|c|1"}));
    road.expectExactUndoAndRedo();
}

TEST_P(TableSort, NothingRunsWithoutConditionsForARangeInOrderOrWithoutVisibleRows)
{
    struct Case
    {
        char const* name;
        TableRange range;
        std::vector<SortCondition> conditions;
    };
    std::vector<Case> const cases{
        {"no conditions", TableRange(0, 0, 3, 2), {}},
        {"in order", TableRange(0, 0, 3, 2), {ascending(0)}},
        {"in order by the second key", TableRange(0, 0, 3, 2), {descending(1), ascending(0)}},
        {"only hidden rows", TableRange(3, 0, 5, 2), {descending(0)}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto table = tableOf({"a|3", "b|2", "c|1", "e|x", "f|y"}, 2);
        hideRow(*table, 3);
        hideRow(*table, 4);
        SortRoad road(GetParam(), std::move(table));
        road.sort(c.range, c.conditions);
        road.expectNothingExecuted();
    }
}

TEST_P(TableSort, HiddenRowsKeepTheirPlaceAndContent)
{
    auto table = tableOf({"d|1", "c|2", "x|hidden", "b|3", "a|4"}, 2);
    hideRow(*table, 2);
    SortRoad road(GetParam(), std::move(table));
    road.sort(TableRange(0, 0, 5, 2), {ascending(0)});
    EXPECT_EQ(road.rows(), (Rows{"a|4", "b|3", "x|hidden", "c|2", "d|1"}));
    road.expectExactUndoAndRedo();
}

TEST_P(TableSort, ACellMergedOverColumnsMovesWithItsRowAndAMergedDestinationIsUnmerged)
{
    // Row 0: "b", then "m" merged over columns 1 and 2 (the covered cell
    // stays in the table, empty); row 1 is plain.
    auto table = tableOf({"b|m|", "a|p|q"}, 4);
    table->getCell(0, 1)->setMergeProps(DOM::CellMergeProps(0, 1));
    table->getCell(0, 1)->setSharedStyle(styleOf(12));
    table->setCell(0, 2, std::make_unique<DOM::Cell>());
    SortRoad road(GetParam(), std::move(table));

    road.sort(TableRange(0, 0, 2, 3), {ascending(0)});
    EXPECT_EQ(road.rows(), (Rows{"a|p|q|", "b|m||"}));
    EXPECT_EQ(road.mergeAt(1, 1), DOM::CellMergeProps(0, 1));
    EXPECT_EQ(road.styleAt(1, 1), "12");
    EXPECT_EQ(road.mergeAt(0, 1), DOM::CellMergeProps());
    EXPECT_EQ(road.styleAt(0, 1), "-");
    EXPECT_EQ(road.mergeAt(1, 2), DOM::CellMergeProps());
    road.expectExactUndoAndRedo();
}

TEST_P(TableSort, AMergeEndsWhereTheNextCellOutsideItIsWritten)
{
    // The merged cell sits in the middle of the row; the cell after it is
    // written after the merge is.
    auto table = tableOf({"b|m||z", "a|p|q|r"}, 4);
    table->getCell(0, 1)->setMergeProps(DOM::CellMergeProps(0, 1));
    SortRoad road(GetParam(), std::move(table));

    road.sort(TableRange(0, 0, 2, 4), {ascending(0)});
    EXPECT_EQ(road.rows(), (Rows{"a|p|q|r", "b|m||z"}));
    EXPECT_EQ(road.mergeAt(1, 1), DOM::CellMergeProps(0, 1));
    EXPECT_EQ(road.mergeAt(0, 1), DOM::CellMergeProps());
    road.expectExactUndoAndRedo();
}

TEST_P(TableSort, AnEmptyComparisonThrowsBeforeAnythingRuns)
{
    // The two "b" rows tie under the first key, so a second one is asked.
    SortRoad road(GetParam(), tableOf({"b|1", "b|2", "a|3"}, 2));
    SortCondition const empty{1, nullptr};
    EXPECT_THROW(road.sort(TableRange(0, 0, 3, 2), {empty, ascending(0)}), std::bad_function_call);
    road.expectNothingExecuted();
    EXPECT_THROW(road.sort(TableRange(0, 0, 3, 2), {ascending(0), empty}), std::bad_function_call);
    road.expectNothingExecuted();
}

// Rows 0 and 2 trade places (row 1 stays): row 0 gives its cells style 10,
// row 2 style 30, and column 2 style 50.
//   row 0: "a" (none of its own), "x" (own 20), no cell
//   row 2: "c" (own 10, row 0's default), no cell, "z" (none of its own)
TEST_P(TableSort, MovedCellsShowTheStyleTheyShowedBefore)
{
    auto table = tableOf({"a|x|", "b||", "c||z"}, 3);
    table->getCell(0, 1)->setSharedStyle(styleOf(20));
    table->getCell(2, 0)->setSharedStyle(styleOf(10));
    table->setSharedStyle(RowIndex(0), lineStyleWith<DOM::RowStyle>(styleOf(10)));
    table->setSharedStyle(RowIndex(2), lineStyleWith<DOM::RowStyle>(styleOf(30)));
    table->setSharedStyle(ColumnIndex(2), lineStyleWith<DOM::ColumnStyle>(styleOf(50)));
    SortRoad road(GetParam(), std::move(table));

    road.sort(TableRange(0, 0, 3, 3), {descending(0)});
    EXPECT_EQ(road.rows(), (Rows{"c||z", "b||", "a|x|"}));
    struct Expected
    {
        unsigned long row;
        unsigned long column;
        char const* style;
        char const* why;
    };
    for (Expected const& e : std::vector<Expected>{
             {0, 0, "-", "own style equal to the destination row's default: inherited"},
             {0, 1, "30", "emptied; the source row's default"},
             {0, 2, "30", "no own style: the source row's default"},
             {2, 0, "10", "no own style: the source row's default"},
             {2, 1, "20", "own style"},
             {2, 2, "10", "emptied; the source row's default"},
         })
    {
        SCOPED_TRACE(e.why);
        EXPECT_EQ(road.styleAt(e.row, e.column), e.style) << e.row << ", " << e.column;
    }
    road.expectExactUndoAndRedo();
}

// A source row without a default moving into a row with one: its cells get
// their column's default, else the document's (the empty style). Into a row
// without a default they need none.
TEST_P(TableSort, CellsOfARowWithoutDefaultTakeTheColumnsOrTheDocumentsStyle)
{
    auto table = tableOf({"b|q", "a|p"}, 2);
    table->setSharedStyle(RowIndex(1), lineStyleWith<DOM::RowStyle>(styleOf(10)));
    table->setSharedStyle(ColumnIndex(1), lineStyleWith<DOM::ColumnStyle>(styleOf(50)));
    SortRoad road(GetParam(), std::move(table));

    road.sort(TableRange(0, 0, 2, 2), {ascending(0)});
    EXPECT_EQ(road.rows(), (Rows{"a|p", "b|q"}));
    EXPECT_EQ(road.styleAt(0, 0), "10");
    EXPECT_EQ(road.styleAt(0, 1), "10");
    EXPECT_EQ(road.styleAt(1, 0), "0");
    EXPECT_EQ(road.styleAt(1, 1), "50");
    road.expectExactUndoAndRedo();

    SortRoad plain(GetParam(), tableOf({"b|q", "a|p"}, 2));
    plain.sort(TableRange(0, 0, 2, 2), {ascending(0)});
    EXPECT_EQ(plain.styleAt(0, 0), "-");
    EXPECT_EQ(plain.styleAt(1, 1), "-");
}

INSTANTIATE_TEST_SUITE_P(InWorkbookAndText, TableSort, ::testing::Values(Host::Workbook, Host::Text),
                         [](::testing::TestParamInfo<Host> const& info) {
                             return info.param == Host::Workbook ? "Workbook" : "Text";
                         });

TEST_P(TableSort, ARangeThatMeetsRowsMergedTogetherIsLeftAsItIs)
{
    // The merge's root inside the range, and a root above the range whose
    // merge reaches into it.
    for (TableRange const range : {TableRange(0, 0, 3, 2), TableRange(1, 0, 3, 2)})
    {
        auto table = tableOf({"b|1", "a|2", "c|3"}, 2);
        table->getCell(0, 1)->setMergeProps(DOM::CellMergeProps(1, 0));
        SortRoad road(GetParam(), std::move(table));
        road.sort(range, {ascending(0)});
        road.expectNothingExecuted();
    }
}

TEST(TableSortDeathTest, BrokenPreconditionsStopTheProcess)
{
    auto table = tableOf({"b|1", "a|2", "c|3"}, 2);
    SortRoad road(Host::Workbook, std::move(table));
    EXPECT_DEATH(road.translator().sortTableRange(A({F(4), L(0)}), TableRange(0, 0, 3, 2), {ascending(0)}),
                 escapeRegex("condition \"!isPtrNull(dest)\""));
    EXPECT_DEATH(road.sort(TableRange(0, 1, 3, 2), {ascending(0)}),
                 escapeRegex("message \"The sort column lies inside the range\""));
}

TEST(HiddenRows, OneFlagPerLiveRowSetByTheHiddenFlagOfItsProps)
{
    DOM::Table table(5, 1, UUID::generate());
    hideRow(table, 1);
    hideRow(table, 4);
    auto shown = std::make_shared<DOM::RowProps>();
    shown->setHidden(false);
    DOM::RowStyle style;
    style.setProps(std::move(shown));
    table.setSharedStyle(RowIndex(2), VornTest::Documents::factory().create(std::move(style)));
    table.setSharedStyle(RowIndex(3), lineStyleWith<DOM::RowStyle>(styleOf(10)));
    EXPECT_EQ(Adapter::getHiddenRows(table), (std::vector<bool>{false, true, false, false, true}));
}
} // namespace
