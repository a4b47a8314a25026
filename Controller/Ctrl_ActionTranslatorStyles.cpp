/*
 * Turns requests to insert, remove, apply, clear or edit styles into operation generators, and
 * builds cell styles with changed props. A request without a sink parameter makes its own sink,
 * has it filled, and hands the collected generators to executeOperationsAndKeepEditingStateForRedo
 * in one call. The add... methods append to the sink they are given and execute nothing, so they
 * can be combined into a larger request. Old values are read from the document while the list is
 * being built, so references into it are used before the operations run. A selection inside one
 * paragraph is treated as text and changes runs; a caret, a wider selection or several ranges
 * change whole paragraphs.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_AssertSites.h"
#include "Controller/Ctrl_PropsUpdate.h"
#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
// A copy of the current props with the set members of the new ones laid
// over them; a copy of the new ones when there are no current ones.
template <typename Props>
std::shared_ptr<Props const> overridden(std::shared_ptr<Props const> const& current,
                                        std::shared_ptr<Props const> const& update)
{
    // The current props may be shared with the document, so the merge writes into a deep copy.
    // With current {bold, size 10} and update {size 12} the result is {bold, size 12}, and current
    // still says size 10.
    std::shared_ptr<Props> props = deepCopy(current);
    DOM::override(props, update);
    return props;
}

using TextStyleCollection =
    DOMCollaboration::GenericTextStyleCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
using TableStyleCollection =
    DOMCollaboration::GenericTableStyleCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;

// The styles of a collection, read through its node.
template <typename Collection>
auto const& stylesOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeDOMNodeType type)
{
    // The node adapter is a temporary that dies with this statement, while callers go on using the
    // returned reference. This relies on getStyles() referring to storage outside the adapter.
    return DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<Collection>(
               adapter, DOM::NodeAddressUtils::makeAddress(type))
        .getStyles();
}

// Whatever name the style arrived with, it is stored under the given one,
// made unique among its collection's, as the user's own.
template <typename Collection, typename Style>
void nameUniquely(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter, DOM::NativeDOMNodeType type,
                  Style& style, std::string const& name)
{
    // Uniqueness holds against the collection as it is at this call. Styles whose insertion still
    // waits in a sink are not among the names compared.
    style.setName(DOM::StyleName(DOMCollaboration::Utils::getUniqueName(stylesOf<Collection>(adapter, type), name, "")));
}

using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using P = DOMCollaboration::PropertyId;

// A text style is addressed by its UUID as a map key, not by name or position, so giving the style
// another name leaves the address valid.
NativeNodeAddress textStyleAddress(UUID const& uuid)
{
    return DOM::NodeAddressUtils::makeAddress(
        NativeDOMNodeType::NamedTextStyleCollection,
        NodeAddressing::AddressInMap(std::make_shared<NodeAddressing::UUIDMapKey const>(uuid)));
}

// A run of a paragraph by its index.
NativeNodeAddress runAddress(NativeNodeAddress const& paragraph, std::size_t index)
{
    // The index is the zero-based position in the paragraph's run list. The address is good only
    // as long as no earlier operation adds, removes or splits runs before that position.
    return DOM::NodeAddressUtils::makeAddress(paragraph, NativeDOMNodeType::RunCollection,
                                              NodeAddressing::AddressInList(index));
}

// Whether the request is a selection inside one paragraph.
bool isSelectionInOneParagraph(DOMCollaboration::DocumentAdapterWithNodeAdapter& adapter,
                               std::vector<RTE::CharRange> const& ranges)
{
    // The size test comes first because front() needs an element. An empty range is a caret, not a
    // selection, and gives false even though it lies in one paragraph.
    return ranges.size() == 1U && !ranges.front().isEmpty() && isInnerParagraphRange(adapter, ranges.front());
}
} // namespace

DOM::SharedStylePtr<DOM::CellStyle> ActionTranslator::createSharedCellStyle(DOM::CellStyle style)
{
    return _adapter->getSharedObjectFactory().create(std::move(style));
}

// The base of the merge is currentProps, not whatever run props the style holds, so the caller
// decides what the new ones are laid over. The style passed in is left alone and a changed copy is
// returned.
DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 std::shared_ptr<DOM::RunProps const> const& newProps)
{
    std::shared_ptr<DOM::RunProps> props = deepCopy(currentProps);
    DOM::override(props, newProps);
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, std::shared_ptr<DOM::RunProps const>(std::move(props)));
    return result;
}

// Override keeps the members the update leaves unset, Replace drops them. With current {bold} and
// update {italic}, Override gives {bold, italic} and Replace gives {italic}; currentProps is not
// read for Replace, and a null value there takes the place of the old props.
DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::RunProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::RunProps const>> const& update)
{
    switch (update.type)
    {
    case PropertyUpdateType::Override:
        return getUpdatedStyle(style, currentProps, update.value);
    case PropertyUpdateType::Replace:
    {
        DOM::CellStyle result(style);
        DOM::setPropsTo(result, update.value);
        return result;
    }
    }
    getUpdatedStyleInvalidPropsHolder();
}

// Shared by the run props and paragraph props overloads, so that an update type outside their two
// cases is reported at one assert site.
void ActionTranslator::getUpdatedStyleInvalidPropsHolder()
{
    VORN_FAIL_AT(AssertSites::ActionTranslatorPropsHolder, "", "Invalid PropsHolder type");
}

// Cell props come without an update type and are merged in, so a member unset in newProps keeps
// its current value and cannot be cleared this way.
DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::CellProps const> const& currentProps,
                                                 std::shared_ptr<DOM::CellProps const> const& newProps)
{
    DOM::CellStyle result(style);
    DOM::setPropsTo(result, overridden(currentProps, newProps));
    return result;
}

// Follows the same two rules as the run props overload: Override merges over currentProps, Replace
// stores the update's pointer as it is.
DOM::CellStyle ActionTranslator::getUpdatedStyle(DOM::CellStyle const& style,
                                                 std::shared_ptr<DOM::ParaProps const> const& currentProps,
                                                 PropertyUpdateData<std::shared_ptr<DOM::ParaProps const>> const& update)
{
    DOM::CellStyle result(style);
    switch (update.type)
    {
    case PropertyUpdateType::Override: DOM::setPropsTo(result, overridden(currentProps, update.value)); return result;
    case PropertyUpdateType::Replace: DOM::setPropsTo(result, update.value); return result;
    }
    getUpdatedStyleInvalidPropsHolder();
}

void ActionTranslator::insertTextStyle(DOM::NamedTextStyle&& style, std::string const& name)
{
    StoreToVectorOperationGeneratorsSink sink;
    addInsertTextStyleOpGenerators(std::move(style), name, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Naming has to come before the move, since the factory takes the style over. The caller's object
// is renamed in place and must not be used afterwards.
void ActionTranslator::addInsertTextStyleOpGenerators(DOM::NamedTextStyle&& style, std::string const& name,
                                                      OperationGeneratorsSink& sink)
{
    nameUniquely<TextStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTextStyleCollection, style, name);
    OperationsFactory::addInsertTextStyleOpGenerators(std::move(style), sink);
}

// An unknown UUID or a built-in style is not an error: the sink stays empty and the execute call
// gets an empty list.
void ActionTranslator::removeTextStyle(UUID const& uuid)
{
    StoreToVectorOperationGeneratorsSink sink;
    auto const& styles = stylesOf<TextStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTextStyleCollection);
    // A built-in style stays, whoever asks.
    DOM::NamedTextStyle const* style = styles.find(uuid);
    // The pointer form of boost::get gives null instead of throwing when the name holds another
    // alternative, so null here means that the style does not have a predefined name. The test on
    // style must stay first, as its name is read next.
    if (style != nullptr && boost::get<DOM::PredefinedStyleName>(&style->getName()) == nullptr)
        OperationsFactory::addRemoveTextStyleOpGenerators(uuid, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::insertTableStyle(DOM::NamedTableStyle&& style, std::string const& name)
{
    StoreToVectorOperationGeneratorsSink sink;
    addInsertTableStyleOpGenerators(std::move(style), name, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

void ActionTranslator::addInsertTableStyleOpGenerators(DOM::NamedTableStyle&& style, std::string const& name,
                                                       OperationGeneratorsSink& sink)
{
    nameUniquely<TableStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTableStyleCollection, style, name);
    OperationsFactory::addInsertTableStyleOpGenerators(std::move(style), sink);
}

void ActionTranslator::removeTableStyle(UUID const& uuid)
{
    StoreToVectorOperationGeneratorsSink sink;
    addRemoveTableStyleOpGenerators(uuid, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// A UUID that is not in the collection adds nothing to the sink, so a caller combining several
// steps need not check for it beforehand.
void ActionTranslator::addRemoveTableStyleOpGenerators(UUID const& uuid, OperationGeneratorsSink& sink)
{
    auto const& styles = stylesOf<TableStyleCollection>(*_adapter, DOM::NativeDOMNodeType::NamedTableStyleCollection);
    if (styles.contains(uuid))
        OperationsFactory::addRemoveTableStyleOpGenerators(uuid, sink);
}

void ActionTranslator::updateParentStyle(std::vector<RTE::CharRange> const& ranges, DOM::NamedTextStyle const& style)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateParentStyleOpGenerators(ranges, style, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Decides between run and paragraph styling. Characters 3 to 8 of one paragraph take the run path;
// a caret at 3, or a range that crosses into the next paragraph, takes the paragraph path. Two
// ranges also take the paragraph path, even when both lie in the same paragraph.
void ActionTranslator::addUpdateParentStyleOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                        DOM::NamedTextStyle const& style, OperationGeneratorsSink& sink)
{
    if (ranges.size() == 1U)
    {
        // Comes before the styling steps so that its operations stand ahead of theirs in the sink.
        // It is done for a single range only.
        addInsertParagraphIntoEmptyBlocksOpGenerators(sink, ranges.front().getBegin());
        if (isSelectionInOneParagraph(*_adapter, ranges))
        {
            addUpdateParentStyleForRunOpGenerators(ranges, style, sink);
            return;
        }
    }
    addUpdateParentStyleForParagraphOpGenerators(ranges, style, sink);
}

// The walk reports runs and also nodes of other types, which are treated differently. A run loses
// its own props and gets the style as parent, so its look comes from the style; other nodes get
// the style's run props written into them.
void ActionTranslator::addUpdateParentStyleForRunOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                              DOM::NamedTextStyle const& style,
                                                              OperationGeneratorsSink& sink)
{
    walkRunRanges(
        ranges,
        [&](NativeNodeAddress const& node, NativeDOMNodeType nodeType, DOM::RunStyle const& current)
        {
            if (nodeType == NativeDOMNodeType::Run)
            {
                // Props set directly on the run would otherwise stay on top of the new parent: a
                // run made size 20 by hand would remain so under a style of size 12.
                OperationsFactory::addRemovePropsOpGenerators(node, current.getRunProps(), sink);
                OperationsFactory::addUpdateParentStyleOpGenerators(node, nodeType, current.getParentUUID().get(),
                                                                    style.getUUID(), sink);
                // Keeps runs out of the step below, which would write the style's props back into
                // the run just cleared.
                return;
            }
            // A mark keeps its parent and takes the style's run props over its own.
            OperationsFactory::addSetPropsOpGenerators<P::RunProps>(
                node, nodeType, deepCopy(current.getRunProps()),
                overridden(current.getRunProps(), style.getStyle().getRunProps()), sink);
        },
        CellStep(), sink);
}

// Skips the choice made in addUpdateParentStyleOpGenerators: even when only one word is selected,
// the whole paragraph gets the style. No paragraph is inserted into empty blocks here.
void ActionTranslator::updateParentStyleForParagraph(std::vector<RTE::CharRange> const& ranges,
                                                     DOM::NamedTextStyle const& style)
{
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateParentStyleForParagraphOpGenerators(ranges, style, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Makes the style the one source of the paragraph's look. Local settings of the runs, the
// paragraph mark and the paragraph itself are taken away, then the numbering, and at the end the
// paragraph gets its new parent.
void ActionTranslator::addUpdateParentStyleForParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                    DOM::NamedTextStyle const& style,
                                                                    OperationGeneratorsSink& sink)
{
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        {
            // The loop covers all runs of the paragraph, not just those the ranges touch. The
            // steps change properties of runs but not their number, so addresses made from the
            // index stay right throughout.
            DOM::RunVector const& runs = current.getRuns();
            for (std::size_t index = 0; index < runs.size(); ++index)
            {
                DOM::Run const& run = derefPtr(runs[index]);
                NativeNodeAddress const address = runAddress(paragraph, index);
                // The run gets a default UUID in place of its old parent; the style's own UUID
                // goes to the paragraph alone.
                OperationsFactory::addUpdateParentStyleOpGenerators(address, NativeDOMNodeType::Run,
                                                                    run.getStyle().getParentUUID().get(), UUID(), sink);
                OperationsFactory::addRemovePropsOpGenerators(address, run.getStyle().getRunProps(), sink);
            }
            DOM::ParagraphStyle const& own = current.getStyle();
            // On a paragraph node P::RunProps stands for the run props of the paragraph mark,
            // while P::ParagraphRunProps below stands for those of the paragraph style. They are
            // separate values, so clearing one leaves the other. A null new value clears.
            OperationsFactory::addSetPropsOpGenerators<P::RunProps>(
                paragraph, NativeDOMNodeType::Paragraph, deepCopy(current.getParaMarkStyle().getRunProps()),
                std::shared_ptr<DOM::RunProps const>(), sink);
            OperationsFactory::addSetPropsOpGenerators<P::ParagraphRunProps>(
                paragraph, NativeDOMNodeType::Paragraph, deepCopy(own.getRunProps()),
                std::shared_ptr<DOM::RunProps const>(), sink);
            OperationsFactory::addSetPropsOpGenerators<P::ParaProps>(paragraph, NativeDOMNodeType::Paragraph,
                                                                     deepCopy(own.getParaProps()),
                                                                     std::shared_ptr<DOM::ParaProps const>(), sink);
            // boost::none takes the paragraph out of its numbering. The current paragraph is
            // passed along because the old reference is read from it.
            OperationsFactory::addUpdateParaNumRefOpGenerators(paragraph, boost::none, current, sink);
            OperationsFactory::addUpdateParentStyleOpGenerators(paragraph, NativeDOMNodeType::Paragraph,
                                                                own.getParentUUID().get(), style.getUUID(), sink);
        },
        CellStep(), sink);
}

// With part of one paragraph selected, only the run props of that part go; indents, numbering and
// cell formatting stay. A caret counts as a request for the whole paragraph, because an empty
// range fails the test.
void ActionTranslator::clearLocalFormatting(std::vector<RTE::CharRange> const& ranges)
{
    StoreToVectorOperationGeneratorsSink sink;
    if (isSelectionInOneParagraph(*_adapter, ranges))
        addUpdateRunPropsOpGenerators(ranges, RunPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    else
        addClearLocalFormattingForRanges(ranges, sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Replace with a null value means clear, whereas Override with null would have nothing to lay over
// the current props. Formatting is kept in several places, so leaving out a step would leave that
// part visible.
void ActionTranslator::addClearLocalFormattingForRanges(std::vector<RTE::CharRange> const& ranges,
                                                        OperationGeneratorsSink& sink)
{
    addUpdateNumRefOpGenerators(ranges, boost::none, sink);
    addUpdateRunPropsOpGenerators(ranges, RunPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    addUpdateParaPropsOpGenerators(ranges, ParaPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    // Run props kept on the paragraph style are separate from those on its runs, so the run step
    // above does not reach them.
    addUpdateRunPropsForParagraphOpGenerators(ranges, RunPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    addClearLocalFormattingForCellsOpGenerators(ranges, sink);
}

// Clears local formatting in the ranges first and then changes the style itself, so that the text
// there shows the style's new props. The clearing goes through paragraphs and cells even for a
// selection inside one paragraph, unlike clearLocalFormatting.
void ActionTranslator::updateTextStyleProps(std::vector<RTE::CharRange> const& ranges, UUID const& styleUUID,
                                            std::shared_ptr<DOM::ParaProps const>&& paraProps,
                                            std::shared_ptr<DOM::RunProps const>&& runProps,
                                            std::unique_ptr<DOM::NumberingRef>&& numRef)
{
    static_cast<void>(numRef);
    auto const& styles = stylesOf<TextStyleCollection>(*_adapter, NativeDOMNodeType::NamedTextStyleCollection);
    // Looked up before anything is generated: with an unknown UUID the method returns at once and
    // the ranges keep their local formatting. The pointer leads into the collection and is last
    // used before the operations are executed.
    DOM::NamedTextStyle const* style = styles.find(styleUUID);
    if (style == nullptr)
        return;
    StoreToVectorOperationGeneratorsSink sink;
    addUpdateRunPropsOpGenerators(ranges, RunPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    addUpdateParaPropsOpGenerators(ranges, ParaPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    addUpdateRunPropsForParagraphOpGenerators(ranges, RunPropsUpdate{nullptr, PropertyUpdateType::Replace}, sink);
    addClearLocalFormattingForCellsOpGenerators(ranges, sink);
    NativeNodeAddress const address = textStyleAddress(styleUUID);
    // The new props take the place of the style's old ones as a whole and are not merged. A style
    // with {bold, size 10} that is given {size 12} ends up without bold, so the caller has to pass
    // the full set.
    OperationsFactory::addSetPropsOpGenerators<P::RunProps>(address, NativeDOMNodeType::NamedTextStyle,
                                                            style->getStyle().getRunProps(), std::move(runProps), sink);
    OperationsFactory::addSetPropsOpGenerators<P::ParaProps>(address, NativeDOMNodeType::NamedTextStyle,
                                                             style->getStyle().getParaProps(), std::move(paraProps),
                                                             sink);
    executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// Changes the run props stored on the paragraph style, leaving the runs and the paragraph mark to
// addUpdateRunPropsOpGenerators.
void ActionTranslator::addUpdateRunPropsForParagraphOpGenerators(std::vector<RTE::CharRange> const& ranges,
                                                                 RunPropsUpdate update, OperationGeneratorsSink& sink)
{
    walkParagraphRanges(
        ranges,
        [&](NativeNodeAddress const& paragraph, DOM::Paragraph const& current)
        {
            std::shared_ptr<DOM::RunProps const> const& props = current.getStyle().getRunProps();
            // The same update serves all paragraphs of the walk, so it is read here and not moved
            // from. The old value is deep-copied to keep the generator independent of the
            // document's own props.
            OperationsFactory::addSetPropsOpGenerators<P::ParagraphRunProps>(
                paragraph, NativeDOMNodeType::Paragraph, deepCopy(props), getUpdatedProps(props, update), sink);
        },
        CellStep(), sink);
}
} // namespace Controller
} // namespace Vorn
