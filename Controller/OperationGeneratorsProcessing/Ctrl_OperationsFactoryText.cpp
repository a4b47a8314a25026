/*
 * Queues edits to the content of paragraphs: text put into or taken out of a run, runs added or
 * removed, and a run split in two. Each generator keeps the run's or paragraph's address, turns it
 * into that of the character or run collection when it runs, and passes the edit to a shared
 * execute function. Offsets and counts of text are bytes of the run's string. They are checked
 * when the generator runs, because earlier generators may have changed the text.
 */
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactoryTextPlane.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace DC = DOMCollaboration;
using DOM::NativeDOMNodeType;
using Range = CollaborationUtils::IndexRange<unsigned long>;

DOM::TextRun& openTextRun(DC::DocumentAdapterWithNodeAdapter const& document, DOM::NativeNodeAddress const& run)
{
    // The adapter ends with this statement; the reference is to the run in the document. The
    // callers here only read through it.
    return DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericTextRunNodeAdapter<false>>(document, run).getTextRun();
}
} // namespace

void OperationsFactory::addInsertTextOpGenerators(DOM::NativeNodeAddress const& run, unsigned long offset,
                                                  std::string text, OperationGeneratorsSink& sink)
{
    if (text.empty())
        return;
    sink.add(makeFuncOperationGenerator(
        [run, offset, text = std::move(text)](DC::DocumentAdapterWithNodeAdapter const& document,
                                              OperationExecutor& executor) mutable {
            // The exchange leaves a truly empty string in the closure, where a plain move would
            // leave its content unspecified.
            executeInsertContent(document, ElementPathUtils::getAddressOfCharCollectionFromRun(run), offset,
                                 std::exchange(text, std::string()), executor);
        }));
}

void OperationsFactory::addRemoveTextOpGenerators(DOM::NativeNodeAddress const& run, unsigned long offset,
                                                  unsigned long count, OperationGeneratorsSink& sink)
{
    if (count == 0)
        return;
    sink.add(makeFuncOperationGenerator(
        [run, offset, count](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            // Past the run's live bytes the plane goes on with the next run or
            // the paragraph's mark, which a removal of text must not touch.
            std::string const& text = openTextRun(document, run).getText();
            // The count is tested first so that the subtraction cannot wrap. For 5 bytes and a
            // count of 3, offset 2 passes and 3 fails; a count of 7 fails before 5 - 7 is formed.
            if (!(count <= text.size() && offset <= text.size() - count))
                doFailAssert(OperationsFactoryDetails::sourceName, __LINE__, "offset + count <= text.size()");
            executeMarkAsRemovedOperation(document, ElementPathUtils::getAddressOfCharCollectionFromRun(run),
                                          Range(offset, count), executor);
        }));
}

void OperationsFactory::addInsertRunOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                                 std::unique_ptr<DOM::Run> run, OperationGeneratorsSink& sink)
{
    // The insertion takes a list of runs, so the single run is wrapped when it is queued.
    DOM::RunVector runs;
    runs.push_back(std::move(run));
    sink.add(makeFuncOperationGenerator(
        [paragraph, runIndex, runs = std::move(runs)](DC::DocumentAdapterWithNodeAdapter const& document,
                                                      OperationExecutor& executor) mutable {
            executeInsertContent(document, ElementPathUtils::getAddressOfRunCollectionFromParagraph(paragraph),
                                 runIndex, std::exchange(runs, DOM::RunVector()), executor);
        }));
}

void OperationsFactory::addRemoveRunOpGenerators(DOM::NativeNodeAddress const& paragraph, unsigned long runIndex,
                                                 OperationGeneratorsSink& sink)
{
    sink.add(makeFuncOperationGenerator(
        [paragraph, runIndex](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            // The second number of the range is a length, so this marks one run.
            executeMarkAsRemovedOperation(document, ElementPathUtils::getAddressOfRunCollectionFromParagraph(paragraph),
                                          Range(runIndex, 1), executor);
        }));
}

void OperationsFactory::addSplitRunOpGenerators(DOM::NativeNodeAddress const& run, unsigned long splitPosition,
                                                OperationGeneratorsSink& sink)
{
    // Splitting copies no text. For "abcdef" at 2, an empty run with the same style is inserted
    // between "ab" and "cdef".
    sink.add(makeFuncOperationGenerator(
        [run, splitPosition](DC::DocumentAdapterWithNodeAdapter const& document, OperationExecutor& executor) {
            DOM::TextRun const& textRun = openTextRun(document, run);
            std::string const& text = textRun.getText();
            if (!(splitPosition <= text.size()))
                VORN_FAIL_AT(AssertSites::OperationsFactory::SplitRunPosition, "splitPosition <= text.size()");
            // A split at either end would only leave an empty run, so nothing is executed; this
            // also covers a run without text.
            if (splitPosition == 0 || splitPosition == text.size())
                return;

            auto newRun = std::make_unique<DOM::TextRun>(textRun, DOM::TextRun::CopyStrategy::StyleOnly);
            // The new run must bring no text of its own, since the bytes after the split are
            // already in place.
            newRun->setText(std::string());
            PlanePosition const position = DC::TextPlaneAccess::locate(
                document, ElementPathUtils::getAddressOfCharCollectionFromRun(run), splitPosition);
            DC::TextElements elements;
            elements.emplace_back(SharedConstPtr<DOM::Run>(std::shared_ptr<DOM::Run const>(std::move(newRun))));
            // Executed last, because textRun and text refer into the document that this changes.
            executeInsertOperation(position, std::move(elements), executor);
        }));
}
} // namespace Controller
} // namespace Vorn
