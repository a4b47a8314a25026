/*
 * Checks the generators that OperationsFactory appends to a sink for UUID-keyed document
 * collections and for scripts, which are keyed by name. A test first queues generators through
 * factory calls, then runs them in order against a real document through its adapter, and inspects
 * the operations the executor recorded. Queuing and running are separate steps, so a generator
 * sees the document as it stands when it runs. The table from collections() lets two of the tests
 * repeat the same checks for five collections.
 */
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace FactoryTest;
using Vorn::UUID;
using Vorn::Controller::OperationGeneratorsSink;
using Vorn::Controller::OperationsFactory;
using Vorn::Controller::StoreToVectorOperationGeneratorsSink;
using Vorn::NodeAddressing::StringMapKey;
using Vorn::NodeAddressing::UUIDMapKey;

namespace
{
// Pairs a document with the adapter that generators read it through. Both share the document, so a
// change made directly to it, before or during a run, is what later generators work on.
class TextDocument
{
public:
    TextDocument()
        : document(std::make_shared<DOM::Document>())
        , adapter(std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document))
    {
    }

    // Runs the queued generators in the order they were added, which is why tests can look up
    // operations by position.
    void run(StoreToVectorOperationGeneratorsSink& sink, ApplyingExecutor& executor) const
    {
        for (auto& generator : sink.takeOperationGenerators())
            generator->generate(*adapter, executor);
    }

    // Must stay declared before adapter: members are initialized in declaration order, and the
    // adapter is built from this pointer.
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::TextDocumentAdapter> adapter;
};

// Builds an address from a type number alone, with no list index, since a keyed collection exists
// once in the document.
CE::OperationNodeAddress fixed(unsigned long type)
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(type));
}

// A key of another kind makes the cast yield null and is reported as a test failure here.
UUID const& uuidKey(Vorn::NodeAddressing::MapKey const& key)
{
    auto const* uuid = Vorn::cast<UUIDMapKey>(&key);
    EXPECT_NE(uuid, nullptr);
    return uuid->getValue();
}

// One UUID-keyed collection: how to add a member to the document, and the
// factory's two methods for it.
struct Collection
{
    char const* name;
    // Checked twice per operation: as the fixed address of the collection and as the node type the
    // operation reports.
    unsigned long nodeType;
    std::function<void(DOM::Document&, UUID const&)> addMember;
    std::function<void(UUID const&, OperationGeneratorsSink&)> insert;
    std::function<void(UUID const&, OperationGeneratorsSink&)> remove;
};

std::vector<Collection> collections()
{
    // Both style rows also need a name, but the tests expect the UUID alone as the key.
    return {
        {"header/footer pairs", 19,
         [](DOM::Document& d, UUID const& u) { d.getHeadersFooters().insert(DOM::HeaderFooterPair(u)); },
         [](UUID const& u, OperationGeneratorsSink& s) {
             OperationsFactory::addInsertHeaderFooterOpGenerators(DOM::HeaderFooterPair(u), s);
         },
         [](UUID const& u, OperationGeneratorsSink& s) { OperationsFactory::addRemoveHeaderFooterOpGenerators(u, s); }},
        {"comments", 26, [](DOM::Document& d, UUID const& u) { d.getComments().insert(DOM::Comment(u)); },
         [](UUID const& u, OperationGeneratorsSink& s) {
             OperationsFactory::addInsertCommentOpGenerators(DOM::Comment(u), s);
         },
         [](UUID const& u, OperationGeneratorsSink& s) { OperationsFactory::addRemoveCommentOpGenerators(u, s); }},
        {"notes", 28, [](DOM::Document& d, UUID const& u) { d.getNotes().insert(DOM::Note(u)); },
         [](UUID const& u, OperationGeneratorsSink& s) {
             OperationsFactory::addInsertNoteOpGenerators(DOM::Note(u), s);
         },
         [](UUID const& u, OperationGeneratorsSink& s) { OperationsFactory::addRemoveNoteOpGenerators(u, s); }},
        {"text styles", 30,
         [](DOM::Document& d, UUID const& u) { d.getStyles().getTextStyles().insert(DOM::NamedTextStyle(u, "Body")); },
         [](UUID const& u, OperationGeneratorsSink& s) {
             OperationsFactory::addInsertTextStyleOpGenerators(DOM::NamedTextStyle(u, "Body"), s);
         },
         [](UUID const& u, OperationGeneratorsSink& s) { OperationsFactory::addRemoveTextStyleOpGenerators(u, s); }},
        {"table styles", 32,
         [](DOM::Document& d, UUID const& u) {
             d.getStyles().getTableStyles().insert(DOM::NamedTableStyle(u, std::string("Grid")));
         },
         [](UUID const& u, OperationGeneratorsSink& s) {
             OperationsFactory::addInsertTableStyleOpGenerators(DOM::NamedTableStyle(u, std::string("Grid")), s);
         },
         [](UUID const& u, OperationGeneratorsSink& s) { OperationsFactory::addRemoveTableStyleOpGenerators(u, s); }},
    };
}
} // namespace

TEST(KeyedCollectionGenerators, InsertAndRemoveAddressTheCollectionByItsNodeTypeAndKeyByUUID)
{
    for (Collection const& collection : collections())
    {
        SCOPED_TRACE(collection.name);
        TextDocument document;
        // The two UUIDs differ, so the key checks also prove that the insertion and the removal
        // were not mixed up. Only this one is in the document beforehand, because removing an
        // absent member builds no operation.
        UUID const present = UUID::generate();
        UUID const added = UUID::generate();
        collection.addMember(*document.document, present);

        StoreToVectorOperationGeneratorsSink sink;
        collection.insert(added, sink);
        collection.remove(present, sink);
        ApplyingExecutor executor;
        document.run(sink, executor);

        // A fatal assertion, since the lookups at 0 and 1 below need both operations. Failing it
        // ends the whole test, so the remaining collections are not tried.
        ASSERT_EQ(executor.executed.size(), 2u);
        auto const& insert = executor.at<CE::MapInsertOperation>(0);
        EXPECT_EQ(insert.getAddress(), fixed(collection.nodeType));
        EXPECT_EQ(insert.getNodeType(), collection.nodeType);
        EXPECT_EQ(uuidKey(insert.getKey()), added);
        auto const& removal = executor.at<CE::MapRemoveOperation>(1);
        EXPECT_EQ(removal.getAddress(), fixed(collection.nodeType));
        EXPECT_EQ(removal.getNodeType(), collection.nodeType);
        EXPECT_EQ(uuidKey(removal.getKey()), present);
    }
}

TEST(KeyedCollectionGenerators, RemovingAnAbsentMemberBuildsNothingAndLaterGeneratorsStillRun)
{
    for (Collection const& collection : collections())
    {
        SCOPED_TRACE(collection.name);
        TextDocument document;
        StoreToVectorOperationGeneratorsSink sink;
        collection.remove(UUID::generate(), sink);
        // The document holds no script called Main, yet one operation is still expected from this
        // call. Script removal thus makes no existence test, which suits it as a marker that the
        // run went on after the generator that built nothing.
        OperationsFactory::addRemoveScriptOpGenerators("Main", sink);
        ApplyingExecutor executor;
        document.run(sink, executor);

        // Two generators but one operation; the node type 25 shows that it comes from the script
        // call and not from the collection.
        ASSERT_EQ(executor.executed.size(), 1u);
        EXPECT_EQ(executor.at<CE::MapRemoveOperation>(0).getNodeType(), 25u);
    }
}

TEST(KeyedCollectionGenerators, TheExistenceTestSeesWhatEarlierGeneratorsRemoved)
{
    TextDocument document;
    UUID const uuid = UUID::generate();
    document.document->getComments().insert(DOM::Comment(uuid));
    StoreToVectorOperationGeneratorsSink sink;
    // Both removals are queued while the comment still exists, so the second can be dropped only
    // by a test made when it runs.
    OperationsFactory::addRemoveCommentOpGenerators(uuid, sink);
    OperationsFactory::addRemoveCommentOpGenerators(uuid, sink);
    ApplyingExecutor executor;
    // Erases the comment as soon as its removal is executed. Without this the second generator
    // would still find it and the count would be 2. The cast to a reference throws if some other
    // operation arrives.
    executor.apply = [&](CE::Operation const& operation) {
        auto const& removal = dynamic_cast<CE::MapRemoveOperation const&>(operation);
        document.document->getComments().erase(uuidKey(removal.getKey()));
    };
    document.run(sink, executor);
    EXPECT_EQ(executor.executed.size(), 1u);
}

TEST(KeyedCollectionGenerators, ATableStyleTravelsAsItsOwnValue)
{
    TextDocument document;
    DOM::NamedTableStyle style(UUID::generate(), std::string("Grid"));
    // Gives the style content beyond its UUID and name, so the final comparison covers the table
    // properties too.
    style.setTableProps(std::make_shared<DOM::TableProps const>());
    // Copied before the style is moved into the factory, as the moved-from object can't be relied
    // on for comparison.
    DOM::NamedTableStyle const expected(style);

    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertTableStyleOpGenerators(std::move(style), sink);
    ApplyingExecutor executor;
    document.run(sink, executor);

    auto const& insert = executor.at<CE::MapInsertOperation>(0);
    EXPECT_EQ(insert.getAddress(), fixed(32));
    EXPECT_EQ(insert.getNodeType(), 32u);
    EXPECT_EQ(uuidKey(insert.getKey()), expected.getUUID());
    // Yields a pointer to the stored style, which is checked for null before the comparison by
    // value.
    auto const* value = CE::getSimpleDataValue<DOM::NamedTableStyle>(insert.getValue());
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(*value == expected);
}

TEST(ScriptGenerators, InsertThenRemoveUnderOneNameGivesTwoOperationsWithEqualKeys)
{
    TextDocument document;
    StoreToVectorOperationGeneratorsSink sink;
    OperationsFactory::addInsertScriptOpGenerators("Main", "print(1)", sink);
    OperationsFactory::addRemoveScriptOpGenerators("Main", sink);
    ApplyingExecutor executor;
    document.run(sink, executor);

    ASSERT_EQ(executor.executed.size(), 2u);
    auto const& insert = executor.at<CE::MapInsertOperation>(0);
    auto const& removal = executor.at<CE::MapRemoveOperation>(1);
    // The casts to the common base give both list elements one type, which the braced list needs
    // for its type to be deduced.
    for (auto const* operation : {static_cast<CE::HierarchicalOperation const*>(&insert),
                                  static_cast<CE::HierarchicalOperation const*>(&removal)})
    {
        EXPECT_EQ(operation->getAddress(), fixed(25));
        EXPECT_EQ(operation->getNodeType(), 25u);
    }
    // A removal finds its entry by key, so both calls must build equal keys from the same name.
    EXPECT_TRUE(insert.getKey().equals(removal.getKey()));
    EXPECT_EQ(Vorn::cast<StringMapKey>(&insert.getKey())->getValue(), "Main");
    EXPECT_EQ(*CE::getSimpleDataValue<std::string>(insert.getValue()), "print(1)");
}
