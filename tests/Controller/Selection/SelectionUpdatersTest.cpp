// Every selection updater of a translator hears of changes through one
// observer. What the host is told stays what each updater's own
// subscription told it: in the order the updaters were made, across
// holders, the local selections and updaters of their own; updaters that
// come or go while a change is told, and a holder destroyed meanwhile, are
// left out of that change only.

#include "Controller/Selection/SelectionFixture.h"

#include "Controller/Selection/Ctrl_SelectionPositionUpdater.h"
#include "Controller/Selection/Ctrl_SelectionStatesHolder.h"
#include "Controller/Selection/Ctrl_SelectionUpdaters.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace SelectionTest;
using namespace Vorn::Controller;
using Source = CE::EditingStateChangeSource;

std::shared_ptr<DOM::Document> twoParagraphs()
{
    return textDocument(blocks(para(text("hello world")), para(text("second"))));
}

CE::ClientID id(std::string name)
{
    return CE::ClientID(std::move(name));
}

class SelectionUpdatersTest : public SelectionFixture
{
protected:
    SelectionUpdatersTest()
        : SelectionFixture(twoParagraphs)
    {
    }

    // Every report of the holder lands in the one log, as "name:client",
    // after the host's reaction to it, if any, has been set up to run.
    void record(SelectionStatesHolder& holder, std::string name)
    {
        connections.emplace_back(holder.getSelectionChangedSignal().connect(
            [this, name](CE::ClientID const& client, UserSelection const&, Source source) {
                std::string const entry = name + ":" + client.get();
                log.push_back(source == Source::DocumentChanged ? entry : entry + " set");
                if (onTold)
                    onTold(entry);
            }));
    }

    void addCursor(SelectionStatesHolder& holder, std::string name, Native const& at)
    {
        State const state = cursorAt(at);
        holder.addClient(id(std::move(name)), state);
    }

    // A peer types into the first paragraph, before every cursor these
    // tests put there, so that each of them is reached.
    void peerTypesFirst() { peerTypes(runAt(0, 0), 0, "ab"); }

    std::vector<std::string> log;
    std::function<void(std::string const&)> onTold;
    std::vector<boost::signals2::scoped_connection> connections;
};

TEST_F(SelectionUpdatersTest, UpdatersAreToldInTheOrderTheyWereMadeAcrossHoldersAndLocalSelections)
{
    SelectionStatesHolder first(*translator);
    SelectionStatesHolder second(*translator);
    record(first, "first");
    record(second, "second");
    first.createLocalSelectionUpdater(MainTextScope());
    first.updateLocalEditingState(cursorAt(byteAt(0, 0, 3)), MainTextScope(), true);
    addCursor(second, "peer", byteAt(0, 0, 4));
    auto const alone = SelectionPositionUpdater::create(*translator, id("alone"));
    alone->setSelectionPosition(cursorAt(byteAt(0, 0, 1)), false);
    connections.emplace_back(alone->getPositionChangedSignal().connect(
        [this](UserSelection const&, Source) { log.push_back("alone"); }));
    addCursor(first, "other", byteAt(0, 0, 2));
    second.createLocalSelectionUpdater(MainTextScope());
    second.updateLocalEditingState(cursorAt(byteAt(0, 0, 5)), MainTextScope(), true);
    // Collaborators elsewhere are spared; the local selections are not.
    addCursor(first, "spared", byteAt(1, 0, 2));
    EXPECT_EQ(translator->getSelectionUpdaters()->size(), 6u);
    log.clear();

    peerTypesFirst();
    std::vector<std::string> const expected{"first:" + CE::LocalClientID.get(), "second:peer", "alone",
                                            "first:other", "second:" + CE::LocalClientID.get()};
    EXPECT_EQ(log, expected);
}

TEST_F(SelectionUpdatersTest, CursorsAddedOrRemovedWhileAChangeIsToldJoinOrLeaveFromThen)
{
    SelectionStatesHolder holder(*translator);
    record(holder, "h");
    for (char const* name : {"a", "b", "c"})
        addCursor(holder, name, byteAt(0, 0, 3));
    bool done = false;
    onTold = [&](std::string const& entry) {
        if (entry != "h:a" || std::exchange(done, true))
            return;
        holder.removeClient(id("b"));
        addCursor(holder, "d", byteAt(0, 0, 6));
    };
    log.clear();
    peerTypesFirst();
    // d is placed and told as it comes, then from the next change on.
    EXPECT_EQ(log, (std::vector<std::string>{"h:a", "h:d set", "h:c"}));
    EXPECT_TRUE(holder.getCollaboratorSelectionUpdater(id("b")).expired());
    EXPECT_EQ(translator->getSelectionUpdaters()->size(), 3u);

    log.clear();
    peerTypesFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"h:a", "h:c", "h:d"}));
}

TEST_F(SelectionUpdatersTest, AHolderDestroyedWhileAChangeIsToldTellsNoMore)
{
    SelectionStatesHolder kept(*translator);
    record(kept, "kept");
    auto dropped = std::make_unique<SelectionStatesHolder>(*translator);
    record(*dropped, "dropped");
    addCursor(kept, "a", byteAt(0, 0, 3));
    addCursor(*dropped, "b", byteAt(0, 0, 3));
    addCursor(*dropped, "c", byteAt(0, 0, 4));
    addCursor(kept, "d", byteAt(0, 0, 5));
    onTold = [&](std::string const& entry) {
        if (entry == "kept:a")
            dropped.reset();
    };
    log.clear();
    peerTypesFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"kept:a", "kept:d"}));
    EXPECT_EQ(translator->getSelectionUpdaters()->size(), 2u);

    onTold = nullptr;
    log.clear();
    peerTypesFirst();
    EXPECT_EQ(log, (std::vector<std::string>{"kept:a", "kept:d"}));
}

TEST_F(SelectionUpdatersTest, AHostThatThrowsForOneCursorLeavesTheOthersTold)
{
    SelectionStatesHolder holder(*translator);
    record(holder, "h");
    for (char const* name : {"a", "b"})
        addCursor(holder, name, byteAt(0, 0, 3));
    bool thrown = false;
    onTold = [&](std::string const& entry) {
        if (entry == "h:a" && !std::exchange(thrown, true))
            throw std::runtime_error("host");
    };
    log.clear();
    try
    {
        peerTypesFirst();
    }
    catch (std::exception const&)
    {
    }
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "h:a");
    EXPECT_EQ(log[1], "h:b");
}
} // namespace
