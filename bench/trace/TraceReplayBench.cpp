// A real editing trace (someone writing a paper) replayed patch by patch,
// each patch one unit of work: the text generators of the operations
// factory, OperationsHandler::handleOperations on a local server recording
// undo, and a DOM-change observer subscribed. "\n" splits a paragraph and its
// removal joins two. Beside it, in the same run, the same patches on a plain
// std::string. The host's own mapping from a character position to a
// paragraph, run and offset is computed beforehand and timed apart.
//
// The trace is found at VORN_TRACE_FILE, or else in the shared bench data
// beside the project (trace/EditingTrace.h); without it the benchmark is
// skipped. VORN_TRACE_PATCHES=n replays only the first n
// patches (for a profiler; the end text is then checked against the plain
// string's).
//
// A second replay sends every patch through ActionTranslator::replaceText,
// as a host's keystrokes: the translator on a local server recording undo,
// a DOM-change observer subscribed, the plain string timed in the same run.
// The host maps a position to a paragraph and offset with its own model of
// paragraph lengths and reads the run there from the document; that mapping
// is timed apart. It runs with the keystroke road of the translator on
// (argument 1) and off (0). Both replays count the allocations per patch
// (trace/AllocationCounter.h) and weigh the history a patch leaves.

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Utils/Public/Cast/Cast.h"
#include "trace/AllocationCounter.h"
#include "trace/EditingTrace.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Bytes in use on the heap (the replay is single-threaded: one arena), to
// weigh the history without slowing every allocation down.
long long liveHeapBytes()
{
    struct mallinfo2 const info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}
} // namespace

namespace
{
namespace Ctrl = Vorn::Controller;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
// The thread's processor time: on a shared machine wall time measures the
// neighbours too.
struct Clock
{
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now()
    {
        timespec spec{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spec);
        return time_point(duration(static_cast<long long>(spec.tv_sec) * 1000000000LL + spec.tv_nsec));
    }
};
using DOM::NativeDOMNodeType;
using DOM::NodeAddressUtils::makeAddress;
using Vorn::NodeAddressing::AddressInList;

using VornTrace::Patch;
using VornTrace::Trace;

// One elementary edit, as the host's model of the document names it.
struct Step
{
    enum class Kind
    {
        InsertText,
        InsertRun, // into a paragraph without runs
        RemoveText,
        Split,
        Join, // the paragraph with the next
    };
    Kind kind;
    unsigned long paragraph;
    unsigned long run;
    unsigned long offset;
    unsigned long count;
    std::string text;
};

// The host: paragraphs as lists of text-run lengths, the way the document
// executor shapes them (a split leaves the runs after the split point to the
// new paragraph, a join keeps the runs of both). Positions are looked up from
// the last paragraph found, as edits are mostly local.
class HostModel
{
public:
    HostModel()
        : _paragraphs(1, std::vector<unsigned long>(1, 0))
    {
    }

    std::vector<Step> steps(Patch const& patch)
    {
        std::vector<Step> result;
        unsigned long remaining = patch.removed;
        while (remaining > 0)
        {
            unsigned long offset = 0;
            unsigned long const p = locate(patch.position, offset);
            unsigned long const length = lengthOf(p);
            unsigned long const inParagraph = std::min(remaining, length - offset);
            removeInParagraph(p, offset, inParagraph, result);
            remaining -= inParagraph;
            if (remaining > 0)
            {
                result.push_back({Step::Kind::Join, p, 0, 0, 0, {}});
                auto& runs = _paragraphs[p];
                auto& next = _paragraphs[p + 1];
                runs.insert(runs.end(), next.begin(), next.end());
                _paragraphs.erase(_paragraphs.begin() + static_cast<std::ptrdiff_t>(p) + 1);
                --remaining;
            }
        }
        unsigned long position = patch.position;
        std::size_t begin = 0;
        while (begin <= patch.inserted.size())
        {
            std::size_t const end = std::min(patch.inserted.find('\n', begin), patch.inserted.size());
            if (end > begin)
            {
                insertText(position, patch.inserted.substr(begin, end - begin), result);
                position += end - begin;
            }
            if (end == patch.inserted.size())
                break;
            split(position, result);
            ++position;
            begin = end + 1;
        }
        return result;
    }

private:
    unsigned long lengthOf(unsigned long paragraph) const
    {
        unsigned long length = 0;
        for (unsigned long run : _paragraphs[paragraph])
            length += run;
        return length;
    }

    // The paragraph holding the position (the earlier one at a boundary) and
    // the offset in it.
    unsigned long locate(unsigned long position, unsigned long& offset)
    {
        if (_cached >= _paragraphs.size() || position < _cachedStart)
        {
            _cached = 0;
            _cachedStart = 0;
        }
        while (true)
        {
            unsigned long const length = lengthOf(_cached);
            if (position <= _cachedStart + length || _cached + 1 == _paragraphs.size())
                break;
            _cachedStart += length + 1;
            ++_cached;
        }
        offset = position - _cachedStart;
        return _cached;
    }

    void removeInParagraph(unsigned long p, unsigned long offset, unsigned long count, std::vector<Step>& result)
    {
        auto& runs = _paragraphs[p];
        unsigned long start = 0;
        for (unsigned long r = 0; r < runs.size() && count > 0; ++r)
        {
            if (offset < start + runs[r])
            {
                unsigned long const inRun = std::min(count, start + runs[r] - offset);
                result.push_back({Step::Kind::RemoveText, p, r, offset - start, inRun, {}});
                runs[r] -= inRun;
                count -= inRun;
            }
            start += runs[r];
        }
    }

    void insertText(unsigned long position, std::string text, std::vector<Step>& result)
    {
        unsigned long offset = 0;
        unsigned long const p = locate(position, offset);
        auto& runs = _paragraphs[p];
        if (runs.empty())
        {
            runs.push_back(text.size());
            result.push_back({Step::Kind::InsertRun, p, 0, 0, 0, std::move(text)});
            return;
        }
        unsigned long start = 0;
        unsigned long r = 0;
        while (r + 1 < runs.size() && offset > start + runs[r])
            start += runs[r++];
        runs[r] += text.size();
        result.push_back({Step::Kind::InsertText, p, r, offset - start, 0, std::move(text)});
    }

    void split(unsigned long position, std::vector<Step>& result)
    {
        unsigned long offset = 0;
        unsigned long const p = locate(position, offset);
        auto& runs = _paragraphs[p];
        // At the paragraph's end the new paragraph has no runs; elsewhere
        // the split goes into the first run that holds the offset's byte.
        unsigned long start = 0;
        unsigned long r = 0;
        if (offset == lengthOf(p))
        {
            r = static_cast<unsigned long>(runs.size());
            start = offset;
        }
        else
            while (offset >= start + runs[r])
                start += runs[r++];
        unsigned long const inRun = offset - start;
        result.push_back({Step::Kind::Split, p, r, inRun, 0, {}});
        std::vector<unsigned long> tail;
        if (r < runs.size())
        {
            tail.push_back(runs[r] - inRun);
            tail.insert(tail.end(), runs.begin() + static_cast<std::ptrdiff_t>(r) + 1, runs.end());
            runs.resize(inRun > 0 ? r + 1 : r);
            if (inRun > 0)
                runs[r] = inRun;
        }
        _paragraphs.insert(_paragraphs.begin() + static_cast<std::ptrdiff_t>(p) + 1, std::move(tail));
    }

    std::vector<std::vector<unsigned long>> _paragraphs;
    unsigned long _cached = 0;
    unsigned long _cachedStart = 0;
};

DOM::NativeNodeAddress paragraphAddress(unsigned long paragraph)
{
    return makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(paragraph));
}

DOM::NativeNodeAddress runAddress(unsigned long paragraph, unsigned long run)
{
    return makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(paragraph), NativeDOMNodeType::RunCollection,
                       AddressInList(run));
}

void addGenerators(Step const& step, Ctrl::OperationGeneratorsSink& sink)
{
    using Kind = Step::Kind;
    switch (step.kind)
    {
    case Kind::InsertText:
        Ctrl::OperationsFactory::addInsertTextOpGenerators(runAddress(step.paragraph, step.run), step.offset,
                                                           step.text, sink);
        break;
    case Kind::InsertRun:
        Ctrl::OperationsFactory::addInsertRunOpGenerators(paragraphAddress(step.paragraph), 0,
                                                          std::make_unique<DOM::TextRun>(step.text), sink);
        break;
    case Kind::RemoveText:
        Ctrl::OperationsFactory::addRemoveTextOpGenerators(runAddress(step.paragraph, step.run), step.offset,
                                                           step.count, sink);
        break;
    case Kind::Split:
        Ctrl::OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(step.paragraph), step.run,
                                                               step.offset, boost::none, sink);
        break;
    case Kind::Join:
        Ctrl::OperationsFactory::addJoinParagraphsOpGenerators(makeAddress(NativeDOMNodeType::BlockCollection),
                                                               step.paragraph, sink);
        break;
    }
}

std::string textOf(DOM::Document const& document)
{
    return VornTrace::textOf(document.getMainText().getBlocks());
}

std::shared_ptr<DOM::Document> emptyDocument()
{
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::TextRun>(std::string()));
    DOM::BlockVector blocks;
    blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    auto document = std::make_shared<DOM::Document>();
    document->getMainText() = DC::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The trace, cut to VORN_TRACE_PATCHES patches when set; false, with the
// benchmark skipped, when it cannot be read.
bool loadTrace(benchmark::State& state, Trace& trace)
{
    std::string error;
    if (!VornTrace::readTrace(VornTrace::findTraceFile(), trace, error))
    {
        state.SkipWithError(error.c_str());
        return false;
    }
    if (char const* limit = std::getenv("VORN_TRACE_PATCHES"))
    {
        std::size_t const n = std::strtoul(limit, nullptr, 10);
        if (n > 0 && n < trace.patches.size())
        {
            trace.patches.resize(n);
            trace.endContent.clear();
        }
    }
    return true;
}

// The patches on a plain std::string, timed; a cut trace takes its end
// text from it.
bool replayPlain(benchmark::State& state, Trace& trace, double& stringMs)
{
    Clock::time_point const stringStart = Clock::now();
    std::string plain;
    for (auto const& patch : trace.patches)
        VornTrace::applyPatch(plain, patch);
    benchmark::DoNotOptimize(plain.data());
    stringMs = milliseconds(Clock::now() - stringStart);
    if (trace.endContent.empty())
        trace.endContent = plain;
    if (plain != trace.endContent)
    {
        state.SkipWithError("the plain string replay does not reproduce endContent");
        return false;
    }
    return true;
}

void replayTrace(benchmark::State& state)
{
    Trace trace;
    if (!loadTrace(state, trace))
        return;
    std::size_t const count = trace.patches.size();
    std::size_t const window = std::min<std::size_t>(10000, count);

    for (auto _ : state)
    {
        // The plain string, the floor.
        double stringMs = 0;
        if (!replayPlain(state, trace, stringMs))
            return;

        // The host's mapping, apart.
        Clock::time_point const mappingStart = Clock::now();
        HostModel host;
        std::vector<std::vector<Step>> steps;
        steps.reserve(count);
        for (auto const& patch : trace.patches)
            steps.push_back(host.steps(patch));
        double const mappingMs = milliseconds(Clock::now() - mappingStart);

        auto const document = emptyDocument();
        auto const adapter = std::make_shared<DC::TextDocumentAdapter>(document);
        auto const observer = std::make_shared<Ctrl::DOMChangesProxy>();
        long long const heapBefore = liveHeapBytes();
        auto container = Ctrl::prepareClientServerContainer(nullptr, 1, nullptr, true);
        auto handler = std::make_unique<Ctrl::OperationsHandler>(
            Vorn::SharedPtr<DC::DocumentAdapterWithNodeAdapter>(adapter), *container, observer);

        std::size_t const allocationsBefore = VornTrace::allocationCount();
        Clock::time_point const start = Clock::now();
        Clock::time_point firstWindowEnd = start;
        Clock::time_point lastWindowStart = start;
        for (std::size_t i = 0; i < count; ++i)
        {
            if (i == count - window)
                lastWindowStart = Clock::now();
            Ctrl::StoreToVectorOperationGeneratorsSink sink;
            for (auto const& step : steps[i])
                addGenerators(step, sink);
            handler->handleOperations(sink.takeOperationGenerators());
            if (i + 1 == window)
                firstWindowEnd = Clock::now();
        }
        Clock::time_point const end = Clock::now();
        double const allocations = static_cast<double>(VornTrace::allocationCount() - allocationsBefore);
        double const replayMs = milliseconds(end - start);

        state.PauseTiming();
        std::string const text = textOf(*document);
        if (text != trace.endContent)
        {
            state.SkipWithError("the replay does not reproduce endContent");
            return;
        }
        bool const undoes = handler->getClient().canUndo();
        long long const heapWithHistory = liveHeapBytes();
        handler.reset();
        container.reset();
        double const historyBytes = static_cast<double>(heapWithHistory - liveHeapBytes());
        double const documentBytes = static_cast<double>(heapWithHistory - heapBefore) - historyBytes;
        state.ResumeTiming();

        state.counters["string_ms"] = stringMs;
        state.counters["replay_ms"] = replayMs;
        state.counters["ratio"] = replayMs / stringMs;
        state.counters["first10k_ms"] = milliseconds(firstWindowEnd - start);
        state.counters["last10k_ms"] = milliseconds(end - lastWindowStart);
        state.counters["last_over_first"] =
            milliseconds(end - lastWindowStart) / milliseconds(firstWindowEnd - start);
        state.counters["history_B_per_unit"] = historyBytes / static_cast<double>(count);
        state.counters["allocs_per_patch"] = allocations / static_cast<double>(count);
        state.counters["document_B"] = documentBytes;
        state.counters["host_mapping_ms"] = mappingMs;
        state.counters["undoable"] = undoes ? 1 : 0;
    }
    state.SetLabel(std::to_string(count) + " patches");
}
BENCHMARK(replayTrace)->Iterations(1)->Unit(benchmark::kMillisecond);
using VornTrace::ParagraphLengths;
using VornTrace::positionAt;

void replayTraceThroughReplaceText(benchmark::State& state)
{
    Trace trace;
    if (!loadTrace(state, trace))
        return;
    std::size_t const count = trace.patches.size();
    std::size_t const window = std::min<std::size_t>(10000, count);

    bool const direct = state.range(0) != 0;
    Ctrl::ActionTranslator::setDirectTypingRoad(direct);
    for (auto _ : state)
    {
        double stringMs = 0;
        if (!replayPlain(state, trace, stringMs))
            return;

        auto const document = emptyDocument();
        auto const adapter = std::make_shared<DC::TextDocumentAdapter>(document);
        Vorn::Adapter::EditorIteratorFactory const iteratorFactory;
        Vorn::Formulas::FormulaEngine const formulaEngine;
        Vorn::CalculationEngine::CellValueProvider const cellValueProvider;
        auto container = Ctrl::prepareClientServerContainer(nullptr, 1, nullptr, true);
        auto translator = std::make_unique<Ctrl::ActionTranslator>(
            adapter, Ctrl::getEmptyPageInfoProvider(), Vorn::UUID::generate(), boost::none, iteratorFactory, *container,
            formulaEngine, [] { return boost::optional<DOM::DateTime>(); }, cellValueProvider);
        auto const observer = std::make_shared<Ctrl::DOMChangedObserverBase>();
        translator->subscribe(std::static_pointer_cast<Ctrl::DOMChangedObserver>(observer), nullptr);
        auto ignore = [](Ctrl::NativeAddressPair&) {};
        auto const onSelection = Vorn::makeCallableRef<void(Ctrl::NativeAddressPair&)>(ignore);

        // The thread's processor clock is a system call, too dear to read
        // three times a patch: the loop is timed with it as a whole, and
        // split between mapping and replaceText by the steady clock.
        using Steady = std::chrono::steady_clock;
        ParagraphLengths host;
        Steady::duration mapping{};
        Steady::duration replace{};
        Steady::duration first{};
        Steady::duration last{};
        DOM::BlockVector const& body = document->getMainText().getBlocks();
        std::size_t allocations = 0;
        Clock::time_point const loopStart = Clock::now();
        for (std::size_t i = 0; i < count; ++i)
        {
            Patch const& patch = trace.patches[i];
            Steady::time_point const mapStart = Steady::now();
            Vorn::RTE::CharRange range(positionAt(body, host.locate(patch.position)),
                                       positionAt(body, host.locate(patch.position + patch.removed)));
            host.apply(patch);
            std::size_t const allocationsBefore = VornTrace::allocationCount();
            Steady::time_point const replaceStart = Steady::now();
            translator->replaceText(range, patch.inserted, onSelection);
            Steady::time_point const replaceEnd = Steady::now();
            allocations += VornTrace::allocationCount() - allocationsBefore;
            mapping += replaceStart - mapStart;
            replace += replaceEnd - replaceStart;
            if (i < window)
                first += replaceEnd - replaceStart;
            if (i >= count - window)
                last += replaceEnd - replaceStart;
        }
        double const loopMs = milliseconds(Clock::now() - loopStart);
        auto wallMs = [](Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
        double const replaceShare = wallMs(replace) / (wallMs(replace) + wallMs(mapping));

        state.PauseTiming();
        if (textOf(*document) != trace.endContent)
        {
            state.SkipWithError("the replaceText replay does not reproduce endContent");
            return;
        }
        bool const undoes = translator->canUndo();
        long long const heapWithHistory = liveHeapBytes();
        translator.reset();
        container.reset();
        double const historyBytes = static_cast<double>(heapWithHistory - liveHeapBytes());
        state.ResumeTiming();
        double const replayMs = loopMs * replaceShare;
        state.counters["string_ms"] = stringMs;
        state.counters["replace_ms"] = replayMs;
        state.counters["ratio"] = replayMs / stringMs;
        state.counters["first10k_us_per_patch"] = wallMs(first) * 1000 / static_cast<double>(window);
        state.counters["last10k_us_per_patch"] = wallMs(last) * 1000 / static_cast<double>(window);
        state.counters["last_over_first"] = wallMs(last) / wallMs(first);
        state.counters["host_mapping_ms"] = loopMs - replayMs;
        state.counters["allocs_per_patch"] = static_cast<double>(allocations) / static_cast<double>(count);
        state.counters["history_B_per_unit"] = historyBytes / static_cast<double>(count);
        state.counters["undoable"] = undoes ? 1 : 0;
    }
    Ctrl::ActionTranslator::setDirectTypingRoad(true);
    state.SetLabel(std::to_string(count) + " patches, keystroke road " + (direct ? "on" : "off"));
}
BENCHMARK(replayTraceThroughReplaceText)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
