/*
 * Checks the document scope classes: comparing, copying, visiting by concrete class, and the JSON
 * that cereal writes for unique and shared pointers to them. For the JSON tests, write puts a list
 * of holders into one archive, parse opens the text so that single fields can be examined, and
 * read fills new holders from it in the same order. The last test feeds hand-made JSON to read,
 * with one detail spoiled at a time, and expects exceptions. Two generated UUIDs are shared by the
 * tests as identifiers that differ.
 */
#include "Controller/Selection/Ctrl_DocumentScope.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/memory.hpp>

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller;

// No test reads this object; defining it makes the program refer to its type. cereal learns
// polymorphic classes from static registration objects, which a linker can leave out of a program
// when nothing refers to the code they are in.
Controller::DocumentScopeDynamicInitEnforcer const linkScopes;

UUID const u = UUID::generate();
UUID const v = UUID::generate();

// Sends all holders through one archive, because cereal numbers class names and shared objects per
// archive; with an archive for each holder no repetition could be seen. The entries are unnamed,
// so they become value0, value1 and so on.
template <typename Holder>
std::string write(std::vector<Holder> const& holders)
{
    std::ostringstream out;
    {
        // The archive writes the closing brace in its destructor. The inner block ends its life
        // before the stream is read; without it the JSON would be cut short.
        cereal::JSONOutputArchive archive(out);
        for (auto const& holder : holders)
            archive(holder);
    }
    return out.str();
}

// The caller has to give the number of holders that were written. They start out empty and are
// loaded in order from one archive, so that a later entry can refer to a name or an object met
// earlier.
template <typename Holder>
std::vector<Holder> read(std::string const& json, std::size_t count)
{
    std::istringstream in(json);
    cereal::JSONInputArchive archive(in);
    std::vector<Holder> holders(count);
    for (auto& holder : holders)
        archive(holder);
    return holders;
}

rapidjson::Document parse(std::string const& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str());
    // EXPECT and not ASSERT, since googletest's ASSERT macros return without a value and cannot be
    // used in a function that returns one.
    EXPECT_FALSE(document.HasParseError());
    return document;
}

TEST(DocumentScopeTest, EqualityIsByClassAndUUID)
{
    struct Case
    {
        std::unique_ptr<DocumentScope> a;
        std::unique_ptr<DocumentScope> b;
        bool equal;
    };
    // A plain array, because a vector would have to copy its elements out of an initializer list
    // and unique pointers cannot be copied. The header and footer row shares one UUID, so only the
    // class can make the two unequal.
    Case cases[] = {
        {std::make_unique<MainTextScope>(), std::make_unique<MainTextScope>(), true},
        {std::make_unique<UndefinedScope>(), std::make_unique<UndefinedScope>(), true},
        {std::make_unique<MainTextScope>(), std::make_unique<UndefinedScope>(), false},
        {std::make_unique<HeaderScope>(u), std::make_unique<FooterScope>(u), false},
        {std::make_unique<HeaderScope>(u), std::make_unique<HeaderScope>(u), true},
        {std::make_unique<HeaderScope>(u), std::make_unique<HeaderScope>(v), false},
        {std::make_unique<WorksheetScope>(u), std::make_unique<WorksheetScope>(u), true},
        {std::make_unique<WorksheetScope>(u), std::make_unique<WorksheetScope>(v), false},
        {std::make_unique<WorksheetScope>(), std::make_unique<FooterScope>(), false},
    };
    for (auto const& c : cases)
    {
        // typeid applied to a reference to a polymorphic object gives its concrete class, so a
        // failure message names the two classes compared and not DocumentScope twice.
        DocumentScope const& a = *c.a;
        DocumentScope const& b = *c.b;
        EXPECT_EQ(a.isEqual(b), c.equal) << typeid(a).name() << " " << typeid(b).name();
        // Asked the other way round too: the two classes answer with their own isEqual, and both
        // answers have to agree.
        EXPECT_EQ(c.b->isEqual(*c.a), c.equal);
    }
}

TEST(DocumentScopeTest, CopiesReplaceWhatTheHolderHeld)
{
    // Starts out holding another class, so that cloneTo has to replace the object and cannot
    // merely fill it in.
    std::unique_ptr<DocumentScope> unique = std::make_unique<MainTextScope>();
    HeaderScope(u).cloneTo(unique);
    ASSERT_NE(dynamic_cast<HeaderScope*>(unique.get()), nullptr);
    EXPECT_EQ(static_cast<HeaderScope&>(*unique).getUUID(), u);

    std::shared_ptr<DocumentScope> shared = std::make_shared<UndefinedScope>();
    WorksheetScope(v).cloneTo(shared);
    EXPECT_TRUE(shared->isEqual(WorksheetScope(v)));
    EXPECT_TRUE(FooterScope(u).clone()->isEqual(FooterScope(u)));
}

TEST(DocumentScopeTest, VisitingReachesTheConcreteClass)
{
    // Takes the base class, so the handler can only be chosen by the object's concrete class. The
    // header's handler also returns the UUID, which shows that it is given the object itself.
    auto const name = [](DocumentScope const& scope) {
        return visitWith<ConstDocumentScopeVisitor, ConstDocumentScopeTypes, std::string>(
            scope, [](MainTextScope const&) { return std::string("main"); },
            [](HeaderScope const& header) { return "header " + header.getUUID().toString(); },
            [](FooterScope const&) { return std::string("footer"); },
            [](WorksheetScope const&) { return std::string("worksheet"); },
            [](UndefinedScope const&) { return std::string("undefined"); });
    };
    EXPECT_EQ(name(MainTextScope()), "main");
    EXPECT_EQ(name(HeaderScope(u)), "header " + u.toString());
    EXPECT_EQ(name(FooterScope(u)), "footer");
    EXPECT_EQ(name(WorksheetScope(u)), "worksheet");
    EXPECT_EQ(name(UndefinedScope()), "undefined");
}

TEST(DocumentScopeTest, UniquePointersWriteNamesOnceAndTheirData)
{
    // MainTextScope appears first and third on purpose: the repetition shows that its name is
    // written only once.
    std::vector<std::unique_ptr<DocumentScope>> scopes;
    scopes.push_back(std::make_unique<MainTextScope>());
    scopes.push_back(std::make_unique<HeaderScope>(u));
    scopes.push_back(std::make_unique<MainTextScope>());
    scopes.push_back(std::make_unique<WorksheetScope>(v));
    auto const json = write(scopes);
    auto const document = parse(json);

    auto const& first = document["value0"];
    // cereal sets the top bit of an id at its first use in an archive, as a sign that the name
    // follows: 2147483648 + 1 for the first class, + 2 for the second. The third entry repeats the
    // first class, so it has the bare id 1 and no name.
    EXPECT_EQ(first["polymorphic_id"].GetUint(), 2147483649u);
    EXPECT_STREQ(first["polymorphic_name"].GetString(), "Vorn::Controller::MainTextScope");
    EXPECT_EQ(first["ptr_wrapper"]["valid"].GetUint(), 1u);
    auto const& mainData = first["ptr_wrapper"]["data"];
    // The data of MainTextScope is a single empty object. A scope with a UUID has a second member,
    // value1, which holds it, as the worksheet below shows.
    ASSERT_EQ(mainData.MemberCount(), 1u);
    ASSERT_TRUE(mainData["value0"].IsObject());
    EXPECT_EQ(mainData["value0"].MemberCount(), 0u);

    auto const& second = document["value1"];
    EXPECT_EQ(second["polymorphic_id"].GetUint(), 2147483650u);
    EXPECT_STREQ(second["polymorphic_name"].GetString(), "Vorn::Controller::HeaderScope");

    auto const& third = document["value2"];
    EXPECT_EQ(third["polymorphic_id"].GetUint(), 1u);
    EXPECT_FALSE(third.HasMember("polymorphic_name"));

    auto const& worksheetData = document["value3"]["ptr_wrapper"]["data"];
    ASSERT_EQ(worksheetData.MemberCount(), 2u);
    EXPECT_TRUE(worksheetData.HasMember("value0"));
    EXPECT_STREQ(worksheetData["value1"]["uuid"].GetString(), v.toString().c_str());

    // The third entry can be read only because the first one, read before it from the same
    // archive, tied id 1 to its name.
    auto const back = read<std::unique_ptr<DocumentScope>>(json, 4);
    for (std::size_t i = 0; i < scopes.size(); ++i)
    {
        ASSERT_TRUE(back[i]);
        EXPECT_TRUE(back[i]->isEqual(*scopes[i])) << i;
    }
}

TEST(DocumentScopeTest, AnEmptyHolderAndASharedScopeWrittenTwice)
{
    std::vector<std::unique_ptr<DocumentScope>> empty(1);
    auto const emptyJson = write(empty);
    // A null pointer is written with id 0 and comes back as null.
    EXPECT_EQ(parse(emptyJson)["value0"]["polymorphic_id"].GetUint(), 0u);
    EXPECT_FALSE(read<std::unique_ptr<DocumentScope>>(emptyJson, 1)[0]);

    std::shared_ptr<DocumentScope> const footer = std::make_shared<FooterScope>(u);
    auto const json = write(std::vector<std::shared_ptr<DocumentScope>>{footer, footer});
    auto const document = parse(json);
    // Shared objects are numbered in the same manner as names: the first occurrence has the top
    // bit set and carries the data, the second has the bare id 1 and no data.
    EXPECT_EQ(document["value0"]["ptr_wrapper"]["id"].GetUint(), 2147483649u);
    EXPECT_TRUE(document["value0"]["ptr_wrapper"].HasMember("data"));
    EXPECT_EQ(document["value1"]["ptr_wrapper"]["id"].GetUint(), 1u);
    EXPECT_FALSE(document["value1"]["ptr_wrapper"].HasMember("data"));

    auto const back = read<std::shared_ptr<DocumentScope>>(json, 2);
    ASSERT_TRUE(back[0]);
    // Compares addresses, not contents: both holders must share one object again, where two equal
    // copies would be wrong.
    EXPECT_EQ(back[0], back[1]);
    EXPECT_TRUE(back[0]->isEqual(FooterScope(u)));
}

TEST(DocumentScopeTest, BadJSONThrowsCerealExceptions)
{
    // Builds a document with one entry in the shape that write produces. ptrWrapper is inserted as
    // raw JSON and not checked, so a test can spoil one part and keep the rest well formed.
    auto const named = [](std::string const& ptrWrapper, std::string const& name) {
        return R"({"value0": {"polymorphic_id": 2147483649, "polymorphic_name": ")" + name +
               R"(", "ptr_wrapper": )" + ptrWrapper + "}}";
    };
    // A fragment without outer braces, meant to follow "valid" or "id" inside the wrapper object.
    std::string const data = R"("data": {"value0": {}, "value1": {"uuid": ")" + u.toString() + R"("}})";
    // Written out instead of EXPECT_THROW because the message is compared as well. It quotes a
    // condition from RapidJSON's own code, here that the value is an unsigned number, which the
    // string "yes" is not.
    try
    {
        read<std::unique_ptr<DocumentScope>>(named(R"({"valid": "yes", )" + data + "}", "Vorn::Controller::HeaderScope"),
                                            1);
        FAIL() << "no exception";
    }
    catch (cereal::RapidJSONException const& error)
    {
        EXPECT_STREQ(error.what(), "rapidjson internal assertion failure: data_.f.flags & kUintFlag");
    }
    EXPECT_THROW(read<std::shared_ptr<DocumentScope>>(named(R"({"id": -1, )" + data + "}", "Vorn::Controller::HeaderScope"),
                                                      1),
                 cereal::RapidJSONException);
    // Well-formed JSON with a class name that was never registered, so the failure comes from
    // looking up the name and not from parsing.
    EXPECT_THROW(read<std::unique_ptr<DocumentScope>>(named(R"({"valid": 1, )" + data + "}", "Vorn::Controller::Nowhere"),
                                                      1),
                 cereal::Exception);
    // A UUID that is not one is refused, not read as the nil UUID.
    std::string const badUUID = R"("data": {"value0": {}, "value1": {"uuid": "not-a-uuid"}})";
    EXPECT_THROW(read<std::unique_ptr<DocumentScope>>(
                     named(R"({"valid": 1, )" + badUUID + "}", "Vorn::Controller::WorksheetScope"), 1),
                 cereal::Exception);
    // A shared id without its first occurrence names no object.
    EXPECT_THROW(read<std::shared_ptr<DocumentScope>>(named(R"({"id": 7})", "Vorn::Controller::HeaderScope"), 1),
                 cereal::Exception);
}
} // namespace
