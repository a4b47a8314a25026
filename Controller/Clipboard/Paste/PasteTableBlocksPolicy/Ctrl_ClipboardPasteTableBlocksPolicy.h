#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"
#include "DOM/Public/DOM_Fwd.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// How pasted content that lands in cells is read: whether a cell's text
// becomes a number or a formula, how the formulas and values copied with
// cells reach the destination, and whether cell notes go along. The paste
// manager keeps one object of each kind; none has state of its own.
class PasteTableBlocksPolicy
{
public:
    virtual ~PasteTableBlocksPolicy() = default;

    // The block with what was recognised in it; the block may be replaced by
    // another (a value for a number), so callers keep no pointer into it.
    virtual PasteBlockInfo makeBlockInfoAndTryRecognizeFormulaOrValue(std::unique_ptr<DOM::Block> block) const = 0;
    // A formula block of formula text recognised in block, read at the
    // destination cell; null when none results (the block then stays text).
    virtual std::unique_ptr<DOM::Block> parseFormula(DOM::Block const& block, std::string const& formula,
                                                     DOM::Table const& table, CellIndex const& cellIndex) const = 0;
    // The formulas copied with pastedTable into its cells, read as if the
    // table stood at destinationIndex of destinationTable.
    virtual void pasteFormulaBlocks(Content::VerbatimMap const& verbatimContent, DOM::Table& pastedTable,
                                    DOM::Table const& destinationTable, CellIndex const& destinationIndex) const = 0;
    // The formulas found in pastedTable's text, read the same way.
    virtual void pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const& detectedFormulas,
                                           DOM::Table& pastedTable, DOM::Table const& destinationTable,
                                           CellIndex const& destinationIndex) const = 0;
    // Puts the values copied with table into its cells and files what is
    // left of its verbatim data under the identifier it is about to take.
    virtual void replaceTableBlocksIfNeeded(Content& content, DOM::Table& table, UUID const& newTableUUID) const = 0;
    // Recognition of one cell of a pasted table; formula text is queued in
    // detectedFormulas under the table.
    virtual void tryRecognizeFormulaOrValue(DOM::Table const& table, DOM::Cell& cell, CellIndex const& cellIndex,
                                            Content::TablePtrToFormulaDatasetMap& detectedFormulas) const = 0;
    virtual bool canPasteNotes() const = 0;

protected:
    PasteTableBlocksPolicy() = default;
    PasteTableBlocksPolicy(PasteTableBlocksPolicy const&) = default;
    PasteTableBlocksPolicy& operator=(PasteTableBlocksPolicy const&) = default;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
