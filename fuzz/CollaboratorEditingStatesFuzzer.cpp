// Peers' editing states, bent, sent to a translator's client with its
// selection holder over a small text document or workbook, between
// collaborator operations, local units, undo, redo and local selections.
// Nothing throws out of the client; every cursor the holder keeps names a
// place of the document, and so does the local selection.

#include "Fuzz_Harness.h"

#include "Controller/Ctrl_UtilsSelection.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"
#include "DOMCollaboration/Public/DC_DOMEditingState.h"
#include "Support/TranslatorEnvironment.h"

#include <cstddef>
#include <cstdint>

using namespace VornFuzz;
namespace Ctrl = Vorn::Controller;
using State = DC::DOMEditingStateWithTS;

namespace
{
// The end is drawn apart from the begin, so it may lie before it or in another part of the
// document. One draw in six leaves it empty and one in six repeats the begin, which gives a
// collapsed selection.
CE::OperationNodeAddress endOf(FuzzedDataProvider& input, Targets const& targets, CE::OperationNodeAddress const& begin)
{
    switch (input.ConsumeIntegralInRange<int>(0, 5))
    {
    case 0: return CE::OperationNodeAddress();
    case 1: return begin;
    default: return decodeAddress(input, targets);
    }
}

std::unique_ptr<State> peerState(FuzzedDataProvider& input, Targets const& targets)
{
    // In one draw of eight the mode is any byte, so it can be a number that no selection mode has;
    // otherwise it is 0, 1 or 2.
    auto const mode = DC::SelectionMode(input.ConsumeIntegralInRange<int>(0, 7) == 0 ? input.ConsumeIntegral<std::uint8_t>()
                                                                                      : input.ConsumeIntegralInRange<std::uint8_t>(0, 2));
    CE::OperationNodeAddress const begin =
        input.ConsumeIntegralInRange<int>(0, 7) == 0 ? CE::OperationNodeAddress() : decodeAddress(input, targets);
    // The begin has to be decoded first, as endOf may return it unchanged.
    CE::OperationNodeAddress const end = endOf(input, targets, begin);
    // Each end carries a byte of its own, so the two ends of one state may disagree on it.
    return std::make_unique<State>(mode, State::SelectionPosition(CE::NodeAddressWithTransformationData(begin), input.ConsumeIntegral<std::uint8_t>()),
                                   State::SelectionPosition(CE::NodeAddressWithTransformationData(end), input.ConsumeIntegral<std::uint8_t>()));
}

// Both ends of a kept selection lead to a node, and the host form is made.
void checkPlaced(DC::DocumentAdapterWithNodeAdapter const& adapter, Ctrl::SelectionPositionUpdater const& updater,
                 std::string const& whose, std::string const& history)
{
    // A kept updater must have a position. The loop below dereferences it, which relies on finding
    // not returning.
    auto const& position = updater.getSelectionPosition();
    if (!position)
        finding(whose + " is kept with no position; after:" + history);
    for (auto const* end : {&position->getSelectionBegin(), &position->getSelectionEnd()})
        if (!DC::ElementPathUtils::createDOMNodeAdapterOfForm<CE::OperationNodeAddressTag, unsigned long, true>(
                adapter, end->getAddress()))
            finding(whose + " names no place of the document; after:" + history);
    // Only whether the host form can be made matters here, so the result is dropped and an
    // exception becomes a finding.
    try
    {
        updater.getUserSelection();
    }
    catch (std::exception const& error)
    {
        finding(whose + " has no host form (" + error.what() + "); after:" + history);
    }
}
} // namespace

// Each input plays up to sixteen events against one document, one client and one holder, and the
// selections are checked after each event, so that a finding comes right after the event that
// caused it. An input with no bytes plays no event and only walks the small text.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::shared_ptr<DOM::Document> const document = input.ConsumeBool() ? smallWorkbook() : smallText();
    auto const adapter = adapterOf(document);
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(adapter);
    CE::ClientBase& client = environment.client();
    Ctrl::SelectionStatesHolder holder(*translator);
    // The scope is fixed once, before any event. For a workbook it takes the UUID of the first
    // sheet, and the cast throws if the first block is no table. The first arm is converted by
    // hand because pointers to the two scope types have no common type.
    std::unique_ptr<Ctrl::DocumentScope> const scope =
        document->getType() == DOM::DocumentType::Workbook
            ? std::unique_ptr<Ctrl::DocumentScope>(std::make_unique<Ctrl::WorksheetScope>(
                  dynamic_cast<DOM::Table const&>(*document->getMainText().getBlocks().at(0)).getUUID()))
            : std::make_unique<Ctrl::MainTextScope>();
    // The local updater is made for the same scope that the local selection event passes later.
    holder.createLocalSelectionUpdater(*scope);
    std::string history;
    for (int count = 0; count < 16 && input.remaining_bytes() > 0; ++count)
    {
        // The targets are found again for each event, since an earlier one may have moved or
        // removed the nodes that the old addresses named.
        Targets const targets = findTargets(*adapter, *document);
        DOM::Document const before(*document);
        // The name is set before the call it describes, so the outer catch can report it. It stays
        // empty when nothing could be decoded, and the history then gets a blank entry.
        std::string event;
        try
        {
            // Out of ten draws three send a peer's state, two a peer's operation, one each a local
            // unit, an undo and a redo, and two a local selection.
            switch (input.ConsumeIntegralInRange<int>(0, 9))
            {
            case 0:
            case 1:
            case 2:
            {
                // Three peers are few enough that later states often concern a peer the client has
                // met. The operations below come from p0, which may have a cursor too.
                CE::ClientID const peer("p" + std::to_string(input.ConsumeIntegralInRange<int>(0, 2)));
                std::unique_ptr<State> state = input.ConsumeIntegralInRange<int>(0, 9) == 0 ? nullptr : peerState(input, targets);
                std::ostringstream described;
                if (state)
                    described << int(state->getSelectionMode()) << " " << state->getSelectionBegin().getAddress() << " - "
                              << state->getSelectionEnd().getAddress();
                // The text is made before the move, after which the state is gone. A null state,
                // one draw in ten, is sent as it is.
                event = "state of " + peer.get() + ": " + (state ? described.str() : "none");
                client.setCollaboratorEditingState(peer, std::move(state));
                break;
            }
            case 3:
            case 4:
            {
                std::unique_ptr<CE::Operation> operation = decodeOrNone(input, targets);
                if (!operation)
                    break;
                event = "collaborator's operation " + printed(*operation);
                // An operation may be refused, so this inner catch takes the exception before the
                // outer one can call it a finding, and hands over the copy made before the event
                // for comparison.
                try
                {
                    client.applyCollaboratorOperation(CE::ClientID("p0"), std::move(operation));
                }
                catch (std::exception const& error)
                {
                    checkRefusal(error, before, *document, (event + "; after:" + history).c_str());
                }
                break;
            }
            case 5:
            {
                // The lambda shares the operation and clones it at each run, so the generator can
                // run more than once and the original stays whole.
                std::shared_ptr<CE::Operation const> operation = decodeOrNone(input, targets);
                if (!operation)
                    break;
                event = "local unit " + printed(*operation);
                Ctrl::OperationGenerators generators;
                generators.push_back(Ctrl::makeFuncOperationGenerator(
                    [operation](DC::DocumentAdapterWithNodeAdapter const&, Ctrl::OperationExecutor& executor)
                    { executor.execute(operation->cloneUnique()); }));
                try
                {
                    translator->executeOperationsAndKeepEditingStateForRedo(std::move(generators));
                }
                catch (std::exception const& error)
                {
                    checkRefusal(error, before, *document, (event + "; after:" + history).c_str());
                }
                break;
            }
            case 6:
                event = "undo";
                // An undo with nothing to undo is no failure, so the result is ignored. Unlike the
                // operations above, undo and redo have no refusal: an exception from them is a
                // finding.
                translator->undo();
                break;
            case 7:
                event = "redo";
                translator->redo();
                break;
            default:
            {
                // The host's own selection, at a place of the walk.
                auto const at = Ctrl::findValidCursorPosition(*translator, decodeAddress(input, targets), false);
                if (!at)
                    break;
                // Both ends are the same valid place, as the mode is a cursor.
                State const state(DC::SelectionMode::Cursor, State::SelectionPosition(CE::NodeAddressWithTransformationData(*at)),
                                  State::SelectionPosition(CE::NodeAddressWithTransformationData(*at)));
                std::ostringstream described;
                described << *at;
                event = "local selection " + described.str();
                holder.updateLocalEditingState(state, *scope, true);
                break;
            }
            }
        }
        catch (std::exception const& error)
        {
            finding(event + " threw: " + error.what() + "; after:" + history);
        }
        // The event joins the history before the checks, so their findings list it last, while the
        // catch above has to name it separately.
        history += "\n  " + event;
        // The cursors of all peers are checked, not just the one last set, because an operation or
        // an undo can shift any of them.
        for (auto const& cursor : holder.getCollaboratorCursors())
            checkPlaced(*adapter, *cursor.selectionUpdater, "the cursor of " + cursor.clientID.get(), history);
        // The local selection may be missing or have no position yet, which is accepted here,
        // while for a peer's cursor it is a finding.
        if (auto const local = holder.getLocalActiveSelectionUpdater().lock())
            if (local->getSelectionPosition())
                checkPlaced(*adapter, *local, "the local selection", history);
    }
    walk(*adapter, environment.iteratorFactory);
    return 0;
}
