#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"
#include "DOMCollaboration/Private/DC_PlaneEdits.h"
#include "DOMCollaboration/Private/DC_PlaneIndex.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
namespace CE = CollaborationEngine;
using CollaborationUtils::IndexExcludingTombstones;
using CollaborationUtils::IndexIncludingTombstones;
using O = OperationDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

using ExecutorFamilies::deliver;
using ExecutorFamilies::malformed;
using ExecutorFamilies::unsupported;

std::unique_ptr<OperationNodeAdapter> openNode(DocumentAdapterWithNodeAdapter const& document,
                                               CE::HierarchicalOperation const& operation)
{
    if (!document.createOperationRootNodeAdapter())
        unsupported(operation);
    auto adapter = ElementPathUtils::createDOMNodeAdapter(document, operation.getAddress());
    if (!adapter)
        malformed(operation, "its address names no node");
    return adapter;
}

struct Text
{
    DOM::TextWithTombstones& text;
    // The node type of its plain list operations: 34, or 4 for worksheets.
    unsigned long listType;
    DOM::NativeNodeAddress address;
};

// The text plane a list operation works on, and whether the operation takes
// back an earlier one.
std::pair<Text, bool> openText(DocumentAdapterWithNodeAdapter const& document,
                               CE::HierarchicalOperation const& operation)
{
    unsigned long const type = operation.getNodeType();
    if (type != toUnderlying(O::TextWithTombstones) && type != toUnderlying(O::WorksheetCollection) &&
        type != toUnderlying(O::TextWithTombstonesRevert))
        unsupported(operation);
    auto const adapter = openNode(document, operation);
    auto* plane = cast<GenericTextWithTombstonesNodeAdapter<false>>(adapter.get());
    if (plane == nullptr)
        malformed(operation, "its address names no text");
    return {Text{plane->getTextWithTombstones(), plane->getNodeType(),
                 TextPlaneAccess::toNativePlaneAddress(document, operation.getAddress())},
            type == toUnderlying(O::TextWithTombstonesRevert)};
}

unsigned long liveCountIn(CollaborationUtils::TombstonesStorage const& tombstones, Range const& range)
{
    return tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getEnd())).get() -
           tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
}

// The operation indices of the live elements [begin, end), as stretches of
// consecutive indices.
std::vector<Range> liveStretches(CollaborationUtils::TombstonesStorage const& tombstones, unsigned long begin,
                                 unsigned long end)
{
    if (begin == end)
        return {};
    return tombstones.convertRange(Range::fromBeginEnd(begin, end));
}

// Puts back a range dropped from the tombstones: the stretches live, the
// rest of it removed.
void restoreRange(CollaborationUtils::TombstonesStorage& tombstones, Range const& range,
                  std::vector<Range> const& liveStretches)
{
    tombstones.insert(IndexIncludingTombstones(range.getBegin()), range.getCount());
    unsigned long next = range.getBegin();
    for (Range const& stretch : liveStretches)
    {
        if (stretch.getBegin() > next)
            tombstones.markAsRemoved(Range::fromBeginEnd(next, stretch.getBegin()));
        next = stretch.getEnd();
    }
    if (range.getEnd() > next)
        tombstones.markAsRemoved(Range::fromBeginEnd(next, range.getEnd()));
}

SharedConstPtr<CE::ItemsCollection> itemsOf(TextElements elements)
{
    return SharedConstPtr<CE::ItemsCollection>(
        std::make_shared<CE::SimpleItemsCollection<TextElement>>(std::move(elements)));
}

class Applier
{
public:
    Applier(DocumentAdapterWithNodeAdapter& document, std::weak_ptr<ExecutorNotificationObserver> const& observer)
        : _document(document)
        , _observer(observer)
    {
    }

    std::unique_ptr<CE::Operation> insert(CE::ListInsertOperation const& operation)
    {
        auto opened = openText(_document, operation);
        Text& text = opened.first;
        bool const restores = opened.second;
        auto const* items = CE::getSimpleItems<TextElement>(operation.getItems());
        if (items == nullptr)
            malformed(operation, "its items are not text elements");
        Range const& range = operation.getRange();
        if (items->size() != range.getCount())
            malformed(operation, "its range does not hold its items");
        auto& tombstones = text.text.getTombstones();
        if (restores ? range.getEnd() > tombstones.getTotalCount() || liveCountIn(tombstones, range) != 0
                     : range.getBegin() > tombstones.getTotalCount())
            malformed(operation, restores ? "it restores what is not removed" : "it inserts beyond the text");

        unsigned long const planeIndex =
            tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
        PlaneIndex& index = getPlaneIndex(text.text);
        auto edit = PlaneEdits::insertElements(text.text, index, text.address, planeIndex, *items);
        if (restores)
            tombstones.erase(range);
        tombstones.insert(IndexIncludingTombstones(range.getBegin()), range.getCount());
        index.stamp(text.text);
        deliver(
            _observer, [&edit](ExecutorNotificationObserver& observer) { edit->notify(observer); },
            [&]
            {
                edit->rollback(text.text);
                if (restores)
                    tombstones.markAsRemoved(range);
                else
                    tombstones.erase(range);
            });
        unsigned long const revertingType = restores ? text.listType : toUnderlying(O::TextWithTombstonesRevert);
        return std::make_unique<CE::ListMarkAsRemovedOperation>(operation.getAddress(), revertingType, range);
    }

    std::unique_ptr<CE::Operation> markAsRemoved(CE::ListMarkAsRemovedOperation const& operation)
    {
        auto opened = openText(_document, operation);
        Text& text = opened.first;
        bool const erases = opened.second;
        Range const& range = operation.getRange();
        auto& tombstones = text.text.getTombstones();
        if (range.getEnd() > tombstones.getTotalCount())
            malformed(operation, "it removes beyond the text");
        unsigned long const begin = tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getBegin())).get();
        unsigned long const end = tombstones.convertToLiveIndex(IndexIncludingTombstones(range.getEnd())).get();
        std::vector<Range> const stretches = liveStretches(tombstones, begin, end);

        PlaneIndex& index = getPlaneIndex(text.text);
        std::unique_ptr<PlaneEdits::Edit> edit;
        if (begin != end)
            edit = PlaneEdits::removeElements(text.text, index, text.address, begin, end);
        if (erases)
            tombstones.erase(range);
        else
            tombstones.markAsRemoved(range);
        index.stamp(text.text);
        if (!edit)
            return std::make_unique<CE::CompositeOperation>();
        deliver(
            _observer, [&edit](ExecutorNotificationObserver& observer) { edit->notify(observer); },
            [&]
            {
                edit->rollback(text.text);
                // The inverse change: the range comes back with its live
                // stretches live and the rest removed.
                if (!erases)
                    tombstones.erase(range);
                restoreRange(tombstones, range, stretches);
            });

        TextElements removed = edit->takeRemovedElements();
        if (erases)
        {
            unsigned long const count = removed.size();
            return std::make_unique<CE::ListInsertOperation>(
                operation.getAddress(), text.listType, itemsOf(std::move(removed)), Range(range.getBegin(), count));
        }
        // Each stretch of live elements comes back at its own indices.
        std::vector<CE::ListInsertOperation> restores;
        restores.reserve(stretches.size());
        std::size_t next = 0;
        for (Range const& stretch : stretches)
        {
            auto const first = removed.begin() + static_cast<std::ptrdiff_t>(next);
            next += stretch.getCount();
            restores.emplace_back(operation.getAddress(), toUnderlying(O::TextWithTombstonesRevert),
                                  itemsOf(TextElements(first, removed.begin() + static_cast<std::ptrdiff_t>(next))),
                                  stretch);
        }
        if (restores.size() == 1)
            return std::make_unique<CE::ListInsertOperation>(std::move(restores.front()));
        return std::make_unique<CE::ListMultirangeOperationImpl<CE::InsertTag>>(std::move(restores));
    }

    std::unique_ptr<CE::Operation> setProperty(CE::SetPropertyOperation const& operation)
    {
        unsigned long const type = operation.getNodeType();
        if (type != toUnderlying(O::Paragraph) && type != toUnderlying(O::Run))
            unsupported(operation);
        if (!isSupported(static_cast<PropertyId>(operation.getPropertyId()), type == toUnderlying(O::Paragraph)))
            unsupported(operation);
        auto const adapter = openNode(_document, operation);
        DOM::NativeNodeAddress const address = ElementPathUtils::convertNodeAddress(_document, operation.getAddress());
        if (type == toUnderlying(O::Paragraph))
        {
            auto* paragraph = cast<GenericParagraphTagNodeAdapter<false>>(adapter.get());
            if (paragraph == nullptr)
                malformed(operation, "its address names no paragraph");
            return setParagraphProperty(operation, paragraph->getParagraph(), address);
        }
        auto* run = cast<GenericRunTagNodeAdapter<false>>(adapter.get());
        if (run == nullptr)
            malformed(operation, "its address names no run");
        return setRunProperty(operation, run->getRun(), address);
    }

private:
    static bool isSupported(PropertyId property, bool paragraph)
    {
        switch (property)
        {
        case PropertyId::RunProps:
        case PropertyId::TrackedRunProps:
        case PropertyId::TrackedAction:
        case PropertyId::ParentUUID:
        case PropertyId::TrackedParent:
        case PropertyId::Hyperlink:
        case PropertyId::CommentUUIDs: return true;
        case PropertyId::FrameExtent: return !paragraph;
        case PropertyId::ParaProps:
        case PropertyId::TrackedParaProps:
        case PropertyId::ParagraphRunProps:
        case PropertyId::NumberingRef: return paragraph;
        default: return false;
        }
    }

    std::unique_ptr<CE::Operation> setRunProperty(CE::SetPropertyOperation const& operation, DOM::Run& run,
                                                  DOM::NativeNodeAddress const& address)
    {
        auto const property = static_cast<PropertyId>(operation.getPropertyId());
        auto const report = [&](ExecutorNotificationObserver& observer)
        { observer.handleRunPropsChanged(address, property); };
        if (property == PropertyId::FrameExtent)
        {
            // Only an inline picture has an extent.
            auto* picture = dynamic_cast<DOM::DrawingRun*>(&run);
            if (picture == nullptr)
                malformed(operation, "its run is no picture");
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::FrameExtent>(
                _observer, operation, [picture] { return picture->getExtent(); },
                [picture](boost::optional<Size2D<float>> extent) { picture->setExtent(extent); }, report);
        }
        return ExecutorFamilies::setRunStyleProperty(
            context(), operation, [&run]() -> DOM::RunStyle const& { return run.getStyle(); },
            [&run](DOM::SharedStylePtr<DOM::RunStyle> style) { run.setSharedStyle(std::move(style)); }, report);
    }

    std::unique_ptr<CE::Operation> setParagraphProperty(CE::SetPropertyOperation const& operation,
                                                        DOM::Paragraph& paragraph,
                                                        DOM::NativeNodeAddress const& address)
    {
        auto const property = static_cast<PropertyId>(operation.getPropertyId());
        auto const report = [&](ExecutorNotificationObserver& observer)
        { observer.handleParaPropsChanged(address, property); };
        auto const edit = [&](auto change)
        {
            DOM::ParagraphStyle style = paragraph.getStyle();
            change(style);
            paragraph.setSharedStyle(ExecutorFamilies::share(_document, std::move(style)));
        };
        auto const style = [&]() -> DOM::ParagraphStyle const& { return paragraph.getStyle(); };
        switch (property)
        {
        case PropertyId::ParaProps:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::ParaProps>(
                _observer, operation, [&] { return style().getParaProps(); },
                [&](std::shared_ptr<DOM::ParaProps const> v)
                { edit([&](DOM::ParagraphStyle& s) { s.setParaProps(v); }); },
                report);
        case PropertyId::TrackedParaProps:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::TrackedParaProps>(
                _observer, operation, [&] { return style().getTrackedParaProps(); },
                [&](std::shared_ptr<DOM::TrackedParaProps const> v)
                { edit([&](DOM::ParagraphStyle& s) { s.setTrackedParaProps(v); }); },
                report);
        case PropertyId::ParagraphRunProps:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::ParagraphRunProps>(
                _observer, operation, [&] { return style().getRunProps(); },
                [&](std::shared_ptr<DOM::RunProps const> v)
                { edit([&](DOM::ParagraphStyle& s) { s.setRunProps(v); }); },
                report);
        case PropertyId::ParentUUID:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::ParentUUID>(
                _observer, operation, [&] { return style().getParentUUID().get(); },
                [&](UUID v) { edit([&](DOM::ParagraphStyle& s) { s.setParentUUID(DOM::ParentUUID(v)); }); }, report);
        case PropertyId::TrackedParent:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::TrackedParent>(
                _observer, operation, [&] { return style().getTrackedParent(); },
                [&](std::shared_ptr<DOM::TrackedParent const> v)
                { edit([&](DOM::ParagraphStyle& s) { s.setTrackedParent(v); }); },
                report);
        case PropertyId::NumberingRef:
            return ExecutorFamilies::setPropertyReportingWhich<PropertyId::NumberingRef>(
                _observer, operation,
                [&]
                {
                    auto const& numRef = paragraph.getNumRef();
                    return numRef ? boost::optional<DOM::NumberingRef>(*numRef) : boost::none;
                },
                [&](boost::optional<DOM::NumberingRef> v) { paragraph.setNumRef(v); }, report);
        default:
            // The rest belongs to the style of the paragraph mark.
            return ExecutorFamilies::setRunStyleProperty(
                context(), operation, [&paragraph]() -> DOM::RunStyle const& { return paragraph.getParaMarkStyle(); },
                [&paragraph](DOM::SharedStylePtr<DOM::RunStyle> style)
                { paragraph.setSharedParaMarkStyle(std::move(style)); },
                report);
        }
    }

    ExecutorFamilies::Context context() const { return {_document, _observer, nullptr}; }

    DocumentAdapterWithNodeAdapter& _document;
    std::weak_ptr<ExecutorNotificationObserver> const& _observer;
};
} // namespace

DocumentOperationExecutor::DocumentOperationExecutor(std::shared_ptr<DocumentAdapterWithNodeAdapter> document,
                                                     std::shared_ptr<DocumentOperationTransformer> transformer,
                                                     std::weak_ptr<ExecutorNotificationObserver> observer)
    : _document(std::move(document))
    , _transformer(std::move(transformer))
    , _observer(std::move(observer))
{
    derefPtr(_document);
}

DocumentOperationExecutor::~DocumentOperationExecutor() = default;

std::unique_ptr<CollaborationEngine::Operation>
DocumentOperationExecutor::applyOperation(CollaborationEngine::Operation const& operation)
{
    Applier applier(*_document, _observer);
    ExecutorFamilies::Context const context{*_document, _observer, [&applier](CE::Operation const& text) {
                                                auto const* insertion = cast<CE::ListInsertOperation>(&text);
                                                VORN_ASSERT(insertion != nullptr);
                                                return applier.insert(*insertion);
                                            }};
    if (auto reverting = ExecutorFamilies::applyTableOperation(context, operation))
        return reverting;
    if (auto reverting = ExecutorFamilies::applyCollectionOperation(context, operation))
        return reverting;
    if (auto reverting = ExecutorFamilies::applyPropertyOperation(context, operation))
        return reverting;
    if (auto const* insertion = cast<CE::ListInsertOperation>(&operation))
        return applier.insert(*insertion);
    if (auto const* removal = cast<CE::ListMarkAsRemovedOperation>(&operation))
        return applier.markAsRemoved(*removal);
    if (auto const* setting = cast<CE::SetPropertyOperation>(&operation))
        return applier.setProperty(*setting);
    unsupported(operation);
}
} // namespace DOMCollaboration
} // namespace Vorn
