#include "Serialization/Public/Ser_RapidJSONConfig.h"

// For cereal::RapidJSONException, the type cereal's own archives throw for a
// failed RapidJSON assertion; callers may catch either it or cereal::Exception.
#include <cereal/archives/json.hpp>

#include <string>

namespace Vorn
{
namespace Serialization
{
void failRapidJSONAssertion(char const* expression)
{
    throw cereal::RapidJSONException((std::string("rapidjson internal assertion failure: ") + expression).c_str());
}
} // namespace Serialization
} // namespace Vorn
