#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ConvertAndSplitRange.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <boost/variant/get.hpp>

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;
using CollaborationUtils::IndexExcludingTombstones;
using DOM::NativeDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

using RunTypes = TypeList<DOM::TextRun const, DOM::TabRun const, DOM::BreakRun const, DOM::DrawingRun const,
                          DOM::BookmarkRun const, DOM::FieldRun const, DOM::AnchorRun const>;
using BlockTypes =
    TypeList<DOM::Paragraph const, DOM::Table const, DOM::SectionTag const, DOM::Shape const, DOM::FieldBlock const>;
using NativeAdapterTypes = DC::NodeAdapterTypes<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>::Type;
using NativeAdapterVisitor = DC::DOMNodeAdapterVisitor<DOM::NativeNodeAddressTag, NativeDOMNodeType, false>;

// The element holding an object it now owns; the shared owner destroys it
// through its own virtual destructor.
DC::TextElement blockElement(std::unique_ptr<DOM::Block> block)
{
    return DC::TextElement(SharedConstPtr<DOM::Block>(std::shared_ptr<DOM::Block const>(std::move(block))));
}

DC::TextElement runElement(std::unique_ptr<DOM::Run> run)
{
    return DC::TextElement(SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(std::move(run))));
}

constexpr unsigned long textPlaneNodeType = DC::toUnderlying(DC::OperationDOMNodeType::TextWithTombstones);
} // namespace

void addToTextElements(std::string const& text, DC::TextElements& elements)
{
    DC::TextPlaneUtils::appendTextElements(text, elements);
}

void addToTextElements(DOM::RunVector runs, DC::TextElements& elements)
{
    for (auto& run : runs)
    {
        DOM::Run& owned = derefPtr(run.get());
        visitWith<DOM::RunVisitor, RunTypes, void>(
            owned,
            [&](DOM::TextRun const&) {
                // The run is ours: the visit only told its class.
                std::string const text = static_cast<DOM::TextRun&>(owned).takeText();
                elements.push_back(runElement(std::move(run)));
                addToTextElements(text, elements);
            },
            eatParams([&] { elements.push_back(runElement(std::move(run))); }));
    }
}

void addToTextElements(DOM::BlockVector blocks, DC::TextElements& elements)
{
    for (auto& block : blocks)
    {
        DOM::Block& owned = derefPtr(block.get());
        visitWith<DOM::BlockVisitor, BlockTypes, void>(
            owned,
            [&](DOM::Paragraph const&) {
                DOM::RunVector runs = std::exchange(static_cast<DOM::Paragraph&>(owned).getRuns(), DOM::RunVector());
                elements.push_back(blockElement(std::move(block)));
                addToTextElements(std::move(runs), elements);
                elements.emplace_back(DC::ParagraphMark());
            },
            eatParams([&] { elements.push_back(blockElement(std::move(block))); }));
    }
}

PlanePosition getPlanePosition(DC::DocumentAdapterWithNodeAdapter const& document,
                               DOM::NativeNodeAddress const& collection, unsigned long childIndex)
{
    DOM::NativeNodeAddress::Items items;
    items.reserve(collection.getItemsCount() + 1);
    items.assign(collection.begin(), collection.end());
    items.emplace_back(NodeAddressing::AddressInList(childIndex));
    DOM::NativeNodeAddress const child(std::move(items));

    // The innermost text body on the path is the plane; the items below it
    // name one of its elements.
    std::size_t const planePosition =
        derefOpt(DOM::NodeAddressUtils::getAddrIndexImpl(child, true, [](DOM::NativeNodeAddress::Item const& item) {
            auto const* fixed = boost::get<DOM::NativeFixedNodeAddress>(&item);
            return fixed != nullptr && (fixed->getNodeType() == NativeDOMNodeType::BlockCollection ||
                                        fixed->getNodeType() == NativeDOMNodeType::WorksheetCollection);
        }));
    DOM::NativeNodeAddress const prefix = child.getSubAddr(0, planePosition + 1);

    IndexExcludingTombstones planeIndex(0);
    {
        auto const blockCollection = DC::ElementPathUtils::createDOMNodeAdapter(document, prefix);
        auto itemIterator = child.begin() + static_cast<std::ptrdiff_t>(planePosition + 1);
        planeIndex = DC::ElementPathUtils::getPlaneIndexAndMoveToNextOperationElement(derefPtr(blockCollection),
                                                                                      itemIterator, child.end());
    }

    auto planeAddress = DC::ElementPathUtils::convertNodeAddress(document, prefix);
    auto const planeAdapter = DC::ElementPathUtils::createDOMNodeAdapter(document, planeAddress);
    auto const& plane = castRef<DC::GenericTextWithTombstonesNodeAdapter<false>>(derefPtr(planeAdapter));
    return PlanePosition{&plane.getTextWithTombstones(), planeIndex, std::move(planeAddress)};
}

IndexExcludingTombstones getPlaneSize(DC::DocumentAdapterWithNodeAdapter const& document,
                                      DOM::NativeNodeAddress const& collection, Range const& children)
{
    auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(document, collection);
    return visitWith<NativeAdapterVisitor, NativeAdapterTypes, IndexExcludingTombstones>(
        derefPtr(adapter),
        [&](DC::GenericBlockCollectionNodeAdapter<false>& blocks) {
            auto const all = blocks.getBlocks();
            unsigned long size = 0;
            for (unsigned long index = children.getBegin(); index < children.getEnd(); ++index)
                size += DC::TextWithTombstonesPositionUtils::getPlaneSize(all.at(index));
            return IndexExcludingTombstones(size);
        },
        [&](DC::GenericRunCollectionNodeAdapter<false>& runs) {
            auto const all = runs.getRuns();
            unsigned long size = 0;
            for (unsigned long index = children.getBegin(); index < children.getEnd(); ++index)
                size += DC::TextWithTombstonesPositionUtils::getPlaneSize(all.at(index));
            return IndexExcludingTombstones(size);
        },
        // One element per byte; the run itself is not consulted.
        [&](DC::GenericCharCollectionNodeAdapter<false>&) { return IndexExcludingTombstones(children.getCount()); },
        eatParams([]() -> IndexExcludingTombstones {
            VORN_FAIL_AT(AssertSites::OperationsFactory::PlaneSizeAdapter, "", "Unsupported node adapter");
        }));
}

std::unique_ptr<CE::Operation> makeInsertOperation(CE::OperationNodeAddress address,
                                                   SharedConstPtr<CE::ItemsCollection> items, Range const& range)
{
    return CE::MultirangeOperationUtils::makeMultirangeOperationFromSingle(
        CE::ListInsertOperation(std::move(address), textPlaneNodeType, std::move(items), range));
}

std::unique_ptr<CE::Operation> makeMarkAsRemovedOperation(CE::OperationNodeAddress const& address,
                                                          std::vector<Range> const& ranges)
{
    std::vector<CE::ListMarkAsRemovedOperation> operations;
    operations.reserve(ranges.size());
    for (auto const& range : ranges)
        operations.emplace_back(address, textPlaneNodeType, range);
    return std::make_unique<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(std::move(operations));
}

void executeInsertOperation(PlanePosition const& position, DC::TextElements elements, OperationExecutor& executor)
{
    auto items = std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements));
    unsigned long const count = items->getSize();
    unsigned long const at = position.textWithTombstones->getTombstones().convertIndex(position.planeIndex).get();
    Range const range(at, count);
    executor.execute(
        makeInsertOperation(position.planeAddress, SharedConstPtr<CE::ItemsCollection>(std::move(items)), range));
}

void executeMarkAsRemovedOperation(DC::DocumentAdapterWithNodeAdapter const& document,
                                   DOM::NativeNodeAddress const& collection, Range const& children,
                                   OperationExecutor& executor)
{
    PlanePosition const position = getPlanePosition(document, collection, children.getBegin());
    unsigned long const size = getPlaneSize(document, collection, children).get();
    Range const planeRange(position.planeIndex.get(), size);
    auto const ranges = CE::convertAndSplitRange(planeRange, position.textWithTombstones->getTombstones());
    executor.execute(makeMarkAsRemovedOperation(position.planeAddress, ranges));
}
} // namespace Controller
} // namespace Vorn
