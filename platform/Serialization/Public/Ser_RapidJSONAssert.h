#pragma once

// RapidJSON's assertions throw cereal::RapidJSONException (a cereal::Exception)
// instead of aborting. This header is forced into every translation unit that
// links VornSerialization (a public compile option of the target, exported
// with it), so it comes before any RapidJSON include and no include order
// decides what RapidJSON's assertions do. Do not include it yourself.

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
