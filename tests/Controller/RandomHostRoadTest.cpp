// Seeded runs of the host's actions at random selections, one translator on
// a local server, over a text document with a table, a shape, a header and
// a footer, and over a workbook. After every action the document walks and
// its text is the plain-text model's; an action that throws must have left
// the document as it was. At the end undoing every step gives back the
// document as it was made, and redoing every one the edited document,
// exactly. A failing seed is shrunk to its shortest list of actions, which
// the failure prints; a run that stops the process fails the same way.
// VORN_RANDOM_SEEDS multiplies the number of seeds for a long run.
// The same recipes run once more with the keystroke road off and on: both
// must give the same documents, selections, notifications and undo steps.

#include "Controller/RandomHostActions.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using namespace HostRoad;
namespace DOM = Vorn::DOM;
namespace DC = Vorn::DOMCollaboration;
namespace Ctrl = Vorn::Controller;

std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapterOf(std::shared_ptr<DOM::Document> const& document)
{
    if (document->getType() == DOM::DocumentType::Workbook)
        return std::make_shared<DC::WorkbookDocumentAdapter>(document);
    return std::make_shared<DC::TextDocumentAdapter>(document);
}

Outcome run(DocumentKind kind, Recipe const& recipe)
{
    Outcome outcome;
    std::shared_ptr<DOM::Document> document = startingDocument(kind);
    DOM::Document const original(*document);
    VornTest::TranslatorEnvironment environment;
    lendHostServices(environment.iteratorFactory);
    auto const adapter = adapterOf(document);
    auto const translator = environment.makeTranslator(adapter);
    Host host{document, adapter, translator.get(), &environment.iteratorFactory};
    PlainText model = readPlainText(*document);
    for (unsigned seed : recipe)
    {
        Random random(seed);
        Action action;
        if (seed % 23 == 0)
            action = {"undo", [](Host& h) { h.translator->undo(); }, {}};
        else if (seed % 23 == 1)
            action = {"redo", [](Host& h) { h.translator->redo(); }, {}};
        else
        {
            try
            {
                action = makeAction(host, random);
            }
            catch (NoSuchAction const&)
            {
                continue;
            }
        }
        record(outcome, action.description);
        if (!action.apply)
        {
            outcome.failure = action.description;
            return outcome;
        }
        DOM::Document const before(*document);
        bool const couldUndo = translator->canUndo();
        try
        {
            action.apply(host);
        }
        catch (std::exception const& error)
        {
            if (!(*document == before) || translator->canUndo() != couldUndo)
            {
                outcome.failure = std::string("the action threw and left a change: ") + error.what();
                return outcome;
            }
        }
        if (!(*document == before))
        {
            ++outcome.steps;
            if (action.expected && !translator->canUndo())
            {
                outcome.failure = "the action changed the document and left nothing to undo";
                return outcome;
            }
        }
        std::string const walk = checkWalkable(host);
        if (!walk.empty())
        {
            outcome.failure = walk;
            return outcome;
        }
        PlainText const actual = readPlainText(*document);
        if (action.expected)
            if (auto const expected = action.expected(model))
            {
                std::string const departs = differences(*expected, actual);
                if (!departs.empty())
                {
                    outcome.failure = "the text departs from the model:" + departs;
                    return outcome;
                }
            }
        model = actual;
    }
    DOM::Document const edited(*document);
    unsigned long undone = 0;
    while (translator->undo())
        if (++undone > 10000)
        {
            outcome.failure = "undo does not end";
            return outcome;
        }
    if (!(*document == original))
    {
        outcome.failure = "undoing every step does not give back the original document";
        return outcome;
    }
    for (unsigned long i = 0; i < undone; ++i)
        if (!translator->redo())
        {
            outcome.failure = "redo " + std::to_string(i + 1) + " found nothing to redo";
            return outcome;
        }
    if (!(*document == edited))
        outcome.failure = "redoing every step does not give back the edited document";
    return outcome;
}

// What one road made of a recipe: after every action the document, and the
// selections and notifications it reported; then the document after every
// undo.
struct RoadTrace
{
    std::vector<std::string> actions;
    std::vector<std::string> reports;
    std::vector<DOM::Document> documents;
};

RoadTrace traceRoad(DOM::Document const& start, Recipe const& recipe, bool direct)
{
    bool const chosen = Ctrl::ActionTranslator::hasDirectTypingRoad();
    Ctrl::ActionTranslator::setDirectTypingRoad(direct);
    RoadTrace trace;
    auto const document = std::make_shared<DOM::Document>(start);
    VornTest::TranslatorEnvironment environment;
    lendHostServices(environment.iteratorFactory);
    auto const adapter = adapterOf(document);
    auto const translator = environment.makeTranslator(adapter);
    auto const observer = std::make_shared<VornTest::RecordingDOMObserver>();
    translator->subscribe(std::static_pointer_cast<Ctrl::DOMChangedObserver>(observer), nullptr);
    std::ostringstream report;
    Host host{document, adapter, translator.get(), &environment.iteratorFactory};
    host.onSelection = [&report](Ctrl::NativeAddressPair const& selection)
    { report << "select " << selection.first << ' ' << selection.second << '\n'; };
    auto const reported = [&] {
        // Notifications carry references that differ between two runs:
        // what happened, and the values, are compared.
        for (auto const& call : observer->calls)
        {
            report << call.operation << '/' << call.objects.size();
            for (unsigned long value : call.values)
                report << ' ' << value;
            report << '\n';
        }
        observer->calls.clear();
        trace.reports.push_back(report.str());
        report.str(std::string());
        trace.documents.push_back(*document);
    };
    for (unsigned seed : recipe)
    {
        Random random(seed);
        Action action;
        try
        {
            action = makeAction(host, random);
        }
        catch (NoSuchAction const&)
        {
            continue;
        }
        if (!action.apply)
            continue;
        trace.actions.push_back(action.description);
        try
        {
            action.apply(host);
        }
        catch (std::exception const& error)
        {
            report << "threw " << error.what() << '\n';
        }
        reported();
    }
    for (unsigned long undone = 0; undone < 10000 && translator->undo(); ++undone)
        reported();
    Ctrl::ActionTranslator::setDirectTypingRoad(chosen);
    return trace;
}

Outcome compareRoads(DocumentKind kind, Recipe const& recipe)
{
    Outcome outcome;
    // One starting document for all: it holds identities made at random.
    std::shared_ptr<DOM::Document const> const start = startingDocument(kind);
    RoadTrace const general = traceRoad(*start, recipe, false);
    // Tables, comments and lists made anew get random identities: where the
    // general road differs from itself, the documents are compared as text.
    RoadTrace const again = traceRoad(*start, recipe, false);
    RoadTrace const direct = traceRoad(*start, recipe, true);
    for (auto const& action : general.actions)
        record(outcome, action);
    outcome.steps = general.actions.size();
    // Where those identities have chosen the next action differently, the
    // roads are compared up to there: a fault of a road shows before, in a
    // document or a report.
    bool randomIdentities = false;
    std::size_t const steps = general.documents.size();
    for (std::size_t i = 0; i < steps; ++i)
    {
        if (i >= again.documents.size() || (i < general.actions.size() && (i >= again.actions.size() ||
                                                                             general.actions[i] != again.actions[i])))
            return outcome;
        if (i >= direct.documents.size() || (i < general.actions.size() && (i >= direct.actions.size() ||
                                                                              general.actions[i] != direct.actions[i])))
        {
            if (!randomIdentities)
                outcome.failure = "the two roads took different actions or undo steps";
            return outcome;
        }
        std::string const where = i < general.actions.size() ? "after " + general.actions[i]
                                                             : "after undo " + std::to_string(i - general.actions.size() + 1);
        bool const identical = general.documents[i] == again.documents[i];
        randomIdentities = randomIdentities || !identical;
        if (identical && !(general.documents[i] == direct.documents[i]))
            outcome.failure = "the roads' documents differ " + where;
        else if (!identical)
        {
            std::string const departs =
                differences(readPlainText(general.documents[i]), readPlainText(direct.documents[i]));
            if (!departs.empty())
                outcome.failure = "the roads' texts differ " + where + ":" + departs;
        }
        if (outcome.failure.empty() && general.reports[i] == again.reports[i] && general.reports[i] != direct.reports[i])
            outcome.failure = "the roads report differently " + where + ":\n" + general.reports[i] + "--- against\n" +
                              direct.reports[i];
        if (!outcome.failure.empty())
            return outcome;
    }
    if (direct.documents.size() != steps && !randomIdentities)
        outcome.failure = "the two roads took different undo steps";
    return outcome;
}

void checkRoads(DocumentKind kind, unsigned seeds, unsigned actions)
{
    HostRoad::checkSeeds(
        1, seeds, actions, 0, [kind](unsigned, Recipe const& recipe) { return compareRoads(kind, recipe); },
        [](unsigned) { return std::string(); });
}

// Most actions change something.
void checkSeeds(DocumentKind kind, unsigned seeds, unsigned actions)
{
    HostRoad::checkSeeds(
        1, seeds, actions, seeds * actions / 3ul, [kind](unsigned, Recipe const& recipe) { return run(kind, recipe); },
        [](unsigned) { return std::string(); });
}

TEST(RandomHostRoad, TextDocument)
{
    checkSeeds(DocumentKind::Text, seedCount(150), 12);
}

TEST(RandomHostRoad, Workbook)
{
    checkSeeds(DocumentKind::Workbook, seedCount(100), 12);
}

TEST(RandomHostRoad, TypingRoadsAgree)
{
    checkRoads(DocumentKind::Text, seedCount(150), 12);
}

TEST(RandomHostRoad, TypingRoadsAgreeOnTheGeneralRoadAlone)
{
    // The whole host road with the keystroke road off.
    bool const chosen = Ctrl::ActionTranslator::hasDirectTypingRoad();
    Ctrl::ActionTranslator::setDirectTypingRoad(false);
    checkSeeds(DocumentKind::Text, seedCount(50), 12);
    Ctrl::ActionTranslator::setDirectTypingRoad(chosen);
}
} // namespace
