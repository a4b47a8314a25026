/*
 * Applies map insert and remove operations to the keyed collections of a document and checks the
 * members held, the events reported and what undo and redo give back. A table describes the
 * UUID-keyed collections, each with a maker of two distinguishable members, and three tests run
 * the same steps over every row; scripts, keyed by name, have a test of their own. Those tests
 * copy the document between runs and compare later states with the copies. The refusal tests reuse
 * one engine, so a refused operation must leave nothing behind for the next.
 */
#include "platform/DOMCollaboration/FamiliesFixture.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace FamilyTest;
using Vorn::UUID;
using Strings = std::vector<std::string>;
using TextEngine = Engine<DC::TextDocumentAdapter>;

// The address is a single fixed item made from the type number; insert and remove pass the same
// number again as the operation's node type, so the two agree in whatever they build.
CE::OperationNodeAddress collection(unsigned long type)
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(type));
}

// The key's type is deduced from the argument, so a name has to arrive as std::string: a bare
// literal would make a key over char const* instead.
template <typename T>
Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey> key(T value)
{
    return Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(
        std::make_shared<Vorn::NodeAddressing::SimpleValueMapKey<T>>(std::move(value)));
}

// T is deduced from the value as well. The script tests name it, as in insert<std::string>(25,
// ..., "new"), because the literal would otherwise be stored as a char const*.
template <typename T, typename K>
std::shared_ptr<CE::Operation const> insert(unsigned long type, K name, T value)
{
    return std::make_shared<CE::MapInsertOperation>(
        collection(type), type, key(std::move(name)),
        Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<CE::SimpleDataValue<T>>(std::move(value))));
}

// Carries the key alone. The value that undo puts back therefore has to be taken from the document
// when the removal is applied.
template <typename K>
std::shared_ptr<CE::Operation const> remove(unsigned long type, K name)
{
    return std::make_shared<CE::MapRemoveOperation>(collection(type), type, key(std::move(name)));
}

// One UUID-keyed collection: two members told apart by a detail, how the
// document holds them, and the name its reports carry.
struct Collection
{
    char const* name;
    unsigned long type;
    // The operation that inserts a member of the UUID, in its first or its
    // second form.
    std::function<std::shared_ptr<CE::Operation const>(UUID const&, bool second)> insertMember;
    std::function<std::size_t(DOM::Document const&)> size;
    // The reports of the removal of the first and of the second form.
    char const* removedFirst;
    // Equal to removedFirst where the report does not tell the two forms apart, as for notes and
    // table styles; there only comparing documents shows which member was held.
    char const* removedSecond;
};

// Hands one UUID both to the maker and to the key, so the member's own UUID and its key match; a
// mismatch is refused as malformed. Element must be spelled out by the caller, since a lambda does
// not let it be deduced.
template <typename Element>
std::function<std::shared_ptr<CE::Operation const>(UUID const&, bool)>
inserting(unsigned long type, std::function<Element(UUID const&, bool)> make)
{
    return [type, make](UUID const& uuid, bool second) { return insert(type, uuid, make(uuid, second)); };
}

std::vector<Collection> collections()
{
    return {
        {"Pair", 19,
         inserting<DOM::HeaderFooterPair>(19,
                                          [](UUID const& uuid, bool second) {
                                              DOM::HeaderFooterPair pair(uuid);
                                              // The next UUID is new on each call, so two
                                              // second-form pairs of the same key differ. Compare
                                              // with a copy of the document, not with a pair made
                                              // again.
                                              if (second)
                                                  pair.setNextUUID(UUID::generate());
                                              return pair;
                                          }),
         [](DOM::Document const& document) { return document.getHeadersFooters().size(); }, "PairRemoved",
         "PairRemoved with next"},
        {"Comment", 26,
         inserting<DOM::Comment>(26,
                                 [](UUID const& uuid, bool second) {
                                     DOM::Comment comment(uuid);
                                     comment.setResolved(second);
                                     return comment;
                                 }),
         [](DOM::Document const& document) { return document.getComments().size(); }, "CommentRemoved",
         "CommentRemoved resolved"},
        {"Note", 28,
         inserting<DOM::Note>(28,
                              [](UUID const& uuid, bool second) {
                                  DOM::Note note(uuid);
                                  if (second)
                                      note.setExtent(Vorn::Size2D<float>{1.f, 2.f});
                                  return note;
                              }),
         [](DOM::Document const& document) { return document.getNotes().size(); }, "NoteRemoved", "NoteRemoved"},
        {"TextStyle", 30,
         inserting<DOM::NamedTextStyle>(
             30, [](UUID const& uuid, bool second) { return DOM::NamedTextStyle(uuid, second ? "B" : "A"); }),
         [](DOM::Document const& document) { return document.getStyles().getTextStyles().size(); },
         "TextStyleRemoved A", "TextStyleRemoved B"},
        {"TableStyle", 32,
         inserting<DOM::NamedTableStyle>(
             32,
             [](UUID const& uuid, bool second) { return DOM::NamedTableStyle(uuid, std::string(second ? "B" : "A")); }),
         [](DOM::Document const& document) { return document.getStyles().getTableStyles().size(); },
         "TableStyleRemoved", "TableStyleRemoved"},
    };
}
} // namespace

TEST(ExecutorKeyedCollections, MembersGoInAndOutAndARemovedMemberComesBackWithItsValue)
{
    for (Collection const& c : collections())
    {
        SCOPED_TRACE(c.name);
        TextEngine engine(std::make_shared<DOM::Document>());
        DOM::Document const empty = *engine.document;
        UUID const uuid = UUID::generate();
        // The second form is used because its detail differs from the first: a member brought back
        // with that detail lost would not equal the copy taken below.
        engine.run({fixed(c.insertMember(uuid, true))});
        DOM::Document const inserted = *engine.document;
        EXPECT_EQ(c.size(*engine.document), 1u);
        engine.run({fixed(remove(c.type, uuid))});
        EXPECT_EQ(c.size(*engine.document), 0u);
        // Read before the undo, so the list holds the reports of the insertion and the removal
        // alone.
        EXPECT_EQ(engine.recorder->events, (Strings{std::string(c.name) + "Inserted", c.removedSecond}));

        // Takes back the removal only. The insertion is then the one unit left, which is why the
        // check below counts 1 and expects the empty document.
        ASSERT_TRUE(engine.server->undo());
        EXPECT_TRUE(*engine.document == inserted);
        engine.expectUndoAndRedoExact(empty, 1);
    }
}

TEST(ExecutorKeyedCollections, InsertingUnderATakenKeyReplacesTheMemberAndUndoPutsTheOldOneBack)
{
    for (Collection const& c : collections())
    {
        SCOPED_TRACE(c.name);
        TextEngine engine(std::make_shared<DOM::Document>());
        UUID const uuid = UUID::generate();
        engine.run({fixed(c.insertMember(uuid, false))});
        DOM::Document const first = *engine.document;
        engine.run({fixed(c.insertMember(uuid, true))});
        EXPECT_EQ(c.size(*engine.document), 1u);
        EXPECT_FALSE(*engine.document == first);
        // A replacement is reported as the removal of the old member, in its first form, followed
        // by an insertion.
        EXPECT_EQ(engine.recorder->events,
                  (Strings{std::string(c.name) + "Inserted", c.removedFirst, std::string(c.name) + "Inserted"}));
        // One unit back is the first member, not an empty collection: the replaced value has to
        // return with the same undo.
        engine.expectUndoAndRedoExact(first, 1);
    }
}

TEST(ExecutorKeyedCollections, RemovingAnAbsentKeyChangesNothing)
{
    for (Collection const& c : collections())
    {
        SCOPED_TRACE(c.name);
        TextEngine engine(std::make_shared<DOM::Document>());
        engine.run({fixed(c.insertMember(UUID::generate(), false))});
        DOM::Document const before = *engine.document;
        engine.run({fixed(remove(c.type, UUID::generate()))});
        EXPECT_TRUE(*engine.document == before);
        // The single event is the insertion's; the removal that found nothing reports nothing.
        EXPECT_EQ(engine.recorder->events.size(), 1u);
        // The removal still counts as a unit. If it did not, this one undo would take the
        // insertion instead and the document would differ from the copy.
        engine.expectUndoAndRedoExact(before, 1);
    }
}

TEST(ExecutorScripts, ReplacingAndRemovingScriptsIsTakenBackExactly)
{
    TextEngine engine(std::make_shared<DOM::Document>());
    // Written straight into the document, so no undo unit covers it; the copy is taken afterwards
    // and already holds "old".
    engine.document->getScripts()["Main"] = "old";
    DOM::Document const before = *engine.document;
    // Four operations in one unit: "Main" goes from "old" to "new", "Other" comes in, "Gone"
    // matches nothing, "Other" leaves again. Only "Main" remains, and a single undo has to bring
    // back "old".
    engine.run({fixed(insert<std::string>(25, std::string("Main"), "new")),
                fixed(insert<std::string>(25, std::string("Other"), "x")), fixed(remove(25, std::string("Gone"))),
                fixed(remove(25, std::string("Other")))});
    EXPECT_EQ(engine.document->getScripts(), (std::map<std::string, std::string>{{"Main", "new"}}));
    EXPECT_EQ(engine.recorder->events,
              (Strings{"ScriptRemoved Main", "ScriptInserted Main", "ScriptInserted Other", "ScriptRemoved Other"}));
    engine.expectUndoAndRedoExact(before, 1);
}

TEST(ExecutorKeyedCollections, MalformedMapOperationsAreRefused)
{
    TextEngine engine(std::make_shared<DOM::Document>());
    DOM::Document const before = *engine.document;
    UUID const uuid = UUID::generate();
    // Each operation breaks one rule while the rest of it is well formed, so a refusal can be
    // traced to that rule.
    for (auto const& operation : std::vector<std::shared_ptr<CE::Operation const>>{
             insert(26, uuid, DOM::Note(uuid)),                // a note among the comments
             insert(26, UUID::generate(), DOM::Comment(uuid)), // keyed by another UUID
             insert(26, std::string("c"), DOM::Comment(uuid)), // keyed by a name
             insert(25, uuid, std::string("text")),            // a script keyed by a UUID
             remove(28, std::string("n")),                     // a note removed by name
             insert(27, uuid, DOM::Comment(uuid)),             // no keyed collection
         })
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << *operation;
        EXPECT_TRUE(*engine.document == before) << *operation;
    }
    EXPECT_TRUE(engine.recorder->events.empty());
}

TEST(ExecutorKeyedCollections, CommentsAndNotesThatCannotStandInTheDocumentAreRefused)
{
    TextEngine engine(std::make_shared<DOM::Document>());
    DOM::Document const before = *engine.document;
    // Takes the member by value and returns it, so one lambda serves comments and notes alike;
    // only the null entry in the block list makes the result unacceptable.
    auto const withNullBlock = [](auto member)
    {
        DOM::BlockVector blocks;
        blocks.push_back(nullptr);
        member.setBlocks(std::move(blocks));
        return member;
    };
    UUID const uuid = UUID::generate();
    for (auto const& operation : std::vector<std::shared_ptr<CE::Operation const>>{
             insert(26, UUID(), DOM::Comment(UUID())), // text marks name no comment by the nil UUID
             insert(28, UUID(), DOM::Note(UUID())),
             insert(26, uuid, withNullBlock(DOM::Comment(uuid))),
             insert(28, uuid, withNullBlock(DOM::Note(uuid))),
         })
    {
        EXPECT_THROW(engine.run({fixed(operation)}), DC::MalformedOperationError) << *operation;
        EXPECT_TRUE(*engine.document == before) << *operation;
    }
    EXPECT_TRUE(engine.recorder->events.empty());
    // Styles and pairs keep the nil key as they did.
    engine.run({fixed(insert(30, UUID(), DOM::NamedTextStyle(UUID(), "A")))});
    // Inserted through the engine that has just refused four operations, so this also shows that
    // it still accepts a later one.
    EXPECT_EQ(engine.document->getStyles().getTextStyles().size(), 1u);
}
