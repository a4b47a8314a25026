/*
 * Pins the exact JSON of the utility value types and checks that it reads back to equal values.
 * One sample structure runs optionals, a variant, an enumeration, a shared pointer, a table range
 * and a float wrapper through the same member function for saving and loading. Its default JSON is
 * then altered one field at a time to show which values are refused, both by the default reader
 * and by the plain cereal archive.
 */
#include "Support/JSONText.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Utils/Public/Serialization/UtilsSerialization.h"

#include <cereal/archives/json.hpp>

#include <boost/optional.hpp>
#include <boost/variant.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

namespace
{
using namespace Vorn;

enum class Colour : std::uint8_t
{
    Red = 0,
    Green = 1,
};
// Must grow with the enumeration: with 2 enumerators the values 0 and 1 load, and 2 is expected to
// be refused.
constexpr unsigned enumeratorCount(Colour) { return 2; }

// Every form of SerializationForms at once.
struct Sample
{
    boost::optional<Size2D<float>> extent;
    boost::optional<int> nothing;
    // The order of the alternatives is part of the format, since the index is what gets written: 0
    // for the string, 1 for the cell index, 2 for blank.
    boost::variant<std::string, CellIndex, boost::blank> variant;
    Colour colour = Colour::Red;
    std::shared_ptr<Vec2f const> shared;
    TableRange range{1, 2, 3, 4};
    FloatNumber number;

    template <typename Archive>
    void serialize(Archive& archive)
    {
        using SerializationForms::member;
        // The order of these calls sets the order of the fields in the expected text, and the
        // names become the JSON keys.
        member(archive, "extent", extent);
        member(archive, "nothing", nothing);
        member(archive, "variant", variant);
        member(archive, "colour", colour);
        member(archive, "shared", shared);
        member(archive, "range", range);
        member(archive, "number", number);
    }
};

using JSONText::read;
using JSONText::write;

TEST(UtilsSerialization, FormsAreWrittenExactlyAndReadBack)
{
    EXPECT_EQ(write(CellIndex(0, 1)),
              R"({"value0":{"cellIndices.rowIndex":{"_value":0},"cellIndices.colIndex":{"_value":1}}})");
    EXPECT_EQ(read<CellIndex>(write(CellIndex(7, 3))), CellIndex(7, 3));
    EXPECT_EQ(write(RowIndex(5)), R"({"value0":{"_value":5}})");

    Sample sample;
    // The float 0.1 is not exact, so widening it to double yields the 0.10000000149011612 in the
    // expected text.
    sample.extent = Size2D<float>(0.1f, 2.f);
    sample.variant = CellIndex(2, 3);
    sample.colour = Colour::Green;
    sample.shared = std::make_shared<Vec2f const>(Vec2f{1.f, 0.5f});
    // NaN is written as a bare NaN token. The final comparison holds because this wrapper counts
    // NaN as equal to itself, unlike a plain float.
    sample.number = FloatNumber(NAN);
    std::string const json = write(sample);
    EXPECT_EQ(json, R"({"value0":{"extent":{"hasValue":true,"value":{"value0":0.10000000149011612,"value1":2.0}},)"
                    R"("nothing":{"hasValue":false},"variant":{"which":1,"data":{"cellIndices.rowIndex":{"_value":2},)"
                    R"("cellIndices.colIndex":{"_value":3}}},"colour":1,"shared":{"hasValue":true,"value":{"x":1.0,)"
                    R"("y":0.5}},"range":{"_beginRow":1,"_beginColumn":2,"_endRow":3,"_endColumn":4},)"
                    R"("number":{"_value":NaN}}})");
    // Reads with the plain cereal archive to show that it understands the text written above.
    Sample const back = read<Sample, cereal::JSONInputArchive>(json);
    EXPECT_TRUE(areSizesEqual(back.extent, sample.extent));
    EXPECT_FALSE(back.nothing);
    EXPECT_EQ(back.variant, sample.variant);
    EXPECT_EQ(back.colour, Colour::Green);
    ASSERT_TRUE(back.shared);
    EXPECT_EQ(*back.shared, *sample.shared);
    // Loading makes a new object, so the pointers differ while the pointed-to values agree.
    EXPECT_NE(back.shared, sample.shared);
    EXPECT_EQ(back.range, sample.range);
    EXPECT_EQ(back.number, sample.number);
}

TEST(UtilsSerialization, ValuesThatDoNotFitAreRefused)
{
    // A default sample supplies the starting values the replacements look for: variant index 0,
    // colour 0, both optionals empty and the range 1, 2, 3, 4.
    std::string const json = write(Sample());
    // Covers an index past the three alternatives, negatives, numbers beyond 32 bits, an empty
    // range such as begin row 3 with end row 3, a number where a boolean belongs, and a promised
    // value that is absent.
    for (auto const& bend : std::vector<std::pair<std::string, std::string>>{
             {R"("which":0)", R"("which":3)"},
             {R"("which":0)", R"("which":-1)"},
             {R"("which":0)", R"("which":2147483648)"},
             {R"("colour":0)", R"("colour":2)"},
             {R"("colour":0)", R"("colour":-1)"},
             {R"("colour":0)", R"("colour":4294967296)"},
             {R"("_beginRow":1)", R"("_beginRow":3)"},
             {R"("_endColumn":4)", R"("_endColumn":2)"},
             {R"("hasValue":false)", R"("hasValue":1)"},
             {R"("extent":{"hasValue":false})", R"("extent":{"hasValue":true})"},
         })
    {
        auto bent = json;
        auto const at = bent.find(bend.first);
        // Guards against a pattern that no longer occurs in the JSON, which would otherwise leave
        // nothing to replace.
        ASSERT_NE(at, std::string::npos) << bend.first;
        bent.replace(at, bend.first.size(), bend.second);
        EXPECT_THROW(read<Sample>(bent), cereal::Exception) << bent;
        EXPECT_THROW((read<Sample, cereal::JSONInputArchive>(bent)), cereal::Exception) << bent;
    }
    // The low byte of a number is the enumeration's value.
    auto wrapped = json;
    // The 10 is the length of the replaced text. 257 is 256 + 1, so its low byte is 1, which loads
    // as Green.
    wrapped.replace(wrapped.find(R"("colour":0)"), 10, R"("colour":257)");
    EXPECT_EQ(read<Sample>(wrapped).colour, Colour::Green);
}

TEST(UtilsSerialization, AUUIDableWritesItsIdentifier)
{
    struct Identified : UUIDable
    {
        using UUIDable::UUIDable;
    };
    UUID const uuid = UUID::generate();
    Identified object(uuid);
    // Writes through the base reference, so the output holds the identifier under "_uuid" and
    // nothing of the derived type.
    UUIDable const& base = object;
    EXPECT_EQ(write(base), R"({"value0":{"_uuid":{"uuid":")" + uuid.toString() + R"("}}})");
}
} // namespace
