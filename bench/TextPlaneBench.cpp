// One keystroke through the engine: a local server running one unit that
// finds the plane position of a byte of a run the way the operations factory
// does and has the document executor apply a one-byte insertion (or a
// one-byte removal). Documents of 10, 1,000 and 100,000 paragraphs of one
// short run each; the keystroke goes into the middle paragraph. After each
// keystroke, untimed, the server undoes it, so every keystroke meets the
// same document. The AfterTombstones cases leave 10,000 removed stretches
// spread over the text in front of the keystroke. ThroughReplaceText types
// the byte as a host does, through the translator (keystroke road on or off),
// and undoes it through the translator.

#include "BenchHost.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_Executable.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
using DOM::NativeDOMNodeType;
using DOM::NodeAddressUtils::makeAddress;
using Vorn::NodeAddressing::AddressInList;

// Builds equal paragraphs of one run each, then ages only the tombstone record. The removed
// stretches never hold text in the blocks, so the live content is the same for any
// removedStretches; only the positions behind the stretches shift.
std::shared_ptr<DOM::Document> makeDocument(unsigned long paragraphs, unsigned long removedStretches)
{
    DOM::BlockVector blocks;
    blocks.reserve(paragraphs);
    for (unsigned long i = 0; i < paragraphs; ++i)
    {
        DOM::RunVector runs;
        runs.push_back(std::make_unique<DOM::TextRun>("Lorem ipsum"));
        blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    }
    auto document = std::make_shared<DOM::Document>();
    document->getMainText() = DC::Utils::makeTextWithTombstones(std::move(blocks));
    // One removed element before every stride-th live element of the first
    // half, as a long editing session leaves them.
    auto& tombstones = document->getMainText().getTombstones();
    // The zero test avoids a division by zero. With 100,000 paragraphs and 10,000 stretches, the
    // 50,000 paragraphs of the first half give a stride of about five paragraphs. Rounding down
    // keeps the last stretch, at (removedStretches - 1) * stride, inside the first half. With more
    // stretches than half the live elements the stride is 0 and they all land at the front.
    unsigned long const stride = removedStretches == 0 ? 0 : tombstones.getLiveCount() / 2 / removedStretches;
    for (unsigned long s = 0; s < removedStretches; ++s)
    {
        // s * stride counts live elements only, while insert wants an index that counts tombstones
        // too. The conversion is done anew each round because the earlier stretches have shifted
        // what follows: with a stride of 60, round 3 asks for live index 180 and gets 183.
        unsigned long const at =
            tombstones.convertIndex(Vorn::CollaborationUtils::IndexExcludingTombstones(s * stride)).get();
        // An element must be present before it can be marked as removed. The two calls together
        // leave the live count unchanged, so the stride stays right for the next round.
        tombstones.insert(Vorn::CollaborationUtils::IndexIncludingTombstones(at), 1);
        tombstones.markAsRemoved(Vorn::CollaborationUtils::IndexRange<unsigned long>(at, 1));
    }
    return document;
}

// Types one byte, or removes one, at byte 1 of the run of a paragraph.
class Keystroke final : public CE::Executable
{
public:
    // Keeps a reference to the adapter, which must outlive this unit. The address stops at the
    // characters of run 0; the byte is looked up only when the unit runs.
    Keystroke(DC::DocumentAdapterWithNodeAdapter const& document, unsigned long paragraph, bool removes)
        : _document(document)
        , _characters(makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(paragraph),
                                  NativeDOMNodeType::RunCollection, AddressInList(0),
                                  NativeDOMNodeType::CharacterCollection))
        , _removes(removes)
    {
    }

    CE::ExecutionResult run(CE::OperationExecutor& executor) override
    {
        // The lookup happens inside the unit, so its cost is part of the measured keystroke. Byte
        // 1 lies between "L" and "o": typing gives "Lxorem ipsum", removing takes the "o".
        auto const position = DC::TextPlaneAccess::locate(_document, _characters, 1);
        unsigned long const at = position.getOperationIndex().get();
        std::unique_ptr<CE::Operation> operation;
        if (_removes)
        {
            // A removal goes in as a multirange operation, here with a single part one element
            // long.
            std::vector<CE::ListMarkAsRemovedOperation> parts;
            parts.emplace_back(position.planeAddress, 34, CE::ListRange(at, 1));
            operation = std::make_unique<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(std::move(parts));
        }
        else
        {
            DC::TextElements elements;
            DC::TextPlaneUtils::appendTextElements(std::string("x"), elements);
            // The range length of 1 has to agree with the single element made from "x"; a longer
            // text would need its own element count here, taken before the elements are moved
            // away.
            operation = std::make_unique<CE::ListInsertOperation>(
                position.planeAddress, 34,
                Vorn::SharedConstPtr<CE::ItemsCollection>(
                    std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements))),
                CE::ListRange(at, 1));
        }
        std::unique_ptr<CE::Operation> changed;
        // Must come before the move below, which leaves operation null. The applied operation is
        // then handed back in a composite, as the record of what this unit did.
        executor.execute(*operation, changed);
        std::vector<std::unique_ptr<CE::Operation>> applied;
        applied.push_back(std::move(operation));
        return CE::ExecutionResult{std::make_unique<CE::CompositeOperation>(std::move(applied)), false};
    }

private:
    DC::DocumentAdapterWithNodeAdapter const& _document;
    DOM::NativeNodeAddress _characters;
    bool _removes;
};

void keystroke(benchmark::State& state, bool removes, unsigned long removedStretches = 0)
{
    unsigned long const paragraphs = static_cast<unsigned long>(state.range(0));
    auto const adapter = std::make_shared<DC::TextDocumentAdapter>(makeDocument(paragraphs, removedStretches));
    auto const executor =
        std::make_shared<DC::DocumentOperationExecutor>(adapter, std::make_shared<DC::DocumentOperationTransformer>(),
                                                        std::weak_ptr<DC::ExecutorNotificationObserver>());
    auto const server = CE::LocalServer::makeServer(executor, executor->getTransformer(),
                                                    std::make_shared<DC::DOMEditingStateTransformer>(),
                                                    CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage());
    // A zero-based index: 10 paragraphs give 5, 100,000 give 50,000. The removed stretches fill
    // only the first half, so they lie in front of it.
    unsigned long const target = paragraphs / 2;
    for (auto _ : state)
    {
        // Each round needs a new unit because the server takes ownership of it; making the unit is
        // timed too.
        server->execute(std::make_unique<Keystroke>(*adapter, target, removes));
        state.PauseTiming();
        // Without this undo the rounds would pile up: ten removals at byte 1 would leave only "L"
        // in the run, and the eleventh would find no byte there.
        server->undo();
        state.ResumeTiming();
    }
    state.SetLabel(std::to_string(paragraphs) + " paragraphs" +
                   (removedStretches == 0 ? std::string() : ", " + std::to_string(removedStretches) + " tombstones"));
}

void typeOneCharacter(benchmark::State& state)
{
    keystroke(state, false);
}
BENCHMARK(typeOneCharacter)->Arg(10)->Arg(1000)->Arg(100000);

void removeOneCharacter(benchmark::State& state)
{
    keystroke(state, true);
}
BENCHMARK(removeOneCharacter)->Arg(10)->Arg(1000)->Arg(100000);
void typeOneCharacterAfterTombstones(benchmark::State& state)
{
    keystroke(state, false, 10000);
}
// Only the large document is used: 10 paragraphs have far too few live elements for 10,000
// stretches, so the stride would be 0 and the stretches would gather at the front instead of
// spreading.
BENCHMARK(typeOneCharacterAfterTombstones)->Arg(100000);

void removeOneCharacterAfterTombstones(benchmark::State& state)
{
    keystroke(state, true, 10000);
}
BENCHMARK(removeOneCharacterAfterTombstones)->Arg(100000);

void typeOneCharacterThroughReplaceText(benchmark::State& state)
{
    unsigned long const paragraphs = static_cast<unsigned long>(state.range(0));
    bool const direct = state.range(1) != 0;
    auto const document = makeDocument(paragraphs, 0);
    auto const adapter = std::make_shared<DC::TextDocumentAdapter>(document);
    VornBench::Host host(adapter);
    // A static switch, not a setting of this host, so it outlasts this function and is set for
    // each run.
    Vorn::Controller::ActionTranslator::setDirectTypingRoad(direct);
    // Refers into the document that the adapter edits, so each iterator made from it below sees
    // the current blocks.
    DOM::BlockVector const& body = document->getMainText().getBlocks();
    auto ignore = [](Vorn::Controller::NativeAddressPair&) {};
    auto const onSelection = Vorn::makeCallableRef<void(Vorn::Controller::NativeAddressPair&)>(ignore);
    unsigned long const target = paragraphs / 2;
    std::string const text("x");
    for (auto _ : state)
    {
        state.PauseTiming();
        namespace Adp = Vorn::Adapter;
        // Made afresh in every round, since the edit and its undo have changed the document since
        // the last one, and with the clock stopped, so only replaceText is timed. It points at the
        // same paragraph, run and byte as Keystroke does.
        Vorn::RTE::CharIterator const at(std::make_shared<Adp::BodyBlocksEditorIteratorImpl const>(
            Adp::BlocksCharIteratorImpl(target, Adp::BlockList(body), {}, 0, 1, {})));
        state.ResumeTiming();
        host.translator->replaceText(Vorn::RTE::CharRange(at), text, onSelection);
        state.PauseTiming();
        host.translator->undo();
        state.ResumeTiming();
    }
    // Turns the road back on after an "off" run, so that later benchmarks in the same process do
    // not inherit it.
    Vorn::Controller::ActionTranslator::setDirectTypingRoad(true);
    state.SetLabel(std::to_string(paragraphs) + " paragraphs, keystroke road " + (direct ? "on" : "off"));
}
// The product gives six runs: range(0) is the paragraph count and range(1) the road, so 1000 with
// 0 is 1,000 paragraphs with the road off.
BENCHMARK(typeOneCharacterThroughReplaceText)
    ->ArgsProduct({{10, 1000, 100000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
} // namespace
