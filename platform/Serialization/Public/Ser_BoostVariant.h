#pragma once

// boost::variant in cereal's form, an object with "which" (the index of the
// alternative, a signed 32-bit integer) then "data". cereal's own loader
// checks "which" only from above and indexes its table with a negative one;
// the JSON archives (ours and cereal's, the host's) read through the loader
// below, which refuses an index outside [0, number of alternatives) with a
// cereal::Exception before anything else is read. Writing is cereal's.

#include "Serialization/Public/Ser_JSONArchives.h"

#include <cereal/types/boost_variant.hpp>

#include <boost/variant.hpp>

#include <cstdint>
#include <string>

namespace cereal
{
class JSONInputArchive;
}

namespace Vorn
{
namespace Serialization
{
namespace Detail
{
template <class Archive, class... Alternatives>
void loadVariant(Archive& archive, boost::variant<Alternatives...>& variant)
{
    std::int32_t which;
    archive(cereal::make_nvp("which", which));
    using Load = void (*)(Archive&, boost::variant<Alternatives...>&);
    static constexpr Load loads[] = {
        &cereal::boost_variant_detail::load_variant_wrapper<Alternatives>::template load_variant<
            boost::variant<Alternatives...>, Archive>...};
    if (which < 0 || static_cast<std::size_t>(which) >= sizeof...(Alternatives))
        throw cereal::Exception("variant index " + std::to_string(which) + " out of range");
    loads[which](archive, variant);
}
} // namespace Detail
} // namespace Serialization
} // namespace Vorn

namespace cereal
{
template <class... Alternatives>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, boost::variant<Alternatives...>& variant)
{
    Vorn::Serialization::Detail::loadVariant(archive, variant);
}

template <class... Alternatives>
void CEREAL_LOAD_FUNCTION_NAME(cereal::JSONInputArchive& archive, boost::variant<Alternatives...>& variant)
{
    Vorn::Serialization::Detail::loadVariant(archive, variant);
}
} // namespace cereal
