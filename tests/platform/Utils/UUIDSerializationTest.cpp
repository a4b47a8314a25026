/*
 * Writes a UUID to JSON as text, reads it back, and checks that malformed input raises a cereal
 * exception.
 */
#include <cereal/archives/json.hpp>

#include "Utils/Public/UUID/UUIDSerialization.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using Vorn::UUID;

TEST(UUIDSerializationTest, AUUIDIsWrittenAsItsTextAndReadBack)
{
    UUID const uuid = UUID::generate();
    std::ostringstream out;
    {
        // The inner scope matters: the archive writes the closing braces in its destructor, so the
        // text is complete only after it ends.
        cereal::JSONOutputArchive archive(out);
        archive(uuid);
    }
    EXPECT_NE(out.str().find("\"uuid\": \"" + uuid.toString() + "\""), std::string::npos) << out.str();

    std::istringstream in(out.str());
    cereal::JSONInputArchive archive(in);
    UUID back;
    archive(back);
    EXPECT_EQ(back, uuid);
}

TEST(UUIDSerializationTest, TextThatIsNoUUIDIsRefused)
{
    // Valid JSON in all three cases, so parsing succeeds and the load must fail: text too short, a
    // number instead of text, and a missing field.
    for (char const* json : {R"({"value0": {"uuid": "0123"}})", R"({"value0": {"uuid": 5}})", R"({"value0": {}})"})
    {
        std::istringstream in(json);
        cereal::JSONInputArchive archive(in);
        UUID uuid;
        EXPECT_THROW(archive(uuid), cereal::Exception) << json;
    }
}
} // namespace
