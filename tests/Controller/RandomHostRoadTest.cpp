// Seeded runs of the host's actions at random selections, one translator on
// a local server, over a text document with a table, a shape, a header and
// a footer, and over a workbook. After every action the document walks and
// its text is the plain-text model's; an action that throws must have left
// the document as it was. At the end undoing every step gives back the
// document as it was made, and redoing every one the edited document,
// exactly. A failing seed is shrunk to its shortest list of actions, which
// the failure prints; a run that stops the process fails the same way.
// VORN_RANDOM_SEEDS multiplies the number of seeds for a long run.

#include "Controller/RandomHostActions.h"
#include "Support/TranslatorEnvironment.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace HostRoad;
namespace DOM = Vorn::DOM;
namespace DC = Vorn::DOMCollaboration;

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
} // namespace
