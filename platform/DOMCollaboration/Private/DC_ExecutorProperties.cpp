/*
 * Ties the settable properties of paragraphs, runs, document, sections, header/footer pairs,
 * comments, notes, text styles and field blocks to the getters and setters that hold their values.
 * Each accessor returns one static table that joins an opener, which turns the operation's address
 * into a node, a report to the observer, and a list of bindings. Style-held values go through an
 * access type that reads a style and sets a whole one back; other values are reached on the node
 * itself, and the two picture properties have handlers that call setProperty directly. The tables
 * are const, so whatever belongs to one operation travels in its Setting.
 */
#include "DOMCollaboration/Private/DC_ExecutorProperties.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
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
// The refusal of a property these node kinds do not carry.
char const* const NotApplied = "no node of this document applies it";

// ---- Paragraphs and runs: the text path's node kinds

template <typename Adapter>
Adapter& openInText(Context const& context, CE::SetPropertyOperation const& operation,
                    std::unique_ptr<OperationNodeAdapter>& holder, char const* otherKind)
{
    // This comes before the address is resolved, so a document without an operation root node
    // refuses as unsupported, whatever the address says. Moved below the lookup, the same
    // operation could be reported as malformed instead.
    if (!context.document.createOperationRootNodeAdapter())
        unsupported(operation);
    // The adapter is stored in the caller's holder because the reference returned below points
    // into it; a local pointer would leave that reference dangling.
    holder = ElementPathUtils::createDOMNodeAdapter(context.document, operation.getAddress());
    if (!holder)
        malformed(operation, "its address names no node");
    // An address that resolves to another kind of node, such as a run where a paragraph is
    // expected, yields null here and is refused with the caller's own wording. Nothing has been
    // written by then.
    auto* adapter = cast<Adapter>(holder.get());
    if (adapter == nullptr)
        malformed(operation, otherKind);
    return *adapter;
}

// The false argument picks the writable adapter, which gives a paragraph that can be changed. The
// caller should keep holder alive while it uses the paragraph, since the reference is reached
// through the adapter.
DOM::Paragraph& openParagraph(Context const& context, CE::SetPropertyOperation const& operation,
                              std::unique_ptr<OperationNodeAdapter>& holder)
{
    return openInText<GenericParagraphTagNodeAdapter<false>>(context, operation, holder,
                                                             "its address names no paragraph")
        .getParagraph();
}

// Any run is accepted here, pictures and plain text alike; the two picture handlers narrow it
// further themselves.
DOM::Run& openRun(Context const& context, CE::SetPropertyOperation const& operation,
                  std::unique_ptr<OperationNodeAdapter>& holder)
{
    return openInText<GenericRunTagNodeAdapter<false>>(context, operation, holder, "its address names no run")
        .getRun();
}

using RunStyleOfRun = SharedStyleAccess<DOM::Run, DOM::RunStyle, &DOM::Run::getStyle, &DOM::Run::setSharedStyle>;
using ParagraphMarkStyle = SharedStyleAccess<DOM::Paragraph, DOM::RunStyle, &DOM::Paragraph::getParaMarkStyle,
                                             &DOM::Paragraph::setSharedParaMarkStyle>;
using ParagraphStyleOfParagraph =
    SharedStyleAccess<DOM::Paragraph, DOM::ParagraphStyle, &DOM::Paragraph::getStyle, &DOM::Paragraph::setSharedStyle>;

// Only an inline picture has an extent.
std::unique_ptr<CE::Operation> setPictureExtent(Setting<DOM::Run> const& setting)
{
    // The binding table covers runs in general, so a plain text run can arrive here. It is refused
    // as malformed rather than unsupported: runs do carry the property, but this address names the
    // wrong sort of run.
    auto* picture = dynamic_cast<DOM::DrawingRun*>(&setting.node);
    if (picture == nullptr)
        malformed(setting.operation, "its run is no picture");
    // Absence is a value of its own. If a picture has no extent and the operation sets 200 by 100,
    // setProperty reads none, writes 200 by 100 and reports. An observer that throws gets none
    // written back; otherwise the returned operation has 200 by 100 as its old value and none as
    // its new one.
    return setProperty<P::FrameExtent>(
        setting.context.observer, setting.operation, [picture] { return picture->getExtent(); },
        [picture](boost::optional<Size2D<float>> extent) { picture->setExtent(extent); },
        [&](Observer& observer, Value const& before, Value const& after)
        { setting.reportTo(observer, before, after); });
}

// Nor an anchor: an inline picture's frame may be anchored to float in the
// text around it.
std::unique_ptr<CE::Operation> setPictureAnchor(Setting<DOM::Run> const& setting)
{
    // The same narrowing as for the extent, done before the frame is touched, because a plain run
    // offers no getFrame to call.
    auto* picture = dynamic_cast<DOM::DrawingRun*>(&setting.node);
    if (picture == nullptr)
        malformed(setting.operation, "its run is no picture");
    // The frame is changed in place through this reference. The read, the write and a possible
    // write back all act on the one object the picture holds, so the frame's other settings stay
    // as they are.
    DOM::Frame& frame = picture->getFrame();
    return setProperty<P::FrameAnchor>(
        setting.context.observer, setting.operation, [&frame] { return frame.getAnchor(); },
        [&frame](DOM::FrameAnchor anchor) { frame.setAnchor(std::move(anchor)); },
        [&](Observer& observer, Value const& before, Value const& after)
        { setting.reportTo(observer, before, after); });
}

// Lists what a run can have set. The list is built once, when runProperties is first called, so a
// property missing here is refused for runs.
std::vector<PropertyBinding<DOM::Run>> runBindings()
{
    // These seven are kept in the run's shared style. The list includes P::ParentUUID and
    // P::TrackedParent, which the paragraph mark's list below leaves out.
    auto bindings = runStyleBindings<RunStyleOfRun>({P::RunProps, P::TrackedRunProps, P::TrackedAction,
                                                     P::ParentUUID, P::TrackedParent, P::Hyperlink, P::CommentUUIDs});
    // Extent and anchor belong to the picture, not to the run style, and must be able to refuse a
    // run that is no picture. A plain getter and setter pair has no way to do that, hence custom
    // handlers.
    bindings.push_back(custom<P::FrameExtent, DOM::Run, &setPictureExtent>());
    bindings.push_back(custom<P::FrameAnchor, DOM::Run, &setPictureAnchor>());
    return bindings;
}

// A paragraph's own properties are in its paragraph style and numbering;
// the run properties of its mark are in the mark's run style.
std::vector<PropertyBinding<DOM::Paragraph>> paragraphBindings()
{
    using S = DOM::ParagraphStyle;
    using Access = ParagraphStyleOfParagraph;
    // Two properties here hold run properties and are easily confused: P::ParagraphRunProps goes
    // to the paragraph style, while P::RunProps, added below, goes to the run style of the mark.
    // Swapping them would still compile, as both take a pointer to DOM::RunProps.
    std::vector<PropertyBinding<DOM::Paragraph>> bindings{
        styleField<P::ParaProps, Access>([](S const& s) { return s.getParaProps(); },
                                         [](S& s, std::shared_ptr<DOM::ParaProps const> v) { s.setParaProps(v); }),
        styleField<P::TrackedParaProps, Access>(
            [](S const& s) { return s.getTrackedParaProps(); },
            [](S& s, std::shared_ptr<DOM::TrackedParaProps const> v) { s.setTrackedParaProps(v); }),
        styleField<P::ParagraphRunProps, Access>(
            [](S const& s) { return s.getRunProps(); },
            [](S& s, std::shared_ptr<DOM::RunProps const> v) { s.setRunProps(v); }),
        field<P::NumberingRef, DOM::Paragraph>(
            [](DOM::Paragraph const& paragraph)
            {
                // A paragraph without numbering reads as none rather than being dereferenced.
                // Giving it its first numbering can therefore be taken back by writing none, which
                // setNumRef accepts like any other value.
                auto const& numRef = paragraph.getNumRef();
                return numRef ? boost::optional<DOM::NumberingRef>(*numRef) : boost::none;
            },
            [](DOM::Paragraph& paragraph, boost::optional<DOM::NumberingRef> v) { paragraph.setNumRef(v); }),
    };
    // The parent bindings are made with the paragraph style's access, so they act on the paragraph
    // rather than on its mark.
    for (auto const& binding : parentBindings<Access>())
        bindings.push_back(binding);
    // The access type decides where these land: ParagraphMarkStyle reads getParaMarkStyle and
    // writes setSharedParaMarkStyle, so the same property ids that act on a run's style act on the
    // mark's style here.
    for (auto& binding : runStyleBindings<ParagraphMarkStyle>(
             {P::RunProps, P::TrackedRunProps, P::TrackedAction, P::Hyperlink, P::CommentUUIDs}))
        bindings.push_back(binding);
    return bindings;
}

// ---- The other node kinds with properties

using FieldBlockAdapter = GenericAtomicBlockNodeAdapter<OperationTag, unsigned long, false, DOM::FieldBlock>;

// A field block keeps its hyperlink and comments in its run style, as runs do.
using RunStyleOfFieldBlock =
    SharedStyleAccess<DOM::FieldBlock, DOM::RunStyle, &DOM::FieldBlock::getStyle, &DOM::FieldBlock::setSharedStyle>;

// A named text style keeps its run and paragraph properties in its own
// paragraph style, not a shared one.
struct StyleOfTextStyle
{
    using Node = DOM::NamedTextStyle;
    using Style = DOM::ParagraphStyle;
    // Offers the same members as the shared style access types, so styleField can use either
    // without knowing how the node stores its style.
    static Style const& style(Node const& named) { return named.getStyle(); }
    // Replaces the whole style, so the one passed in must already hold the values that are not
    // meant to change. The document goes unused because a style owned by the node needs no shared
    // object factory.
    static void setStyle(Node& named, Style style, DocumentAdapterWithNodeAdapter const&)
    {
        named.setStyle(std::move(style));
    }
};
} // namespace

// The report passes the paragraph's address for the mark's properties too, so an observer tells
// them apart by the property id alone.
NodeProperties const& paragraphProperties()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The true flag goes with the kinds in this file whose report passes setting.address; those
    // that report a UUID, or just the property, pass false.
    static BoundProperties<DOM::Paragraph> const kind(
        &openParagraph, true,
        [](Observer& observer, Setting<DOM::Paragraph> const& setting, Value const&, Value const&)
        { observer.handleParaPropsChanged(setting.address, setting.property()); },
        paragraphBindings(), NotApplied);
    return kind;
}

// Picture extents and anchors are set through this table as well, by the custom handlers in its
// bindings.
NodeProperties const& runProperties()
{
    static BoundProperties<DOM::Run> const kind(
        &openRun, true,
        [](Observer& observer, Setting<DOM::Run> const& setting, Value const&, Value const&)
        { observer.handleRunPropsChanged(setting.address, setting.property()); },
        runBindings(), NotApplied);
    return kind;
}

// There is one set of document properties, so the report names the property and no address.
// P::SectionProps here changes the default section properties; the same id on a section node
// changes that section's own.
NodeProperties const& documentProperties()
{
    using Node = DOM::DocumentProps;
    using Adapter = Writable<GenericDocumentPropsNodeAdapter>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getDocumentProps>, false,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleDocumentPropsChanged(setting.property()); },
        {
            field<P::TrackChanges, Node>([](Node const& props) { return props.trackChanges; },
                                         [](Node& props, bool on) { props.trackChanges = on; }),
            field<P::SectionProps, Node>(
                [](Node const& props) -> DOM::SectionProps const& { return props.defaultSectionProps; },
                [](Node& props, DOM::SectionProps section) { props.defaultSectionProps = std::move(section); }),
            field<P::TimeZone, Node>([](Node const& props) { return props.timeZone; },
                                     [](Node& props, DOM::TimeZone zone) { props.timeZone = zone; }),
        },
        NotApplied);
    return kind;
}

// The getter spells out a reference return type because a lambda would otherwise return the
// section properties by value, making an extra copy on every read.
NodeProperties const& sectionProperties()
{
    using Node = DOM::SectionTag;
    using Adapter = Writable<GenericSectionTagNodeAdapter>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getSectionTag>, true,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleSectionPropsChanged(setting.address, setting.property()); },
        {
            field<P::SectionProps, Node>(
                [](Node const& section) -> DOM::SectionProps const& { return section.getProps(); },
                [](Node& section, DOM::SectionProps props) { section.setProps(std::move(props)); }),
        },
        NotApplied);
    return kind;
}

// Setting the next UUID changes this pair's link and adjusts no other pair. The page numbers are
// optional, so taking back the first one set writes none again. Page properties are pointers to
// const: a change swaps the pointer and leaves the old object untouched for whoever still holds
// it.
NodeProperties const& headerFooterPairProperties()
{
    using Node = DOM::HeaderFooterPair;
    using Adapter = Writable<GenericHeaderFooterPairNodeAdapter>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getHeaderFooterPair>, true,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleHeaderFooterPairPropsChanged(setting.address, setting.property()); },
        {
            field<P::NextHeaderFooterUUID, Node>([](Node const& pair) { return pair.getNextUUID(); },
                                                 [](Node& pair, UUID next) { pair.setNextUUID(next); }),
            field<P::HeaderPageNumber, Node>(
                [](Node const& pair) { return pair.getHeaderPageNumber(); },
                [](Node& pair, boost::optional<DOM::PageNumber> number) { pair.setHeaderPageNumber(number); }),
            field<P::FooterPageNumber, Node>(
                [](Node const& pair) { return pair.getFooterPageNumber(); },
                [](Node& pair, boost::optional<DOM::PageNumber> number) { pair.setFooterPageNumber(number); }),
            field<P::PageProps, Node>(
                [](Node const& pair) { return pair.getPageProps(); },
                [](Node& pair, std::shared_ptr<DOM::PageProps const> props) { pair.setPageProps(std::move(props)); }),
        },
        NotApplied);
    return kind;
}

// Reports name the comment by its UUID instead of its address. The UUID is read from the node when
// the report runs, which works because no binding here changes it. Blocks are replaced as a whole
// vector, not edited one by one.
NodeProperties const& commentProperties()
{
    using Node = DOM::Comment;
    using Adapter = Writable<GenericCommentNodeAdapter>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getComment>, false,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleCommentPropsChanged(setting.node.getUUID(), setting.property()); },
        {
            field<P::CommentBlocks, Node>(
                [](Node const& comment) -> DOM::BlockVector const& { return comment.getBlocks(); },
                [](Node& comment, DOM::BlockVector blocks) { comment.setBlocks(std::move(blocks)); }),
            field<P::NextCommentUUID, Node>([](Node const& comment) { return comment.getNextCommentUUID(); },
                                            [](Node& comment, UUID next) { comment.setNextCommentUUID(next); }),
            field<P::CommentResolved, Node>([](Node const& comment) { return comment.isResolved(); },
                                            [](Node& comment, bool resolved) { comment.setResolved(resolved); }),
        },
        NotApplied);
    return kind;
}

// Follows the comment table: reports go by the note's UUID and the blocks are replaced whole. The
// extent is optional, and none is a value that can be set.
NodeProperties const& noteProperties()
{
    using Node = DOM::Note;
    using Adapter = Writable<GenericNoteNodeAdapter>;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getNote>, false,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleNotePropsChanged(setting.node.getUUID(), setting.property()); },
        {
            field<P::NoteBlocks, Node>(
                [](Node const& note) -> DOM::BlockVector const& { return note.getBlocks(); },
                [](Node& note, DOM::BlockVector blocks) { note.setBlocks(std::move(blocks)); }),
            field<P::NoteExtent, Node>(
                [](Node const& note) { return note.getExtent(); },
                [](Node& note, boost::optional<Size2D<float>> extent) { note.setExtent(extent); }),
        },
        NotApplied);
    return kind;
}

// P::RunProps here reaches the run properties inside the style's paragraph style, the place a
// paragraph exposes as P::ParagraphRunProps. Both bindings go through StyleOfTextStyle, so the
// named style's own copy changes and nothing is shared.
NodeProperties const& textStyleProperties()
{
    using Node = DOM::NamedTextStyle;
    using Adapter = Writable<GenericTextStyleNodeAdapter>;
    using S = DOM::ParagraphStyle;
    static BoundProperties<Node> const kind(
        &openAs<Adapter, Node, &Adapter::getStyle>, false,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleTextStylePropsChanged(setting.node.getUUID(), setting.property()); },
        {
            styleField<P::RunProps, StyleOfTextStyle>(
                [](S const& s) { return s.getRunProps(); },
                [](S& s, std::shared_ptr<DOM::RunProps const> props) { s.setRunProps(std::move(props)); }),
            styleField<P::ParaProps, StyleOfTextStyle>(
                [](S const& s) { return s.getParaProps(); },
                [](S& s, std::shared_ptr<DOM::ParaProps const> props) { s.setParaProps(std::move(props)); }),
        },
        NotApplied);
    return kind;
}

// The adapter is spelled out as FieldBlockAdapter because its template takes the block type as a
// fourth argument, which the three-argument Writable alias cannot pass.
NodeProperties const& fieldBlockProperties()
{
    using Node = DOM::FieldBlock;
    // Must stay above kind, whose initializer reads it. Being static, it also outlives kind, as
    // statics are destroyed in reverse order of construction.
    static auto const bindings = []
    {
        // Hyperlink and comments come from the run style, while the field info lives on the block
        // itself, so it is appended to the list the helper returns. The lambda lets the list be
        // completed before it becomes the static's value.
        auto all = runStyleBindings<RunStyleOfFieldBlock>({P::Hyperlink, P::CommentUUIDs});
        all.push_back(field<P::FieldInfo, Node>(
            [](Node const& field) -> DOM::FieldInfo const& { return field.getFieldInfo(); },
            [](Node& field, DOM::FieldInfo info) { field.setFieldInfo(std::move(info)); }));
        return all;
    }();
    static BoundProperties<Node> const kind(
        &openAs<FieldBlockAdapter, Node, &FieldBlockAdapter::getBlock>, true,
        [](Observer& observer, Setting<Node> const& setting, Value const&, Value const&)
        { observer.handleFieldBlockPropsChanged(setting.address, setting.property()); },
        bindings, NotApplied);
    return kind;
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
