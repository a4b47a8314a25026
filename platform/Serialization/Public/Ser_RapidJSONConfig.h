#pragma once

// RapidJSON's configuration for the whole project. This header is forced into
// every translation unit that links VornSerialization (a public compile
// option of the target, exported with it), so it comes before any RapidJSON
// or cereal include and no include order decides what it sets. Do not
// include it yourself.
//
// - RapidJSON's assertions throw cereal::RapidJSONException (a
//   cereal::Exception) instead of aborting.
// - The default flags are the ones cereal's JSON archives set when their
//   header comes first: NaN and infinities written as words and read back,
//   numbers parsed at full precision. Otherwise a RapidJSON header included
//   before cereal's would silently change what cereal's archives write.

namespace Vorn
{
namespace Serialization
{
// Throws cereal::RapidJSONException("rapidjson internal assertion failure: <expression>").
[[noreturn]] void failRapidJSONAssertion(char const* expression);
} // namespace Serialization
} // namespace Vorn

#ifndef RAPIDJSON_ASSERT_THROWS
#define RAPIDJSON_ASSERT_THROWS
#endif

#define RAPIDJSON_ASSERT(x)                                                                                            \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(x))                                                                                                      \
            ::Vorn::Serialization::failRapidJSONAssertion(#x);                                                         \
    } while (false)

#define RAPIDJSON_WRITE_DEFAULT_FLAGS kWriteNanAndInfFlag
#define RAPIDJSON_PARSE_DEFAULT_FLAGS kParseFullPrecisionFlag | kParseNanAndInfFlag
