#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;

class TempDOMOrWorkbook final : public DOMCollaboration::DocumentAdapterVisitor
{
public:
    void visit(DOMCollaboration::PresentationDocumentAdapter const&) override { result = false; }
    void visit(DOMCollaboration::TextDocumentAdapter const&) override { result = false; }
    void visit(DOMCollaboration::WorkbookDocumentAdapter const&) override { result = true; }
    void visit(DOMCollaboration::BlocksAdapterWithNodeAdapter const&) override { result = true; }

    bool result = false;
};

bool isTrackedDeletion(DOM::Run const& run)
{
    auto const& action = run.getStyle().getTrackedAction();
    return action && action->getValue() == DOM::TrackChangesType::Removed;
}

void eraseTrackedDeletions(DOM::Paragraph& paragraph)
{
    auto& runs = paragraph.getRuns();
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [](std::unique_ptr<DOM::Run> const& run) { return isTrackedDeletion(derefPtr(run)); }),
               runs.end());
}

// A pending props change re-dated to the given info (the same props shared);
// dropped without info or without a pending change.
template <typename Tracked>
std::shared_ptr<Tracked const> restamp(std::shared_ptr<Tracked const> const& pending,
                                       boost::optional<DOM::TrackChangesInfo> const& info)
{
    if (!info || !pending)
        return nullptr;
    return std::make_shared<Tracked const>(info, pending->getValue());
}

// Gives the run style the tracked action and re-stamps its pending props.
void stampRunStyle(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                   DOM::SharedStylePtr<DOM::RunStyle>& style, std::shared_ptr<DOM::TrackedAction const> const& action,
                   boost::optional<DOM::TrackChangesInfo> const& info)
{
    DOM::RunStyle const& current = DOM::derefSharedStyle(style);
    std::shared_ptr<DOM::RunProps const> const props = current.getRunProps();
    std::shared_ptr<DOM::TrackedRunProps const> const pending = restamp(current.getTrackedRunProps(), info);
    DOM::setToSharedStyle(adapter, style, props, pending, action);
}

void stampParagraph(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::Paragraph& paragraph,
                    std::shared_ptr<DOM::TrackedAction const> const& action,
                    boost::optional<DOM::TrackChangesInfo> const& info)
{
    eraseTrackedDeletions(paragraph);
    for (auto& run : paragraph.getRuns())
    {
        DOM::SharedStylePtr<DOM::RunStyle> style = derefPtr(run).getSharedStyle();
        stampRunStyle(adapter, style, action, info);
        run->setSharedStyle(std::move(style));
    }
    DOM::SharedStylePtr<DOM::RunStyle> mark = paragraph.getSharedParaMarkStyle();
    stampRunStyle(adapter, mark, action, info);
    paragraph.setSharedParaMarkStyle(std::move(mark));

    DOM::SharedStylePtr<DOM::ParagraphStyle> style = paragraph.getSharedStyle();
    DOM::ParagraphStyle const& current = DOM::derefSharedStyle(style);
    std::shared_ptr<DOM::ParaProps const> const props = current.getParaProps();
    std::shared_ptr<DOM::TrackedParaProps const> const pending = restamp(current.getTrackedParaProps(), info);
    DOM::setToSharedStyle(adapter, style, props, pending);
    paragraph.setSharedStyle(std::move(style));
}

// Only paragraphs change; the walk itself descends into tables and shapes.
template <typename OnParagraph> void forEveryParagraph(DOM::BlockVector& blocks, OnParagraph onParagraph)
{
    DOM::applyFunctorHierarchyVisitor(
        blocks,
        [&onParagraph](DOM::Paragraph& paragraph) {
            onParagraph(paragraph);
            return false;
        },
        eatParams([] { return false; }));
}
} // namespace

bool RangeReplacement::isTempDOMOrWorkbook(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    TempDOMOrWorkbook visitor;
    adapter.accept(visitor);
    return visitor.result;
}

void ActionTranslator::setTrackChanges(bool on)
{
    executeOperationsAndKeepEditingStateForRedo(createSetTrackChangesOpGenerators(on));
}

OperationGenerators ActionTranslator::createSetTrackChangesOpGenerators(bool on)
{
    StoreToVectorOperationGeneratorsSink sink;
    bool const current = tracksChanges(*_adapter);
    if (current != on)
        OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TrackChanges>(
            DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::DocumentProperties),
            NativeDOMNodeType::DocumentProperties, current, on, sink);
    return sink.takeOperationGenerators();
}

void ActionTranslator::addTrackedInfo(DocumentAdapter& adapter, DOM::Paragraph const* context, DOM::BlockVector& blocks,
                                      DOM::TrackChangesInfo const& info)
{
    bool const temp = RangeReplacement::isTempDOMOrWorkbook(adapter);
    // One record for every run and mark of the call.
    std::shared_ptr<DOM::TrackedAction const> const action =
        temp ? nullptr : std::make_shared<DOM::TrackedAction const>(info, DOM::TrackChangesType::Inserted);
    boost::optional<DOM::TrackChangesInfo> const stamp = temp ? boost::none : boost::make_optional(info);
    forEveryParagraph(blocks, [&](DOM::Paragraph& paragraph) {
        stampParagraph(adapter, paragraph, action, stamp);
        if (context != nullptr)
            paragraph.setNumRef(context->getNumRef() ? std::make_unique<DOM::NumberingRef>(*context->getNumRef())
                                                     : std::unique_ptr<DOM::NumberingRef>());
    });
}

void ActionTranslator::excludeTrackedInfo(DocumentAdapter& adapter, DOM::BlockVector& blocks)
{
    if (!RangeReplacement::isTempDOMOrWorkbook(adapter))
        return;
    forEveryParagraph(blocks,
                      [&](DOM::Paragraph& paragraph) { stampParagraph(adapter, paragraph, nullptr, boost::none); });
}
} // namespace Controller
} // namespace Vorn
