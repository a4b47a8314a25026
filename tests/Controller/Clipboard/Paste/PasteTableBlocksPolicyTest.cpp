// The table paste policies through the cells of real tables: what each reads
// in a pasted paragraph or cell, how copied values and formulas reach a
// pasted table, and the copied data that does not fit its table.

#include "Support/DocumentBuilders.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteFormattedBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteVerbatimBlocksPolicy.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using namespace VornTest::Documents;

// The five policies over one format handler and an engine whose locale
// separates arguments with ';', so that English and typed formulas differ.
struct Policies
{
    // The policies below are built from the format handler, the engine and the factory, and both
    // engines from the workbook, so these members must be declared before their users.
    Adapter::FormatHandler formatHandler;
    DOM::Document workbook{DOM::DocumentType::Workbook};
    Formulas::FormulaEngine engine{&workbook, OfficeUtils::LocaleContext::getSemicolonLocaleContext()};
    // Prints what was parsed, in English, as the host would show it.
    Formulas::FormulaEngine english{&workbook};
    DOM::SharedObjectFactory factory;
    // Gives formulas their table context, both when they are parsed and when formulaAt prints
    // them. Its 20 rows and 10 columns leave room for the small tables pasted at an offset.
    DOM::Table destination{20, 10, UUID::generate()};

    // Needs neither the format handler nor an engine, as it recognises no values and parses no
    // formulas.
    PasteFormattedBlocksPolicy formatted;
    PasteValueBlocksPolicy value{formatHandler, engine};
    PasteVerbatimBlocksPolicy verbatim{formatHandler, engine};
    PasteHTMLValueBlocksPolicy htmlValue{formatHandler, engine, factory};
    PasteHTMLVerbatimBlocksPolicy htmlVerbatim{formatHandler, engine, factory};

    // The tests rely on this order by index: 0 is the formatted policy, 1 and 3 paste values, 2
    // and 4 are verbatim, and 3 and 4 are the HTML forms. A reordering must be followed in
    // policyNames and in the loops that start at 1 or compare with 2 and 4.
    std::array<PasteTableBlocksPolicy const*, 5> all() const
    {
        return {&formatted, &value, &verbatim, &htmlValue, &htmlVerbatim};
    }

    // The formula a cell holds, printed at the cell of the destination it
    // lands on.
    std::string formulaAt(DOM::Cell const& cell, CellIndex const& at) const
    {
        // A cell without a formula and a formula without a syntax tree read the same, so a failed
        // paste shows up as a plain text mismatch instead of a crash.
        DOM::Formula const* formula = cell.getFormula();
        if (formula == nullptr || formula->getSyntaxTree() == nullptr)
            return "(no formula)";
        return english.getStringRepresentation(
            *formula->getSyntaxTree(),
            Formulas::Context(english.getContextProvider().getTableContext(destination), at.row, at.column));
    }
};

// In the order of Policies::all.
char const* const policyNames[] = {"formatted", "value", "verbatim", "HTML value", "HTML verbatim"};

// Picks policies for a loop. Only their addresses are kept, so the arguments must outlive the
// result; the tests pass members of their Policies.
template <typename... Policy>
std::vector<PasteTableBlocksPolicy const*> some(Policy const&... policies)
{
    return {&policies...};
}

// One shared object for all tests. Shared pointers compare by address, so a check against it asks
// for this very hyperlink and not for an equal one.
std::shared_ptr<DOM::Hyperlink const> const link = std::make_shared<DOM::Hyperlink const>("https://example.org");

// The link sits on the run, as in pasted text. Once a value replaces the text the run is gone, and
// the link has to be carried over to the new block.
DOM::SharedStylePtr<DOM::RunStyle> linkedStyle()
{
    DOM::RunStyle style;
    style.setHyperlink(link);
    return factory().create(style);
}

// The brackets keep run boundaries visible: "4" and "2.50" in two runs give "[4][2.50]", whereas
// one run would give "[42.50]". Runs that hold no text, such as tabs, become "[other]".
std::string describeRuns(DOM::Paragraph const& paragraph)
{
    std::string text;
    for (auto const& run : paragraph.getRuns())
        if (auto const* textRun = dynamic_cast<DOM::TextRun const*>(run.get()))
            text += "[" + textRun->getText() + "]";
        else
            text += "[other]";
    return text;
}

std::string describeBlock(DOM::Block const& block)
{
    if (auto const* paragraph = dynamic_cast<DOM::Paragraph const*>(&block))
        return "text " + describeRuns(*paragraph);
    if (auto const* field = dynamic_cast<DOM::FieldBlock const*>(&block))
    {
        std::ostringstream out;
        // The pointer form of boost::get returns null for another alternative, so the kinds can be
        // tried in turn without an exception. A kind not named here is printed as its index in the
        // variant.
        if (auto const* number = boost::get<DOM::BlockValue<FloatNumber>>(&field->getFieldInfo()))
            out << "number " << number->value.getValue();
        else if (auto const* truth = boost::get<DOM::BlockValue<bool>>(&field->getFieldInfo()))
            out << "boolean " << truth->value;
        else if (auto const* error = boost::get<DOM::BlockValue<DOM::FormulaErrorType>>(&field->getFieldInfo()))
            out << "error " << int(error->value);
        else
            out << "field " << field->getFieldInfo().which();
        if (field->getHyperlink())
            out << " linked";
        return out.str();
    }
    // Whatever is neither a paragraph nor a field block ends here; the tests put only tables in
    // that place.
    return "table";
}

// The block and what was recognised, as one line.
std::string describe(PasteBlockInfo const& info)
{
    // Stays empty when the policy recognised nothing, so "text [42]" without a suffix means the
    // block was left as it was. A format that is present but null prints as "none".
    std::string props;
    if (auto const* formula = boost::get<std::string>(&info.getBlockProps()))
        props = " / formula " + *formula;
    else if (auto const* format = boost::get<std::shared_ptr<DOM::CellFormat const>>(&info.getBlockProps()))
        props = " / format " + (*format ? (*format)->getCode() : std::string("none"));
    return describeBlock(info.getBlock()) + props;
}

// Several blocks are joined with " | ", so a value added beside the old text, instead of replacing
// it, would be noticed. A missing cell differs from an empty one, which gives an empty string.
std::string cellContent(DOM::Table const& table, unsigned long row, unsigned long column)
{
    DOM::Cell const* cell = table.getCell(row, column);
    if (cell == nullptr)
        return "(no cell)";
    std::string text;
    for (auto const& block : cell->getRawBlocks())
        text += (text.empty() ? "" : " | ") + describeBlock(*block);
    return text;
}

std::unique_ptr<DOM::Cell> textCell(std::string const& value, DOM::SharedStylePtr<DOM::RunStyle> style = {})
{
    return cellOf(blocks(paragraphOf(runs(text(value, std::move(style))))));
}

TEST(PasteTableBlocksPolicy, RecognitionOfAPastedBlockByPolicy)
{
    struct Case
    {
        char const* what;
        std::function<std::unique_ptr<DOM::Block>()> make;
        // formatted, value, verbatim; the HTML forms read blocks as their bases.
        std::array<char const*, 3> expected;
    };
    // The text of all runs counts as one: "4" and "2.50" are read as 4 followed by 2.50, thus 42.5
    // with the format 0.00 for the two decimals. A leading apostrophe marks text: the value policy
    // keeps it, the verbatim policy removes it, and a run left empty by that disappears, so "'"
    // and "7" become "[7]". An apostrophe in a later run has no such meaning.
    std::vector<Case> const cases{
        {"a number", [] { return paragraphOf(runs(text("42"))); },
         {"text [42]", "number 42 / format 0", "number 42 / format 0"}},
        {"a linked percentage", [] { return paragraphOf(runs(text("50%", linkedStyle()))); },
         {"text [50%]", "number 0.5 linked / format 0%", "number 0.5 linked / format 0%"}},
        {"a number over runs", [] { return paragraphOf(runs(text("4"), text("2.50"))); },
         {"text [4][2.50]", "number 42.5 / format 0.00", "number 42.5 / format 0.00"}},
        {"an apostrophe before digits", [] { return paragraphOf(runs(text("'123"))); },
         {"text ['123]", "text ['123]", "text [123]"}},
        {"an apostrophe alone", [] { return paragraphOf(runs(text("'"), text("7"))); },
         {"text ['][7]", "text ['][7]", "text [7]"}},
        {"an apostrophe before '='", [] { return paragraphOf(runs(text("'=1"))); },
         {"text ['=1]", "text ['=1]", "text [=1]"}},
        {"a formula over runs", [] { return paragraphOf(runs(text("=SUM(A1"), text(";A2)"))); },
         {"text [=SUM(A1][;A2)]", "text [=SUM(A1][;A2)]", "text [=SUM(A1][;A2)] / formula =SUM(A1;A2)"}},
        {"an apostrophe in a later run", [] { return paragraphOf(runs(text("=1"), text("'"))); },
         {"text [=1][']", "text [=1][']", "text [=1]['] / formula =1'"}},
        // Only the verbatim policy looks at the first run by itself.
        {"a number after a tab", [] { return paragraphOf(runs(tab(), text("42"))); },
         {"text [other][42]", "number 42 / format 0", "text [other][42]"}},
        {"an empty first run", [] { return paragraphOf(runs(text(""), text("42"))); },
         {"text [][42]", "number 42 / format 0", "number 42 / format 0"}},
        {"words", [] { return paragraphOf(runs(text("forty-two"))); },
         {"text [forty-two]", "text [forty-two]", "text [forty-two]"}},
        {"no runs", [] { return paragraphOf(); }, {"text ", "text ", "text "}},
        // A table-range paste hands top-level field blocks and tables to every policy.
        {"a field block", [] { return std::make_unique<DOM::FieldBlock>(DOM::BlockValue<bool>{true}); },
         {"boolean 1", "boolean 1", "boolean 1"}},
        {"a table", [] { return std::make_unique<DOM::Table>(1, 1); }, {"table", "table", "table"}},
    };
    Policies policies;
    std::array<PasteTableBlocksPolicy const*, 5> const all = policies.all();
    for (Case const& c : cases)
        for (std::size_t i = 0; i < all.size(); ++i)
        {
            // Maps five policies onto three expectations: the HTML value policy, index 3, uses
            // entry 1, and the HTML verbatim policy, index 4, uses entry 2.
            char const* const expected = c.expected[i < 3 ? i : i - 2];
            // The block is handed over to the policy, which may replace it, so each policy gets a
            // newly made one.
            EXPECT_EQ(describe(all[i]->makeBlockInfoAndTryRecognizeFormulaOrValue(c.make())), expected)
                << c.what << ", " << policyNames[i];
        }
}

TEST(PasteTableBlocksPolicy, ANumberedParagraphReadAsANumberIsReplacedWhole)
{
    Policies policies;
    auto numbered = paragraphOf(runs(text("42")));
    // A default numbering reference is enough, since the test only asks whether the paragraph
    // survives and not which list it belongs to.
    numbered->setNumRef(DOM::NumberingRef());
    PasteBlockInfo info = policies.verbatim.makeBlockInfoAndTryRecognizeFormulaOrValue(std::move(numbered));
    // The paragraph, its numbering with it, is gone: only the value is left.
    EXPECT_EQ(typeid(info.getBlock()), typeid(DOM::FieldBlock));
    EXPECT_EQ(describe(info), "number 42 / format 0");
}

TEST(PasteTableBlocksPolicy, RecognisedFormulaTextIsParsedInTheActiveLocaleAtItsCell)
{
    Policies policies;
    // The block supplies the hyperlink, while the formula text is passed separately. The
    // recognising step has already joined the runs into that text.
    auto const block = paragraphOf(runs(text("=SUM(A1;B1)", linkedStyle())));
    CellIndex const at(3, 2);
    std::unique_ptr<DOM::Block> parsed = policies.verbatim.parseFormula(*block, "=SUM(A1;B1)", policies.destination, at);
    ASSERT_NE(parsed, nullptr);
    auto cell = cellOf(blocks(std::move(parsed)));
    // Parsed with ';' and printed with ',', which proves that the active locale was used for
    // reading. Parsing and printing at the same cell leaves A1 and B1 as they were typed.
    EXPECT_EQ(policies.formulaAt(*cell, at), "=SUM(A1,B1)");
    EXPECT_EQ(cell->getHyperlink(), link);
    // Typed text gives an ordinary formula; a size belongs only to the first cell of an array
    // formula.
    EXPECT_FALSE(cell->getFormula()->getArrayFormulaSize());

    // English text and malformed text do not parse here: the caller keeps the text.
    EXPECT_EQ(policies.verbatim.parseFormula(*block, "=SUM(A1,B1)", policies.destination, at), nullptr);
    EXPECT_EQ(policies.htmlVerbatim.parseFormula(*block, "=SUM(", policies.destination, at), nullptr);
    // This text parses with the verbatim policy, so null here comes from the policy itself and not
    // from the formula.
    for (PasteTableBlocksPolicy const* policy : some(policies.formatted, policies.value, policies.htmlValue))
        EXPECT_EQ(policy->parseFormula(*block, "=SUM(A1;B1)", policies.destination, at), nullptr);
}

TEST(PasteTableBlocksPolicy, OnlyTheVerbatimPoliciesLetNotesGoAlong)
{
    Policies policies;
    // One entry for each policy in the order of Policies::all, so true stands at 2 and 4.
    std::array<bool, 5> const expected{false, false, true, false, true};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(policies.all()[i]->canPasteNotes(), expected[i]) << policyNames[i];
}

// A copied 2 x 3 table, as its clipboard content holds it, with the verbatim
// data of its cells under its identifier.
struct CopiedTable
{
    // The third column is given no text, yet its cells exist and can take a value; a test that
    // needs a missing cell has to erase it. The linked style on the first cell lets tests see
    // whether the hyperlink outlives the text.
    CopiedTable()
    {
        table->setCell(0, 0, textCell("7", linkedStyle()));
        table->setCell(0, 1, textCell("x"));
        table->setCell(1, 0, textCell("14"));
        table->setCell(1, 1, textCell("TRUE"));
        // An empty entry under the table's identifier. The policies find a table's data by that
        // key, and a table without an entry is left unchanged.
        content.getVerbatimContent()[table->getUUID()] = Content::VerbatimData();
    }

    // Indexing creates an entry that does not exist. Use this to fill in data before a paste, and
    // look at the map itself afterwards, or the check would bring back what it looks for.
    Content::VerbatimData& data() { return content.getVerbatimContent()[table->getUUID()]; }

    Content content{Content::Blocks()};
    std::unique_ptr<DOM::Table> table = std::make_unique<DOM::Table>(2, 3, UUID::generate());
    // Read from the table, so it must be declared after it. It keeps the original key at hand for
    // checks made after the paste.
    UUID const oldUUID = table->getUUID();
    UUID const newUUID = UUID::generate();
};

TEST(PasteTableBlocksPolicy, CopiedValuesGoIntoTheirCellsAndLeaveNoVerbatimEntry)
{
    Policies policies;
    // Starts at 1 to leave out the formatted policy, which is checked separately below.
    for (std::size_t i = 1; i < 5; ++i)
    {
        CopiedTable copied;
        // One record of each value kind: a number onto linked text, a boolean onto text and an
        // error into a cell without text. The cell (0, 1) has no record and must keep its "x".
        copied.data().valueBlocks = {{CellIndex(0, 0), DOM::BlockValue<FloatNumber>{FloatNumber(7)}},
                                     {CellIndex(1, 1), DOM::BlockValue<bool>{true}},
                                     {CellIndex(0, 2), DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Name}}};
        policies.all()[i]->replaceTableBlocksIfNeeded(copied.content, *copied.table, copied.newUUID);
        // The value replaces the text but takes over its hyperlink.
        EXPECT_EQ(cellContent(*copied.table, 0, 0), "number 7 linked") << policyNames[i];
        EXPECT_EQ(cellContent(*copied.table, 0, 1), "text [x]") << policyNames[i];
        EXPECT_EQ(cellContent(*copied.table, 0, 2), "error 4") << policyNames[i];
        EXPECT_EQ(cellContent(*copied.table, 1, 1), "boolean 1") << policyNames[i];
        // With the values written and no formulas to wait for, nothing is left to keep, so the
        // entry is removed and not moved to the new identifier.
        EXPECT_TRUE(copied.content.getVerbatimContent().empty()) << policyNames[i];
    }

    // Formatted text restores nothing and leaves the data where it was.
    CopiedTable copied;
    copied.data().valueBlocks = {{CellIndex(0, 0), DOM::BlockValue<FloatNumber>{FloatNumber(7)}}};
    policies.formatted.replaceTableBlocksIfNeeded(copied.content, *copied.table, copied.newUUID);
    EXPECT_EQ(cellContent(*copied.table, 0, 0), "text [7]");
    // The entry is still under the old identifier: the formatted policy neither uses it nor gives
    // it the new key.
    EXPECT_EQ(copied.content.getVerbatimContent().count(copied.oldUUID), 1u);

    // A table the content holds no data for is left alone.
    CopiedTable other;
    // Takes away the entry made by the constructor. From here on data() must not be called, since
    // it would create the entry again.
    other.content.getVerbatimContent().clear();
    policies.verbatim.replaceTableBlocksIfNeeded(other.content, *other.table, other.newUUID);
    EXPECT_EQ(cellContent(*other.table, 0, 0), "text [7]");
    EXPECT_TRUE(other.content.getVerbatimContent().empty());
}

TEST(PasteTableBlocksPolicy, FormulasStayForTheDestinationUnderTheNewIdentifierOrGiveWayToTheirValues)
{
    Policies policies;
    // Fills in every kind of copied data. The formula in (1, 0) doubles the cell above it: (0, 0)
    // shows 7, so its last computed value is 14, the same number as the cell's text. That is why
    // the checks tell "number 14" from "text [14]".
    auto const fill = [](CopiedTable& copied) {
        copied.data().valueBlocks = {{CellIndex(0, 1), DOM::BlockValue<FloatNumber>{FloatNumber(3)}}};
        copied.data().formulaValueBlocks = {{CellIndex(1, 0), DOM::BlockValue<FloatNumber>{FloatNumber(14)}}};
        copied.data().formulas = {{CellIndex(1, 0), "=R[-1]C[0]*2"}};
        copied.data().arrayFormulas = {Content::ArrayFormulaData("=1", CellIndex(1, 1))};
    };
    for (std::size_t i = 1; i < 5; ++i)
    {
        // Indices 2 and 4 are the verbatim and the HTML verbatim policy.
        bool const verbatim = i == 2 || i == 4;
        CopiedTable copied;
        fill(copied);
        policies.all()[i]->replaceTableBlocksIfNeeded(copied.content, *copied.table, copied.newUUID);
        // Plain values are written at once by all four policies; only the treatment of formula
        // cells differs.
        EXPECT_EQ(cellContent(*copied.table, 0, 1), "number 3") << policyNames[i];
        Content::VerbatimMap const& map = copied.content.getVerbatimContent();
        if (!verbatim)
        {
            // Values only: the formula cell shows what it last computed.
            EXPECT_EQ(cellContent(*copied.table, 1, 0), "number 14") << policyNames[i];
            EXPECT_TRUE(map.empty()) << policyNames[i];
            continue;
        }
        // The formula cell waits for its formula.
        EXPECT_EQ(cellContent(*copied.table, 1, 0), "text [14]") << policyNames[i];
        ASSERT_EQ(map.size(), 1u) << policyNames[i];
        // The data now has the new identifier as its key, and with a size of 1 the old one is
        // gone. A later formula paste has to find it under the identifier of the pasted table.
        ASSERT_EQ(map.count(copied.newUUID), 1u) << policyNames[i];
        Content::VerbatimData const& kept = map.at(copied.newUUID);
        // The plain values were used up by being written, while the formulas, the array formulas
        // and the computed values are kept for later.
        EXPECT_TRUE(kept.valueBlocks.empty());
        EXPECT_EQ(kept.formulas, (std::vector<Content::FormulaData>{{CellIndex(1, 0), "=R[-1]C[0]*2"}}));
        EXPECT_EQ(kept.arrayFormulas.size(), 1u);
        EXPECT_EQ(kept.formulaValueBlocks.size(), 1u);
    }
}

TEST(PasteTableBlocksPolicy, CopiedRecordsThatNameNoCellAreSkippedAndTheRestPasted)
{
    Policies policies;
    for (PasteTableBlocksPolicy const* policy : some(policies.value, policies.verbatim))
    {
        CopiedTable copied;
        // Leaves a hole inside the 2 x 3 bounds, so a position can be in range and still name no
        // cell.
        copied.table->eraseCell(1, 2);
        // The unusable records come first: (5, 5) lies outside the table and (1, 2) was erased.
        // The good one for (0, 1) is reached only if each bad record is skipped and the loop goes
        // on.
        copied.data().valueBlocks = {{CellIndex(5, 5), DOM::BlockValue<FloatNumber>{FloatNumber(1)}},
                                     {CellIndex(1, 2), DOM::BlockValue<FloatNumber>{FloatNumber(2)}},
                                     {CellIndex(0, 1), DOM::BlockValue<FloatNumber>{FloatNumber(3)}}};
        copied.data().formulaValueBlocks = {{CellIndex(9, 0), DOM::BlockValue<FloatNumber>{FloatNumber(4)}},
                                            {CellIndex(1, 0), DOM::BlockValue<FloatNumber>{FloatNumber(5)}}};
        policy->replaceTableBlocksIfNeeded(copied.content, *copied.table, copied.newUUID);
        EXPECT_EQ(cellContent(*copied.table, 0, 1), "number 3");
        EXPECT_EQ(cellContent(*copied.table, 1, 2), "(no cell)");
        // Skipping must not enlarge the table or create the cell.
        EXPECT_EQ(copied.table->getCell(5, 5), nullptr);
        // The value policy writes the computed 5. The verbatim policy leaves formula cells to the
        // formula step, so the text stays.
        EXPECT_EQ(cellContent(*copied.table, 1, 0), policy == &policies.value ? "number 5" : "text [14]");
    }
}

TEST(PasteTableBlocksPolicy, CopiedFormulasAreReadInEnglishAtTheirNewPlace)
{
    Policies policies;
    CopiedTable copied;
    // Positions count from 0 within the copied table. The cell (1, 0) lands at (5 + 1, 2 + 0) =
    // (6, 2); one row up in the same column is (5, 2), shown as C6. The cell (0, 0) lands at (5,
    // 2), and one row down is (6, 2), shown as C7. The ',' in the second formula is English,
    // although the active locale separates with ';'.
    copied.data().formulas = {{CellIndex(1, 0), "=R[-1]C[0]*2"},
                              {CellIndex(0, 0), "=SUM(R[1]C[0],1)"},
                              // Not parsable: the cell keeps its text.
                              {CellIndex(1, 1), "=SUM("},
                              // No such cell.
                              {CellIndex(4, 4), "=1"}};
    CellIndex const destinationIndex(5, 2);
    // Called without the replacing step first, so the data is still found under the table's own
    // identifier. The index is where the table's first cell lands in the destination.
    policies.verbatim.pasteFormulaBlocks(copied.content.getVerbatimContent(), *copied.table, policies.destination,
                                         destinationIndex);
    // The copied cells land at (5, 2) and below: references follow the offset.
    EXPECT_EQ(policies.formulaAt(*copied.table->getCell(1, 0), CellIndex(6, 2)), "=C6*2");
    EXPECT_EQ(policies.formulaAt(*copied.table->getCell(0, 0), CellIndex(5, 2)), "=SUM(C7,1)");
    // A copied formula keeps the hyperlink of the text it replaces, unlike a formula detected in
    // pasted text.
    EXPECT_EQ(copied.table->getCell(0, 0)->getHyperlink(), link);
    EXPECT_EQ(cellContent(*copied.table, 1, 1), "text [TRUE]");
    EXPECT_EQ(copied.table->getCell(4, 4), nullptr);

    // The value and formatted policies re-create no formula.
    CopiedTable untouched;
    untouched.data().formulas = {{CellIndex(1, 0), "=R[-1]C[0]*2"}};
    // Neither policy changes the table or the data, so one copied table can serve both rounds.
    for (PasteTableBlocksPolicy const* policy : some(policies.formatted, policies.value))
    {
        policy->pasteFormulaBlocks(untouched.content.getVerbatimContent(), *untouched.table, policies.destination,
                                   destinationIndex);
        EXPECT_EQ(cellContent(*untouched.table, 1, 0), "text [14]");
    }
}

TEST(PasteTableBlocksPolicy, AnArrayFormulaGetsItsSizeOnItsFirstCellAndShiftsOnTheOthers)
{
    Policies policies;
    CopiedTable copied;
    Content::ArrayFormulaData array("=R[1]C[0]+1", CellIndex(0, 0));
    // The last index is part of the range: (0, 0) to (1, 2) spans three columns and two rows,
    // which is the whole copied table.
    array.lastIdx = CellIndex(1, 2);
    copied.data().arrayFormulas = {array};
    policies.verbatim.pasteFormulaBlocks(copied.content.getVerbatimContent(), *copied.table, policies.destination,
                                         CellIndex(2, 1));
    DOM::Cell const& first = *copied.table->getCell(0, 0);
    ASSERT_NE(first.getFormula(), nullptr);
    ASSERT_TRUE(first.getFormula()->getArrayFormulaSize());
    // Columns first, then rows.
    EXPECT_EQ(first.getFormula()->getArrayFormulaSize()->width, 3u);
    EXPECT_EQ(first.getFormula()->getArrayFormulaSize()->height, 2u);
    // The first cell lands at (2, 1). One row down in the same column is (3, 1), shown as B4.
    EXPECT_EQ(policies.formulaAt(first, CellIndex(2, 1)), "=B4+1");
    EXPECT_EQ(first.getHyperlink(), link);
    std::vector<DOM::ArrayFormulaShift> shifts;
    // Goes through the cells row by row and collects the shifts. The first cell holds the formula
    // and has no shift, so five remain of the six cells.
    for (unsigned long row = 0; row < 2; ++row)
        for (unsigned long column = 0; column < 3; ++column)
            if (DOM::ArrayFormulaShift const* shift = copied.table->getCell(row, column)->getArrayFormulaShift())
                shifts.push_back(*shift);
    // Each pair is the distance from the first cell, rows before columns, the reverse of the size
    // above. The cell (1, 2) has {1, 2}.
    EXPECT_EQ(shifts, (std::vector<DOM::ArrayFormulaShift>{{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));
}

TEST(PasteTableBlocksPolicy, AnArrayFormulaThatDoesNotFitOrParsePastesNothing)
{
    struct Case
    {
        char const* what;
        char const* formula;
        CellIndex start;
        CellIndex last;
        bool eraseCell;
    };
    // The copied table has rows 0 and 1 and columns 0 to 2, so a last index of (2, 0) or (0, 3) is
    // one too far. The reversed cases swap one direction only, with all positions inside the
    // table. In the case of the missing cell the range fits, but (1, 2) has been erased.
    std::vector<Case> const cases{
        {"reversed rows", "=1", CellIndex(1, 0), CellIndex(0, 1), false},
        {"reversed columns", "=1", CellIndex(0, 2), CellIndex(1, 1), false},
        {"past the last row", "=1", CellIndex(0, 0), CellIndex(2, 0), false},
        {"past the last column", "=1", CellIndex(0, 1), CellIndex(0, 3), false},
        {"a missing cell inside", "=1", CellIndex(0, 0), CellIndex(1, 2), true},
        {"text that does not parse", "=SUM(", CellIndex(0, 0), CellIndex(1, 1), false},
    };
    Policies policies;
    for (Case const& c : cases)
    {
        CopiedTable copied;
        if (c.eraseCell)
            copied.table->eraseCell(1, 2);
        Content::ArrayFormulaData array(c.formula, c.start);
        array.lastIdx = c.last;
        // A later formula of the same table is still pasted.
        copied.data().arrayFormulas = {array, Content::ArrayFormulaData("=2", CellIndex(1, 1))};
        policies.verbatim.pasteFormulaBlocks(copied.content.getVerbatimContent(), *copied.table,
                                             policies.destination, CellIndex(0, 0));
        // These cells keep their text even where they exist and lie inside the range, so an array
        // formula that cannot be pasted whole must not leave a part behind.
        EXPECT_EQ(cellContent(*copied.table, 0, 0), "text [7]") << c.what;
        EXPECT_EQ(cellContent(*copied.table, 0, 1), "text [x]") << c.what;
        EXPECT_EQ(cellContent(*copied.table, 1, 0), "text [14]") << c.what;
        // The second formula has only a start index and covers the one cell (1, 1). It shows that
        // a rejected formula does not stop those after it.
        EXPECT_EQ(policies.formulaAt(*copied.table->getCell(1, 1), CellIndex(1, 1)), "=2") << c.what;
    }
}

TEST(PasteTableBlocksPolicy, HTMLCellsAreReadAsNumbersOrQueuedAsFormulas)
{
    Policies policies;
    DOM::Table table(1, 4, UUID::generate());
    // Reading changes the table, so it is filled with new cells before each policy is tried. New
    // cells also drop the formats set by an earlier round.
    auto const fillTable = [&table] {
        table.setCell(0, 0, textCell("=A2;1"));
        table.setCell(0, 1, textCell("25%", linkedStyle()));
        table.setCell(0, 2, textCell("n/a"));
        table.setCell(0, 3, textCell("12"));
    };
    // Gathers what one policy queues over the whole row. The map is keyed by the table's address,
    // so a result is valid only as long as that table stays where it is.
    auto const readAll = [&table](PasteTableBlocksPolicy const& policy) {
        Content::TablePtrToFormulaDatasetMap detected;
        for (unsigned long column = 0; column < 4; ++column)
            policy.tryRecognizeFormulaOrValue(table, *table.getCell(0, column), CellIndex(0, column), detected);
        return detected;
    };

    fillTable();
    Content::TablePtrToFormulaDatasetMap const queued = readAll(policies.htmlVerbatim);
    ASSERT_EQ(queued.size(), 1u);
    // The formula is queued as typed, with its ';'. It is not parsed yet, since its place in the
    // destination is not known to this step.
    EXPECT_EQ(queued.at(&table), (std::vector<Content::FormulaData>{{CellIndex(0, 0), "=A2;1"}}));
    // The text stays in the cell until the queue is worked off, and it remains there for good if
    // the formula does not parse.
    EXPECT_EQ(cellContent(table, 0, 0), "text [=A2;1]");
    EXPECT_EQ(cellContent(table, 0, 1), "number 0.25 linked");
    // The value and its format part ways: 25% becomes the number 0.25 in the block, and "0%" goes
    // into the cell's style.
    ASSERT_NE(table.getCell(0, 1)->getStyle().getCellFormat(), nullptr);
    EXPECT_EQ(table.getCell(0, 1)->getStyle().getCellFormat()->getCode(), "0%");
    EXPECT_EQ(cellContent(table, 0, 2), "text [n/a]");
    EXPECT_EQ(cellContent(table, 0, 3), "number 12");

    fillTable();
    // The HTML value policy reads numbers as well but queues no formula, so "=A2;1" remains text.
    EXPECT_TRUE(readAll(policies.htmlValue).empty());
    EXPECT_EQ(cellContent(table, 0, 0), "text [=A2;1]");
    EXPECT_EQ(cellContent(table, 0, 1), "number 0.25 linked");
    EXPECT_EQ(cellContent(table, 0, 3), "number 12");

    // The three policies that are not HTML forms do nothing in this step: no queue, no number and
    // no style on the cell that held a percentage.
    for (std::size_t i = 0; i < 3; ++i)
    {
        fillTable();
        EXPECT_TRUE(readAll(*policies.all()[i]).empty()) << policyNames[i];
        EXPECT_EQ(cellContent(table, 0, 3), "text [12]") << policyNames[i];
        EXPECT_EQ(table.getCell(0, 1)->getSharedStyle(), nullptr) << policyNames[i];
    }
}

TEST(PasteTableBlocksPolicy, DetectedFormulasAreParsedInTheActiveLocaleWithoutTheirHyperlink)
{
    Policies policies;
    DOM::Table table(1, 3, UUID::generate());
    // The first two cells hold the same formula in the two notations, one with the active locale's
    // ';' and one with the English ','. Only the first can be parsed.
    table.setCell(0, 0, textCell("=SUM(A2;1)", linkedStyle()));
    table.setCell(0, 1, textCell("=SUM(A2,1)"));
    table.setCell(0, 2, textCell("=7"));
    Content::TablePtrToFormulaDatasetMap detected;
    // Filled by hand in the form that tryRecognizeFormulaOrValue leaves behind, so this step is
    // tested without the recognition.
    detected[&table] = {{CellIndex(0, 0), "=SUM(A2;1)"}, {CellIndex(0, 1), "=SUM(A2,1)"}, {CellIndex(0, 2), "=7"}};
    policies.htmlVerbatim.pasteAutoDetectedFormulas(detected, table, policies.destination, CellIndex(3, 0));
    // Typed references name fixed places: A2 is still A2 though the cell lands at (3, 0). Copied
    // formulas hold relative offsets and do follow the move.
    EXPECT_EQ(policies.formulaAt(*table.getCell(0, 0), CellIndex(3, 0)), "=SUM(A2,1)");
    // The first cell's text was linked, and the link is dropped here. Copied formulas pasted by
    // pasteFormulaBlocks keep theirs.
    EXPECT_EQ(table.getCell(0, 0)->getHyperlink(), nullptr);
    // English text is not the active locale's: it stays text.
    EXPECT_EQ(cellContent(table, 0, 1), "text [=SUM(A2,1)]");
    EXPECT_EQ(policies.formulaAt(*table.getCell(0, 2), CellIndex(3, 2)), "=7");

    // Another table's formulas are not this one's.
    DOM::Table other(1, 1, UUID::generate());
    other.setCell(0, 0, textCell("=1"));
    // The queue has no entry for this table's address, so the call changes nothing.
    policies.verbatim.pasteAutoDetectedFormulas(detected, other, policies.destination, CellIndex(0, 0));
    EXPECT_EQ(cellContent(other, 0, 0), "text [=1]");
    // Here the table does have an entry, and the text stays all the same, because the value policy
    // pastes no formulas.
    policies.value.pasteAutoDetectedFormulas({{&other, {{CellIndex(0, 0), "=1"}}}}, other, policies.destination,
                                             CellIndex(0, 0));
    EXPECT_EQ(cellContent(other, 0, 0), "text [=1]");
}

// Copied records that name no cell are skipped, since they come with the clipboard. Detected
// formulas are queued from the table's own cells during the same paste, so a missing cell means
// that the table was changed in between or the wrong one was passed.
TEST(PasteTableBlocksPolicyDeathTest, ADetectedFormulaForAMissingCellIsAProgrammingError)
{
    Policies policies;
    DOM::Table table(1, 1, UUID::generate());
    // Column 5 does not exist in a table of one cell.
    Content::TablePtrToFormulaDatasetMap const detected{{&table, {{CellIndex(0, 5), "=1"}}}};
    // The statement runs in a child process, which must end with a message on its error output
    // that contains "cell". The test process itself goes on.
    EXPECT_DEATH(policies.verbatim.pasteAutoDetectedFormulas(detected, table, policies.destination, CellIndex(0, 0)),
                 "cell");
}
} // namespace
