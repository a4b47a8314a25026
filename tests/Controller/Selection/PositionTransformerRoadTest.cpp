// Stored positions across every edit the text factory makes, run on the
// local server with undo and redo: positions on surviving characters keep
// naming them, removed ones stay on their tombstones, undo brings every
// position back to where it was, and redo brings back even those inside
// what the undo took out. The client carries the collaborators' states the
// same way.

#include "Controller/Selection/SelectionFixture.h"

#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

namespace
{
using namespace SelectionTest;
using Controller::OperationsFactory;
using Tracked = CE::NodeAddressWithTransformationData;
using OperationTag = CE::OperationNodeAddressTag;
using CharAdapter = DC::GenericCharNodeAdapter<OperationTag, unsigned long, true>;
using Tombstone = DC::GenericTombstoneNodeAdapter<OperationTag, unsigned long, true>;
using TextAdapter = DC::GenericTextWithTombstonesNodeAdapter<true>;

std::shared_ptr<DOM::Document> helloWorld()
{
    return textDocument(blocks(para(text("hello")), para(text("world"))));
}

// Positions carried the way a client carries editing states: nothing is
// cleaned after a change.
class Positions final : public Controller::NewDocumentActionObserver
{
public:
    void handleNewDocumentAction(ActionTranslator const&, CE::ActionInfo const& info) override
    {
        for (auto& position : positions)
        {
            if (info.getActionType() == CE::ActionInfo::OperationApplied)
                transformer.include(info.getOperation(), position);
            else if (info.getActionType() == CE::ActionInfo::OperationTakenBack)
                transformer.exclude(info.getOperation(), position);
        }
    }

    std::vector<Operation> addresses() const
    {
        std::vector<Operation> result;
        for (auto const& position : positions)
            result.push_back(position.getAddress());
        return result;
    }

    std::vector<Tracked> positions;
    DC::DocumentPositionTransformer transformer;
};

using Edit = std::function<void(Controller::OperationGeneratorsSink&)>;

class PositionTransformerRoadTest : public SelectionFixture
{
protected:
    PositionTransformerRoadTest()
        : SelectionFixture(helloWorld)
    {
        translator->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(before), nullptr);
        translator->subscribe(std::static_pointer_cast<Controller::NewDocumentActionObserver>(after), nullptr);
    }

    // Every live element of the body's plane, and its end.
    std::vector<Tracked> livePlane() const
    {
        std::vector<Tracked> result;
        auto const plane = DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*adapter, O({OF(34)}));
        unsigned long const count = dynamic_cast<TextAdapter const&>(*plane).getChildrenCount();
        for (unsigned long i = 0; i <= count; ++i)
        {
            auto const element = DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*adapter, O({OF(34), L(i)}));
            if (element && cast<Tombstone>(element.get()) == nullptr)
                result.emplace_back(O({OF(34), L(i)}));
        }
        return result;
    }

    // The character an address names, 0 on a tombstone, '?' on anything else.
    char charAt(Operation const& address) const
    {
        auto const element = DC::ElementPathUtils::createDOMNodeAdapterIfPossible(*adapter, address);
        if (cast<Tombstone>(element.get()) != nullptr)
            return 0;
        auto const* character = cast<CharAdapter>(element.get());
        return character != nullptr ? character->getChar() : '?';
    }

    std::vector<char> chars(std::vector<Operation> const& addresses) const
    {
        std::vector<char> result;
        for (auto const& address : addresses)
            result.push_back(charAt(address));
        return result;
    }

    void check(Edit const& edit, std::vector<char> const& charsAfter)
    {
        before->positions = livePlane();
        std::vector<Operation> const original = before->addresses();
        std::vector<char> const originalChars = chars(original);

        Controller::StoreToVectorOperationGeneratorsSink sink;
        edit(sink);
        ASSERT_TRUE(translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
        std::vector<Operation> const moved = before->addresses();
        // Characters that stay are still named; removed ones are tombstones.
        EXPECT_EQ(chars(moved), charsAfter);
        after->positions = livePlane();
        std::vector<Operation> const made = after->addresses();

        ASSERT_TRUE(translator->undo());
        EXPECT_EQ(before->addresses(), original);
        EXPECT_EQ(chars(original), originalChars);

        ASSERT_TRUE(translator->redo());
        EXPECT_EQ(before->addresses(), moved);
        EXPECT_EQ(after->addresses(), made);
    }

    std::shared_ptr<Positions> before = std::make_shared<Positions>();
    std::shared_ptr<Positions> after = std::make_shared<Positions>();
};

// The live plane of "hello" / "world" as characters: Block and Run elements
// and marks are '?', the end too.
std::vector<char> plane(std::string const& pattern)
{
    std::vector<char> result;
    for (char c : pattern)
        result.push_back(c == '_' ? '\0' : c);
    return result;
}

TEST_F(PositionTransformerRoadTest, EveryTextEditOfTheFactory)
{
    struct Case
    {
        char const* name;
        Edit edit;
        char const* charsAfter;
    };
    std::vector<Case> const cases{
        {"insert text", [](auto& sink) { OperationsFactory::addInsertTextOpGenerators(runAt(0, 0), 2, "xy", sink); },
         "??hello???world??"},
        {"remove text", [](auto& sink) { OperationsFactory::addRemoveTextOpGenerators(runAt(1, 0), 1, 3, sink); },
         "??hello???w___d??"},
        {"insert run",
         [](auto& sink) { OperationsFactory::addInsertRunOpGenerators(A({F(5), L(0)}), 1, text("run"), sink); },
         "??hello???world??"},
        {"remove run", [](auto& sink) { OperationsFactory::addRemoveRunOpGenerators(A({F(5), L(0)}), 0, sink); },
         "?______???world??"},
        {"split run", [](auto& sink) { OperationsFactory::addSplitRunOpGenerators(runAt(0, 0), 3, sink); },
         "??hello???world??"},
        {"split paragraph",
         [](auto& sink) {
             OperationsFactory::addSplitParagraphOpGenerators(A({F(5), L(1)}), 0, 2, boost::none, sink);
         },
         "??hello???world??"},
        {"join paragraphs", [](auto& sink) { OperationsFactory::addJoinParagraphsOpGenerators(A({F(5)}), 0, sink); },
         "??hello__?world??"},
        {"insert block",
         [](auto& sink) {
             OperationsFactory::addInsertBlockOpGenerators(A({F(5)}), 1, para(text("new")), sink);
         },
         "??hello???world??"},
        {"remove block", [](auto& sink) { OperationsFactory::addRemoveBlockOpGenerators(A({F(5)}), 0, sink); },
         "________??world??"},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Plane: Block Run h e l l o mark Block Run w o r l d mark, and the end.
        document->getMainText() = helloWorld()->getMainText();
        check(c.edit, plane(c.charsAfter));
    }
}

// A collaborator's state inside text that an undo takes out stands at its
// start, and is back inside when the text is redone.
TEST_F(PositionTransformerRoadTest, TheClientCarriesCollaboratorsStatesThroughUndoAndRedo)
{
    type(runAt(0, 0), 1, "xyz");
    CE::ClientID const peer(std::string("peer"));
    Operation const onY = op(byteAt(0, 0, 2));
    environment.client().setCollaboratorEditingState(
        peer,
        std::make_unique<State>(SelectionMode::Characters, positionAt(onY, 1), positionAt(op(byteAt(1, 0, 2)), 2)));
    auto const stored = [&] {
        return dynamic_cast<State const&>(*environment.client().getCollaboratorEditingState(peer));
    };

    ASSERT_TRUE(translator->undo());
    EXPECT_EQ(native(stored().getSelectionBegin().getAddress()), byteAt(0, 0, 1));
    EXPECT_EQ(native(stored().getSelectionEnd().getAddress()), byteAt(1, 0, 2));
    EXPECT_EQ(stored().getSelectionBegin().getFlag(), 1);

    ASSERT_TRUE(translator->redo());
    EXPECT_EQ(stored().getSelectionBegin().getAddress(), onY);
    EXPECT_EQ(native(stored().getSelectionEnd().getAddress()), byteAt(1, 0, 2));
    EXPECT_EQ(stored().getSelectionMode(), SelectionMode::Characters);
}
// The local user's state moves with a collaborator's operation.
TEST_F(PositionTransformerRoadTest, TheClientCarriesTheLocalStateAcrossACollaboratorsOperation)
{
    translator->updateEditingState(std::make_unique<State>(cursorAt(byteAt(1, 0, 3))),
                                   CE::EditingStateChangeSource::SetExplicitly);
    peerTypes(runAt(1, 0), 1, "zz");
    auto const& local = dynamic_cast<State const&>(*environment.client().getLocalEditingState());
    EXPECT_EQ(native(local.getSelectionBegin().getAddress()), byteAt(1, 0, 5));
    EXPECT_EQ(native(local.getSelectionEnd().getAddress()), byteAt(1, 0, 5));
}
} // namespace
