#include "Controller/AutoFill/AutoFillTables.h"

#include "Controller/AutoFill/Ctrl_AutoFillSourceBlocksProvider.h"
#include "Controller/AutoFill/Ctrl_ReversePatternCellRangeIterator.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <boost/variant/get.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;
using namespace VornTest::AutoFill;
using Dir = AutoFillDirection;

// A sheet of empty cells with an engine that writes and reads its formulas in
// the usual A1 notation.
struct Sheet
{
    explicit Sheet(unsigned long rows = 10, unsigned long columns = 6)
        : table(rows, columns)
    {
    }

    Formulas::Context at(unsigned long row, unsigned long column) const
    {
        return Formulas::Context(engine.getContextProvider().getTableContext(table), row, column);
    }

    DOM::Formula formula(std::string const& text, unsigned long row, unsigned long column) const
    {
        Formulas::ParseResult result = engine.parse(text, Formulas::ParserParams{at(row, column)});
        EXPECT_TRUE(result.isSuccess()) << text << ": " << result.getError();
        return DOM::Formula(result.takeSyntaxTree(), false);
    }

    void setFormula(std::string const& text, unsigned long row, unsigned long column)
    {
        table.setCell(row, column, valueCell(formula(text, row, column)));
    }

    // What a buffered cell holds, its formula read as if it stood at (row, column).
    std::string describe(DOM::Cell const* cell, unsigned long row, unsigned long column) const
    {
        if (cell == nullptr)
            return "none";
        if (DOM::Formula const* f = cell->getFormula())
        {
            std::string text = engine.getStringRepresentation(*f, at(row, column));
            if (auto const& size = f->getArrayFormulaSize())
                text += " [" + std::to_string(size->width) + "x" + std::to_string(size->height) + "]";
            return text;
        }
        if (DOM::ArrayFormulaShift const* shift = cell->getArrayFormulaShift())
            return "shift " + std::to_string(shift->rowOffset) + "," + std::to_string(shift->columnOffset);
        return tokenOf(cell);
    }

    // Every destination position in walk order, with what the buffer pairs with it.
    std::vector<std::string> fill(TableRange const& source, TableRange const& destination, Dir direction) const
    {
        ReversePatternCellRangeIterator it(styles, VornTest::Documents::factory(), engine, table, direction, source,
                                           destination, {});
        std::vector<std::string> seen;
        for (; it.isValid(); it.calculateNextCell())
            seen.push_back(describe(it.getCorrespondingSourceCell(), it.getDestinationRowIndex(),
                                    it.getDestinationColIndex()));
        return seen;
    }

    AutoFillSourceBlocksProvider provider(TableRange const& source) const
    {
        return AutoFillSourceBlocksProvider(styles, VornTest::Documents::factory(), engine, table, source, {});
    }

    DOM::Styles styles;
    DOM::Table table;
    Formulas::FormulaEngine engine;
};

// Printed where it stood and read where it lands, a formula refers to the
// cell one row above its new place, down and up alike; absolute parts stay.
TEST(AutoFillSourceBlocksProvider, RelativeReferencesMoveWithTheFillAndAbsolutePartsStay)
{
    Sheet sheet;
    sheet.setFormula("=$B$1+A4", 4, 0);
    TableRange const source(4, 0, 5, 1);
    EXPECT_EQ((std::vector<std::string>{"=$B$1+A7", "=$B$1+A6", "=$B$1+A5"}),
              sheet.fill(source, TableRange(5, 0, 8, 1), Dir::Bottom));
    EXPECT_EQ((std::vector<std::string>{"=$B$1+A3", "=$B$1+A2", "=$B$1+A1"}),
              sheet.fill(source, TableRange(1, 0, 4, 1), Dir::Top));
    // Sideways the row part stays and the column part moves.
    EXPECT_EQ((std::vector<std::string>{"=$B$1+C4", "=$B$1+B4"}),
              sheet.fill(source, TableRange(4, 1, 5, 3), Dir::Right));
    // The live source keeps its own formula.
    EXPECT_EQ("=$B$1+A4", sheet.describe(sheet.table.getCell(4, 0), 4, 0));
}

// Each block's formulas are read at that block's place, also in a partial
// block that takes only some rows of the source.
TEST(AutoFillSourceBlocksProvider, FormulasOfEachBlockAreReadAtItsOwnPlace)
{
    Sheet sheet(12, 2);
    sheet.setFormula("=B1", 0, 0);
    sheet.setFormula("=B2*2", 1, 0);
    TableRange const source(0, 0, 2, 1);
    // Rows 2..6 below: blocks [6, 7) (the source's first row), [4, 6), [2, 4).
    EXPECT_EQ((std::vector<std::string>{"=B7", "=B6*2", "=B5", "=B4*2", "=B3"}),
              sheet.fill(source, TableRange(2, 0, 7, 1), Dir::Bottom));
}

// A formula that cannot be read at its new place leaves as an exception from
// preparing the block: here it would refer above the first row.
TEST(AutoFillSourceBlocksProvider, AFormulaThatCannotBeReadAtItsNewPlaceThrowsBadGet)
{
    Sheet sheet;
    sheet.setFormula("=A1", 1, 0);
    EXPECT_THROW(sheet.fill(TableRange(1, 0, 2, 1), TableRange(0, 0, 1, 1), Dir::Top), boost::bad_get);
    EXPECT_NO_THROW(sheet.fill(TableRange(1, 0, 2, 1), TableRange(2, 0, 3, 1), Dir::Bottom));
}

// A 2-by-2 array formula whose left column lies outside the source: the
// buffer keeps one part of 2 rows and 1 column printed at the anchor, and
// every destination block gets that part as an array formula of its own,
// anchored at its first cell.
TEST(AutoFillSourceBlocksProvider, AnArrayFormulaAnchoredOutsideTheSourceBecomesOnePerBlock)
{
    Sheet sheet;
    DOM::Formula anchor = sheet.formula("=A5:B6", 0, 0);
    anchor.setArrayFormulaSize(Size2D<unsigned int>(2, 2));
    sheet.table.setCell(0, 0, valueCell(anchor));
    sheet.table.setCell(0, 1, valueCell(DOM::ArrayFormulaShift{0, 1}));
    sheet.table.setCell(1, 0, valueCell(DOM::ArrayFormulaShift{1, 0}));
    sheet.table.setCell(1, 1, valueCell(DOM::ArrayFormulaShift{1, 1}));
    TableRange const source(0, 1, 2, 2);

    AutoFillSourceBlocksProvider const provider = sheet.provider(source);
    ASSERT_EQ(1u, provider.getArrayFormulaInfos().size());
    AutoFillSourceBlocksProvider::ArrayFormulaInfo const& part = provider.getArrayFormulaInfos().front();
    EXPECT_EQ(CellIndex(0, 0), part.firstIndex);
    EXPECT_EQ(2u, part.rowCount);
    EXPECT_EQ(1u, part.columnCount);
    auto const portable = sheet.engine.createDerivedEngine(OfficeUtils::LocaleContext::getEnLocaleContext(),
                                                           OfficeUtils::FormatContext::getDefault(),
                                                           Formulas::NotationMode::portable);
    Formulas::Context const anchorContext(portable->getContextProvider().getTableContext(sheet.table), 0, 0);
    EXPECT_EQ(portable->getStringRepresentation(anchor, anchorContext), part.formula);
    EXPECT_TRUE(provider.getFormulaInfos().empty());

    EXPECT_EQ((std::vector<std::string>{"shift 1,0", "=D5:E6 [1x2]", "shift 1,0", "=C5:D6 [1x2]"}),
              sheet.fill(source, TableRange(0, 2, 2, 4), Dir::Right));
}

// An array formula wholly inside the source is cut where a partial block
// ends: the block holds the rows that fall into it.
TEST(AutoFillSourceBlocksProvider, APartialBlockHoldsThePartOfTheArrayFormulaThatFallsIntoIt)
{
    Sheet sheet(12, 2);
    DOM::Formula anchor = sheet.formula("=B1:B3", 0, 0);
    anchor.setArrayFormulaSize(Size2D<unsigned int>(1, 3));
    sheet.table.setCell(0, 0, valueCell(anchor));
    sheet.table.setCell(1, 0, valueCell(DOM::ArrayFormulaShift{1, 0}));
    sheet.table.setCell(2, 0, valueCell(DOM::ArrayFormulaShift{2, 0}));
    // Rows 3..7: a whole block [3, 6), then the partial [6, 8) with the first two rows.
    EXPECT_EQ((std::vector<std::string>{"shift 1,0", "=B7:B9 [1x2]", "shift 2,0", "shift 1,0", "=B4:B6 [1x3]"}),
              sheet.fill(TableRange(0, 0, 3, 1), TableRange(3, 0, 8, 1), Dir::Bottom));
}

// The copy holds what each source position shows: a merge root with its
// merge, nothing under the merge, the resolved style of an empty position,
// and no note.
TEST(AutoFillSourceBlocksProvider, TheBufferHoldsResolvedStylesAndMergesWithoutNotes)
{
    Sheet sheet(4, 3);
    auto root = numberCell(7);
    root->setMergeProps(DOM::CellMergeProps(0, 1));
    sheet.table.setCell(0, 0, std::move(root));
    sheet.table.setCell(0, 1, numberCell(8));
    DOM::CellStyle noted = DOM::derefSharedStyle(formatStyle("0.0"));
    noted.setNoteUUID(DOM::NoteUUID(UUID::generate()));
    auto withNote = numberCell(9, VornTest::Documents::factory().create(noted));
    sheet.table.setCell(1, 0, std::move(withNote));
    DOM::RowStyle row;
    row.setCellStyle(formatStyle("0.00"));
    sheet.table.setSharedStyle(RowIndex(1), VornTest::Documents::factory().create(row));

    AutoFillSourceBlocksProvider provider = sheet.provider(TableRange(0, 0, 2, 3));
    DOM::Table const& buffer = provider.getBufferedTable();
    ASSERT_NE(nullptr, buffer.getCell(0, 0));
    EXPECT_EQ(DOM::CellMergeProps(0, 1), buffer.getCell(0, 0)->getMergeProps());
    EXPECT_EQ("7", tokenOf(buffer.getCell(0, 0)));
    EXPECT_EQ(nullptr, buffer.getCell(0, 1));

    DOM::Cell const* detached = buffer.getCell(1, 0);
    ASSERT_NE(nullptr, detached);
    EXPECT_EQ(DOM::NoteUUID(UUID()), detached->getStyle().getNoteUUID());
    ASSERT_TRUE(detached->getStyle().getCellProps());
    EXPECT_EQ(std::string("0.0"), *detached->getStyle().getCellProps()->getNumberFormat());
    EXPECT_NE(UUID(), sheet.table.getCell(1, 0)->getStyle().getNoteUUID().get());

    // An empty position takes its row's style.
    DOM::Cell const* empty = buffer.getCell(1, 2);
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->isContentEmpty(CollaborationUtils::WithTombstones::Yes));
    ASSERT_TRUE(empty->getStyle().getCellProps());
    EXPECT_EQ(std::string("0.00"), *empty->getStyle().getCellProps()->getNumberFormat());

    // The cursor walks a prepared part backwards, the covered position as null.
    provider.updateSourceBlocksForNewRange(CellIndex(2, 0), TableRange(0, 0, 1, 3));
    std::vector<std::string> walked;
    for (; provider.isValid(); provider.moveToPreviousCell())
    {
        walked.push_back(sheet.describe(provider.getCell(), 0, 0));
        if (walked.size() == 3)
            break;
    }
    EXPECT_EQ((std::vector<std::string>{"", "none", "7"}), walked);
}

TEST(AutoFillSourceBlocksProviderDeathTest, BrokenPreconditionsAreFatal)
{
    Sheet sheet;
    sheet.table.setCell(3, 3, numberCell(1));
    AutoFillSourceBlocksProvider provider = sheet.provider(TableRange(3, 3, 4, 4));
    EXPECT_DEATH(provider.getCell(), "isValid\\(\\)");
    // A block target that is neither beside nor above or below the source.
    EXPECT_DEATH(provider.updateSourceBlocksForNewRange(CellIndex(5, 4), TableRange(3, 3, 4, 4)),
                 "Wrong Source Range or Target Index!");

    // An array formula part whose anchor holds no formula.
    Sheet broken;
    broken.table.eraseCell(0, 0);
    broken.table.setCell(0, 1, valueCell(DOM::ArrayFormulaShift{0, 1}));
    EXPECT_DEATH(broken.provider(TableRange(0, 1, 1, 2)), "sourceFormulaCell");
    broken.table.setCell(0, 0, numberCell(1));
    EXPECT_DEATH(broken.provider(TableRange(0, 1, 1, 2)), "sourceFormulaData");
}
} // namespace
