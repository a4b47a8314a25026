// One collaborator's keystroke (a one-byte insertion, then its removal, as
// its client sends them) applied through our client over a document of 1,000
// paragraphs, while the selection holder keeps 0, 10 or 100 other
// collaborators' cursors spread over the document. peerCursorsRatio reports
// 100 cursors over none, side by side: cursors the keystroke cannot reach,
// and those after its paragraph that it only shifts, keep their place
// without being placed again; only the cursor in the typed paragraph is.

#include "bench/WorkbookSession.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
using DOM::NativeDOMNodeType;
using DOM::NodeAddressUtils::makeAddress;
using NodeAddressing::AddressInList;

unsigned long const paragraphs = 1000;
// Index 500, which is also where one cursor lands when there are 10 or 100 of them, so that both
// counts include a cursor in the typed paragraph.
unsigned long const typedInto = paragraphs / 2;

std::shared_ptr<DOM::Document> paragraphsDocument()
{
    DOM::BlockVector blocks;
    for (unsigned long i = 0; i < paragraphs; ++i)
    {
        DOM::RunVector runs;
        // The shortest text, "paragraph 0", has 11 bytes, so the typing offset 3 and the cursor
        // offset 5 exist in every paragraph.
        runs.push_back(std::make_unique<DOM::TextRun>("paragraph " + std::to_string(i)));
        blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    }
    auto document = std::make_shared<DOM::Document>();
    document->getMainText() = DC::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

// The address ends at the run; the text generators take the offset within it as an argument of its
// own.
DOM::NativeNodeAddress runOf(unsigned long paragraph)
{
    return makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(paragraph), NativeDOMNodeType::RunCollection,
                       AddressInList(0));
}

struct Recorder : Controller::NewDocumentActionObserver
{
    void handleNewDocumentAction(Controller::ActionTranslator const&, CE::ActionInfo const& info) override
    {
        // The action info is only lent for the call, so the operation is cloned to outlive it.
        operations.push_back(info.getOperation().cloneUnique());
    }
    std::vector<std::unique_ptr<CE::Operation>> operations;
};

// The insertion and the removal a collaborator's client sends for one
// keystroke into the middle paragraph, each against the document before it.
std::vector<std::unique_ptr<CE::Operation>> peerKeystroke()
{
    // This document is separate from the session's but built by the same function, so the recorded
    // operations fit the session's paragraphs and offsets.
    auto const adapter = std::make_shared<DC::TextDocumentAdapter>(paragraphsDocument());
    VornBench::Host peer(adapter);
    auto const recorder = std::make_shared<Recorder>();
    // The recorder has to be subscribed before the first operation is executed, or the insertion
    // would be missing from the record.
    peer.translator->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(recorder), nullptr);
    Controller::StoreToVectorOperationGeneratorsSink insert;
    // The "x" goes in at offset 3, turning "paragraph 500" into "parxagraph 500".
    Controller::OperationsFactory::addInsertTextOpGenerators(runOf(typedInto), 3, "x", insert);
    peer.translator->executeOperationsAndKeepEditingStateForRedo(insert.takeOperationGenerators());
    // The removal takes one byte at offset 3, which is the "x" only because the insertion has
    // already been executed.
    Controller::StoreToVectorOperationGeneratorsSink remove;
    Controller::OperationsFactory::addRemoveTextOpGenerators(runOf(typedInto), 3, 1, remove);
    peer.translator->executeOperationsAndKeepEditingStateForRedo(remove.takeOperationGenerators());
    // type() replays entry 0 as the insertion and entry 1 as the removal, so any other number of
    // operations would break that pairing.
    if (recorder->operations.size() != 2)
        throw std::logic_error("the keystroke is not one operation each way");
    // The vector is a member of the recorder and holds unique pointers, so it cannot be copied and
    // has to be moved out explicitly.
    return std::move(recorder->operations);
}

struct CursorsSession
{
    explicit CursorsSession(unsigned long cursors)
        : adapter(std::make_shared<DC::TextDocumentAdapter>(paragraphsDocument()))
        , host(adapter)
        , holder(*host.translator)
        , keystroke(peerKeystroke())
    {
        for (unsigned long i = 0; i < cursors; ++i)
        {
            // The cursors are spaced evenly: 10 of them stand in paragraphs 0, 100, up to 900, and
            // 100 of them in 0, 10, up to 990. With no cursors the loop body is not entered, so
            // the division by zero does not arise. Offset 5 lies behind the typed byte's offset 3,
            // so the cursor in paragraph 500 has the insertion in front of it.
            auto const at = DC::ElementPathUtils::convertNodeAddress(
                *adapter, makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(i * paragraphs / cursors),
                                      NativeDOMNodeType::RunCollection, AddressInList(0),
                                      NativeDOMNodeType::CharacterCollection, AddressInList(5)));
            DC::DOMEditingStateWithTS::SelectionPosition const position(CE::NodeAddressWithTransformationData(at), 0);
            // Both ends are the same position, which makes this a cursor with nothing selected.
            DC::DOMEditingStateWithTS const state(DC::SelectionMode::Cursor, position, position);
            // The index makes each ID distinct, and none of them equals the typist's.
            holder.addClient(CE::ClientID("cursor " + std::to_string(i)), state);
        }
    }

    // Seconds the insertion takes; the removal follows untimed.
    double type()
    {
        // The client is resolved before the clock starts, so the lookup is not part of the result.
        CE::ClientBase& client = *host.container->resolve<CE::ClientBase>();
        auto const start = std::chrono::steady_clock::now();
        // A clone is handed over and the recorded operation stays, so the same keystroke can be
        // replayed in each iteration. Making the clone falls within the timed span.
        client.applyCollaboratorOperation(typist, keystroke[0]->cloneUnique());
        double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taking the "x" out again restores the paragraph's text, so the next call types into the
        // same text at the same offset. Without it the paragraph would grow by a byte per
        // iteration.
        client.applyCollaboratorOperation(typist, keystroke[1]->cloneUnique());
        return seconds;
    }

    // Members are initialised in the order they are declared, whatever the constructor's list
    // says: the host needs the adapter, and the holder needs the host's translator. Reordering
    // these would use a member before it exists.
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
    VornBench::Host host;
    Controller::SelectionStatesHolder holder;
    std::vector<std::unique_ptr<CE::Operation>> keystroke;
    CE::ClientID const typist{std::string("typist")};
};

void peerCursors(benchmark::State& state)
{
    // One session serves all iterations, so building the document and placing the cursors stays
    // outside the measurement.
    CursorsSession session(static_cast<unsigned long>(state.range(0)));
    // The reported time is what type() returns, because the benchmark is registered with
    // UseManualTime(); the removal therefore does not show in it.
    for (auto _ : state)
        state.SetIterationTime(session.type());
}
BENCHMARK(peerCursors)->Arg(0)->Arg(10)->Arg(100)->ArgName("cursors")->UseManualTime()->Unit(benchmark::kMicrosecond);

// 100 cursors over none, both in each iteration.
void peerCursorsRatio(benchmark::State& state)
{
    // Each session has its own document, host and holder, so the 100 cursors of one are not seen
    // by the other and the cursor count is the only difference in their setup.
    CursorsSession none(0);
    CursorsSession many(100);
    VornBench::runSideBySide(
        state, [&] { return many.type(); }, [&] { return none.type(); });
}
BENCHMARK(peerCursorsRatio)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
