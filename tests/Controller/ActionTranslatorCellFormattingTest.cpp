// Cell formatting on the main road: local formatting cleared from the cells
// of text tables, cell props laid over what a cell inherits, and number
// formats set or detected in worksheet cells, through the translator on a
// local server; styles and content read back, undo and redo exact.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using namespace Vorn::TestDocuments;

std::shared_ptr<DOM::RunProps const> bold()
{
    DOM::RunProps props;
    props.setBold(true);
    return std::make_shared<DOM::RunProps const>(props);
}

// Bold run props are the part a clear has to remove; wrap text in the cell props is the part that
// has to survive it.
DOM::SharedStylePtr<DOM::CellStyle> boldCellStyle()
{
    DOM::CellStyle style;
    style.setRunProps(bold());
    DOM::CellProps props;
    props.setWrapText(true);
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    return VornTest::Documents::factory().create(style);
}

// Body: [0] a 2 x 1 table, [1] "mid", [2] a 1 x 1 table, [3] "after"; every
// cell holds text and a bold style, but (1, 0) of the first table has no
// style of its own and takes its table's bold default.
std::unique_ptr<DOM::Document> twoTables()
{
    auto first = table(2, 1, cell(0, 0, blocks(para(text("a")))), cell(1, 0, blocks(para(text("b")))));
    first->getCell(0, 0)->setSharedStyle(boldCellStyle());
    // Set on the table, not on a cell, so clearing (1, 0) cannot work by dropping a style of its
    // own; the cell must get a style that hides this default.
    first->setSharedDefaultCellStyle(boldCellStyle());
    auto second = table(1, 1, cell(0, 0, blocks(para(text("c")))));
    second->getCell(0, 0)->setSharedStyle(boldCellStyle());
    auto middle = para(text("mid"));
    middle->getRuns().front()->setSharedStyle(VornTest::Documents::runStyle(true));
    return textDocument(blocks(std::move(first), std::move(middle), std::move(second), para(text("after"))));
}

class ClearCellFormatting : public ::testing::Test, public VornTest::TranslatorOnDocument
{
public:
    ClearCellFormatting()
        : TranslatorOnDocument(twoTables())
    {
    }
    // The table argument is an index among the body's blocks, so the two tables are 0 and 2.
    // Column 0 is fixed because both tables have just one column. The byte counts within the first
    // run: inCell(2, 0, 1) stands right after the single letter of "c".
    RTE::CharIterator inCell(unsigned long table, unsigned long row, unsigned long byte = 0) const
    {
        return at(A({F(5), L(table), F(13), T(row, 0), F(5), L(0), F(17), L(0), F(19), L(byte)}));
    }
    DOM::Table const& tableAt(std::size_t index) const
    {
        return castRef<DOM::Table>(*document->getMainText().getBlocks().at(index));
    }
};

TEST_F(ClearCellFormatting, EveryCellOfBothTablesAndNoParagraphBetweenLosesItsLocalFormatting)
{
    // Starts before "a" and ends after "c", so the paragraph "mid" lies inside the range, and its
    // bold run would be hit by a clear that went by characters instead of cells.
    RTE::CharRange const range(inCell(0, 0), inCell(2, 0, 1));
    ASSERT_TRUE(execute([&](Controller::OperationGeneratorsSink& sink)
                        { translator->addClearLocalFormattingForCellsOpGenerators({range}, sink); }));
    for (auto const& [table, row] : {std::pair<std::size_t, unsigned long>{0, 0}, {0, 1}, {2, 0}})
    {
        DOM::Cell const& cleared = *tableAt(table).getCell(row, 0);
        // For {0, 1} this is the telling check: the cell had no style before, and without one it
        // would go on showing the table's bold default.
        ASSERT_TRUE(cleared.getSharedStyle()) << table << ", " << row;
        EXPECT_FALSE(cleared.getStyle().getRunProps()) << table << ", " << row;
        // The rest of the style stays, inherited values made the cell's own.
        ASSERT_TRUE(cleared.getStyle().getCellProps());
        EXPECT_EQ(cleared.getStyle().getCellProps()->isWrapText(), BoolOpt(true));
    }
    auto const& middle = castRef<DOM::Paragraph>(*document->getMainText().getBlocks().at(1));
    EXPECT_TRUE(middle.getRuns().front()->getStyle().getRunProps()->isBold());
    expectExactUndoAndRedo();

    // A second clear finds nothing left to clear.
    EXPECT_FALSE(execute([&](Controller::OperationGeneratorsSink& sink)
                         { translator->addClearLocalFormattingForCellsOpGenerators({range}, sink); }));
}

class CellFormats : public ::testing::Test
{
protected:
    CellFormats()
        : road(sheets())
    {
    }

    // Runs inside the initialiser of road, so it must not touch any member; being static makes
    // sure of that.
    static std::vector<std::unique_ptr<DOM::Table>> sheets()
    {
        std::vector<std::unique_ptr<DOM::Table>> result;
        auto sheet = std::make_unique<DOM::Table>(3, 3, UUID::generate());
        sheet->setCell(0, 0, VornTest::Documents::cellOf(blocks(para(text("12.5")))));
        sheet->setCell(0, 1, VornTest::Documents::cellOf(blocks(para(text("abc")))));
        sheet->setCell(0, 2, VornTest::Documents::cellOf(blocks(para(text("-3")))));
        // A pivot table over rows 1-2, columns 1-2 whose result cell holds "7".
        DOM::PivotTable pivot(UUID::generate(), TableRange(0, 0, 1, 1));
        // The pivot sits in cell (1, 1), so two rows by two columns reach (2, 2).
        pivot.setSize(Size2D<unsigned int>(2, 2));
        sheet->getCell(1, 1)->setPivotTable(pivot);
        // Detection would turn this "7" into a number if the pivot did not cover the cell, which
        // is what gives the tests that expect no change their weight.
        sheet->setCell(2, 2, VornTest::Documents::cellOf(blocks(para(text("7")))));
        result.push_back(std::move(sheet));
        return result;
    }

    DOM::Table& sheet() { return road.sheet(0); }
    RTE::CharRange cell(unsigned long row, unsigned long column) const
    {
        return RTE::CharRange(Controller::ElementPathUtils::convertPathToCharacterInRun(
            *road.workbook.adapter, A({F(4), L(0), F(13), T(row, column)}), road.environment.iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks));
    }
    // An empty result covers three cases alike: no cell, no style on it, and a style without a
    // cell format.
    std::string formatOf(unsigned long row, unsigned long column)
    {
        DOM::Cell const* current = sheet().getCell(row, column);
        if (current == nullptr || !current->getSharedStyle() || !current->getStyle().getCellFormat())
            return "";
        return current->getStyle().getCellFormat()->getCode();
    }
    // Null means the cell does not hold a number, whether it has text or anything else. The cell
    // itself must exist, as the lookup is dereferenced.
    DOM::BlockValue<FloatNumber> const* numberIn(unsigned long row, unsigned long column)
    {
        return sheet().getCell(row, column)->getNumberValue();
    }

    VornTest::TranslatorOnWorkbook road;
};

TEST_F(CellFormats, WithoutAFormatANumberTypedAsTextBecomesANumberInItsDetectedFormat)
{
    // boost::none asks for detection. The decimals of the text decide the format: "12.5" has one
    // and gets "0.0", "-3" has none and gets "0".
    road.translator->updateCellFormat({cell(0, 0), cell(0, 2)}, boost::none);
    ASSERT_NE(numberIn(0, 0), nullptr);
    EXPECT_EQ(numberIn(0, 0)->value, FloatNumber(12.5));
    EXPECT_EQ(formatOf(0, 0), "0.0");
    ASSERT_NE(numberIn(0, 2), nullptr);
    EXPECT_EQ(numberIn(0, 2)->value, FloatNumber(-3));
    EXPECT_EQ(formatOf(0, 2), "0");
    road.expectExactUndoAndRedo();
}

TEST_F(CellFormats, TextThatIsNoNumberAndPivotCellsAreLeftAlone)
{
    // Detection, a given format and cell props must each end without an undo step here. (1, 1) is
    // the cell that carries the pivot, (2, 2) one it merely covers.
    road.translator->updateCellFormat({cell(0, 1), cell(2, 2)}, boost::none);
    road.translator->updateCellFormat({cell(2, 2)}, std::make_shared<DOM::CellFormat const>("0.00"));
    road.translator->updateCellProps({cell(1, 1), cell(2, 2)}, std::make_shared<DOM::CellProps const>());
    EXPECT_FALSE(road.translator->canUndo());
    EXPECT_TRUE(*road.workbook.document == road.original);
}

TEST_F(CellFormats, AGivenFormatIsWrittenAndATextFormatKeepsTheText)
{
    road.translator->updateCellFormat({cell(0, 0)}, std::make_shared<DOM::CellFormat const>("@"));
    // "12.5" would parse as a number, but "@" keeps it as text, so no number value may appear.
    EXPECT_EQ(numberIn(0, 0), nullptr);
    EXPECT_EQ(formatOf(0, 0), "@");
    road.expectExactUndoAndRedo();
    // Brings back the unformatted text "12.5", so the next format starts from text again.
    ASSERT_TRUE(road.translator->undo());

    road.translator->updateCellFormat({cell(0, 0), cell(0, 1)}, std::make_shared<DOM::CellFormat const>("0.00"));
    ASSERT_NE(numberIn(0, 0), nullptr);
    // A given format wins over the detected one, which for this text was "0.0".
    EXPECT_EQ(formatOf(0, 0), "0.00");
    // Text that is no number keeps its text and takes the format.
    EXPECT_EQ(numberIn(0, 1), nullptr);
    EXPECT_EQ(formatOf(0, 1), "0.00");
    road.expectExactUndoAndRedo();

    // At least one range is a precondition. The condition text has parentheses, which a regular
    // expression would take as a group, hence escapeRegex.
    EXPECT_DEATH(road.translator->updateCellFormat({}, boost::none), escapeRegex("condition \"!ranges.empty()\""));
}

TEST_F(CellFormats, CellPropsLieOverWhatTheCellInherits)
{
    DOM::CellProps inherited;
    inherited.setWrapText(true);
    inherited.setBackgroundColor(ColorA8u{1, 2, 3, 255});
    DOM::CellStyle defaults;
    defaults.setCellProps(std::make_shared<DOM::CellProps const>(inherited));
    sheet().setSharedDefaultCellStyle(VornTest::Documents::factory().create(defaults));

    DOM::CellProps update;
    update.setWrapText(false);
    road.translator->updateCellProps({cell(0, 1)}, std::make_shared<DOM::CellProps const>(update));
    // The update names only wrap text. Its false replaces the inherited true, and the background
    // colour, which the update leaves unset, is carried from the sheet's default into the cell's
    // own props.
    auto const& props = sheet().getCell(0, 1)->getStyle().getCellProps();
    ASSERT_TRUE(props);
    EXPECT_EQ(props->isWrapText(), BoolOpt(false));
    EXPECT_TRUE(props->getBackgroundColor() == boost::make_optional(ColorA8u{1, 2, 3, 255}));
}
} // namespace
