/*
 * Adds, edits and removes the notes of a document and links them to table cells. A note is kept in
 * the document's note collection under its UUID, and a cell refers to it by holding that UUID in
 * its cell style, so linking a note means one style update per cell. Methods that take a sink only
 * append operation generators, based on the document as it is at that moment; the others fill a
 * sink of their own and hand its content over for execution in one call.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_ResolvedCellStyle.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_KeyedItemAddress.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using P = DOMCollaboration::PropertyId;
using NoteMapAdapter =
    DOMCollaboration::GenericNoteCollectionNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, true>;

DOM::UUIDContainer<DOM::Note> const& notesOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NoteMapAdapter>(
               adapter, DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::NoteCollection))
        .getNotes();
}

NativeNodeAddress noteAddress(UUID const& uuid)
{
    return getKeyedItemAddress(NativeDOMNodeType::NoteCollection, uuid);
}

// The cells address must end at a cell collection, since the row and column item is simply
// appended to it.
NativeNodeAddress cellAddress(NativeNodeAddress const& cells, unsigned long row, unsigned long column)
{
    return DOM::NodeAddressUtils::makeAddress(cells, NodeAddressing::AddressInTable(row, column));
}
} // namespace

// Links one note to the eligible positions of the range: those with a pivot root are passed over,
// and a merged area takes the note at its first row and column only. If the caller gives no note,
// a new one with a fresh UUID is made. Returns the note's UUID, or a default UUID when no position
// took it.
UUID ActionTranslator::insertNote(NativeAddress const& tableAddress, TableRange const& range,
                                  boost::optional<DOM::Note> note)
{
    NativeNodeAddress const tableCells =
        derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollection(tableAddress, NativeDOMNodeType::CellCollection));
    if (!note)
        note = DOM::Note(UUID::generate());
    UUID const uuid = note->getUUID();
    DocumentAdapter const& adapter = *_adapter;
    DOM::Table const& table = derefPtr(getTable(adapter, tableCells, 0));
    DOM::Styles const& styles = getDocument(adapter).getStyles();

    StoreToVectorOperationGeneratorsSink sink;
    auto cells = table.getRangeLogicalIterators(range);
    // The iterator is bound by reference and the loop header has no step, so each path through the
    // body has to advance it or the loop would not end.
    for (DOM::TableLogicalIterator& it = cells.first; it != cells.second;)
    {
        DOM::CellInfo const info = it.getCellInfo();
        unsigned long const row = it.getRowIndex();
        unsigned long const column = it.getColIndex();
        if (info.getPivotRoot())
        {
            ++it;
            continue;
        }
        boost::optional<TableRange> const merged = table.getMergedRange(row, column);
        if (merged && (row != merged->getBeginRow() || column != merged->getBeginColumn()))
        {
            // On to the first position after the merged area in this row of
            // the range.
            unsigned long const next = std::min(merged->getEndColumn(), range.getEndColumn());
            // Column ends are exclusive. With a range over columns 0 to 3 and a merged area over
            // columns 1 to 4, a row below the area's first one reaches column 1, gets next =
            // min(4, 3) = 3 and advances by 2. Capping at the end of the range keeps the step from
            // eating into the following row.
            it.advance(static_cast<long>(std::max(next, column + 1) - column));
            continue;
        }
        // A position may have no cell yet; its old style is then a null pointer.
        DOM::SharedStylePtr<DOM::CellStyle> const old =
            info.getCell() != nullptr ? info.getCell()->getSharedStyle() : DOM::SharedStylePtr<DOM::CellStyle>();
        // The new style starts from the one resolved against the document's styles and differs
        // from it only in the note, so a position without a cell of its own gets a complete style
        // too.
        DOM::CellStyle style = Adapter::getResolvedCellStyle(info, styles);
        style.setNoteUUID(DOM::NoteUUID(uuid));
        // An empty sink marks the first eligible position: the note is inserted once, ahead of the
        // first style that names it. Three eligible cells give one insertion and three style
        // updates.
        if (sink.isEmpty())
            OperationsFactory::addInsertNoteOpGenerators(DOM::Note(*note), sink);
        OperationsFactory::addUpdateCellStyleOpGenerators(cellAddress(tableCells, row, column), old,
                                                          createSharedCellStyle(std::move(style)), sink);
        ++it;
    }
    // Every cell skipped: no note was inserted, so none is named.
    bool const inserted = !sink.isEmpty();
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
    return inserted ? uuid : UUID();
}

// An id that has no note in the document is passed over without an operation.
void ActionTranslator::addRemoveNotesOpGenerators(std::vector<UUID> const& ids, OperationGeneratorsSink& sink)
{
    DOM::UUIDContainer<DOM::Note> const& notes = notesOf(*_adapter);
    for (UUID const& id : ids)
        if (notes.contains(id))
            OperationsFactory::addRemoveNoteOpGenerators(id, sink);
}

void ActionTranslator::addUpdateNoteTextOpGenerators(UUID const& id, DOM::BlockVector blocks,
                                                     OperationGeneratorsSink& sink)
{
    // Has to run before the check below, which casts the one block left to a paragraph.
    removeNonParagraphBlocks(blocks);
    // No blocks, or a single paragraph without runs, counts as empty text and removes the note.
    // Two paragraphs without runs do not: they are stored as the new text.
    if (blocks.empty() || (blocks.size() == 1 && castRef<DOM::Paragraph>(*blocks.front()).getRuns().empty()))
    {
        addRemoveNotesOpGenerators({id}, sink);
        return;
    }
    // An unknown id adds nothing. The vector owns its blocks, so the old value has to be a deep
    // copy while the document keeps its own.
    if (DOM::Note const* note = notesOf(*_adapter).find(id))
        OperationsFactory::addSetPropsOpGenerators<P::NoteBlocks>(noteAddress(id), NativeDOMNodeType::Note,
                                                                  deepCopy(note->getBlocks()), std::move(blocks), sink);
}

// An extent of none is stored as the new value; it does not mean that the present one is kept.
void ActionTranslator::addUpdateNoteExtentOpGenerators(UUID const& id, boost::optional<Size2D<float>> extent,
                                                       OperationGeneratorsSink& sink)
{
    if (DOM::Note const* note = notesOf(*_adapter).find(id))
        OperationsFactory::addSetPropsOpGenerators<P::NoteExtent>(noteAddress(id), NativeDOMNodeType::Note,
                                                                  note->getExtent(), extent, sink);
}

void ActionTranslator::updateNoteText(UUID const& id, DOM::BlockVector blocks)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateNoteTextOpGenerators(id, std::move(blocks), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::updateNoteExtent(UUID const& id, boost::optional<Size2D<float>> extent)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateNoteExtentOpGenerators(id, extent, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::updateNoteTextAndExtent(UUID const& id, DOM::BlockVector blocks,
                                               boost::optional<Size2D<float>> extent)
{
    // The size first, so that an empty text still removes the note last.
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateNoteExtentOpGenerators(id, extent, sink);
    addUpdateNoteTextOpGenerators(id, std::move(blocks), sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::removeNotes(std::vector<UUID> const& ids)
{
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveNotesOpGenerators(ids, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::removeAllNotes()
{
    // The ids are collected up front because the removal works on a list of ids; the collection
    // itself is only read here.
    std::vector<UUID> ids;
    for (auto const& entry : notesOf(*_adapter))
        ids.push_back(entry.first);
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveNotesOpGenerators(ids, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Gives the copy of a table its own notes, so that editing a note in the copy leaves the source's
// note alone. Each source cell with a note yields a duplicate under a new UUID, and the cell at
// the same row and column of the copy is linked to it. The copy address must end at the cell
// collection, as cellAddress requires.
void ActionTranslator::addInsertNotesForDuplicatedTableOpGenerators(DOM::Table const& source,
                                                                    NativeAddress const& copy,
                                                                    OperationGeneratorsSink& sink)
{
    DOM::UUIDContainer<DOM::Note> const& notes = notesOf(*_adapter);
    for (DOM::Table::TableCellConstIt const& entry : source.getTableIterators())
    {
        DOM::CellStyle const& style = derefPtr(entry.cell).getStyle();
        DOM::Note const* note = notes.find(style.getNoteUUID().get());
        // A style that names no note of the collection needs no new link.
        if (note == nullptr)
            continue;
        DOM::Note own(*note);
        own.setUUID(UUID::generate());
        DOM::CellStyle linked(style);
        linked.setNoteUUID(DOM::NoteUUID(own.getUUID()));
        OperationsFactory::addInsertNoteOpGenerators(std::move(own), sink);
        // The old value is the source cell's style, which relies on the copied cell still having
        // that same style.
        OperationsFactory::addUpdateCellStyleOpGenerators(cellAddress(copy, entry.row, entry.column),
                                                          createSharedCellStyle(DOM::CellStyle(style)),
                                                          createSharedCellStyle(std::move(linked)), sink);
    }
}
} // namespace Controller
} // namespace Vorn
