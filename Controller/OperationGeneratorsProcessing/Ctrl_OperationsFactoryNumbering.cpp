/*
 * Builds property changes for paragraphs, runs and styled nodes: numbering reference, list level,
 * parent style, and clearing of run or paragraph properties. All of them end in the shared
 * property setter, which takes an old and a new value. Most take the old value at the time of the
 * call, while the paragraph property reset reads it from the document when its generator runs.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Cast/Cast.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using DOM::NativeDOMNodeType;

// The nine levels of a list.
constexpr int lowestLevel = 0;
// Inclusive, so a paragraph at level 8 can still move up the list but not deeper.
constexpr int highestLevel = 8;
} // namespace

void OperationsFactory::addUpdateParaNumRefOpGenerators(DOM::NativeNodeAddress const& paragraphAddress,
                                                        boost::optional<DOM::NumberingRef> const& numRef,
                                                        DOM::Paragraph const& paragraph, OperationGeneratorsSink& sink)
{
    // Stays empty when the paragraph has no numbering, which records the change as one from no
    // reference. An empty new value likewise stands for taking the numbering away.
    boost::optional<DOM::NumberingRef> oldValue;
    if (paragraph.getNumRef())
        oldValue = *paragraph.getNumRef();
    addSetPropsOpGenerators<DC::PropertyId::NumberingRef>(paragraphAddress, NativeDOMNodeType::Paragraph,
                                                          std::move(oldValue), numRef, sink);
}

// Moves by any number of levels, negative steps included. From level 7 a step of 1 gives 8 and is
// applied; from level 8 it gives 9 and nothing is added. The result is never clamped to the
// nearest valid level.
void OperationsFactory::addAdvanceParagraphOpGenerators(DOM::NativeNodeAddress const& paragraph, int step,
                                                        DOM::NumberingRef const& numRef, OperationGeneratorsSink& sink)
{
    // A reference without a level counts as level 0, so a step of -1 from it gives -1 and is
    // ignored.
    int const current = numCast<int>(numRef.getLevel().value_or(0));
    // Wide enough that the sum cannot overflow.
    long long const level = static_cast<long long>(current) + step;
    // Out of range first: a zero step on a level beyond the list is no change.
    if (level < lowestLevel || level > highestLevel)
        return;
    // Reached only with a level in range, so a zero step from level 3 fails here, while one from
    // level 9 has already returned.
    if (!(step != 0))
        VORN_FAIL_AT(AssertSites::OperationsFactory::AdvanceParagraphStep, "step != 0");
    // Changing a copy keeps the rest of the reference as it was, and leaves the original to serve
    // as the old value.
    DOM::NumberingRef advanced = numRef;
    advanced.setLevel(static_cast<unsigned long>(level));
    addSetPropsOpGenerators<DC::PropertyId::NumberingRef>(paragraph, NativeDOMNodeType::Paragraph, numRef,
                                                          std::move(advanced), sink);
}

void OperationsFactory::addUpdateParentStyleOpGenerators(DOM::NativeNodeAddress const& address,
                                                         DOM::NativeDOMNodeType nodeType, UUID const& oldParent,
                                                         UUID const& newParent, OperationGeneratorsSink& sink)
{
    addSetPropsOpGenerators<DC::PropertyId::ParentUUID>(address, nodeType, oldParent, newParent, sink);
}

// Null properties mean there is nothing to clear, so no generator is added. Otherwise the new
// value is null, which is how removal is expressed.
void OperationsFactory::addRemovePropsOpGenerators(DOM::NativeNodeAddress run,
                                                   std::shared_ptr<DOM::RunProps const> const& props,
                                                   OperationGeneratorsSink& sink)
{
    if (!props)
        return;
    addSetPropsOpGenerators<DC::PropertyId::RunProps>(run, NativeDOMNodeType::Run, props, nullptr, sink);
}

void OperationsFactory::addResetParaPropsOpGenerators(DOM::NativeNodeAddress const& paragraph,
                                                      OperationGeneratorsSink& sink)
{
    // Captures the address alone. The properties are looked up at run time, so changes made by
    // generators that ran earlier are part of the old value.
    sink.add(makeFuncOperationGenerator(
        [paragraph](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            DOM::Paragraph const& current =
                DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericParagraphNodeAdapter<false>>(document, paragraph)
                    .getParagraph();
            // The setter adds to a sink, and this one executes at once, which makes the change
            // part of the running generator.
            ImmediateExecuteOperationGeneratorsSink immediate(document, executor);
            auto const& props = current.getStyle().getParaProps();
            // A separate copy, so the old value does not depend on the paragraph that the
            // operation is about to change. It is null when the paragraph has no properties of its
            // own.
            std::shared_ptr<DOM::ParaProps const> oldProps =
                props ? std::make_shared<DOM::ParaProps const>(*props) : nullptr;
            addSetPropsOpGenerators<DC::PropertyId::ParaProps>(paragraph, NativeDOMNodeType::Paragraph,
                                                               std::move(oldProps), nullptr, immediate);
        }));
}
} // namespace Controller
} // namespace Vorn
