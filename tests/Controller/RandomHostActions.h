#pragma once

// The host's actions at random, for the seeded host-road tests of one client
// and of several: what a user does (typing with line breaks and tabs,
// Backspace, breaks, multi-replacements, run and paragraph formatting,
// lists, hyperlinks, comments, tables and their rows, columns and merges,
// cell writes, sort, filters, autofill, copy and paste, also of cell ranges)
// at the selections a user makes (the body, a text table's cells, new ones
// included, a worksheet's cells,
// headers and footers, a shape's text, carets at either end of a run or
// paragraph, empty paragraphs with or without runs), in a text document and
// in a workbook. Beside the document runs a plain-text model: one string per
// text body, which typing, Backspace and breaks change as the user sees
// them. A run is a list of seeds, one per action, so any sublist is a run of
// its own and a failing run shrinks to its shortest failing list; each run
// goes in a child process, so a run that stops the process is a finding too.

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <boost/optional.hpp>

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace HostRoad
{
using Random = std::mt19937;

// The number of seeds of a run, multiplied by VORN_RANDOM_SEEDS.
// VORN_RANDOM_SEED=n runs only seed n, for a look at one finding.
unsigned seedCount(unsigned normal);

// Thrown while building an action the document does not offer just now.
struct NoSuchAction : std::runtime_error
{
    NoSuchAction()
        : std::runtime_error("no such action")
    {
    }
};

// A random index below count; NoSuchAction when count is 0.
unsigned long pick(Random& random, unsigned long count);

enum class DocumentKind
{
    // A body of paragraphs (one empty without runs, one with an empty run),
    // a table with a merged and an empty cell, a shape; a header and footer;
    // a comment.
    Text,
    // One worksheet of numbers and texts.
    Workbook,
};

std::unique_ptr<Vorn::DOM::Document> startingDocument(DocumentKind kind);

// One user's side: the document, its adapter, the translator over it, and
// the selection the host keeps.
struct Host
{
    std::shared_ptr<Vorn::DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> adapter;
    Vorn::Controller::ActionTranslator* translator = nullptr;
    Vorn::Adapter::EditorIteratorFactory const* factory = nullptr;
    // One of several users on one server.
    bool collaborative = false;
    // Every selection an action reports.
    std::function<void(Vorn::Controller::NativeAddressPair const&)> onSelection =
        [](Vorn::Controller::NativeAddressPair const&) {};
};

// The text of every text body, keyed by the printed address of its block
// collection: its blocks joined by "\n", a tab as "\t", a break as "\v",
// another inline run as "\x02", a block that is not a paragraph as "\x01".
// Empty bodies are left out, so a cell without blocks and one with an empty
// paragraph read alike.
using PlainText = std::map<std::string, std::string>;
PlainText readPlainText(Vorn::DOM::Document const& document);
// Empty when equal, else the bodies that differ.
std::string differences(PlainText const& expected, PlainText const& actual);

struct Action
{
    std::string description;
    // Runs the action through the translator, as a host calls it; none when
    // making the selection found a fault (the description says which).
    std::function<void(Host&)> apply;
    // The plain text the action leaves, from the text before it; none when
    // the action changes which bodies there are or where a body's text
    // goes (the model is then read again).
    std::function<boost::optional<PlainText>(PlainText const&)> expected;
};

// The position a native address names, as a host makes it; an address
// into a table position that holds no cell object is reached by the walk.
Vorn::RTE::CharIterator positionOf(Host const& host, Vorn::DOM::NativeNodeAddress const& address);
// Whether the address passes a table position that holds no cell object.
bool passesPositionWithoutCell(Host const& host, Vorn::DOM::NativeNodeAddress const& address);

// What the host lends the translators of a run besides the document: a
// format handler, which pasting into cells reads values with.
void lendHostServices(Vorn::Adapter::EditorIteratorFactory& factory);

// One action the document offers, at a random selection.
Action makeAction(Host const& host, Random& random);

// Empty when the document is walkable by the character iterators (the body,
// every header and footer) and by the node iterator; else what failed.
std::string checkWalkable(Host const& host);

// What one run found.
struct Outcome
{
    std::string failure; // empty: clean
    std::vector<std::string> actions;
    unsigned long steps = 0;
};

// Adds an action to the outcome; in a guarded run it is kept at once, so a
// run that stops still tells what it did.
void record(Outcome& outcome, std::string const& action);

// The run in a child process; a child that stops gives a failure with what
// it wrote to standard error. VORN_RANDOM_IN_PROCESS runs it in the process,
// for a debugger.
Outcome runGuarded(std::function<Outcome()> const& run);

using Recipe = std::vector<unsigned>;

// The recipe of a seed.
Recipe recipeOf(unsigned seed, unsigned actions);

// Drops seeds as long as the run still fails.
Recipe shrink(Recipe recipe, std::function<Outcome(Recipe const&)> const& run);

// Runs the seed's recipe guarded; on a failure shrinks it and describes the
// shortest failing list; the number of steps taken otherwise.
struct SeedResult
{
    std::string failure;
    unsigned long steps = 0;
};
SeedResult checkSeed(unsigned seed, unsigned actions, std::function<Outcome(Recipe const&)> const& run);

// Checks seeds first .. first + count - 1 of steps each, adding every
// failure to the test behind the seed's label; at least leastChanges steps
// must have changed a document (not checked for one seed alone).
void checkSeeds(unsigned first, unsigned count, unsigned steps, unsigned long leastChanges,
                std::function<Outcome(unsigned seed, Recipe const&)> const& run,
                std::function<std::string(unsigned seed)> const& label);
} // namespace HostRoad
