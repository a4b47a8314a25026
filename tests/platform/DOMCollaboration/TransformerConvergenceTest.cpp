// Convergence of the operation transformer: for operations a and b made
// against one random document, applying a then b transformed past a gives
// the document that b then a transformed past b (a winning the ties, as the
// server ordered it first) gives. Each pair of kinds is drawn over many
// seeds; a failure prints the seed and both operations.

#include "platform/DOMCollaboration/RandomEdits.h"

#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"
#include "Utils/Public/NodeAddressing/MapKey.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <stdexcept>

namespace
{
using namespace DCTest;
// A text of a few paragraphs of one or two runs, a table of two cells, a few
// removed bytes (so that something can be made live again) and a script.
struct TextBase
{
    // The document as it stands after the removal. checkPair works on copies of it, so one base
    // serves every pair of a seed.
    std::shared_ptr<DOM::Document> document;
    // The undo of that removal. It fits the base state alone, and the "reviving" kind clones it
    // for each draw.
    std::shared_ptr<CE::Operation> revive;
};

// Draws two to four paragraphs, then the table, then performs one removal on the result. The table
// comes last, so paragraph indices start at 0 whatever the count.
TextBase textBase(Random& random)
{
    DOM::BlockVector content;
    for (unsigned long i = 0, n = 2 + pick(random, 3); i < n; ++i)
    {
        if (pick(random, 2) == 0)
            content.push_back(paragraph(textRun(word(random) + word(random))));
        else
            content.push_back(paragraph(textRun(word(random) + "x"), textRun(word(random), true)));
    }
    content.push_back(table({"left", "right"}));
    Replica base(textDocument(std::move(content)));
    // Put in before any operation is drawn, so a script insert under "Main" meets an existing
    // entry and one under "Other" a new one.
    base.document->getScripts()["Main"] = "main";
    // The removal runs on the base itself: its tombstones must be in the document that is handed
    // out, or the undo would have nothing to make live again.
    auto const removal = removeText(0, 0, 0, 1)(*base.adapter);
    std::unique_ptr<CE::Operation> changed;
    base.executor->execute(*removal, changed);
    // The reverting operation exists only once execute has run. It is turned into a shared pointer
    // because the kinds' lambdas hold it by value.
    return TextBase{base.document, std::shared_ptr<CE::Operation>(base.executor->takeRevertingOperation())};
}

Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey> scriptKey(std::string name)
{
    return Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(
        std::make_shared<Vorn::NodeAddressing::SimpleValueMapKey<std::string>>(std::move(name)));
}

// Two names are enough: the two operations of a pair often land on one key, which is where the
// order of a and b matters.
std::string scriptName(Random& random)
{
    return pick(random, 2) == 0 ? "Main" : "Other";
}

// The value is a fresh word, so two inserts under one key usually disagree and the transformer has
// to let the same one win on both copies.
std::unique_ptr<CE::Operation> scriptInsert(Replica const&, Random& random)
{
    auto const type = DC::toUnderlying(O::ScriptCollection);
    return std::make_unique<CE::MapInsertOperation>(
        opFixed(O::ScriptCollection), type, scriptKey(scriptName(random)),
        Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<CE::SimpleDataValue<std::string>>(word(random))));
}

// The name may be "Other", which the base lacks. checkPair executes the removal all the same and
// takes a throw there for a failure, so removing an absent key has to go through.
std::unique_ptr<CE::Operation> scriptRemove(Replica const&, Random& random)
{
    return std::make_unique<CE::MapRemoveOperation>(opFixed(O::ScriptCollection),
                                                    DC::toUnderlying(O::ScriptCollection), scriptKey(scriptName(random)));
}

// ---- A workbook of three sheets of 3 x 3 cells, with one removed row and
// column, and a fourth sheet, removed.

struct WorkbookBase
{
    std::shared_ptr<DOM::Document> document;
    // Undo of the removal of row 3 of the first sheet.
    std::shared_ptr<CE::Operation> reviveRow;
    // Undo of the removal of column 3 of the first sheet, made while row 3 was already removed.
    std::shared_ptr<CE::Operation> reviveColumn;
    // Undo of the removal of the sheet in slot 3.
    std::shared_ptr<CE::Operation> reviveSheet;
};

// Counts the removed sheet as well: slots 0 to 2 are live and slot 3 is the tombstone, so a draw
// below SheetSlots - 1 hits a live sheet.
constexpr unsigned long SheetSlots = 4;

// Address of the cells of one sheet, by slot. sheetSize uses the first two steps alone, to address
// the sheet itself.
Op cellsOf(unsigned long sheet)
{
    return Op(CE::OperationFixedNodeAddress(4), AddressInList(sheet),
              CE::OperationFixedNodeAddress(DC::toUnderlying(O::CellCollection)));
}

// Builds a live 4 x 4 table with 15 filled cells. Row and column 3 are removed later, by
// workbookBase, and in the first sheet only. Each filled cell holds one paragraph of one run,
// which is the path typingInASheet relies on.
std::unique_ptr<DOM::Table> sheet(Random& random)
{
    auto result = std::make_unique<DOM::Table>(4, 4);
    // The removed row and column carry cells; the one cell they share is
    // empty, so that each revival fits the base whichever went first.
    for (unsigned long r = 0; r < 4; ++r)
        for (unsigned long c = 0; c < 4; ++c)
            if (r == 3 && c == 3)
                result->eraseCell(r, c);
            else
                result->setCell(r, c,
                                std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(
                                    blocks(paragraph(textRun(word(random)))))));
    return result;
}

// Builds four live sheets and then removes row 3, column 3 and sheet 3 one after another on the
// same document, keeping the undo of each. The state handed out is the one after all three, so
// each undo must still fit with the other two removals in place.
WorkbookBase workbookBase(Random& random)
{
    auto workbook = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    workbook->getMainText() =
        DC::Utils::makeTextWithTombstones(blocks(sheet(random), sheet(random), sheet(random), sheet(random)));
    Replica base(workbook);
    // Executes the operation on the base and hands back its undo. Each call changes the document
    // that the next one meets.
    auto const revert = [&](std::unique_ptr<CE::Operation> operation) {
        std::unique_ptr<CE::Operation> changed;
        base.executor->execute(*operation, changed);
        return std::shared_ptr<CE::Operation>(base.executor->takeRevertingOperation());
    };
    auto reviveRow = revert(std::make_unique<CE::TableRowOperation>(cellsOf(0), 12, CE::RowOrColumnMarkAsRemovedOperation(3)));
    auto reviveColumn =
        revert(std::make_unique<CE::TableColumnOperation>(cellsOf(0), 12, CE::RowOrColumnMarkAsRemovedOperation(3)));
    // The range is a start and a count: (3, 1) takes slot 3 and nothing else.
    auto reviveSheet = revert(std::make_unique<CE::ListMarkAsRemovedOperation>(
        opFixed(O::WorksheetCollection), DC::toUnderlying(O::WorksheetCollection), CE::ListRange(SheetSlots - 1, 1)));
    return WorkbookBase{workbook, reviveRow, reviveColumn, reviveSheet};
}

// The sheets are the blocks of the main text, so the first sheet is block 0, the one cellsOf(0)
// addresses.
DOM::Table const& firstSheet(Replica const& r)
{
    return Vorn::castRef<DOM::Table>(*r.document->getMainText().getBlocks().at(0));
}

// Inserts a line at one of five places, 0 to 4, over the four slots of the axis, the removed one
// included: 3 puts it just before the removed line and 4 after it. Without cells the line carries
// default data; with them, cellsAcross fills it to fit the first sheet of the replica. The axis
// tag and the data type must belong to the same axis.
template <typename AxisTag, typename Data>
std::unique_ptr<CE::Operation> lineInsert(Replica const& r, Random& random, bool withCells)
{
    Data data = withCells ? cellsAcross<AxisTag, Data>(firstSheet(r), random) : Data();
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        cellsOf(0), 12,
        CE::RowOrColumnInsertOperation(pick(random, 5), DC::Utils::makeRowOrColumn(firstSheet(r), std::move(data))));
}

// Slots 0 to 2 are live in both axes; 3 is removed.
template <typename AxisTag>
std::unique_ptr<CE::Operation> lineRemove(Replica const&, Random& random, unsigned long type)
{
    // The type tells the two forms apart, 12 for the "Remove" kinds and 36 for the "Erase" kinds.
    // With three lines to draw from, both operations of a pair may well name the same one.
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(cellsOf(0), type,
                                                                    CE::RowOrColumnMarkAsRemovedOperation(pick(random, 3)));
}

// Gives a live line a new style. The style's parent is generated afresh, so two styles set on one
// line differ and the tie between them shows in the documents. That identifier does not come from
// random, so the seed does not fix it.
template <typename AxisTag, typename Style>
std::unique_ptr<CE::Operation> lineStyle(Replica const&, Random& random, unsigned long property)
{
    Style style;
    style.setParentUUID(Vorn::UUID::generate());
    using Value = CE::SimpleDataValue<DOM::SharedStylePtr<Style>>;
    // The operation carries shared styles, so the style goes through the factory first; both new
    // values below point to this one.
    DOM::SharedStylePtr<Style> const to = factory().create(style);
    // Each value is handed over as a separate object, even where two hold the same thing, because
    // the operation takes ownership of every one.
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        cellsOf(0), 12,
        CE::SetRowOrColumnPropertyOperation(pick(random, 3), property, std::make_unique<Value>(nullptr),
                                            std::make_unique<Value>(to), std::make_unique<Value>(nullptr),
                                            std::make_unique<Value>(to)));
}

// Any slot, the removed sheet's too.
std::unique_ptr<CE::Operation> sheetMove(Replica const&, Random& random)
{
    // The target is passed on as a signed distance: from slot 3 to slot 0 is -3, and from 1 to 1
    // is 0, a move that goes nowhere. Both ends are cast to long before the subtraction, since
    // unsigned values would wrap.
    unsigned long const from = pick(random, SheetSlots);
    long const to = static_cast<long>(pick(random, SheetSlots));
    return std::make_unique<CE::ListMoveOperation>(opFixed(O::WorksheetCollection),
                                                   DC::toUnderlying(O::WorksheetCollection), from,
                                                   static_cast<int>(to - static_cast<long>(from)));
}

// Draws from slots 0 to 2, as slot 3 is removed in the base already.
std::unique_ptr<CE::Operation> sheetRemove(Replica const&, Random& random)
{
    return std::make_unique<CE::ListMarkAsRemovedOperation>(opFixed(O::WorksheetCollection),
                                                            DC::toUnderlying(O::WorksheetCollection),
                                                            CE::ListRange(pick(random, SheetSlots - 1), 1));
}

// The first sheet has 3 x 3 live cells in the base.
std::unique_ptr<CE::Operation> sheetSize(Random& random, bool grows)
{
    // Growing gives 3 to 5 rows and columns, so 3 x 3, no change at all, can come up. Shrinking
    // gives 1 to 3 rows but only 1 or 2 columns: at least one column goes in every draw, which
    // appliedSize needs in order to get line steps.
    Vorn::CellIndex const to = grows ? Vorn::CellIndex(3 + pick(random, 3), 3 + pick(random, 3))
                                     : Vorn::CellIndex(1 + pick(random, 3), 1 + pick(random, 2));
    // The old value must be the live size of the first sheet; a change to the base's live lines
    // has to be followed here and in sheetReshape.
    return setPropertyOperation<DC::PropertyId::TableSize>(Op(CE::OperationFixedNodeAddress(4), AddressInList(0)),
                                                           O::Table, Vorn::CellIndex(3, 3), to);
}

// A size that removes lines is recorded and sent as the line steps it took
// on the copy that made it: that is the form that meets the others.
std::unique_ptr<CE::Operation> appliedSize(Replica const& r, std::unique_ptr<CE::Operation> size)
{
    // The size is executed on a copy, so the replica keeps the base state and the line steps still
    // apply to it.
    Replica scratch(std::make_shared<DOM::Document>(*r.document));
    std::unique_ptr<CE::Operation> form;
    // The throw is a std::exception, so checkPair would pass over the draw as one the document
    // does not offer. If it happened for every seed, the last loop of checkAllPairs would report
    // the pair as never converged.
    if (!scratch.executor->execute(*size, form) || !form)
        throw std::logic_error("a size that removes lines applies as line steps");
    return form;
}

// Grows the rows of the first sheet and shrinks its columns.
std::unique_ptr<CE::Operation> sheetReshape(Random& random)
{
    // Rows go to 4 or 5 and columns to 1 or 2. For example 3 x 3 to 5 x 1 adds two rows and
    // removes two columns in one operation.
    return setPropertyOperation<DC::PropertyId::TableSize>(Op(CE::OperationFixedNodeAddress(4), AddressInList(0)),
                                                           O::Table, Vorn::CellIndex(3, 3),
                                                           Vorn::CellIndex(4 + pick(random, 2), 1 + pick(random, 2)));
}

std::unique_ptr<CE::Operation> typingInASheet(Replica const& r, Random& random)
{
    // Sheet, row and column are all drawn from 0 to 2, which keeps the typing out of the removed
    // sheet and lines.
    unsigned long const sheetIndex = pick(random, 3);
    Native const run = makeAddress(makeAddress(N::WorksheetCollection, AddressInList(sheetIndex)), N::CellCollection,
                                   AddressInTable(pick(random, 3), pick(random, 3)), N::BlockCollection,
                                   AddressInList(0), N::RunCollection, AddressInList(0), N::CharacterCollection);
    // The word is drawn when the lambda is made, not when it is called, so the use of random does
    // not depend on how often or when the step asks for the bytes.
    return insertAt(run, 0, [w = word(random)] { return bytes(w); })(*r.adapter);
}

// Joins two changes into one composite. They run on a scratch copy because checkPair later
// executes the whole composite on the replica itself, which must still be in the base state then.
std::unique_ptr<CE::Operation> twoOf(Make const& first, Make const& second, Replica const& r, Random& random)
{
    // The second part is made against the document the first leaves.
    Replica scratch(std::make_shared<DOM::Document>(*r.document));
    std::vector<std::unique_ptr<CE::Operation>> parts;
    parts.push_back(first(scratch, random));
    std::unique_ptr<CE::Operation> changed;
    // The changed form is left aside: the composite holds the parts as they were made.
    scratch.executor->execute(*parts.back(), changed);
    parts.push_back(second(scratch, random));
    return std::make_unique<CE::CompositeOperation>(std::move(parts));
}

// A named way to draw an operation. Names of two kinds joined as "a/b" are the keys of the counts
// and of the list of pairs that may be refused, so they must be unique within a list.
struct Kind
{
    std::string name;
    // Makes the operation against the replica given and leaves that replica unchanged, since the
    // other operation is made against an equal copy.
    Make make;
};

// The revival is cloned for each draw, as each run needs an operation of its own. The lambda holds
// the shared pointer by value and so does not depend on the caller's base.
std::vector<Kind> textKinds(std::shared_ptr<CE::Operation const> const& revive)
{
    return {
        {"typing", typing},
        {"removing", removing},
        {"erasing", erasing},
        {"reviving", [revive](Replica const&, Random&) { return revive->cloneUnique(); }},
        {"splitting", splitting},
        {"joining", joining},
        {"paragraphProperty", paragraphProperty},
        {"runProperty", runProperty},
        {"typingInACell", typingInACell},
        {"scriptInsert", scriptInsert},
        {"scriptRemove", scriptRemove},
        {"typingThenRemoving",
         [](Replica const& r, Random& random) { return twoOf(typing, removing, r, random); }},
    };
}

std::vector<Kind> workbookKinds(WorkbookBase const& base)
{
    // Copied out of the base so that the lambdas hold the undo operations themselves and not a
    // reference to the parameter.
    auto const revivingRow = base.reviveRow;
    auto const revivingColumn = base.reviveColumn;
    auto const revivingSheet = base.reviveSheet;
    // The line kinds come in matching rows and columns. sheetShrink and sheetShrinkUnapplied draw
    // the same sizes: the first is turned into line steps by appliedSize, the second meets the
    // other operation as a bare size.
    return {
        {"rowInsert", [](Replica const& r, Random& random) { return lineInsert<CE::RowAxisTag, DOM::RowData>(r, random, false); }},
        {"rowWithCells",
         [](Replica const& r, Random& random) { return lineInsert<CE::RowAxisTag, DOM::RowData>(r, random, true); }},
        {"rowRemove", [](Replica const& r, Random& random) { return lineRemove<CE::RowAxisTag>(r, random, 12); }},
        {"rowErase", [](Replica const& r, Random& random) { return lineRemove<CE::RowAxisTag>(r, random, 36); }},
        {"rowRevive", [revivingRow](Replica const&, Random&) { return revivingRow->cloneUnique(); }},
        {"rowStyle",
         [](Replica const& r, Random& random) { return lineStyle<CE::RowAxisTag, DOM::RowStyle>(r, random, 46); }},
        {"columnInsert",
         [](Replica const& r, Random& random) { return lineInsert<CE::ColumnAxisTag, DOM::ColumnData>(r, random, false); }},
        {"columnWithCells",
         [](Replica const& r, Random& random) { return lineInsert<CE::ColumnAxisTag, DOM::ColumnData>(r, random, true); }},
        {"columnRemove", [](Replica const& r, Random& random) { return lineRemove<CE::ColumnAxisTag>(r, random, 12); }},
        {"columnErase", [](Replica const& r, Random& random) { return lineRemove<CE::ColumnAxisTag>(r, random, 36); }},
        {"columnRevive", [revivingColumn](Replica const&, Random&) { return revivingColumn->cloneUnique(); }},
        {"columnStyle", [](Replica const& r, Random& random) {
             return lineStyle<CE::ColumnAxisTag, DOM::ColumnStyle>(r, random, 47);
         }},
        {"sheetMove", sheetMove},
        {"sheetRemove", sheetRemove},
        {"sheetRevive", [revivingSheet](Replica const&, Random&) { return revivingSheet->cloneUnique(); }},
        {"typingInASheet", typingInASheet},
        {"sheetGrow", [](Replica const&, Random& random) { return sheetSize(random, true); }},
        {"sheetShrink", [](Replica const& r, Random& random) { return appliedSize(r, sheetSize(random, false)); }},
        {"sheetReshape", [](Replica const& r, Random& random) { return appliedSize(r, sheetReshape(random)); }},
        {"sheetShrinkUnapplied", [](Replica const&, Random& random) { return sheetSize(random, false); }},
    };
}

std::string printed(CE::Operation const& operation)
{
    std::ostringstream stream;
    stream << operation;
    return stream.str();
}

// Result of checkPair. At most one of the counters goes up in a run; both stay at 0 if no
// operation could be drawn or if the run failed.
struct Tally
{
    // Both orders ran and gave equal documents.
    unsigned converged = 0;
    // The transformer declared the pair unsupported, so nothing was executed.
    unsigned refused = 0;
};

// Both orders of a and b from one base; refusals are counted, not failures.
void checkPair(std::shared_ptr<DOM::Document> const& base, Kind const& kindA, Kind const& kindB, unsigned seed,
               Tally& tally)
{
    // One copy for each order: the first runs a then b, the second b then a. The base stays as it
    // was for the next pair.
    Replica first(std::make_shared<DOM::Document>(*base));
    Replica second(std::make_shared<DOM::Document>(*base));
    // Both operations draw from this one sequence, a first, so the seed reproduces the pair only
    // with the kinds in the same order.
    Random random(seed);
    std::unique_ptr<CE::Operation> a;
    std::unique_ptr<CE::Operation> b;
    try
    {
        a = kindA.make(first, random);
        b = kindB.make(second, random);
    }
    catch (std::exception const&)
    {
        return; // the document drawn offers no such change
    }
    // Printed before transforming and executing, so that a failure shows the operations as they
    // were made.
    std::string const context = "seed " + std::to_string(seed) + ": " + kindA.name + " " + printed(*a) + " / " +
                                kindB.name + " " + printed(*b);
    std::unique_ptr<CE::Operation> bPastA;
    std::unique_ptr<CE::Operation> aPastB;
    try
    {
        // Both transforms are taken before anything is executed, while the replica is still at the
        // base. The two calls are not alike: a is ordered first, so b gives way where they tie,
        // and a must be carried past b by the variant that keeps its precedence. Using transform
        // for both would let each side give way to the other.
        bPastA = first.transformer->transform(*b, *a);
        aPastB = first.transformer->transformOrderedFirst(*a, *b);
    }
    catch (DC::TransformationNotSupportedError const&)
    {
        // Only this error counts as a refusal; another exception from the transformer leaves
        // checkPair and fails the test.
        ++tally.refused;
        return;
    }
    std::unique_ptr<CE::Operation> changed;
    try
    {
        // Here, unlike while drawing, an exception is a failure: an operation made on the base, or
        // transformed past the other, has to apply. It is recorded without ending the test, so the
        // remaining pairs still run.
        first.executor->execute(*a, changed);
        first.executor->execute(*bPastA, changed);
        second.executor->execute(*b, changed);
        second.executor->execute(*aPastB, changed);
    }
    catch (std::exception const& error)
    {
        ADD_FAILURE() << context << ": " << error.what() << "\n b past a " << printed(*bPastA) << "\n a past b "
                      << printed(*aPastB);
        return;
    }
    if (*first.document == *second.document)
        ++tally.converged;
    else
        ADD_FAILURE() << context << "\n b past a " << printed(*bPastA) << "\n a past b " << printed(*aPastB);
}

// Each pair run once in either order; every run must converge.
void checkPairsInBothOrders(std::shared_ptr<DOM::Document> const& base,
                            std::vector<std::pair<Kind, Kind>> const& pairs)
{
    for (auto const& pair : pairs)
        for (bool const swapped : {false, true})
        {
            // Swapping changes which operation counts as ordered first, so a tie is tried with
            // each of the two as the winner.
            Kind const& a = swapped ? pair.second : pair.first;
            Kind const& b = swapped ? pair.first : pair.second;
            Tally tally;
            checkPair(base, a, b, 1, tally);
            // Asking for exactly one convergence also rejects a refusal and a draw that could not
            // be made, which checkPair itself lets pass.
            EXPECT_EQ(tally.converged, 1u) << a.name << " / " << b.name;
        }
}

// Runs every ordered pair of kinds, a kind with itself included, on a fresh base for each seed:
// the 12 text kinds make 144 runs per seed. A pair named in mayRefuse may be refused and need not
// converge, but when it does run, its documents must still agree.
template <typename MakeBase, typename KindsOf>
void checkAllPairs(MakeBase makeBase, KindsOf kindsOf, std::vector<std::string> const& mayRefuse)
{
    unsigned const seeds = randomSeedCount(8);
    std::map<std::string, unsigned> converged;
    for (unsigned seed = 1; seed <= seeds; ++seed)
    {
        // This seed draws the base only.
        Random random(seed);
        auto const base = makeBase(random);
        auto const kinds = kindsOf(base);
        for (Kind const& a : kinds)
            for (Kind const& b : kinds)
            {
                Tally tally;
                // The pair gets a seed of its own, derived from the loop's, and it is the derived
                // one that a failure prints. Seed 2 gives 2 * 7919 + 13 = 15851; to find the base
                // of a failure, take off 13 and divide by 7919.
                checkPair(base.document, a, b, seed * 7919u + 13u, tally);
                bool const refusable = std::find(mayRefuse.begin(), mayRefuse.end(), a.name + "/" + b.name) !=
                                       mayRefuse.end();
                EXPECT_TRUE(tally.refused == 0 || refusable) << "refused " << a.name << " / " << b.name;
                // Adding 0 still creates the entry, so a pair that never converged is present for
                // the loop below to find.
                converged[a.name + "/" + b.name] += tally.converged;
            }
    }
    // Every pair that may not be refused was really tried.
    for (auto const& entry : converged)
    {
        if (std::find(mayRefuse.begin(), mayRefuse.end(), entry.first) == mayRefuse.end())
        {
            // Catches kinds whose draws were passed over for every seed, which would otherwise
            // leave the test green with nothing compared.
            EXPECT_GT(entry.second, 0u) << entry.first << " never converged";
        }
    }
}

// Pairs that leave a paragraph or run without its start in one order and not
// in the other: both orders must give one document, styles included.
TEST(TransformerConvergence, PiecesOfParagraphsAndRunsEndTheSameInBothOrders)
{
    // The paragraphs are "ab" + "cd", "ef" and "gh". Only the first has a style with a parent, so
    // when paragraphs are joined it shows whose style was kept.
    auto const base = [] {
        auto first = paragraph(textRun("ab"), textRun("cd", true));
        DOM::ParagraphStyle style;
        style.setParentUUID(DOM::ParentUUID(Vorn::UUID::generate()));
        first->setSharedStyle(factory().create(style));
        return textDocument(blocks(std::move(first), paragraph(textRun("ef", true)), paragraph(textRun("gh"))));
    }();
    // Turns a step into a kind. The step is fixed and ignores random, which is why a single seed
    // is enough for these pairs.
    auto const kind = [](std::string name, Step step) {
        return Kind{std::move(name), [step](Replica const& r, Random&) { return step(*r.adapter); }};
    };
    auto const property = [](unsigned long p) {
        return Kind{"paragraphProperty" + std::to_string(p), [p](Replica const& r, Random&) {
                        return setPropertyOperation<DC::PropertyId::ParentUUID>(blockItem(r, p), O::Paragraph,
                                                                                Vorn::UUID(), Vorn::UUID::generate());
                    }};
    };
    // Splits paragraph p before run r. The first paragraph has two runs, so (0, 2) splits past its
    // end and leaves an empty paragraph, while (1, 0) splits before the first run of the second.
    auto const split = [&kind](std::string name, unsigned long p, unsigned long r) {
        return kind(std::move(name), splitParagraphAtRun(p, r, [] { return paragraph(); }));
    };
    Kind const join = kind("join", joinParagraphs(0));
    // Reaches from after the "c" of "cd" to after the "e" of "ef", so "d", the paragraph border
    // and "e" go.
    Kind const removingAcross = kind("removingAcross", removeBetween(charsOf(0, 1), 1, charsOf(1, 0), 1));
    // The last two numbers are a begin and an end: 1, 2 is the second paragraph alone.
    Kind const removingAParagraph = kind("removingAParagraph", removeChildren(body(), 1, 2));
    Kind const typingInTheSecond = kind("typingInTheSecond", insertText(1, 0, 0, "z"));
    // Erasing the last paragraph (planes 13 to 17) as the undo of its
    // insertion does: on one copy the typing lands at the end of the text,
    // after the last mark, with no Block element before it.
    Kind const erasingTheLast{"erasingTheLast", [](Replica const&, Random&) {
                                  // The range is a start and a count, and it depends on the base's
                                  // texts: the paragraphs before take 8 and 5 planes, so the last
                                  // starts at 13, and its 5 planes are the two letters and three
                                  // for its structure. Changing the texts or runs above means
                                  // working these out again.
                                  return std::make_unique<CE::ListMarkAsRemovedOperation>(
                                      plane(), DC::toUnderlying(O::TextWithTombstonesRevert), CE::ListRange(13, 5));
                              }};
    std::vector<std::pair<Kind, Kind>> const pairs{
        // The empty paragraph goes between the mark and the Block element the join takes.
        {join, split("newParagraphAtTheEnd", 0, 2)},
        {join, split("splitOfTheSecond", 1, 0)},
        {join, kind("joinOfTheNext", joinParagraphs(1))},
        {join, property(0)},
        {join, property(1)},
        {join, typingInTheSecond},
        {kind("removingTheSecondRun", removeChildren(runsOf(0), 1, 2)), kind("typingInIt", insertText(0, 1, 1, "z"))},
        {kind("removingTheFirstRun", removeChildren(runsOf(0), 0, 1)), kind("typingInIt", insertText(0, 0, 1, "z"))},
        {removingAParagraph, kind("typingInIt", insertText(1, 0, 1, "z"))},
        {removingAParagraph, split("splittingIt", 1, 0)},
        {removingAcross, typingInTheSecond},
        {removingAcross, property(1)},
        {removingAcross, split("splittingTheSecond", 1, 0)},
        {erasingTheLast, kind("typingInIt", insertText(2, 0, 1, "z"))},
    };
    checkPairsInBothOrders(base, pairs);
}

TEST(TransformerConvergence, EveryPairOfTextKinds)
{
    // The empty list means that no pair of text kinds may be refused.
    checkAllPairs(textBase, [](TextBase const& base) { return textKinds(base.revive); }, {});
}

TEST(TransformerConvergence, EveryPairOfWorkbookKinds)
{
    // Which lines a shrinking size takes depends on the table's tombstones:
    // until a copy has applied it as line steps, it meets only line styles
    // and sizes that shrink too.
    std::vector<std::string> mayRefuse;
    // The keys are ordered, so a pair that may be refused has to be listed both ways.
    auto const both = [&mayRefuse](std::string const& a, std::string const& b) {
        mayRefuse.push_back(a + "/" + b);
        mayRefuse.push_back(b + "/" + a);
    };
    // The pieces join to the names in workbookKinds, such as "rowWithCells", and must follow them
    // if they change. Line styles are left out on purpose of the list: they have to converge, as
    // do the sheet moves, removals and revivals and the unapplied size with itself.
    for (char const* axis : {"row", "column"})
        for (char const* change : {"Insert", "WithCells", "Remove", "Erase", "Revive"})
            both("sheetShrinkUnapplied", std::string(axis) + change);
    for (char const* other : {"typingInASheet", "sheetGrow", "sheetShrink", "sheetReshape"})
        both("sheetShrinkUnapplied", other);
    checkAllPairs(workbookBase, workbookKinds, mayRefuse);
}

// A merge and a removal of a line it spans, its root's line included, meet
// in both orders: the merge is given up on every copy. A removal before the
// root leaves it.
TEST(TransformerConvergence, MergeMeetsRemovalOfALine)
{
    Random random(1);
    // Only the document is needed; the undo operations are dropped.
    auto const base = workbookBase(random).document;
    // The properties count the lines covered beyond the root, rows first: (2, 0) at row 0 covers
    // rows 0 to 2, and (1, 1) at (1, 1) covers rows and columns 1 and 2. The old value is the
    // default, as no cell of the base is merged.
    auto const merge = [](unsigned long row, unsigned long column, DOM::CellMergeProps props) {
        return Kind{"merge", [=](Replica const&, Random&) {
                        return setPropertyOperation<DC::PropertyId::CellMergeProps>(
                            Op(CE::OperationFixedNodeAddress(4), AddressInList(0),
                               CE::OperationFixedNodeAddress(DC::toUnderlying(O::CellCollection)),
                               AddressInTable(row, column)),
                            O::Cell, DOM::CellMergeProps(), props);
                    }};
    };
    auto const removal = [](bool rows, unsigned long index) {
        // The return type is spelled out because the two branches make different operation types,
        // which a lambda could not deduce to one.
        return Kind{rows ? "rowRemove" : "columnRemove", [=](Replica const&, Random&) -> std::unique_ptr<CE::Operation> {
                        if (rows)
                            return std::make_unique<CE::TableRowOperation>(cellsOf(0), 12,
                                                                           CE::RowOrColumnMarkAsRemovedOperation(index));
                        return std::make_unique<CE::TableColumnOperation>(cellsOf(0), 12,
                                                                          CE::RowOrColumnMarkAsRemovedOperation(index));
                    }};
    };
    // The sheet's live lines are 0 to 2 in both axes.
    std::vector<std::pair<Kind, Kind>> const pairs{
        {merge(0, 0, DOM::CellMergeProps(2, 0)), removal(true, 1)}, // inside
        {merge(0, 0, DOM::CellMergeProps(2, 0)), removal(true, 2)}, // at the edge
        {merge(0, 0, DOM::CellMergeProps(2, 0)), removal(true, 0)}, // at the root
        {merge(1, 0, DOM::CellMergeProps(1, 1)), removal(true, 0)}, // before the root
        {merge(0, 0, DOM::CellMergeProps(2, 0)), removal(false, 1)}, // another axis, past the root
        {merge(0, 0, DOM::CellMergeProps(0, 2)), removal(false, 1)},
        {merge(0, 0, DOM::CellMergeProps(0, 2)), removal(false, 2)},
        {merge(0, 0, DOM::CellMergeProps(0, 2)), removal(false, 0)},
        {merge(1, 1, DOM::CellMergeProps(1, 1)), removal(false, 0)},
        {merge(1, 1, DOM::CellMergeProps(1, 1)), removal(true, 2)},
    };
    // Both orders matter here: in one the merge is set first and the removal meets it, in the
    // other the line is already gone when the merge arrives. In the fourth pair, for example, the
    // merge covers rows 1 and 2 and row 0 goes, so the merge's root has to be found again one live
    // row higher.
    checkPairsInBothOrders(base, pairs);
}
} // namespace
