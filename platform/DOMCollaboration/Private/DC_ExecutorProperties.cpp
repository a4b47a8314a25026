#include "DOMCollaboration/Private/DC_ExecutorFamilies.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Cast/Cast.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
namespace
{
namespace CE = CollaborationEngine;
using O = OperationDOMNodeType;
using OperationTag = CE::OperationNodeAddressTag;
using P = PropertyId;

using FieldBlockAdapter = GenericAtomicBlockNodeAdapter<OperationTag, unsigned long, false, DOM::FieldBlock>;

// Each node kind below returns null for a property it does not carry, which
// leaves the operation to the executor's refusal.

std::unique_ptr<CE::Operation> setDocumentProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                                   PropertyId property)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::DocumentProps& props =
        open<Writable<GenericDocumentPropsNodeAdapter>>(context, operation, holder).getDocumentProps();
    auto const report = [property](ExecutorNotificationObserver& observer)
    { observer.handleDocumentPropsChanged(property); };
    switch (property)
    {
    case P::TrackChanges:
        return setPropertyReportingWhich<P::TrackChanges>(
            context.observer, operation, [&] { return props.trackChanges; }, [&](bool on) { props.trackChanges = on; },
            report);
    case P::SectionProps:
        return setPropertyReportingWhich<P::SectionProps>(
            context.observer, operation, [&]() -> DOM::SectionProps const& { return props.defaultSectionProps; },
            [&](DOM::SectionProps section) { props.defaultSectionProps = std::move(section); }, report);
    case P::TimeZone:
        return setPropertyReportingWhich<P::TimeZone>(
            context.observer, operation, [&] { return props.timeZone; },
            [&](DOM::TimeZone zone) { props.timeZone = zone; }, report);
    default: return nullptr;
    }
}

std::unique_ptr<CE::Operation> setSectionProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                                  PropertyId property)
{
    if (property != P::SectionProps)
        return nullptr;
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::SectionTag& section = open<Writable<GenericSectionTagNodeAdapter>>(context, operation, holder).getSectionTag();
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    return setPropertyReportingWhich<P::SectionProps>(
        context.observer, operation, [&]() -> DOM::SectionProps const& { return section.getProps(); },
        [&](DOM::SectionProps props) { section.setProps(std::move(props)); },
        [&](ExecutorNotificationObserver& observer) { observer.handleSectionPropsChanged(address, property); });
}

std::unique_ptr<CE::Operation> setHeaderFooterPairProperty(Context const& context,
                                                           CE::SetPropertyOperation const& operation,
                                                           PropertyId property)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::HeaderFooterPair& pair =
        open<Writable<GenericHeaderFooterPairNodeAdapter>>(context, operation, holder).getHeaderFooterPair();
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    auto const report = [&](ExecutorNotificationObserver& observer)
    { observer.handleHeaderFooterPairPropsChanged(address, property); };
    switch (property)
    {
    case P::NextHeaderFooterUUID:
        return setPropertyReportingWhich<P::NextHeaderFooterUUID>(
            context.observer, operation, [&] { return pair.getNextUUID(); }, [&](UUID next) { pair.setNextUUID(next); },
            report);
    case P::HeaderPageNumber:
        return setPropertyReportingWhich<P::HeaderPageNumber>(
            context.observer, operation, [&] { return pair.getHeaderPageNumber(); },
            [&](boost::optional<DOM::PageNumber> number) { pair.setHeaderPageNumber(number); }, report);
    case P::FooterPageNumber:
        return setPropertyReportingWhich<P::FooterPageNumber>(
            context.observer, operation, [&] { return pair.getFooterPageNumber(); },
            [&](boost::optional<DOM::PageNumber> number) { pair.setFooterPageNumber(number); }, report);
    case P::PageProps:
        return setPropertyReportingWhich<P::PageProps>(
            context.observer, operation, [&] { return pair.getPageProps(); },
            [&](std::shared_ptr<DOM::PageProps const> props) { pair.setPageProps(std::move(props)); }, report);
    default: return nullptr;
    }
}

std::unique_ptr<CE::Operation> setCommentProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                                  PropertyId property)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::Comment& comment = open<Writable<GenericCommentNodeAdapter>>(context, operation, holder).getComment();
    auto const report = [&](ExecutorNotificationObserver& observer)
    { observer.handleCommentPropsChanged(comment.getUUID(), property); };
    switch (property)
    {
    case P::CommentBlocks:
        return setPropertyReportingWhich<P::CommentBlocks>(
            context.observer, operation, [&]() -> DOM::BlockVector const& { return comment.getBlocks(); },
            [&](DOM::BlockVector blocks) { comment.setBlocks(std::move(blocks)); }, report);
    case P::NextCommentUUID:
        return setPropertyReportingWhich<P::NextCommentUUID>(
            context.observer, operation, [&] { return comment.getNextCommentUUID(); },
            [&](UUID next) { comment.setNextCommentUUID(next); }, report);
    case P::CommentResolved:
        return setPropertyReportingWhich<P::CommentResolved>(
            context.observer, operation, [&] { return comment.isResolved(); },
            [&](bool resolved) { comment.setResolved(resolved); }, report);
    default: return nullptr;
    }
}

std::unique_ptr<CE::Operation> setNoteProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                               PropertyId property)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::Note& note = open<Writable<GenericNoteNodeAdapter>>(context, operation, holder).getNote();
    auto const report = [&](ExecutorNotificationObserver& observer)
    { observer.handleNotePropsChanged(note.getUUID(), property); };
    switch (property)
    {
    case P::NoteBlocks:
        return setPropertyReportingWhich<P::NoteBlocks>(
            context.observer, operation, [&]() -> DOM::BlockVector const& { return note.getBlocks(); },
            [&](DOM::BlockVector blocks) { note.setBlocks(std::move(blocks)); }, report);
    case P::NoteExtent:
        return setPropertyReportingWhich<P::NoteExtent>(
            context.observer, operation, [&] { return note.getExtent(); },
            [&](boost::optional<Size2D<float>> extent) { note.setExtent(extent); }, report);
    default: return nullptr;
    }
}

// A named text style keeps its run and paragraph properties in its own
// paragraph style, not a shared one.
std::unique_ptr<CE::Operation> setTextStyleProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                                    PropertyId property)
{
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::NamedTextStyle& style = open<Writable<GenericTextStyleNodeAdapter>>(context, operation, holder).getStyle();
    auto const report = [&](ExecutorNotificationObserver& observer)
    { observer.handleTextStylePropsChanged(style.getUUID(), property); };
    auto const edit = [&](auto change)
    {
        DOM::ParagraphStyle changed = style.getStyle();
        change(changed);
        style.setStyle(std::move(changed));
    };
    switch (property)
    {
    case P::RunProps:
        return setPropertyReportingWhich<P::RunProps>(
            context.observer, operation, [&] { return style.getStyle().getRunProps(); },
            [&](std::shared_ptr<DOM::RunProps const> props)
            { edit([&](DOM::ParagraphStyle& s) { s.setRunProps(std::move(props)); }); },
            report);
    case P::ParaProps:
        return setPropertyReportingWhich<P::ParaProps>(
            context.observer, operation, [&] { return style.getStyle().getParaProps(); },
            [&](std::shared_ptr<DOM::ParaProps const> props)
            { edit([&](DOM::ParagraphStyle& s) { s.setParaProps(std::move(props)); }); },
            report);
    default: return nullptr;
    }
}

// A field block keeps its hyperlink and comments in its run style, as runs do.
std::unique_ptr<CE::Operation> setFieldBlockProperty(Context const& context, CE::SetPropertyOperation const& operation,
                                                     PropertyId property)
{
    if (property != P::Hyperlink && property != P::CommentUUIDs && property != P::FieldInfo)
        return nullptr;
    std::unique_ptr<OperationNodeAdapter> holder;
    DOM::FieldBlock& field = open<FieldBlockAdapter>(context, operation, holder).getBlock();
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    auto const report = [&](ExecutorNotificationObserver& observer)
    { observer.handleFieldBlockPropsChanged(address, property); };
    if (property == P::FieldInfo)
        return setPropertyReportingWhich<P::FieldInfo>(
            context.observer, operation, [&]() -> DOM::FieldInfo const& { return field.getFieldInfo(); },
            [&](DOM::FieldInfo info) { field.setFieldInfo(std::move(info)); }, report);
    return setRunStyleProperty(
        context, operation, [&]() -> DOM::RunStyle const& { return field.getStyle(); },
        [&](DOM::SharedStylePtr<DOM::RunStyle> style) { field.setSharedStyle(std::move(style)); }, report);
}
} // namespace

std::unique_ptr<CE::Operation>
setRunStyleProperty(Context const& context, CE::SetPropertyOperation const& operation,
                    std::function<DOM::RunStyle const&()> const& style,
                    std::function<void(DOM::SharedStylePtr<DOM::RunStyle>)> const& setStyle,
                    std::function<void(ExecutorNotificationObserver&)> const& report)
{
    auto const edit = [&](auto change)
    {
        DOM::RunStyle changed = style();
        change(changed);
        setStyle(share(context.document, std::move(changed)));
    };
    switch (static_cast<PropertyId>(operation.getPropertyId()))
    {
    case P::RunProps:
        return setPropertyReportingWhich<P::RunProps>(
            context.observer, operation, [&] { return style().getRunProps(); },
            [&](std::shared_ptr<DOM::RunProps const> v) { edit([&](DOM::RunStyle& s) { s.setRunProps(v); }); },
            report);
    case P::TrackedRunProps:
        return setPropertyReportingWhich<P::TrackedRunProps>(
            context.observer, operation, [&] { return style().getTrackedRunProps(); },
            [&](std::shared_ptr<DOM::TrackedRunProps const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedRunProps(v); }); },
            report);
    case P::TrackedAction:
        return setPropertyReportingWhich<P::TrackedAction>(
            context.observer, operation, [&] { return style().getTrackedAction(); },
            [&](std::shared_ptr<DOM::TrackedAction const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedAction(v); }); },
            report);
    case P::ParentUUID:
        return setPropertyReportingWhich<P::ParentUUID>(
            context.observer, operation, [&] { return style().getParentUUID().get(); },
            [&](UUID v) { edit([&](DOM::RunStyle& s) { s.setParentUUID(DOM::ParentUUID(v)); }); }, report);
    case P::TrackedParent:
        return setPropertyReportingWhich<P::TrackedParent>(
            context.observer, operation, [&] { return style().getTrackedParent(); },
            [&](std::shared_ptr<DOM::TrackedParent const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedParent(v); }); },
            report);
    case P::Hyperlink:
        return setPropertyReportingWhich<P::Hyperlink>(
            context.observer, operation, [&] { return style().getHyperlink(); },
            [&](std::shared_ptr<DOM::Hyperlink const> v) { edit([&](DOM::RunStyle& s) { s.setHyperlink(v); }); },
            report);
    case P::CommentUUIDs:
        return setPropertyReportingWhich<P::CommentUUIDs>(
            context.observer, operation, [&] { return style().getCommentUUIDs(); },
            [&](std::vector<UUID> v) { edit([&](DOM::RunStyle& s) { s.setCommentUUIDs(std::move(v)); }); }, report);
    default: unsupported(operation, "no run style keeps the property");
    }
}

std::unique_ptr<CE::Operation> applyPropertyOperation(Context const& context, CE::Operation const& operation)
{
    auto const* setting = cast<CE::SetPropertyOperation>(&operation);
    if (setting == nullptr)
        return nullptr;
    auto const property = static_cast<PropertyId>(setting->getPropertyId());
    switch (static_cast<O>(setting->getNodeType()))
    {
    case O::DocumentProps: return setDocumentProperty(context, *setting, property);
    case O::Section: return setSectionProperty(context, *setting, property);
    case O::HeaderFooterPair: return setHeaderFooterPairProperty(context, *setting, property);
    case O::Comment: return setCommentProperty(context, *setting, property);
    case O::Note: return setNoteProperty(context, *setting, property);
    case O::TextStyle: return setTextStyleProperty(context, *setting, property);
    case O::FieldBlock: return setFieldBlockProperty(context, *setting, property);
    default: return nullptr;
    }
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
