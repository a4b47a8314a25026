// RapidJSON first, before any cereal header: its assertions throw all the
// same, and cereal's archives still write and read NaN and infinities.
#include <rapidjson/document.h>

#include "Serialization/Public/Ser_BoostOptional.h"
#include "Serialization/Public/Ser_BoostVariant.h"
#include "Serialization/Public/Ser_JSONArchives.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/unordered_map.hpp>
#include <cereal/types/vector.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace SerializationTest
{
// Small polymorphic family: an abstract base, two classes of it, and a
// registered class of another family.
struct Shape
{
    virtual ~Shape() = default;
    virtual double area() const = 0;
    template <class Archive>
    void serialize(Archive&)
    {
    }
};

struct Circle : Shape
{
    double radius = 0;
    double area() const override { return 3 * radius * radius; }
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("radius", radius));
    }
};

struct Square : Shape
{
    std::vector<std::string> labels;
    // A polymorphic pointer inside a polymorphic object: it lets the tests see whether names
    // recorded at the outer level are known further in.
    std::unique_ptr<Shape> inner;
    double area() const override { return 1; }
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("labels", labels), cereal::make_nvp("inner", inner));
    }
};

// It is registered, so its name can be looked up, but no relation ties it to Shape. That separates
// "unknown name" from "known name of the wrong family".
struct Unrelated
{
    virtual ~Unrelated() = default;
    std::vector<int> payload;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("payload", payload));
    }
};

// A shape no archive knows.
struct Triangle : Shape
{
    double area() const override { return 0.5; }
};

struct Record
{
    std::uint64_t count = 0;
    std::string name;
    std::vector<double> numbers;
    std::map<std::string, std::uint32_t> table;
    boost::optional<float> extent;
    // The order of the alternatives is part of the written form, as "which" holds the index: 0 for
    // double, 1 for std::uint8_t, 2 for bool.
    boost::variant<double, std::uint8_t, bool> value;
    bool flag = false;
    std::int32_t offset = 0;

    template <class Archive>
    void serialize(Archive& archive)
    {
        // The last two have no name, so they are written as "value0" and "value1" and read back by
        // position after the named ones. Moving them changes the format.
        archive(cereal::make_nvp("count", count), cereal::make_nvp("name", name), cereal::make_nvp("numbers", numbers),
                cereal::make_nvp("table", table), cereal::make_nvp("extent", extent), cereal::make_nvp("value", value),
                flag, offset);
    }

    bool operator==(Record const& other) const
    {
        return count == other.count && name == other.name && numbers == other.numbers && table == other.table &&
               extent == other.extent && value == other.value && flag == other.flag && offset == other.offset;
    }
};

struct Payload
{
    int x = 0;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("x", x));
    }
};

// Shares no base with Payload, so one shared id can never rightly serve both types.
struct OtherPayload
{
    std::string text;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("text", text));
    }
};

struct SharedPair
{
    std::shared_ptr<Payload> first;
    std::shared_ptr<OtherPayload> second;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("first", first), cereal::make_nvp("second", second));
    }
};
// Made by its load_and_construct, not default-constructed.
struct Constructed
{
    explicit Constructed(int v) : value(v) {}
    int value;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("value", value));
    }
    // The value has to be read before construct() is called, since the class has no default
    // constructor and no object exists until then. Writing still goes through serialize().
    template <class Archive>
    static void load_and_construct(Archive& archive, cereal::construct<Constructed>& construct)
    {
        int value;
        archive(cereal::make_nvp("value", value));
        construct(value);
    }
};

// Every node costs two levels of JSON nesting, its object and its "children" array, which the
// depth test counts on.
struct Node
{
    std::vector<Node> children;
    template <class Archive>
    void serialize(Archive& archive)
    {
        archive(cereal::make_nvp("children", children));
    }
};
} // namespace SerializationTest

// The names given here are what the text carries, not the C++ class names. The relations are
// spelled out because no serialize() above goes through cereal's base_class, which would otherwise
// declare them.
CEREAL_REGISTER_TYPE_WITH_NAME(SerializationTest::Circle, "Test.Circle")
CEREAL_REGISTER_TYPE_WITH_NAME(SerializationTest::Square, "Test.Square")
CEREAL_REGISTER_TYPE_WITH_NAME(SerializationTest::Unrelated, "Test.Unrelated")
CEREAL_REGISTER_POLYMORPHIC_RELATION(SerializationTest::Shape, SerializationTest::Circle)
CEREAL_REGISTER_POLYMORPHIC_RELATION(SerializationTest::Shape, SerializationTest::Square)

namespace
{
using namespace SerializationTest;
using Vorn::Serialization::JSONInputArchive;
using Vorn::Serialization::JSONOutputArchive;

template <class Output = JSONOutputArchive, class... T>
std::string write(T const&... values)
{
    // The inner scope matters: the archive's destructor writes the closing brace, so the text is
    // complete only once the archive is gone.
    std::ostringstream out;
    {
        Output archive(out);
        archive(values...);
    }
    return out.str();
}

template <class T, class Input = JSONInputArchive>
T read(std::string const& json)
{
    std::istringstream in(json);
    // Each call has its own archive, so ids and names recorded in one text are unknown to the
    // next. T must be default-constructible, even where its elements are not.
    Input archive(in);
    T value{};
    archive(value);
    return value;
}

// The text of one value written unnamed: what stands after {"value0": .
template <class T>
std::string written(T const& value)
{
    std::string const json = write(value);
    std::string const prefix = "{\"value0\":";
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has to
    // return one. For {"value0":2.0} the prefix takes 10 of 14 characters, and 14 - 10 - 1 leaves
    // the 3 of "2.0".
    EXPECT_EQ(json.compare(0, prefix.size(), prefix), 0) << json;
    EXPECT_EQ(json.back(), '}') << json;
    return json.substr(prefix.size(), json.size() - prefix.size() - 1);
}

TEST(JSONArchivesTest, RapidJSONAssertionsThrowWhateverTheIncludeOrder)
{
    // A string value lacks the flag that GetUint() asserts, so the call is sure to reach the
    // assertion, which must throw instead of ending the process.
    rapidjson::Value const text("not a number");
    try
    {
        (void)text.GetUint();
        FAIL() << "no exception";
    }
    catch (cereal::RapidJSONException const& error)
    {
        EXPECT_STREQ(error.what(), "rapidjson internal assertion failure: data_.f.flags & kUintFlag");
    }
}

TEST(JSONArchivesTest, WritesValuesInTheirExactForm)
{
    double const inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        char const* text;
    };
    // Whole numbers keep a ".0", and zero keeps its sign. The cases also pin where exponents
    // begin: 1e-6 is still written out while 1e-7 is not, and 100 is written out while 1e21 is
    // not. NaN and the infinities are bare words, which standard JSON does not have.
    for (Case const& c : {Case{2, "2.0"}, Case{0, "0.0"}, Case{-0.0, "-0.0"}, Case{100, "100.0"}, Case{0.5, "0.5"},
                          Case{12.34, "12.34"}, Case{1e-6, "0.000001"}, Case{1e21, "1e21"}, Case{1e-7, "1e-7"},
                          Case{1.5e300, "1.5e300"}, Case{1.2345e-7, "1.2345e-7"}, Case{-2.5, "-2.5"},
                          Case{std::nan(""), "NaN"}, Case{inf, "Infinity"}, Case{-inf, "-Infinity"}})
        EXPECT_EQ(written(c.value), c.text) << c.text;
    // The float is widened to double before it is written, so the digits are those of the nearest
    // float to 0.1 and not "0.1".
    EXPECT_EQ(written(0.1f), "0.10000000149011612");

    // 2^64 - 1 has no exact double, so this fails if integers ever pass through floating point.
    EXPECT_EQ(written(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(written(std::uint32_t{4294967295u}), "4294967295");
    EXPECT_EQ(written(std::int32_t{-7}), "-7");
    // An 8-bit value must come out as a number, not as the character with that code.
    EXPECT_EQ(written(std::uint8_t{200}), "200");
    EXPECT_EQ(written(true), "true");
    EXPECT_EQ(written(false), "false");

    std::string const raw = std::string("q\"b\\s/\b\t\n\f\r") + '\0' + "\x01\x1f\x7f" + "\xC3\xA9" + "\xE2\x82\xAC";
    EXPECT_EQ(written(raw), "\"q\\\"b\\\\s/\\b\\t\\n\\f\\r\\u0000\\u0001\\u001F\x7F\xC3\xA9\xE2\x82\xAC\"");
    EXPECT_EQ(written(std::string()), "\"\"");
}

TEST(JSONArchivesTest, WritesRecordsCompactlyWithCerealsNames)
{
    Record record;
    record.count = 3;
    record.name = "n";
    record.numbers = {1, 0.25};
    record.table = {{"a", 1}, {"b", 2}};
    record.extent = 0.5f;
    record.value = true;
    record.flag = true;
    record.offset = -1;
    // Numbering of unnamed values starts anew in each object and skips named members: the record
    // is "value0" outside, and its flag is "value0" again inside, although six named members come
    // before it. Maps become arrays of key and value objects, and empty containers are [].
    EXPECT_EQ(write(record, std::vector<int>{}, std::map<int, int>{}),
              R"({"value0":{"count":3,"name":"n","numbers":[1.0,0.25],)"
              R"("table":[{"key":"a","value":1},{"key":"b","value":2}],"extent":{"hasValue":true,"value":0.5},)"
              R"("value":{"which":2,"data":true},"value0":true,"value1":-1},"value1":[],"value2":[]})");

    // An empty optional writes no "value" member at all, so a reader has to look at "hasValue"
    // first.
    record.extent = boost::none;
    record.value = std::uint8_t{7};
    EXPECT_NE(write(record).find(R"("extent":{"hasValue":false},"value":{"which":1,"data":7})"), std::string::npos);

    // An archive written to nothing is an empty object; finish() closes it early.
    std::ostringstream empty;
    JSONOutputArchive(empty).finish();
    EXPECT_EQ(empty.str(), "{}");
    std::ostringstream out;
    JSONOutputArchive archive(out);
    archive(1);
    archive.finish();
    EXPECT_EQ(out.str(), R"({"value0":1})");
    // The root object is closed by now, so another value would land behind the closing brace. The
    // archive has to refuse it.
    EXPECT_THROW(archive(2), cereal::Exception);
}

TEST(JSONArchivesTest, RoundTripsThroughOursAndCerealsArchives)
{
    Record record;
    record.count = std::numeric_limits<std::uint64_t>::max();
    // The explicit length of 8 keeps the NUL and the "nul" after it. The four bytes added are one
    // UTF-8 character beyond 16 bits, which must survive unsplit.
    record.name = std::string("with\0nul", 8) + "\xF0\x9F\x98\x80";
    // 5e-324 is the smallest positive double. Equality cannot tell -0.0 from 0.0, so a lost sign
    // would go unnoticed here; the exact-form test covers it. NaN is left out because it never
    // equals itself and would fail the record comparison.
    record.numbers = {0.1, -0.0, 1e300, 5e-324, std::numeric_limits<double>::infinity()};
    record.table = {{"", 0}, {"z", 4294967295u}};
    record.extent = 0.1f;
    record.value = 2.5;
    record.flag = true;
    record.offset = std::numeric_limits<std::int32_t>::min();

    EXPECT_EQ(read<Record>(write(record)), record);
    // The same templates with cereal's archives (the host's); cereal stops a
    // string at its first NUL, so this record's name is plain.
    Record plain = record;
    plain.name = "plain";
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's arguments.
    EXPECT_EQ((read<Record, cereal::JSONInputArchive>(write<cereal::JSONOutputArchive>(plain))), plain);
    // Our reader reads cereal's pretty text, white space and all.
    EXPECT_EQ(read<Record>(write<cereal::JSONOutputArchive>(plain)), plain);

    double const nan = read<double>(R"({"value0":NaN})");
    EXPECT_TRUE(std::isnan(nan));
    EXPECT_EQ(read<double>(R"({"value0":-Infinity})"), -std::numeric_limits<double>::infinity());
    // The root may be an array too; an unnamed value is then its first element.
    EXPECT_EQ(read<double>(" [ 1.5 ] "), 1.5);
}

TEST(JSONArchivesTest, FindsMembersByNameAndUnnamedOnesByPosition)
{
    Record record;
    record.name = "x";
    record.flag = true;
    record.offset = 9;
    std::string const json = write(record);
    // Reordered, with a member of another name; the unnamed members follow
    // the last named one read, as reading goes on after the member found.
    std::string const reordered =
        R"({"anything":{"extra":[1,2],"name":"x","table":[],"numbers":[],"count":0,"extent":{"hasValue":false},)"
        R"("value":{"which":0,"data":0.0},"first":true,"second":9}})";
    // The root value is found although it is called "anything", and "extra" is passed over.
    // "value" is the last named member read, so flag takes "first" and offset takes "second",
    // whatever their names.
    EXPECT_EQ(read<Record>(reordered), record);
    EXPECT_EQ(read<Record>(json), record);
}

TEST(JSONArchivesTest, MapsKeepTheFirstOfTwoEqualKeys)
{
    using Map = std::unordered_map<std::string, int>;
    Map const map = read<Map>(R"({"value0":[{"key":"a","value":1},{"key":"b","value":2},{"key":"a","value":3}]})");
    // The third entry is read, but its key is taken, so "a" stays at 1 and the 3 is dropped.
    EXPECT_EQ(map, (Map{{"a", 1}, {"b", 2}}));
}

TEST(JSONArchivesTest, WritesPolymorphicPointersWithOneNameTablePerArchive)
{
    auto circle = std::make_unique<Circle>();
    circle->radius = 2;
    auto square = std::make_unique<Square>();
    square->labels = {"l"};
    auto inner = std::make_unique<Circle>();
    inner->radius = 1;
    square->inner = std::move(inner);
    std::vector<std::unique_ptr<Shape>> shapes;
    shapes.push_back(std::move(circle));
    shapes.push_back(nullptr);
    shapes.push_back(std::move(square));

    std::string const json = write(shapes);
    // The first object of a class gets the next id plus 2^31, and that top bit says that a name
    // follows: 2147483649 is 2^31 + 1 for Circle, 2147483650 is 2^31 + 2 for Square. The inner
    // circle then needs only the bare id 1. Id 0 is a null pointer and has no wrapper.
    EXPECT_EQ(json, R"({"value0":[)"
                    R"({"polymorphic_id":2147483649,"polymorphic_name":"Test.Circle","ptr_wrapper":{"valid":1,"data":{"radius":2.0}}},)"
                    R"({"polymorphic_id":0},)"
                    R"({"polymorphic_id":2147483650,"polymorphic_name":"Test.Square","ptr_wrapper":{"valid":1,"data":)"
                    R"({"labels":["l"],"inner":{"polymorphic_id":1,"ptr_wrapper":{"valid":1,"data":{"radius":1.0}}}}}}]})");
    // A second archive starts its own table.
    EXPECT_EQ(write(shapes).find("\"polymorphic_id\":1,"), json.find("\"polymorphic_id\":1,"));

    auto const back = read<std::vector<std::unique_ptr<Shape>>>(json);
    ASSERT_EQ(back.size(), 3u);
    // The static type is Shape throughout, so only a dynamic_cast shows that the name led to the
    // right class.
    auto const* readCircle = dynamic_cast<Circle const*>(back[0].get());
    ASSERT_NE(readCircle, nullptr);
    EXPECT_EQ(readCircle->radius, 2);
    EXPECT_EQ(back[1], nullptr);
    auto const* readSquare = dynamic_cast<Square const*>(back[2].get());
    ASSERT_NE(readSquare, nullptr);
    EXPECT_EQ(readSquare->labels, std::vector<std::string>{"l"});
    ASSERT_NE(dynamic_cast<Circle const*>(readSquare->inner.get()), nullptr);

    // An unregistered class cannot be written.
    std::vector<std::unique_ptr<Shape>> unknown;
    unknown.push_back(std::make_unique<Triangle>());
    try
    {
        // The archive inside write() is destroyed while this exception unwinds, so its destructor
        // must not throw as well, or the process would end.
        write(unknown);
        FAIL() << "no exception";
    }
    catch (cereal::Exception const& error)
    {
        // Searching backwards from position 0 makes this a prefix test. The type's name after the
        // bracket is left out, as its spelling depends on the compiler.
        EXPECT_EQ(std::string(error.what()).rfind("Trying to save an unregistered polymorphic type (", 0), 0u)
            << error.what();
    }
}

TEST(JSONArchivesTest, SharedPointersAreWrittenOnceAndReadBackShared)
{
    auto payload = std::make_shared<Payload>();
    payload->x = 5;
    std::vector<std::shared_ptr<Payload>> const pointers{payload, nullptr, payload};
    std::string const json = write(pointers);
    // The ids work as for class names, but count objects: 2^31 + 1 brings the data along, and the
    // bare 1 points back to it. Null is 0.
    EXPECT_EQ(json, R"({"value0":[{"ptr_wrapper":{"id":2147483649,"data":{"x":5}}},{"ptr_wrapper":{"id":0}},)"
                    R"({"ptr_wrapper":{"id":1}}]})");
    auto const back = read<std::vector<std::shared_ptr<Payload>>>(json);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->x, 5);
    EXPECT_EQ(back[1], nullptr);
    // Compares addresses, so two separate payloads that both hold 5 would fail.
    EXPECT_EQ(back[0], back[2]);

    auto const constructed = std::make_shared<Constructed>(4);
    auto const made = read<std::vector<std::shared_ptr<Constructed>>>(
        write(std::vector<std::shared_ptr<Constructed>>{constructed, constructed}));
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->value, 4);
    // The second element is only a bare id, so an object made through load_and_construct() must be
    // recorded under its id just like a default-constructed one.
    EXPECT_EQ(made[0], made[1]);
}

// Reading `json` as T must fail with a cereal::Exception and nothing else.
template <class T>
void expectRefused(std::string const& json)
{
    // The handler for cereal::Exception has to come first, since it derives from std::exception
    // and would otherwise be reported as the wrong kind. ADD_FAILURE does not return, so a
    // caller's loop goes on to its remaining texts.
    try
    {
        read<T>(json);
        ADD_FAILURE() << "read: " << json;
    }
    catch (cereal::Exception const&)
    {
    }
    catch (std::exception const& error)
    {
        ADD_FAILURE() << "not a cereal::Exception (" << error.what() << "): " << json;
    }
}

TEST(JSONArchivesTest, RefusesMalformedTextWithCerealExceptions)
{
    // Besides broken syntax, the list holds valid JSON that still gives no value: a bare scalar as
    // root, and an empty object or array. The length 21 is 12 for the object, 1 for the NUL and 8
    // for "trailing", so a reader that takes a NUL for the end of the text would wrongly accept
    // it.
    for (std::string const& json :
         {std::string(), std::string("   "), std::string(R"({"value0":1)"), std::string(R"({"value0":1} x)"),
          std::string(R"({"value0":1}{})"), std::string("{\"value0\":1}\0trailing", 21), std::string("1"),
          std::string("\"text\""), std::string("null"), std::string(R"({"value0":1,})"), std::string(R"({"value0":01})"),
          std::string(R"({"value0":1e400})"), std::string(R"({})"), std::string(R"([])")})
        expectRefused<std::uint64_t>(json);

    // A parser that recurses without a limit would run out of stack here, which no handler could
    // catch.
    std::string const deep(100000, '[');
    expectRefused<std::vector<int>>(deep);
    // Balanced brackets, so the refusal cannot come from a missing one.
    std::string const deepClosed = std::string(600, '[') + std::string(600, ']');
    expectRefused<std::vector<int>>(deepClosed);
    // Nesting up to the limit is read, into values as deep as that: the root,
    // then an object and an array per node.
    auto const nested = [](int wrappers) {
        std::string node = R"({"children":[]})";
        for (int level = 0; level != wrappers; ++level)
            node = R"({"children":[)" + node + "]}";
        return "{\"value0\":" + node + "}";
    };
    // Counting the root, this is 1 + 2 * (254 + 1) = 511 levels. One more wrapper makes 513, so
    // the two calls enclose the limit from both sides.
    Node const node = read<Node>(nested(254));
    int depth = 0;
    // Counts the steps down to the innermost node, whose children are empty. There are 255 nodes
    // in all and so 254 steps.
    for (Node const* n = &node; !n->children.empty(); n = &n->children.front())
        ++depth;
    EXPECT_EQ(depth, 254);
    expectRefused<Node>(nested(255));
}


TEST(JSONArchivesTest, RefusesValuesOfTheWrongKind)
{
    // Nothing is converted: no sign dropped, no fraction cut, no text parsed. The long number is
    // 2^64, one more than the type can hold.
    for (char const* json : {R"({"value0":-1})", R"({"value0":1.5})", R"({"value0":"1"})", R"({"value0":true})",
                             R"({"value0":null})", R"({"value0":18446744073709551616})", R"({"value0":{}})"})
        expectRefused<std::uint64_t>(json);
    // 4294967296 is 2^32, one past the maximum. 2.0 is refused for its form, although its value
    // would fit.
    for (char const* json : {R"({"value0":4294967296})", R"({"value0":-1})", R"({"value0":2.0})"})
        expectRefused<std::uint32_t>(json);
    // One past each end of the range.
    for (char const* json : {R"({"value0":2147483648})", R"({"value0":-2147483649})"})
        expectRefused<std::int32_t>(json);
    for (char const* json : {R"({"value0":1})", R"({"value0":"true"})"})
        expectRefused<bool>(json);
    for (char const* json : {R"({"value0":"1.0"})", R"({"value0":[1.0]})"})
        expectRefused<double>(json);
    for (char const* json : {R"({"value0":5})", R"({"value0":["a"]})"})
        expectRefused<std::string>(json);
    for (char const* json : {R"({"value0":5})", R"({"value0":{"a":1}})", R"({"value0":"[]"})"})
        expectRefused<std::vector<int>>(json);
    // A record given a number, a missing member, a member given the wrong kind.
    expectRefused<Payload>(R"({"value0":3})");
    expectRefused<Payload>(R"({"value0":{"y":3}})");
    expectRefused<Payload>(R"({"value0":{"x":"3"}})");
    // "hasValue" has to be a real boolean, so 1 does not count. In the next case it promises a
    // value that is not there.
    expectRefused<boost::optional<int>>(R"({"value0":{"hasValue":1,"value":3}})");
    expectRefused<boost::optional<int>>(R"({"value0":{"hasValue":true}})");
    // Unnamed members past the end.
    expectRefused<Record>(R"({"value0":{"count":0,"name":"","numbers":[],"table":[],"extent":{"hasValue":false},)"
                          R"("value":{"which":0,"data":0.0},"value0":true}})");

    // A string keeps a \u0000 and what follows it.
    EXPECT_EQ(read<std::string>(R"({"value0":"a\u0000b"})"), std::string("a\0b", 3));
}

TEST(JSONArchivesTest, RefusesAVariantIndexOutOfRangeAtBothEnds)
{
    using Variant = boost::variant<double, std::uint8_t, bool>;
    // 2 is the last valid index of three alternatives, the accepted neighbour of the 3 refused
    // below.
    EXPECT_EQ(read<Variant>(R"({"value0":{"which":2,"data":true}})"), Variant(true));
    // The negative indexes would pass a check of the upper bound alone. 2147483648 does not fit a
    // signed 32-bit integer and must not wrap to a negative one, and 1.0 is not an integer in
    // form.
    for (char const* json : {R"({"value0":{"which":3,"data":true}})", R"({"value0":{"which":-1,"data":true}})",
                             R"({"value0":{"which":-2147483648,"data":true}})", R"({"value0":{"which":2147483648}})",
                             R"({"value0":{"which":1.0,"data":1}})", R"({"value0":{"data":1}})"})
    {
        expectRefused<Variant>(json);
        // cereal's archive (the host's) reads through the same checked loader.
        std::istringstream in(json);
        cereal::JSONInputArchive archive(in);
        Variant variant;
        EXPECT_THROW(archive(variant), cereal::Exception) << json;
    }
}

TEST(JSONArchivesTest, RefusesBadPolymorphicIdsAndNames)
{
    using Shapes = std::vector<std::unique_ptr<Shape>>;
    // A sound circle body. In the cases that use it, the refusal therefore has to come from the id
    // or the name beside it.
    std::string const circle = R"("ptr_wrapper":{"valid":1,"data":{"radius":1.0}})";
    for (std::string const& json : std::vector<std::string>{
             // Bit 30: the base itself, which is abstract.
             R"({"value0":[{"polymorphic_id":1073741824,)" + circle + "}]}",
             // An id never recorded; an id recorded only later.
             R"({"value0":[{"polymorphic_id":1,)" + circle + "}]}",
             R"({"value0":[{"polymorphic_id":2,)" + circle +
                 R"(},{"polymorphic_id":2147483650,"polymorphic_name":"Test.Circle",)" + circle + "}]}",
             // An unregistered name, a name of a class that is no shape.
             R"({"value0":[{"polymorphic_id":2147483649,"polymorphic_name":"Test.Triangle",)" + circle + "}]}",
             R"({"value0":[{"polymorphic_id":2147483649,"polymorphic_name":"Test.Unrelated",)"
             R"("ptr_wrapper":{"valid":1,"data":{"payload":[1,2,3]}}}]})",
             // Ids of the wrong kind.
             R"({"value0":[{"polymorphic_id":-1,)" + circle + "}]}",
             R"({"value0":[{"polymorphic_id":4294967296,)" + circle + "}]}",
             R"({"value0":[{"polymorphic_id":2147483649,"polymorphic_name":7,)" + circle + "}]}",
             // A failure inside the data of a shape already made.
             R"({"value0":[{"polymorphic_id":2147483649,"polymorphic_name":"Test.Square",)"
             R"("ptr_wrapper":{"valid":1,"data":{"labels":["a"],"inner":{"polymorphic_id":5}}}}]})"})
        expectRefused<Shapes>(json);

    // An id recorded again keeps its first name for the bare ids after it.
    auto const shapes = read<Shapes>(
        R"({"value0":[{"polymorphic_id":2147483649,"polymorphic_name":"Test.Circle",)" + circle +
        R"(},{"polymorphic_id":2147483649,"polymorphic_name":"Test.Square",)"
        R"("ptr_wrapper":{"valid":1,"data":{"labels":[],"inner":{"polymorphic_id":0}}}},{"polymorphic_id":1,)" +
        circle + "}]}");
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_NE(dynamic_cast<Circle const*>(shapes[0].get()), nullptr);
    // The middle entry brings its own name and is made by it, although its id already stands for
    // Circle. The bare 1 after it still yields a Circle.
    EXPECT_NE(dynamic_cast<Square const*>(shapes[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<Circle const*>(shapes[2].get()), nullptr);
}

TEST(JSONArchivesTest, RefusesASharedIdMetAgainAsAnotherType)
{
    // The accepted form first: each pointer has its own id and data, so the refusals below are due
    // to the ids alone.
    auto const pair = read<SharedPair>(
        R"({"value0":{"first":{"ptr_wrapper":{"id":2147483649,"data":{"x":1}}},)"
        R"("second":{"ptr_wrapper":{"id":2147483650,"data":{"text":"t"}}}}})");
    EXPECT_EQ(pair.first->x, 1);
    EXPECT_EQ(pair.second->text, "t");
    // Id 1 already belongs to a Payload. Handing that object out as an OtherPayload would treat
    // its int as a string.
    expectRefused<SharedPair>(R"({"value0":{"first":{"ptr_wrapper":{"id":2147483649,"data":{"x":1}}},)"
                              R"("second":{"ptr_wrapper":{"id":1}}}})");
    // Without the top bit, 3 refers back to an object, and none has been recorded.
    expectRefused<SharedPair>(R"({"value0":{"first":{"ptr_wrapper":{"id":3}},"second":{"ptr_wrapper":{"id":0}}}})");
}
} // namespace
