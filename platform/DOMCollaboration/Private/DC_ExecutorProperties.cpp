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
#include <sstream>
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

DOM::SharedStylePtr<DOM::RunStyle> share(DocumentAdapterWithNodeAdapter const& document, DOM::RunStyle style)
{
    if (style == DOM::RunStyle())
        return nullptr;
    return document.getSharedObjectFactory().create(std::move(style));
}

// Sets property P through read and write; the node kind's report tells only
// which property changed.
template <PropertyId Id, typename Read, typename Write, typename Report>
std::unique_ptr<CE::Operation> set(Context const& context, CE::SetPropertyOperation const& operation, Read read,
                                   Write write, Report const& report)
{
    return setProperty<Id>(context.observer, operation, read, write,
                           [&report](ExecutorNotificationObserver& observer, CE::DataValue const&,
                                     CE::DataValue const&) { report(observer); });
}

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
        return set<P::TrackChanges>(
            context, operation, [&] { return props.trackChanges; }, [&](bool on) { props.trackChanges = on; },
            report);
    case P::SectionProps:
        return set<P::SectionProps>(
            context, operation, [&]() -> DOM::SectionProps const& { return props.defaultSectionProps; },
            [&](DOM::SectionProps section) { props.defaultSectionProps = std::move(section); }, report);
    case P::TimeZone:
        return set<P::TimeZone>(
            context, operation, [&] { return props.timeZone; }, [&](DOM::TimeZone zone) { props.timeZone = zone; },
            report);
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
    return set<P::SectionProps>(
        context, operation, [&]() -> DOM::SectionProps const& { return section.getProps(); },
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
        return set<P::NextHeaderFooterUUID>(
            context, operation, [&] { return pair.getNextUUID(); }, [&](UUID next) { pair.setNextUUID(next); },
            report);
    case P::HeaderPageNumber:
        return set<P::HeaderPageNumber>(
            context, operation, [&] { return pair.getHeaderPageNumber(); },
            [&](boost::optional<DOM::PageNumber> number) { pair.setHeaderPageNumber(number); }, report);
    case P::FooterPageNumber:
        return set<P::FooterPageNumber>(
            context, operation, [&] { return pair.getFooterPageNumber(); },
            [&](boost::optional<DOM::PageNumber> number) { pair.setFooterPageNumber(number); }, report);
    case P::PageProps:
        return set<P::PageProps>(
            context, operation, [&] { return pair.getPageProps(); },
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
        return set<P::CommentBlocks>(
            context, operation, [&]() -> DOM::BlockVector const& { return comment.getBlocks(); },
            [&](DOM::BlockVector blocks) { comment.setBlocks(std::move(blocks)); }, report);
    case P::NextCommentUUID:
        return set<P::NextCommentUUID>(
            context, operation, [&] { return comment.getNextCommentUUID(); },
            [&](UUID next) { comment.setNextCommentUUID(next); }, report);
    case P::CommentResolved:
        return set<P::CommentResolved>(
            context, operation, [&] { return comment.isResolved(); },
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
        return set<P::NoteBlocks>(
            context, operation, [&]() -> DOM::BlockVector const& { return note.getBlocks(); },
            [&](DOM::BlockVector blocks) { note.setBlocks(std::move(blocks)); }, report);
    case P::NoteExtent:
        return set<P::NoteExtent>(
            context, operation, [&] { return note.getExtent(); },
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
        return set<P::RunProps>(
            context, operation, [&] { return style.getStyle().getRunProps(); },
            [&](std::shared_ptr<DOM::RunProps const> props)
            { edit([&](DOM::ParagraphStyle& s) { s.setRunProps(std::move(props)); }); },
            report);
    case P::ParaProps:
        return set<P::ParaProps>(
            context, operation, [&] { return style.getStyle().getParaProps(); },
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
        return set<P::FieldInfo>(
            context, operation, [&]() -> DOM::FieldInfo const& { return field.getFieldInfo(); },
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
        return set<P::RunProps>(
            context, operation, [&] { return style().getRunProps(); },
            [&](std::shared_ptr<DOM::RunProps const> v) { edit([&](DOM::RunStyle& s) { s.setRunProps(v); }); },
            report);
    case P::TrackedRunProps:
        return set<P::TrackedRunProps>(
            context, operation, [&] { return style().getTrackedRunProps(); },
            [&](std::shared_ptr<DOM::TrackedRunProps const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedRunProps(v); }); },
            report);
    case P::TrackedAction:
        return set<P::TrackedAction>(
            context, operation, [&] { return style().getTrackedAction(); },
            [&](std::shared_ptr<DOM::TrackedAction const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedAction(v); }); },
            report);
    case P::ParentUUID:
        return set<P::ParentUUID>(
            context, operation, [&] { return style().getParentUUID().get(); },
            [&](UUID v) { edit([&](DOM::RunStyle& s) { s.setParentUUID(DOM::ParentUUID(v)); }); }, report);
    case P::TrackedParent:
        return set<P::TrackedParent>(
            context, operation, [&] { return style().getTrackedParent(); },
            [&](std::shared_ptr<DOM::TrackedParent const> v)
            { edit([&](DOM::RunStyle& s) { s.setTrackedParent(v); }); },
            report);
    case P::Hyperlink:
        return set<P::Hyperlink>(
            context, operation, [&] { return style().getHyperlink(); },
            [&](std::shared_ptr<DOM::Hyperlink const> v) { edit([&](DOM::RunStyle& s) { s.setHyperlink(v); }); },
            report);
    case P::CommentUUIDs:
        return set<P::CommentUUIDs>(
            context, operation, [&] { return style().getCommentUUIDs(); },
            [&](std::vector<UUID> v) { edit([&](DOM::RunStyle& s) { s.setCommentUUIDs(std::move(v)); }); }, report);
    default:
    {
        std::ostringstream message;
        message << "No run style keeps the property of " << operation;
        throw OperationNotSupportedError(message.str());
    }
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
