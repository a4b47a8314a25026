/*
 * Holds a prepared paste between its preparation and its finish, and keeps its destination cell
 * findable while the document changes. PasteDestination converts the native address to an
 * operation address once and gives it to an updater; resolve later reads the updated address,
 * checks that it is still live and converts it back. PasteDataImpl wraps the moved-in record and
 * adds the host's answer to it.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Selection/Ctrl_NodeAddressUpdater.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The translator is held by reference and must outlive the destination, because resolve asks it
// for the adapter on each call.
PasteDestination::PasteDestination(ActionTranslator& translator, DOM::NativeNodeAddress const& topLeftCell)
    : _translator(translator)
    , _updater(NodeAddressUpdater::create(translator))
{
    auto const& adapter = derefPtr(translator.getAdapter().get());
    CollaborationEngine::OperationNodeAddress tracked;
    try
    {
        tracked = DOMCollaboration::ElementPathUtils::convertNodeAddress(adapter, topLeftCell);
    }
    catch (DOMCollaboration::InvalidAddressError const&)
    {
        // Only an address ending in a table position can be split below; for any other the
        // conversion error goes on to the caller.
        auto const* cell = topLeftCell.getItemFromEndAs<NodeAddressing::AddressInTable>(0);
        if (cell == nullptr)
            throw;
        _cellInCollection = *cell;
        // The last item is dropped and the rest is tracked: for [.., F13, T(2, 1)] the updater
        // follows [.., F13] while T(2, 1) is kept aside.
        tracked = DOMCollaboration::ElementPathUtils::convertNodeAddress(
            adapter, topLeftCell.getSubAddr(0, topLeftCell.getItemsCount() - 1));
    }
    _updater->setOperationNodeAddress(CollaborationEngine::NodeAddressWithTransformationData(std::move(tracked)));
}

PasteDestination::PasteDestination(PasteDestination&&) noexcept = default;
PasteDestination& PasteDestination::operator=(PasteDestination&&) noexcept = default;
PasteDestination::~PasteDestination() = default;

boost::optional<DOM::NativeNodeAddress> PasteDestination::resolve() const
{
    // A moved-from destination has no updater, so it resolves to none instead of failing.
    if (!_updater || !_updater->getNodeAddress())
        return boost::none;
    auto const& adapter = derefPtr(_translator.get().getAdapter().get());
    CollaborationEngine::OperationNodeAddress const& tracked = _updater->getNodeAddress()->getAddress();
    // Trimming changes its argument, so it works on a copy and the updater's address stays whole
    // for the next call.
    CollaborationEngine::OperationNodeAddress live = tracked;
    DOMCollaboration::ElementPathUtils::trimAddressToLive(adapter, live);
    // A shorter result means that some node on the path is no longer live. If four items come back
    // as three, the address now names an ancestor, which must not be taken for the cell.
    if (live.getItemsCount() != tracked.getItemsCount())
        return boost::none;
    DOM::NativeNodeAddress native = DOMCollaboration::ElementPathUtils::convertNodeAddress(adapter, live);
    if (_cellInCollection)
    {
        // The saved row and column are checked against the table's present size. Indices start at
        // zero, so row 4 is rejected in a table with 4 live rows.
        DOM::Table const* table = getTable(adapter, native);
        if (table == nullptr || !(_cellInCollection->getRow().get() < table->getLiveRowsCount().get()) ||
            !(_cellInCollection->getColumn().get() < table->getLiveColsCount().get()))
            return boost::none;
        native.appendItems(*_cellInCollection);
    }
    // Callers may rely on the last item of a returned address being a table position.
    if (native.getItemsCount() == 0 || !native.getItemFromEndAs<NodeAddressing::AddressInTable>(0))
        return boost::none;
    return native;
}

PasteData::~PasteData() = default;

PasteDataImpl::Data::Data(std::vector<PasteBlockInfo> blockInfos_, std::vector<std::unique_ptr<DOM::Frame>> frames_,
                          DOM::UUIDContainer<DOM::Note> notes_, ListTagsGenerator::UsedListsInfo usedListsInfo_,
                          Content::VerbatimMap verbatimContent_,
                          Content::TablePtrToFormulaDatasetMap detectedFormulas_, PasteDestination topLeftCell_,
                          RowsCount destRowsCount_, ColumnsCount destColumnsCount_, RowsCount sourceRowsCount_,
                          ColumnsCount sourceColumnsCount_, bool isSelectionTooSmall_,
                          TableStyleHelper const& styleHelper_, PasteTableBlocksPolicy const& policy_)
    : blockInfos(std::move(blockInfos_))
    , frames(std::move(frames_))
    , notes(std::move(notes_))
    , usedListsInfo(std::move(usedListsInfo_))
    , verbatimContent(std::move(verbatimContent_))
    , detectedFormulas(std::move(detectedFormulas_))
    , topLeftCell(std::move(topLeftCell_))
    , destRowsCount(destRowsCount_)
    , destColumnsCount(destColumnsCount_)
    , sourceRowsCount(sourceRowsCount_)
    , sourceColumnsCount(sourceColumnsCount_)
    , isSelectionTooSmall(isSelectionTooSmall_)
    , styleHelper(styleHelper_)
    , policy(policy_)
{
}

// The two reference members still name the same helper and policy after a move; being references,
// they also rule out a defaulted assignment.
PasteDataImpl::Data::Data(Data&&) = default;
PasteDataImpl::Data::~Data() = default;

PasteDataImpl::PasteDataImpl(Data data)
    : _data(std::move(data))
{
}

PasteDataImpl::~PasteDataImpl() = default;

bool PasteDataImpl::isSelectionTooSmall() const
{
    return _data.isSelectionTooSmall;
}

void PasteDataImpl::resolveSelectionTooSmall(SelectionsTooSmallResolution resolution)
{
    // The answer is only recorded; isSelectionTooSmall keeps reporting the prepared value
    // afterwards.
    _data.selectionTooSmallResolution = resolution;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
