#pragma once

#include "Controller/Clipboard/Copy/Ctrl_BlocksCollector.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/ReadonlyVector.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vorn
{
namespace Adapter
{
class FormatHandler;
} // namespace Adapter
namespace DOM
{
class CellInfo;
class SharedObjectFactory;
} // namespace DOM
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
namespace Clipboard
{
struct CellIndexHash
{
    std::size_t operator()(CellIndex const& index) const
    {
        return std::hash<unsigned long>()(index.row) * 31U ^ std::hash<unsigned long>()(index.column);
    }
};

// Records, while one copy runs, what the copied blocks cannot carry: the
// lists their paragraphs use, their media, the values their fields show,
// the notes of copied cells and, per copied table, the exact values,
// formulas as text and array formulas of its cells. It also gives the
// blocks each copied cell holds on the clipboard: the displayed value of a
// value or formula cell, a copy of its blocks otherwise. Record positions
// count from the copied range's top-left cell. It never changes the
// document.
class VerbatimBlocksCollector final : public BlocksCollector
{
public:
    using Blocks = std::vector<std::unique_ptr<DOM::Block>>;
    using CellValue = Content::Value;
    using ArrayFormulas = std::unordered_map<CellIndex, Content::ArrayFormulaData, CellIndexHash>;

    // documentNotes null: the document kind has no notes, none are collected.
    VerbatimBlocksCollector(DOM::SharedObjectFactory const& objectFactory, Adapter::FormatHandler const& formatHandler,
                            Formulas::FormulaEngine const& formulaEngine, MediaDataCollector& mediaCollector,
                            DOM::UUIDContainer<DOM::Note> const* documentNotes);
    VerbatimBlocksCollector(VerbatimBlocksCollector const&) = delete;
    VerbatimBlocksCollector& operator=(VerbatimBlocksCollector const&) = delete;

    void collectListInfo(DOM::Paragraph const& paragraph) override;
    void collectPictureInfo(DOM::DrawingRun const& drawingRun) override;
    void collectFieldValue(DOM::FieldBlock const& fieldBlock) override;
    void collectFieldValue(DOM::FieldRun const& fieldRun) override;

    // The blocks of one copied cell (one that exists or lies in a pivot
    // table) at its position in the copied range.
    Blocks collectBlocks(DOM::CellInfo const& cellInfo, RowIndex row, ColumnIndex column);

    // Called once each after the copy, in this order.
    Content::FieldValues takeFieldValues();
    // Copies of the given lists that copied paragraphs use, in the given
    // order.
    std::vector<DOM::NumberedList> takeUsedNumberedLists(std::vector<DOM::NumberedList> const& documentLists);
    std::vector<DOM::NumberedList> takeUsedNumberedLists(DOM::UUIDContainer<DOM::NumberedList> const& documentLists);
    Content::MediaDataMap takeMediaDataMap();
    Content::VerbatimMap takeFormattedCellsContent();
    Content::Notes takeNotes();

    MediaDataCollector& getMediaCollector() { return _mediaCollector; }

    // Records of the table whose cell is being collected.
    void saveData(CellIndex const& index, CellValue const& value);
    void saveFormulaValue(CellIndex const& index, FloatNumber value);
    // The cell's current value when it is a number or a boolean (as 1 or 0).
    void saveFormulaValue(CellIndex const& index, DOM::CellInfo const& cellInfo);
    void saveFormula(CellIndex const& index, std::string formula);
    // anchor is the formula cell's index in its table, position the part's
    // index in the copied range; replaces an earlier record of the anchor.
    void saveArrayFormula(CellIndex const& anchor, CellIndex const& position, std::string formula);
    // Creates nothing.
    boost::optional<Content::ArrayFormulaData&> getArrayFormulaDataIfPossible(CellIndex const& anchor);

private:
    friend class VerbatimBlocksCollectorVisitor;

    Content::VerbatimData& currentVerbatimData() { return _formattedCellsContent[_currentTableUUID]; }
    void collectNote(DOM::Cell const& cell);

    DOM::SharedObjectFactory const& _objectFactory;
    Adapter::FormatHandler const& _formatHandler;
    Formulas::FormulaEngine const& _formulaEngine;
    MediaDataCollector& _mediaCollector;
    std::unordered_map<UUID, ArrayFormulas> _arrayFormulas;
    UUID _currentTableUUID;
    Content::VerbatimMap _formattedCellsContent;
    std::set<UUID> _usedListUUIDs;
    DOM::UUIDContainer<DOM::Note> const* _documentNotes;
    DOM::UUIDContainer<DOM::Note> _notes;
    Content::FieldValues _fieldValues;
};

// The choice for one collected cell: its one field block's formula, array
// part or value is recorded and the cell shows its displayed value; other
// content is copied as it is.
class VerbatimBlocksCollectorVisitor
{
public:
    using Blocks = VerbatimBlocksCollector::Blocks;

    VerbatimBlocksCollectorVisitor(VerbatimBlocksCollector& collector, DOM::CellInfo const& cellInfo, RowIndex row,
                                   ColumnIndex column);

    Blocks operator()(ReadonlyVector<DOM::BlockVector> const& blocks);
    Blocks operator()(DOM::Formula const& formula);
    Blocks operator()(DOM::ArrayFormulaShift const& shift);
    Blocks operator()(VerbatimBlocksCollector::CellValue const& value);

    Blocks makePartialCopy(ReadonlyVector<DOM::BlockVector> const& blocks);
    Blocks generateFormattedBlocks() const;
    // Printed as seen from the cell itself, or from another cell of its table.
    std::string convertFormulaToStringRepresentation(DOM::Formula const& formula) const;
    std::string convertFormulaToStringRepresentation(DOM::Formula const& formula, CellIndex const& at) const;

private:
    VerbatimBlocksCollector& _collector;
    DOM::CellInfo const& _cellInfo;
    CellIndex _cellIndex;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
