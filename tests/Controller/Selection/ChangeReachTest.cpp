// What a remote change does to a position carried past it: untouched,
// shifted (text or runs typed into an earlier paragraph of its text body),
// or reached. The seeded proof in TouchedCursorsTest checks that the first
// two keep a cursor's place; these cases pin which changes are which.

#include "Support/DocumentBuilders.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "Controller/Selection/Ctrl_ChangeReach.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace DCTest;
using Effect = Controller::ChangeReach::Effect;

// Lets a failed comparison print a word instead of a raw enum value. The return after the switch
// covers a value that is none of the three enumerators.
std::string nameOf(Effect effect)
{
    switch (effect)
    {
    case Effect::Untouched: return "untouched";
    case Effect::Shifted: return "shifted";
    case Effect::Reached: return "reached";
    }
    return "?";
}

// Four paragraphs of two runs ("text0" "more"), then a table of one row:
// its first cell holds two paragraphs, its second one.
std::shared_ptr<DOM::Document> startingDocument()
{
    using namespace VornTest::Documents;
    DOM::BlockVector items;
    for (int p = 0; p < 4; ++p)
        items.push_back(paragraphOf(runs(text("text" + std::to_string(p)), text("more"))));
    auto grid = std::make_unique<DOM::Table>(1, 2, UUID::generate());
    grid->setCell(0, 0, cellOf(blocks(paragraphOf(runs(text("cell0"))), paragraphOf(runs(text("cell1"))))));
    grid->setCell(0, 1, cellOf(blocks(paragraphOf(runs(text("cell2"))))));
    // Added after paragraphs 0 to 3, so the table is block 4, the index charsInCell is built on.
    items.push_back(std::move(grid));
    return documentOf(DOM::DocumentType::Text, std::move(items));
}

// Gives the character list of a run, without an offset, because insertAt takes the offset
// separately. Row 0 and run 0 are fixed: the table has one row and its paragraphs have one run
// each.
Native charsInCell(unsigned long column, unsigned long paragraph)
{
    return makeAddress(blockAt(4), N::CellCollection, AddressInTable(0, column), N::BlockCollection,
                       AddressInList(paragraph), N::RunCollection, AddressInList(0), N::CharacterCollection);
}

// The same path with an offset added, which makes it a position that can be classified rather than
// a place to insert into.
Native byteInCell(unsigned long column, unsigned long paragraph, unsigned long offset)
{
    return makeAddress(charsInCell(column, paragraph), AddressInList(offset));
}

// Classifies the positions when the change is applied, and as if it were
// taken back.
struct Probe : Controller::NewDocumentActionObserver
{
    // Runs while the translator reports the change, so both classifications see the same
    // translator state. Results are appended in the order of positions, which lets a test match
    // them by index.
    void handleNewDocumentAction(Controller::ActionTranslator const& translator, CE::ActionInfo const& info) override
    {
        for (Op const& position : positions)
            applied.push_back(reach.classify(translator, info, position).effect);
        // Copies operation, client and origin and changes only the kind of action. Nothing is
        // really undone here; only the classification for a change taken back is asked for.
        CE::ActionInfo const back(CE::ActionInfo::OperationTakenBack, info.getOperation(), info.getClientID(),
                                  info.getOrigin());
        for (Op const& position : positions)
            takenBack.push_back(reach.classify(translator, back, position).effect);
    }

    Controller::ChangeReach reach;
    // To be filled before the change is applied, since the results are computed inside the
    // notification.
    std::vector<Op> positions;
    std::vector<Effect> applied;
    std::vector<Effect> takenBack;
};

// One row of the table below. step is called with the adapter to build the operation, position is
// an address in the starting document, and expected is the effect when the change is applied.
struct Case
{
    char const* change;
    Step step;
    Native position;
    Effect expected;
};

TEST(ChangeReachTest, ChangesAreSortedByWhatTheyDoToAPosition)
{
    // Inserts the two bytes "ab" at the given offset of a character list. The content is passed as
    // a function that makes it.
    auto const typed = [](Native chars, unsigned long offset) {
        return insertAt(std::move(chars), offset, [] { return bytes("ab"); });
    };
    // Shifted rows leave the position's own address as it was: "ab" typed into paragraph 1 does
    // not alter byteAt(2, 0, 1). An unchanged address is not enough, though. Typing into run 0
    // leaves byteAt(1, 1, 0) valid, yet the row expects Reached because the change is in the same
    // paragraph ahead of it. Removing text from an earlier paragraph is Reached as well, while the
    // same removal in a later one is Untouched. Text typed in a cell does not touch positions in
    // another cell or after the table.
    std::vector<Case> const cases{
        {"typing after it in its run", typed(charsOf(1, 0), 3), byteAt(1, 0, 1), Effect::Untouched},
        {"typing into a later run of its paragraph", typed(charsOf(1, 1), 0), byteAt(1, 0, 2), Effect::Untouched},
        {"typing before it in its run", typed(charsOf(1, 0), 1), byteAt(1, 0, 3), Effect::Reached},
        {"typing into an earlier run of its paragraph", typed(charsOf(1, 0), 1), byteAt(1, 1, 0), Effect::Reached},
        {"typing before the end of its paragraph", typed(charsOf(1, 0), 1), byteAt(1, 1, 4), Effect::Reached},
        {"typing into an earlier paragraph", typed(charsOf(1, 0), 1), byteAt(2, 0, 1), Effect::Shifted},
        {"typing into a paragraph far before", typed(charsOf(0, 1), 2), byteAt(3, 1, 3), Effect::Shifted},
        {"typing at the start of an earlier paragraph", typed(charsOf(1, 0), 0), byteAt(2, 0, 0), Effect::Shifted},
        {"typing at the end of the paragraph before", typed(charsOf(1, 1), 4), byteAt(2, 0, 0), Effect::Shifted},
        {"typing before the table", typed(charsOf(3, 0), 2), byteInCell(1, 0, 2), Effect::Shifted},
        {"typing into a later paragraph", typed(charsOf(2, 0), 1), byteAt(1, 0, 1), Effect::Untouched},
        {"a run inserted into an earlier paragraph",
         insertAt(runsOf(1), 1, [] { return runElements(textRun("new")); }), byteAt(2, 0, 0), Effect::Shifted},
        {"a run inserted before its run", insertAt(runsOf(1), 1, [] { return runElements(textRun("new")); }),
         byteAt(1, 1, 0), Effect::Reached},
        {"a paragraph break before it", splitParagraphAtRun(1, 1, [] { return paragraph(); }), byteAt(2, 0, 0),
         Effect::Reached},
        {"a paragraph inserted before it", insertAt(body(), 2, [] { return elementsOf(paragraph(textRun("new"))); }),
         byteAt(3, 0, 0), Effect::Reached},
        {"text removed from an earlier paragraph", removeText(1, 0, 1, 2), byteAt(2, 0, 0), Effect::Reached},
        {"text removed from a later paragraph", removeText(2, 0, 1, 2), byteAt(1, 0, 0), Effect::Untouched},
        {"paragraphs joined before it", joinParagraphs(1), byteAt(3, 0, 0), Effect::Reached},
        {"typing into an earlier paragraph of its cell", typed(charsInCell(0, 0), 1), byteInCell(0, 1, 1),
         Effect::Shifted},
        {"typing before it in its cell", typed(charsInCell(0, 0), 1), byteInCell(0, 0, 3), Effect::Reached},
        {"typing into another cell", typed(charsInCell(0, 0), 1), byteInCell(1, 0, 1), Effect::Untouched},
        {"typing into a cell after it", typed(charsInCell(0, 0), 1), byteAt(2, 0, 0), Effect::Untouched},
        {"typing into the main text after its cell", typed(charsOf(0, 0), 1), byteInCell(0, 1, 0), Effect::Shifted},
    };
    for (Case const& row : cases)
    {
        // Rebuilt for each row, together with environment, translator and probe, because the
        // operation changes the document and the probe collects results.
        auto const start = startingDocument();
        VornTest::TranslatorEnvironment environment;
        auto const adapter = std::make_shared<DC::TextDocumentAdapter>(std::make_shared<DOM::Document>(*start));
        auto const translator = environment.makeTranslator(adapter);
        auto const probe = std::make_shared<Probe>();
        translator->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(probe), nullptr);
        // The address is converted while the adapter still holds the starting document; after the
        // change the same address could name another place.
        probe->positions.push_back(DC::ElementPathUtils::convertNodeAddress(*adapter, row.position));
        environment.client().applyCollaboratorOperation(CE::ClientID(std::string("typist")), row.step(*adapter));
        // One position and one notification give one result. The check also proves that the
        // notification came during the call above, and it has to stop the test because front() on
        // an empty vector is undefined.
        ASSERT_EQ(probe->applied.size(), 1u) << row.change;
        EXPECT_EQ(nameOf(probe->applied.front()), nameOf(row.expected)) << row.change;
        // Taking a change back is reached wherever applying it may reach.
        EXPECT_EQ(nameOf(probe->takenBack.front()),
                  nameOf(row.expected == Effect::Untouched ? Effect::Untouched : Effect::Reached))
            << row.change;
    }
}
} // namespace
