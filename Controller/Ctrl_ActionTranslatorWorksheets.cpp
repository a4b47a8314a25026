/*
 * Turns sheet actions such as insert, duplicate, remove, move, rename and show into operation
 * generators and runs them through the operations handler. The add and create methods only read
 * the document and fill a sink; the action that called them hands over the whole batch at once.
 * Insert, duplicate, remove and move also queue the same change for the header/footer sequence,
 * because its entries are matched to sheets by index. The sheet the host should show is looked up
 * by index only after the batch has run.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_WorksheetStyle.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"

#include <memory>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using NT = DOM::NativeDOMNodeType;
using NativeAddress = DOM::NativeNodeAddress;
using LiveIndex = CollaborationUtils::IndexExcludingTombstones;
using Sheets = ReadonlyVector<DOM::BlockVector>;
using NativeTableAdapter =
    DOMCollaboration::GenericTableNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, false>;
using BlockCollectionAdapter = DOMCollaboration::GenericBlockCollectionNodeAdapter<false>;

// A new sheet is 20 rows by 10 columns unless the host says otherwise.
constexpr std::size_t defaultWorksheetRows = 20;
constexpr std::size_t defaultWorksheetColumns = 10;

NativeAddress worksheetCollection()
{
    return NativeAddress(DOM::NativeFixedNodeAddress(NT::WorksheetCollection));
}

NativeAddress worksheetAddress(std::size_t index)
{
    // The collection's address plus one list item, so index 2 leads to the third sheet. The index
    // is not compared with the number of sheets here; callers that need a bound assert it
    // themselves.
    NativeAddress address = worksheetCollection();
    address.appendItems(NodeAddressing::AddressInList(index));
    return address;
}

// Where a workbook's header/footer sequence is found: its one section.
NativeAddress headerFooterContext()
{
    // Index 0 stands for the section whichever sheet an action concerns. The sheet's own index is
    // passed separately, as the position in the sequence.
    return worksheetAddress(0);
}

// The sheets; std::bad_cast for a document that is no workbook.
Sheets sheetsOf(ActionTranslator::DocumentAdapter const& adapter)
{
    auto const& workbook = dynamic_cast<DOMCollaboration::WorkbookDocumentAdapter const&>(adapter);
    return Sheets(workbook.getDocument().getMainText().getBlocks());
}

DOM::Table const& tableAt(ActionTranslator::DocumentAdapter const& adapter, NativeAddress const& address)
{
    // The node adapter is a temporary that is gone on return, so callers rely on the table itself
    // living on in the document.
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<NativeTableAdapter>(adapter, address).getTable();
}

boost::optional<UUID> nearestVisibleSheet(ActionTranslator::DocumentAdapter const& adapter, std::size_t index)
{
    // After a removal the index may lie just past the end: with the last of three sheets gone it
    // is 2, while only 0 and 1 remain. The search may also find nothing, and then the caller gets
    // none instead of a UUID.
    boost::optional<LiveIndex> const nearest = getNearestVisibleWorksheetIndex(adapter, LiveIndex(index));
    if (!nearest)
        return boost::none;
    return getWorksheetUUIDByIndex(adapter, *nearest);
}

// A move is a chain of exchanges of neighbours. Each exchange is decided on
// the sequence the one before it left, so each is generated when its turn
// comes.
void addMoveInHeaderFooterSequenceOpGenerators(ActionTranslator& translator, std::size_t from, std::size_t to,
                                               OperationGeneratorsSink& sink)
{
    // From 1 to 3 this makes the exchanges (1, 2) and (2, 3): the entry of 1 ends at 3, and those
    // of 2 and 3 each step down by one. From 3 to 1 it makes (3, 2) and (2, 1). Equal positions
    // add nothing.
    while (from != to)
    {
        std::size_t const next = from < to ? from + 1 : from - 1;
        // The positions are captured by value because from changes before the generator runs. The
        // translator is captured by reference and has to outlive the sink's generators.
        sink.add(makeFuncOperationGenerator(
            [&translator, from, next](ActionTranslator::DocumentAdapter const& document, OperationExecutor& executor) {
                StoreToVectorOperationGeneratorsSink exchange;
                translator.addSwapHeadersFootersInSequenceOpGenerators(
                    headerFooterContext(), DOM::ViewItemIndex(from), DOM::ViewItemIndex(next), exchange);
                // The exchange is collected in full before its first part is executed, and then
                // runs on the executor of the generator now running. The next exchange therefore
                // finds this one already done.
                ImmediateExecuteOperationGeneratorsSink immediate(document, executor);
                for (auto& generator : exchange.takeOperationGenerators())
                    immediate.add(std::move(generator));
            }));
        from = next;
    }
}

// Runs a sheet action's generators; when anything ran, tells the host which
// sheet to show, as the document now is, and keeps the editing state for
// redo.
template <typename SheetToShow>
void runSheetAction(OperationsHandler& handler, OperationGenerators generators, SheetToShow const& sheetToShow,
                    ActionTranslator::SheetCallback const& onSheet)
{
    // Without an executed step the host is told nothing and the editing state for redo is left
    // alone.
    if (!handler.handleOperations(std::move(generators)))
        return;
    // The callback comes before the state is kept, so what is kept for redo is the state after the
    // host has been told its sheet.
    onSheet(sheetToShow());
    handler.getClient().keepLastEditingStateForRedo();
}
} // namespace

// The other two overloads end here and differ only in where the name comes from.
void ActionTranslator::insertWorksheet(std::size_t index, std::size_t rows, std::size_t columns,
                                       WorksheetNameGenerator const& nameGenerator, SheetCallback const& onSheet)
{
    OperationsWithSelectionRange ops;
    addInsertWorksheetOpGenerators(index, rows, columns, nameGenerator, ops.sink);
    // The new entry goes to the new sheet's index, so the later entries move up together with
    // their sheets: inserting at 1 takes the entry of the old sheet 1 to 2. A selection recorded
    // in ops is not used, since a sheet action reports a sheet instead.
    addInsertHeaderFooterToSequenceOpGenerators(headerFooterContext(), DOM::HeaderFooterType::Header,
                                                DOM::ViewItemIndex(index), ops);
    runSheetAction(
        _operationsHandler, ops.sink.takeOperationGenerators(),
        [&] { return boost::optional<UUID>(getWorksheetUUIDByIndex(*getAdapter(), LiveIndex(index))); }, onSheet);
}

void ActionTranslator::insertWorksheet(std::size_t index, std::string const& namePrefix, SheetCallback const& onSheet)
{
    VORN_ASSERT(!namePrefix.empty());
    // Called with the current sheets while the new one is being built, so the name is made unique
    // within the list it is about to join.
    auto const uniqueName = [&namePrefix](Sheets const& sheets) {
        return DOMCollaboration::Utils::getUniqueName(sheets, namePrefix, "");
    };
    insertWorksheet(index, defaultWorksheetRows, defaultWorksheetColumns,
                    makeCallableRef<std::string(Sheets const&)>(uniqueName), onSheet);
}

void ActionTranslator::insertWorksheet(std::size_t index, std::size_t rows, std::size_t columns,
                                       std::string const& name, SheetCallback const& onSheet)
{
    // The name is used exactly as given, without a look at the other sheets; a caller who needs it
    // to be unique has to see to that.
    auto const given = [&name](Sheets const&) { return name; };
    insertWorksheet(index, rows, columns, makeCallableRef<std::string(Sheets const&)>(given), onSheet);
}

void ActionTranslator::addInsertWorksheetOpGenerators(std::size_t index, std::size_t rows, std::size_t columns,
                                                      WorksheetNameGenerator const& nameGenerator,
                                                      OperationGeneratorsSink& sink)
{
    DocumentAdapter const& adapter = *getAdapter();
    Sheets const worksheetBlocks = sheetsOf(adapter);
    std::size_t const indexToInsert = index;
    // The size itself is allowed and means appending: with three sheets, 0 to 3 are accepted.
    VORN_ASSERT(indexToInsert <= worksheetBlocks.size());
    // Charts and lookups name sheets by UUID, so every sheet gets its own.
    auto sheet = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    sheet->setSharedTableStyle(DOM::makeSharedTableStyleForNewWorksheet(adapter.getSharedObjectFactory()));
    sheet->setName(nameGenerator(worksheetBlocks));
    OperationsFactory::addInsertWorksheetOpGenerators(worksheetCollection(), index, std::move(sheet), sink);
}

// The copy lands right behind its source and is the sheet shown: duplicating sheet 1 makes the
// copy sheet 2, and the old sheet 2 becomes 3.
void ActionTranslator::duplicateWorksheet(std::size_t index, std::string const& namePart,
                                          SheetCallback const& onSheet)
{
    OperationsWithSelectionRange ops;
    ops.sink.add(createDuplicateWorksheetOpGenerators(index, namePart));
    // The copy gets an entry of its own, so the later sheets keep theirs.
    addInsertHeaderFooterToSequenceOpGenerators(headerFooterContext(), DOM::HeaderFooterType::Header,
                                                DOM::ViewItemIndex(index + 1), ops);
    runSheetAction(
        _operationsHandler, ops.sink.takeOperationGenerators(),
        [&] { return boost::optional<UUID>(getWorksheetUUIDByIndex(*getAdapter(), LiveIndex(index + 1))); }, onSheet);
}

OperationGenerators ActionTranslator::createDuplicateWorksheetOpGenerators(std::size_t index,
                                                                           std::string const& namePart)
{
    DocumentAdapter const& adapter = *getAdapter();
    Sheets const sheets = sheetsOf(adapter);
    DOM::Table const& source = tableAt(adapter, worksheetAddress(index));
    // Copying the table also copies its name and UUID, so both are replaced before the copy is
    // handed on. Otherwise a lookup by UUID could not tell the two sheets apart.
    auto copy = std::make_unique<DOM::Table>(source);
    copy->setName(DOMCollaboration::Utils::getUniqueName(sheets, source.getName(), namePart));
    copy->setUUID(UUID::generate());
    // Read now because the copy is moved into the insertion below, while the chart step still
    // needs its UUID.
    UUID const copyUUID = copy->getUUID();

    StoreToVectorOperationGeneratorsSink sink;
    // The insertion has to come first: the notes are addressed to cells at index + 1, which belong
    // to the copy only once it is in place.
    OperationsFactory::addInsertWorksheetOpGenerators(worksheetCollection(), index + 1, std::move(copy), sink);
    // Charts name sheets by UUID, so this step gets both the source's and the copy's.
    addUpdateChartsInTableOpGenerators(source.getUUID(), copyUUID, index, sink);
    // Builds the address of the copy's cells: the collection, item index + 1, then its cell
    // collection. The notes are read from the source and inserted under this address.
    NativeAddress copiedCells = worksheetAddress(index + 1);
    copiedCells.appendItems(DOM::NativeFixedNodeAddress(NT::CellCollection));
    addInsertNotesForDuplicatedTableOpGenerators(source, copiedCells, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::removeWorksheet(std::size_t index, SheetCallback const& onSheet)
{
    // The sink starts with the sheet's generators, so the removal of the sequence entry is
    // appended to the same batch. Leaving the entry behind would shift the later sheets onto their
    // neighbours' headers and footers.
    StoreToVectorOperationGeneratorsSink sink(createRemoveWorksheetOpGenerators(index));
    addRemoveHeaderFooterFromSequenceOpGenerators(headerFooterContext(), DOM::ViewItemIndex(index), sink);
    // The adapter is fetched again inside the lambda, after the removal. By then the index belongs
    // to the sheet that followed: removing 1 from A, B, C starts the search at C.
    runSheetAction(
        _operationsHandler, sink.takeOperationGenerators(), [&] { return nearestVisibleSheet(*getAdapter(), index); },
        onSheet);
}

OperationGenerators ActionTranslator::createRemoveWorksheetOpGenerators(std::size_t index)
{
    std::size_t const worksheetsSize = sheetsOf(*getAdapter()).size();
    // Stricter than for an insertion: the index must name an existing sheet, so the size itself is
    // refused.
    VORN_ASSERT(index < worksheetsSize);
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addRemoveWorksheetOpGenerators(worksheetCollection(), index, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::moveWorksheet(std::size_t from, std::size_t to)
{
    StoreToVectorOperationGeneratorsSink sink;
    addMoveWorksheetOpGenerators(from, to, sink);
    // An empty sink means that the sheet stays where it is. Its sequence entry must then stay as
    // well, or headers and footers would end up with other sheets.
    if (!sink.isEmpty())
        addMoveInHeaderFooterSequenceOpGenerators(*this, from, to, sink);
    // Like moving a conditional format, a move keeps no editing state for
    // redo.
    _operationsHandler.handleOperations(sink.takeOperationGenerators());
}

void ActionTranslator::addMoveWorksheetOpGenerators(std::size_t from, std::size_t to, OperationGeneratorsSink& sink)
{
    DocumentAdapter const& adapter = *getAdapter();
    Sheets const sheets = sheetsOf(adapter);
    DOM::Table const& sheet = tableAt(adapter, worksheetAddress(from));
    // Adding nothing is how a refused move is reported; moveWorksheet tests the sink for it.
    if (DOMCollaboration::Utils::isLastVisibleBlock(sheets, sheet))
        return;
    OperationsFactory::addMoveWorksheetOpGenerators(worksheetCollection(), from, to, sink);
}

void ActionTranslator::setWorksheetVisibility(std::size_t index, bool visible, SheetCallback const& onSheet)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSetTableVisibilityOpGenerators(worksheetAddress(index), visible, sink);
    DocumentAdapter const& adapter = *getAdapter();
    runSheetAction(
        _operationsHandler, sink.takeOperationGenerators(),
        [&] {
            return visible ? boost::optional<UUID>(getWorksheetUUIDByIndex(adapter, LiveIndex(index)))
                           : nearestVisibleSheet(adapter, index);
        },
        onSheet);
}

void ActionTranslator::addSetTableVisibilityOpGenerators(NativeAddress sheet, bool visible,
                                                         OperationGeneratorsSink& sink)
{
    DOM::Table const& table = tableAt(*getAdapter(), sheet);
    // A sheet that already is as asked adds no operation.
    if (isTableVisible(table) == visible)
        return;
    std::shared_ptr<DOM::TableProps const> const& props = table.getProps();
    // The props are shared and constant, so the change is made on a copy. A table without props
    // starts from default ones.
    auto changed = std::make_shared<DOM::TableProps>(props ? *props : DOM::TableProps());
    changed->setVisible(visible);
    // Stays null for a table that had no props, so the operation records that there were none
    // rather than default ones.
    std::shared_ptr<DOM::TableProps const> old = props ? std::make_shared<DOM::TableProps const>(*props) : nullptr;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TableProps>(
        sheet, NT::Table, std::move(old), std::move(changed), sink);
}

void ActionTranslator::setAllWorksheetsVisible()
{
    executeOperationsAndKeepEditingStateForRedo(createSetAllWorksheetsVisibleOpGenerators());
}

OperationGenerators ActionTranslator::createSetAllWorksheetsVisibleOpGenerators()
{
    Sheets const sheets = sheetsOf(*getAdapter());
    StoreToVectorOperationGeneratorsSink sink;
    for (std::size_t i = 0; i < sheets.size(); ++i)
    {
        auto const& sheet = dynamic_cast<DOM::Table const&>(sheets[i]);
        // Just the sheets hidden explicitly are changed. Missing props or an unset flag count as
        // visible, so of three sheets with no props, an unset flag and false, the third alone gets
        // an operation. Showing a sheet shifts no index, so the addresses stay right for the whole
        // batch.
        if (sheet.getProps() && !sheet.getProps()->isVisible().value_or(true))
            addSetTableVisibilityOpGenerators(worksheetAddress(i), true, sink);
    }
    return sink.takeOperationGenerators();
}

void ActionTranslator::setWorksheetShowZeroValue(NativeAddress const& sheet, bool show)
{
    StoreToVectorOperationGeneratorsSink sink;
    addSetTableShowZeroValueOpGenerators(sheet, show, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addSetTableShowZeroValueOpGenerators(NativeAddress sheet, bool show,
                                                            OperationGeneratorsSink& sink)
{
    DOM::TableSettings const current = tableAt(*getAdapter(), sheet).getSettings();
    // The operation carries the complete settings, old and new, so the copy keeps the other
    // settings as they are.
    DOM::TableSettings changed = current;
    changed.showZeroValues = show;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TableSettings>(sheet, NT::Table, current,
                                                                                           changed, sink);
}

void ActionTranslator::setTableName(NativeAddress table, std::string name)
{
    executeOperationsAndKeepEditingStateForRedo(createSetTableNameOpGenerators(std::move(table), std::move(name)));
}

OperationGenerators ActionTranslator::createSetTableNameOpGenerators(NativeAddress table, std::string name)
{
    DocumentAdapter const& adapter = *getAdapter();
    DOM::Table const& current = tableAt(adapter, table);
    // An empty name or the present one leads to no generators, so the table keeps its name.
    if (name.empty() || name == current.getName())
        return {};
    // Dropping the last address item leads from the table to the collection that holds it. Names
    // are thus compared among the blocks of that collection, whichever it is.
    auto const siblings =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<BlockCollectionAdapter>(adapter,
                                                                                         table.getTrimmedAtEnd(1));
    std::string unique;
    // The replacement is read only when the call reports that one is needed; otherwise the name
    // asked for is kept.
    if (DOMCollaboration::Utils::getNewUniqueNameIfNeeded(siblings.getBlocks(), name, unique, &current))
        name = std::move(unique);
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TableName>(table, NT::Table,
                                                                                       current.getName(), name, sink);
    return sink.takeOperationGenerators();
}

} // namespace Controller
} // namespace Vorn
