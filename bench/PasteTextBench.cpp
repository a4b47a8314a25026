// A paste of n lines of plain text (about 60 bytes each) into an empty text
// document, against the same paragraphs inserted through the operations
// factory directly, one generator per paragraph run as one action.

#include "bench/BenchHost.h"

#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace Vorn;
using Controller::Clipboard::MediaBytes;
using Controller::Clipboard::PictureBytes;

// The i-th line: a fixed sentence and its number, 60 bytes or so.
std::string line(unsigned long i)
{
    return "The quick brown fox jumps over the lazy dog, line " + std::to_string(i) + " ends.";
}

std::string lines(unsigned long n)
{
    // The last line ends in a newline too. The paragraph count expected in checkAndDrop() depends
    // on it: n newlines split the text into n + 1 pieces, the last one empty.
    std::string text;
    for (unsigned long i = 0; i < n; ++i)
        text += line(i) + "\n";
    return text;
}

// A host clipboard that holds plain text only.
class PlainTextData final : public Controller::Clipboard::MIMEData
{
public:
    explicit PlainTextData(std::string text)
        : _text(std::move(text))
    {
    }
    // The other formats answer false, zero or an empty value, so the query methods and the getters
    // agree that plain text is the one thing on offer.
    std::string takeInternalData() override { return {}; }
    bool hasInternalData() const override { return false; }
    std::size_t getMediaDataCount() const override { return 0; }
    MediaBytes getMediaDataByIndex(std::size_t) override { return {}; }
    // This returns a copy and leaves the member as it is, so a second call gives the same text and
    // hasPlainText() does not change its answer.
    std::string takePlainText() override { return _text; }
    bool hasPlainText() const override { return !_text.empty(); }
    std::string takeHTML() override { return {}; }
    bool hasHTML() const override { return false; }
    PictureBytes getPictureData() override { return {}; }

private:
    std::string _text;
};

// A text document of one empty paragraph and a translator over it.
struct EmptyDocument
{
    EmptyDocument()
    {
        auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Text);
        DOM::BlockVector body;
        // The paragraph has no runs. It stays in the document through both benchmarks and is the
        // extra one in the final count.
        body.push_back(std::make_unique<DOM::Paragraph>());
        document->getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(body));
        adapter = std::make_shared<DOMCollaboration::TextDocumentAdapter>(document);
        host = std::make_unique<VornBench::Host>(adapter);
    }

    // The address is left default-built, since the only paragraph has no run or character that a
    // longer path could name.
    RTE::CharIterator start() const
    {
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, DOM::NativeNodeAddress(), host->iteratorFactory,
            Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    // Untimed: the paragraphs are all there, then the document goes.
    static void checkAndDrop(benchmark::State& state, std::unique_ptr<EmptyDocument>& document, unsigned long n)
    {
        state.PauseTiming();
        // The n lines come on top of the one empty paragraph the document started with, so n =
        // 1000 has to give 1001 blocks.
        if (document->adapter->getDocument().getMainText().getBlocks().size() != n + 1)
            state.SkipWithError("not every paragraph was made");
        // The pointer is taken by reference so that the document can be destroyed here, while the
        // clock is paused. Left to the end of the loop body, its destruction would be timed.
        document.reset();
        state.ResumeTiming();
    }

    std::shared_ptr<DOMCollaboration::TextDocumentAdapter> adapter;
    std::unique_ptr<VornBench::Host> host;
};

void pastePlainTextIntoAnEmptyDocument(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    // The text is the same for each iteration, so it is built once, before the loop.
    std::string const text = lines(n);
    for (auto _ : state)
    {
        state.PauseTiming();
        // A paste changes the document, so each iteration needs a fresh one; a reused one would
        // keep growing and fail the count.
        auto document = std::make_unique<EmptyDocument>();
        PlainTextData data(text);
        RTE::CharRange const range(document->start());
        // The callback ignores the pair of addresses it is handed, so it adds no work of its own
        // to the timed paste.
        auto onSelection = [](std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>&) {};
        state.ResumeTiming();
        document->host->translator->getClipboardManager().paste(
            range, data, Controller::Clipboard::PastePolicy::Formatted,
            makeCallableRef<void(std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>&)>(onSelection));
        EmptyDocument::checkAndDrop(state, document, n);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(pastePlainTextIntoAnEmptyDocument)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);

// The same paragraphs, made and inserted without the paste.
void insertTheParagraphsDirectly(benchmark::State& state)
{
    auto const n = static_cast<unsigned long>(state.range(0));
    // This names the block collection itself; the place within it is passed separately as the
    // index i.
    DOM::NativeNodeAddress const body{DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::BlockCollection)};
    for (auto _ : state)
    {
        state.PauseTiming();
        auto document = std::make_unique<EmptyDocument>();
        state.ResumeTiming();
        // The clock is already running, so making the paragraphs and their generators is timed
        // along with executing them.
        Controller::StoreToVectorOperationGeneratorsSink sink;
        for (unsigned long i = 0; i < n; ++i)
        {
            auto paragraph = std::make_unique<DOM::Paragraph>();
            paragraph->getRuns().push_back(std::make_unique<DOM::TextRun>(line(i)));
            Controller::OperationsFactory::addInsertBlockOpGenerators(body, i, std::move(paragraph), sink);
        }
        // The generators of all n paragraphs are handed over in a single call, not executed one by
        // one.
        document->host->translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
        EmptyDocument::checkAndDrop(state, document, n);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(insertTheParagraphsDirectly)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
} // namespace
