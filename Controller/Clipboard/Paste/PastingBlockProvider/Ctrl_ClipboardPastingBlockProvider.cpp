/*
 * Picks the provider for a paste and holds what its subclasses share: the source blocks, the
 * relative position in the destination rectangle, the notes and the list tags. Subclasses move the
 * position with the switch methods, and calculateDestinationIndex adds it to the top-left
 * destination cell. For a block, extractBlockInfoAndVisitBlock first settles what was recognised
 * in it and then passes it to the block or table callback. Formula reading goes through the policy
 * and depends on the current position, so the position must be set before formulas are pasted.
 */
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardPastingBlockProvider.h"

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardOneBlockProvider.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardRangeFillingBlocksProvider.h"
#include "Controller/Ctrl_AssertSites.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Styles.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/unordered_set.hpp>

#include <type_traits>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// A one-cell source gets the copying provider whatever the destination size. Otherwise the source
// is tiled when both destination sizes divide evenly and at least one is larger: a 2 by 3 source
// fills 4 by 3, but for 5 by 3 it is pasted once, since 5 % 2 is 1. An equal size also goes to
// OriginalBlocksProvider, which moves the blocks out instead of copying them.
std::unique_ptr<PastingBlockProvider> PastingBlockProvider::makeNewAccessor(PasteDataImpl::Data& data,
                                                                            DOM::SharedObjectFactory const& factory,
                                                                            DOM::Table const& destinationTable,
                                                                            CellIndex const& leftTopDestinationIndex)
{
    std::size_t const sourceRows = data.sourceRowsCount.get();
    std::size_t const sourceColumns = data.sourceColumnsCount.get();
    std::size_t const destinationRows = data.destRowsCount.get();
    std::size_t const destinationColumns = data.destColumnsCount.get();
    // Take operations leave the record's members empty, whatever the
    // moved-from state of their types.
    auto take = [](auto& member)
    {
        auto taken = std::move(member);
        member = std::decay_t<decltype(member)>();
        return taken;
    };
    Blocks blocks = take(data.blockInfos);
    Content::VerbatimMap verbatim = take(data.verbatimContent);
    Content::TablePtrToFormulaDatasetMap formulas = take(data.detectedFormulas);
    Notes notes = take(data.notes);
    UsedListsInfo lists = take(data.usedListsInfo);

    if (sourceRows == 1 && sourceColumns == 1)
        return std::make_unique<OneBlockProvider>(factory, std::move(blocks), std::move(verbatim), std::move(formulas),
                                                  std::move(notes), std::move(lists), data.policy, destinationRows,
                                                  destinationColumns, destinationTable, leftTopDestinationIndex);
    // The zero tests come first because a remainder by zero is undefined.
    bool const isMultiple = sourceRows != 0 && sourceColumns != 0 && destinationRows % sourceRows == 0 &&
                            destinationColumns % sourceColumns == 0;
    bool const isLarger = destinationRows > sourceRows || destinationColumns > sourceColumns;
    if (isMultiple && isLarger)
        return std::make_unique<RangeFillingBlocksProvider>(
            factory, std::move(blocks), std::move(verbatim), std::move(formulas), std::move(notes), std::move(lists),
            data.policy, sourceRows, sourceColumns, destinationRows, destinationColumns, destinationTable,
            leftTopDestinationIndex);
    return std::make_unique<OriginalBlocksProvider>(factory, std::move(blocks), std::move(verbatim),
                                                    std::move(formulas), std::move(notes), std::move(lists),
                                                    data.policy, destinationTable, leftTopDestinationIndex, sourceRows,
                                                    sourceColumns);
}

PastingBlockProvider::PastingBlockProvider(DOM::SharedObjectFactory const& factory, Blocks blocks,
                                           Content::VerbatimMap verbatimContent,
                                           Content::TablePtrToFormulaDatasetMap detectedFormulas, Notes notes,
                                           UsedListsInfo usedListsInfo, PasteTableBlocksPolicy const& policy,
                                           DOM::Table const& destinationTable,
                                           CellIndex const& leftTopDestinationIndex)
    : _factory(factory)
    , _blocks(std::move(blocks))
    , _originalNotes(std::move(notes))
    , _usedListsInfo(std::move(usedListsInfo))
    , _verbatimContent(std::move(verbatimContent))
    , _detectedFormulas(std::move(detectedFormulas))
    , _policy(policy)
    , _destinationTable(destinationTable)
    , _leftTopDestinationIndex(leftTopDestinationIndex)
{
}

PastingBlockProvider::~PastingBlockProvider() = default;

UUID PastingBlockProvider::getNewNoteUUID(UUID const& noteUUID)
{
    // After a first copy the source cell names that copy, so a later copy is
    // made from it.
    DOM::Note const* found = _originalNotes.find(noteUUID);
    if (found == nullptr)
        found = _notesToPaste.find(noteUUID);
    if (found == nullptr)
        return UUID();
    // found may point into _notesToPaste, the container that receives the new note, so the note is
    // copied out before the insert.
    return addNoteToPaste(DOM::Note(*found));
}

UUID PastingBlockProvider::addNoteToPaste(DOM::Note note)
{
    UUID const uuid = UUID::generate();
    note.setUUID(uuid);
    if (!_notesToPaste.insert(std::move(note)))
        VORN_FAIL_AT(AssertSites::PastingBlockProvider::NewNoteUUID, "_collection.find(uuid) == _collection.end()");
    return uuid;
}

CellIndex PastingBlockProvider::calculateDestinationIndex() const
{
    return CellIndex(_leftTopDestinationIndex.row + _relativeIndex.row,
                     _leftTopDestinationIndex.column + _relativeIndex.column);
}

void PastingBlockProvider::switchToNextRow()
{
    ++_relativeIndex.row;
}

void PastingBlockProvider::switchToNextColumn()
{
    ++_relativeIndex.column;
}

// A bottom-up walk steps back once more from its first row when it ends, and the test keeps the
// row from going below zero.
void PastingBlockProvider::switchToPreviousRow()
{
    if (_relativeIndex.row != 0)
        --_relativeIndex.row;
}

void PastingBlockProvider::switchToRow(RowIndex row)
{
    _relativeIndex.row = row.get();
}

void PastingBlockProvider::switchToColumn(ColumnIndex column)
{
    _relativeIndex.column = column.get();
}

// position must be where the table's top-left cell lands, not the cell the walk stands on; for a
// one-cell table the two are the same.
void PastingBlockProvider::pasteFormulas(DOM::Table& table, CellIndex const& position)
{
    _policy.pasteFormulaBlocks(_verbatimContent, table, _destinationTable, position);
    _policy.pasteAutoDetectedFormulas(_detectedFormulas, table, _destinationTable, position);
}

// Standing on the last cell of a 3 by 2 table at destination row 7, column 5, the top-left cell
// lies 2 rows up and 1 column left, at row 5, column 4.
void PastingBlockProvider::pasteFormulas(DOM::Table& table)
{
    CellIndex const current = calculateDestinationIndex();
    unsigned long const rows = table.getLiveRowsCount().get();
    unsigned long const columns = table.getLiveColsCount().get();
    // A measure that disagrees with the table must not wrap around.
    auto const back = [](unsigned long index, unsigned long count)
    {
        // A count of zero gives a span of zero and leaves the index as it is, because count - 1
        // would wrap. An index of 1 with a span of 2 gives 0 instead of a huge number.
        unsigned long const span = count == 0 ? 0 : count - 1;
        return index < span ? 0UL : index - span;
    };
    pasteFormulas(table, CellIndex(back(current.row, rows), back(current.column, columns)));
}

// The return value tells the caller whether a callback ran, so that it can still report an empty
// result for a block that has no place in a cell.
bool PastingBlockProvider::visitBlock(DOM::Block& block, SingleBlockRefAccessorRef const& blockAccessor,
                                      TableAccessorRef const& tableAccessor)
{
    if (cast<DOM::Paragraph>(&block) != nullptr || cast<DOM::FieldBlock>(&block) != nullptr)
    {
        blockAccessor(block);
        return true;
    }
    if (auto* const table = cast<DOM::Table>(&block))
    {
        tableAccessor(*table);
        return true;
    }
    // Section tags and shapes have no place in a cell.
    return false;
}

std::vector<std::unique_ptr<DOM::Block>> PastingBlockProvider::cloneBlocks(
    std::vector<std::unique_ptr<DOM::Block>> const& blocks)
{
    std::vector<std::unique_ptr<DOM::Block>> clones;
    clones.reserve(blocks.size());
    for (auto const& block : blocks)
        clones.push_back(block ? block->cloneUnique() : nullptr);
    return clones;
}

// getDestinationIndex is virtual, so the subclass decides when the walk is over. info is left
// unchanged, which lets OneBlockProvider call this again for the next cell.
std::unique_ptr<DOM::Block> PastingBlockProvider::parseFormulaAtDestination(PasteBlockInfo const& info)
{
    auto const* const formula = boost::get<std::string>(&info.getBlockProps());
    if (formula == nullptr)
        return nullptr;
    boost::optional<CellIndex> const destination = getDestinationIndex();
    if (!destination)
        return nullptr;
    return _policy.parseFormula(info.getBlock(), *formula, _destinationTable, *destination);
}

// info must hold a block. A recognised formula that parses is stored back into info, so the source
// itself changes here and the callback sees the parsed block; one that does not parse loses its
// props, and the block is handed out as it stands. A copied cell format is passed on, while for a
// formula the format stays null.
bool PastingBlockProvider::extractBlockInfoAndVisitBlock(PasteBlockInfo& info,
                                                         SingleBlockRefWithCellFormatAccessorRef const& blockAccessor,
                                                         TableAccessorRef const& tableAccessor)
{
    std::shared_ptr<DOM::CellFormat const> cellFormat;
    if (boost::get<std::string>(&info.getBlockProps()) != nullptr)
    {
        if (getDestinationIndex())
        {
            if (std::unique_ptr<DOM::Block> parsed = parseFormulaAtDestination(info))
                info.setBlock(std::move(parsed));
            else
                info.resetProps();
        }
    }
    else if (auto const* const format = boost::get<std::shared_ptr<DOM::CellFormat const>>(&info.getBlockProps()))
        cellFormat = *format;

    auto onBlock = [&](DOM::Block& block) { blockAccessor(block, cellFormat); };
    auto onTable = [&](DOM::Table& table) { tableAccessor(table); };
    return visitBlock(info.getBlock(), makeCallableRef<void(DOM::Block&)>(onBlock),
               makeCallableRef<void(DOM::Table&)>(onTable));
}

// The style is shared, so the change is made through a local pointer and the result is set back on
// the cell. The cell then names the new copy, which getNewNoteUUID can look up in _notesToPaste
// when the same source cell is pasted again.
void PastingBlockProvider::updateNoteUUIDIfNeeded(DOM::Cell& cell)
{
    UUID const newUUID = getNewNoteUUID(cell.getStyle().getNoteUUID().get());
    if (newUUID == UUID())
        return;
    DOM::SharedStylePtr<DOM::CellStyle> style = cell.getSharedStyle();
    DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(_factory, style, DOM::NoteUUID(newUUID));
    cell.setSharedStyle(std::move(style));
}

// A source list tag A gets one fresh tag B, which is written to the references found for A, so
// items of one list stay together within a copy. B then replaces A as the key, and the next call
// starts from B.
void PastingBlockProvider::regenerateListsUUIDs()
{
    if (_usedListsInfo.empty())
        return;
    // The references are found again in the blocks as they stand: a parsed
    // formula or a moved-out block may have replaced what they pointed into.
    boost::unordered_set<DOM::ListTagUUID> tags;
    for (auto const& entry : _usedListsInfo)
        tags.insert(entry.first);
    UsedListsInfo const current = ListTagsGenerator::findNumberingRefs(_blocks, tags);
    UsedListsInfo renewed;
    for (auto const& tag : tags)
    {
        DOM::ListTagUUID const fresh(UUID::generate());
        auto const found = current.find(tag);
        std::vector<DOM::NumberingRef*> refs;
        if (found != current.end())
            refs = found->second;
        for (DOM::NumberingRef* const ref : refs)
            derefPtr(ref).setListTagUUID(fresh.get());
        renewed.emplace(fresh, std::move(refs));
    }
    _usedListsInfo = std::move(renewed);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
