/*
 * Turns the cells and fields met during a partial copy into two things: blocks showing formatted
 * text, and records of the raw values, formulas, array formulas, notes, lists, media and field
 * values behind them. Each table cell enters through collectBlocks, where a short-lived visitor
 * picks a route by the cell's content; content it does not record verbatim is copied partially,
 * which comes back to collectBlocks for the cells of tables inside. Records are filed under the
 * current table's identifier, set anew for each cell. The take methods hand over the results and
 * belong after the walk.
 */
#include "Controller/Clipboard/Copy/Ctrl_ClipboardVerbatimBlocksCollector.h"

#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant.hpp>

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// The medium a frame shows as a picture; null for a chart or a frame without
// a medium.
std::string const* pictureMediaID(DOM::Frame const& frame)
{
    // The chart test matters even when the frame also has a medium: a chart frame never counts as
    // a picture.
    if (frame.getChartSpace() || frame.getMediaID().empty())
        return nullptr;
    return &frame.getMediaID();
}

// The text of a formula as the paste side reads it back: English locale,
// default format context, relative references seen from `at` in the table.
std::string printFormula(Formulas::FormulaEngine const& engine, DOM::Table const& table, DOM::Formula const& formula,
                         CellIndex const& at)
{
    // The table context comes from the engine passed in, while the text comes from a derived one,
    // so the caller's engine keeps its own locale and notation.
    Formulas::TableContext const& tableContext = engine.getContextProvider().getTableContext(table);
    Formulas::Context const context(tableContext, at.row, at.column, boost::none, 0, 0);
    std::unique_ptr<Formulas::FormulaEngine> const derived =
        engine.createDerivedEngine(OfficeUtils::LocaleContext::getEnLocaleContext(),
                                   OfficeUtils::FormatContext::getDefault(), Formulas::NotationMode::portable);
    return derived->getStringRepresentation(formula, context);
}

// The field block's value as the cell variant of values; none for a formula,
// an array part or a generated list.
struct AsCellValue : boost::static_visitor<boost::optional<VerbatimBlocksCollector::CellValue>>
{
    // Overload resolution prefers this one for a BlockValue because it is the more specialised
    // template. Whatever else the field holds falls to the general overload below, so a new kind
    // of field content compiles and counts as having no cell value.
    template <typename T>
    result_type operator()(DOM::BlockValue<T> const& value) const
    {
        return VerbatimBlocksCollector::CellValue(value);
    }
    template <typename T>
    result_type operator()(T const&) const
    {
        return boost::none;
    }
};

} // namespace

// The notes may be null; collectNote then does nothing and the copy carries no notes.
VerbatimBlocksCollector::VerbatimBlocksCollector(DOM::SharedObjectFactory const& objectFactory,
                                                 Adapter::FormatHandler const& formatHandler,
                                                 Formulas::FormulaEngine const& formulaEngine,
                                                 MediaDataCollector& mediaCollector,
                                                 DOM::UUIDContainer<DOM::Note> const* documentNotes)
    : _objectFactory(objectFactory)
    , _formatHandler(formatHandler)
    , _formulaEngine(formulaEngine)
    , _mediaCollector(mediaCollector)
    , _documentNotes(documentNotes)
{
}

// Remembers only the list's identifier; the list itself is looked up later by
// takeUsedNumberedLists. A paragraph with a numbering reference but no list identifier gives the
// nil one, which is dropped.
void VerbatimBlocksCollector::collectListInfo(DOM::Paragraph const& paragraph)
{
    std::unique_ptr<DOM::NumberingRef> const& numRef = paragraph.getNumRef();
    if (!numRef)
        return;
    UUID const list = numRef->getNumListUUID().value_or(UUID());
    if (!list.isNil())
        _usedListUUIDs.insert(list);
}

void VerbatimBlocksCollector::collectPictureInfo(DOM::DrawingRun const& drawingRun)
{
    if (std::string const* mediaID = pictureMediaID(drawingRun.getFrame()))
        _mediaCollector.collectID(*mediaID);
}

// Values are stored without a key and matched to fields by position, so the order of the calls is
// part of the data. The block's value goes in first, then those of the runs inside it; skipping or
// swapping one would shift the values of the fields after it.
void VerbatimBlocksCollector::collectFieldValue(DOM::FieldBlock const& fieldBlock)
{
    DOM::BlockVector const& value = _formatHandler.getFieldsCache().getValue(fieldBlock);
    // The collected content must own its blocks, because the cache keeps the ones it returned.
    _fieldValues.fieldBlockValues.push_back(deepCopy(value));
    // The value's own field runs follow, as a walk of the copy meets them.
    // The walk only reads: the vector is the cache's, which it does not own.
    DOM::applyFunctorHierarchyVisitor(
        const_cast<DOM::BlockVector&>(value),
        [this](DOM::Paragraph const& paragraph)
        {
            for (auto const& run : paragraph.getRuns())
                if (auto const* field = cast<DOM::FieldRun>(&derefPtr(run.get())))
                    VerbatimBlocksCollector::collectFieldValue(*field);
            return false;
        },
        [](auto const&) { return false; });
}

void VerbatimBlocksCollector::collectFieldValue(DOM::FieldRun const& fieldRun)
{
    _fieldValues.fieldRunValues.push_back(_formatHandler.getFieldsCache().getValue(fieldRun));
}

// The cell info describes the cell in the source table, while row and column are its position in
// the copy. The cell must exist or belong to a pivot table; the caller in makePartialCopy sorts
// out the others first.
VerbatimBlocksCollector::Blocks VerbatimBlocksCollector::collectBlocks(DOM::CellInfo const& cellInfo, RowIndex row,
                                                                       ColumnIndex column)
{
    VerbatimBlocksCollectorVisitor visitor(*this, cellInfo, row, column);
    DOM::Table const& table = cellInfo.getTable();
    // Every collected cell, a pivot cell too, records under its own table.
    _currentTableUUID = table.getUUID();
    if (boost::optional<CellIndex> const& root = cellInfo.getPivotRoot())
    {
        // A pivot cell's content lives in the pivot table held by the root cell, addressed
        // relative to that root: with the root at row 2, column 1, the cell at row 4, column 3
        // asks for value 2, 2. A position without a value is treated as an empty cell. No note is
        // collected on this path.
        DOM::Cell const& rootCell = derefPtr(table.getCell(root->row, root->column));
        DOM::PivotTable const& pivotTable = derefOpt(rootCell.getPivotTable());
        DOM::PivotTableValue const* value =
            pivotTable.getValue(cellInfo.getRowIndex() - root->row, cellInfo.getColIndex() - root->column);
        return visitor(makeReadonlyVector(value != nullptr ? value->getBlocks() : DOM::getEmptyBlocks()));
    }
    DOM::Cell const& cell = derefPtr(cellInfo.getCell());
    collectNote(cell);
    return visitor(makeReadonlyVector(cell.getRawBlocks()));
}

void VerbatimBlocksCollector::collectNote(DOM::Cell const& cell)
{
    if (_documentNotes == nullptr)
        return;
    UUID const& uuid = cell.getStyle().getNoteUUID().get();
    // Cells may share a note; it travels once.
    if (_notes.contains(uuid))
        return;
    if (DOM::Note const* note = _documentNotes->find(uuid))
        _notes.insert(*note);
}

// A moved-from object has no promised content, so the member is reset explicitly and the next
// collection starts empty.
Content::FieldValues VerbatimBlocksCollector::takeFieldValues()
{
    Content::FieldValues taken = std::move(_fieldValues);
    _fieldValues = Content::FieldValues();
    return taken;
}

// The result follows the order of the document's lists. The collected identifiers are kept, so
// asking again gives the same lists.
std::vector<DOM::NumberedList>
VerbatimBlocksCollector::takeUsedNumberedLists(std::vector<DOM::NumberedList> const& documentLists)
{
    std::vector<DOM::NumberedList> used;
    if (_usedListUUIDs.empty())
        return used;
    for (DOM::NumberedList const& list : documentLists)
        if (_usedListUUIDs.count(list.getUUID()) != 0)
            used.push_back(list);
    return used;
}

// Here the order is that of the collected identifiers, and one without a list in the document is
// skipped.
std::vector<DOM::NumberedList>
VerbatimBlocksCollector::takeUsedNumberedLists(DOM::UUIDContainer<DOM::NumberedList> const& documentLists)
{
    std::vector<DOM::NumberedList> used;
    for (UUID const& uuid : _usedListUUIDs)
        if (DOM::NumberedList const* list = documentLists.find(uuid))
            used.push_back(*list);
    return used;
}

Content::MediaDataMap VerbatimBlocksCollector::takeMediaDataMap()
{
    return _mediaCollector.takeMediaDataMap();
}

// Array formulas are held apart, keyed by anchor, while the walk may still extend them; here they
// join the other records of their table and the anchors are dropped. Call it once the walk is
// over: a part met afterwards would find no record to extend and would start a second one.
Content::VerbatimMap VerbatimBlocksCollector::takeFormattedCellsContent()
{
    for (auto& table : _arrayFormulas)
    {
        std::vector<Content::ArrayFormulaData>& arrayFormulas = _formattedCellsContent[table.first].arrayFormulas;
        arrayFormulas.reserve(arrayFormulas.size() + table.second.size());
        for (auto& record : table.second)
            arrayFormulas.push_back(std::move(record.second));
    }
    _arrayFormulas.clear();
    Content::VerbatimMap taken = std::move(_formattedCellsContent);
    _formattedCellsContent.clear();
    return taken;
}

Content::Notes VerbatimBlocksCollector::takeNotes()
{
    Content::Notes taken = std::move(_notes);
    _notes = Content::Notes();
    return taken;
}

void VerbatimBlocksCollector::saveData(CellIndex const& index, CellValue const& value)
{
    currentVerbatimData().valueBlocks.emplace_back(index, value);
}

void VerbatimBlocksCollector::saveFormulaValue(CellIndex const& index, FloatNumber value)
{
    currentVerbatimData().valueBlocks.emplace_back(index, DOM::BlockValue<FloatNumber>{value});
}

// Only numbers and booleans leave a value record, a boolean as 1 or 0. For any other result,
// nothing is stored here and the cell keeps just its formula record.
void VerbatimBlocksCollector::saveFormulaValue(CellIndex const& index, DOM::CellInfo const& cellInfo)
{
    Adapter::CachedCellValue const value = _formatHandler.getValue(cellInfo);
    if (auto const* number = boost::get<FloatNumber>(&value))
        saveFormulaValue(index, *number);
    else if (auto const* flag = boost::get<bool>(&value))
        saveFormulaValue(index, FloatNumber(*flag ? 1.0 : 0.0));
}

void VerbatimBlocksCollector::saveFormula(CellIndex const& index, std::string formula)
{
    currentVerbatimData().formulas.emplace_back(index, std::move(formula));
}

// The anchor is a position in the source table and serves only as the key; the position stored in
// the record is one in the copy. Saving again under the same anchor replaces the record.
void VerbatimBlocksCollector::saveArrayFormula(CellIndex const& anchor, CellIndex const& position,
                                               std::string formula)
{
    _arrayFormulas[_currentTableUUID][anchor] = Content::ArrayFormulaData(std::move(formula), position);
}

// Looks in the current table only, so equal anchors in two tables stay apart. The result refers to
// the stored record itself, and a change made through it is kept.
boost::optional<Content::ArrayFormulaData&> VerbatimBlocksCollector::getArrayFormulaDataIfPossible(
    CellIndex const& anchor)
{
    auto const table = _arrayFormulas.find(_currentTableUUID);
    if (table == _arrayFormulas.end())
        return boost::none;
    auto const record = table->second.find(anchor);
    if (record == table->second.end())
        return boost::none;
    return record->second;
}

// Two positions are kept side by side: the cell info's, in the source table, for finding anchors
// and printing formulas, and the cell index, in the copy, for the records.
VerbatimBlocksCollectorVisitor::VerbatimBlocksCollectorVisitor(VerbatimBlocksCollector& collector,
                                                               DOM::CellInfo const& cellInfo, RowIndex row,
                                                               ColumnIndex column)
    : _collector(collector)
    , _cellInfo(cellInfo)
    , _cellIndex(row.get(), column.get())
{
}

VerbatimBlocksCollectorVisitor::Blocks
VerbatimBlocksCollectorVisitor::operator()(ReadonlyVector<DOM::BlockVector> const& blocks)
{
    // Only a cell whose whole content is one field block can be recorded verbatim. With a second
    // block beside the field, a record could not stand for the cell, so everything is copied as
    // blocks.
    if (blocks.size() != 1)
        return makePartialCopy(blocks);
    auto const* field = cast<DOM::FieldBlock>(&blocks.at(0));
    if (field == nullptr)
        return makePartialCopy(blocks);
    DOM::FieldInfo const& info = field->getFieldInfo();
    if (auto const* formula = boost::get<DOM::Formula>(&info))
        return (*this)(*formula);
    if (auto const* shift = boost::get<DOM::ArrayFormulaShift>(&info))
        return (*this)(*shift);
    // Formulas and array parts have returned by now, so an empty result here means another kind of
    // field, such as a generated list, which is copied as blocks.
    if (boost::optional<VerbatimBlocksCollector::CellValue> const value = boost::apply_visitor(AsCellValue(), info))
        return (*this)(*value);
    return makePartialCopy(blocks);
}

// A formula cell yields its cached value as well as its text. One with an array size is itself the
// anchor, so its source position becomes the key under which later parts find the record.
VerbatimBlocksCollectorVisitor::Blocks VerbatimBlocksCollectorVisitor::operator()(DOM::Formula const& formula)
{
    std::string text = convertFormulaToStringRepresentation(formula);
    _collector.saveFormulaValue(_cellIndex, _cellInfo);
    if (formula.getArrayFormulaSize())
        _collector.saveArrayFormula(_cellInfo.getCellIndex(), _cellIndex, std::move(text));
    else
        _collector.saveFormula(_cellIndex, std::move(text));
    return generateFormattedBlocks();
}

// Handles a cell covered by an array formula that starts elsewhere. The shift leads back to the
// anchor: source cell 5, 2 with a shift of 2 rows and 0 columns gives 3, 2. Every part of one
// array thus reaches the same record.
VerbatimBlocksCollectorVisitor::Blocks VerbatimBlocksCollectorVisitor::operator()(DOM::ArrayFormulaShift const& shift)
{
    unsigned long const row = _cellInfo.getRowIndex();
    unsigned long const column = _cellInfo.getColIndex();
    _collector.saveFormulaValue(_cellIndex, _cellInfo);
    // A shift reaching past the table's start names no cell.
    bool const inTable = shift.rowOffset <= row && shift.columnOffset <= column;
    CellIndex const anchor = inTable ? CellIndex(row - shift.rowOffset, column - shift.columnOffset) : CellIndex();
    if (inTable)
    {
        if (boost::optional<Content::ArrayFormulaData&> record = _collector.getArrayFormulaDataIfPossible(anchor))
        {
            // Each further part moves the end of the range to itself, so the last part visited
            // decides it. This relies on the walk reaching the bottom right part last.
            record->lastIdx = _cellIndex;
            return generateFormattedBlocks();
        }
    }
    // The copy begins inside the array formula: its first part met records it.
    DOM::Cell const* formulaCell = inTable ? _cellInfo.getTable().getCell(anchor.row, anchor.column) : nullptr;
    if (formulaCell == nullptr)
        VORN_FAIL_AT(AssertSites::VerbatimBlocksCollector::FormulaCell, "formulaCell");
    // The data is held in a local because the formula below is a reference into it. The reference
    // form of get throws if the anchor cell holds anything but a formula.
    DOM::CellData const data = formulaCell->getCellData();
    DOM::Formula const& arrayFormula = boost::get<DOM::Formula>(data);
    VORN_ASSERT_AT(AssertSites::VerbatimBlocksCollector::ArrayFormulaSize, arrayFormula.getArrayFormulaSize());
    // Printed as seen from the anchor, not from this cell; otherwise relative references would
    // come out shifted by the distance between the two.
    _collector.saveArrayFormula(anchor, _cellIndex, convertFormulaToStringRepresentation(arrayFormula, anchor));
    return generateFormattedBlocks();
}

VerbatimBlocksCollectorVisitor::Blocks
VerbatimBlocksCollectorVisitor::operator()(VerbatimBlocksCollector::CellValue const& value)
{
    _collector.saveData(_cellIndex, value);
    return generateFormattedBlocks();
}

// Closes the recursion for tables within cells: the callback leads to collectBlocks, which makes a
// new visitor and may arrive here again. An inner table changes the current table identifier,
// which does no harm to the outer cell, since nothing is recorded for it after this call.
VerbatimBlocksCollectorVisitor::Blocks
VerbatimBlocksCollectorVisitor::makePartialCopy(ReadonlyVector<DOM::BlockVector> const& blocks)
{
    VerbatimBlocksCollector& collector = _collector;
    auto cellBlocks = [&collector](DOM::CellInfo const& cellInfo, RowIndex row, ColumnIndex column) {
        // A position with neither a cell nor a pivot root has nothing to collect, and
        // collectBlocks would dereference the missing cell.
        if (cellInfo.getCell() == nullptr && !cellInfo.getPivotRoot())
            return Blocks();
        return collector.collectBlocks(cellInfo, row, column);
    };
    return partiallyCopy(blocks, 0, EndOfAll, 0, EndOfAll, 0, EndOfAll, collector,
                         makeCallableRef<Blocks(DOM::CellInfo const&, RowIndex, ColumnIndex)>(cellBlocks),
                         collector._objectFactory);
}

// Used for each cell recorded verbatim: the copy shows the formatted result of the source cell,
// while the record carries the value or formula behind it.
VerbatimBlocksCollectorVisitor::Blocks VerbatimBlocksCollectorVisitor::generateFormattedBlocks() const
{
    return Adapter::makeFormattedBlocks(_collector._formatHandler, _cellInfo);
}

std::string VerbatimBlocksCollectorVisitor::convertFormulaToStringRepresentation(DOM::Formula const& formula) const
{
    return convertFormulaToStringRepresentation(formula, _cellInfo.getCellIndex());
}

std::string VerbatimBlocksCollectorVisitor::convertFormulaToStringRepresentation(DOM::Formula const& formula,
                                                                                 CellIndex const& at) const
{
    return printFormula(_collector._formulaEngine, _cellInfo.getTable(), formula, at);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
