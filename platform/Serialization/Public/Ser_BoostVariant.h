#pragma once

// boost::variant in cereal's form, an object with "which" (the index of the
// alternative, a signed 32-bit integer) then "data". Writing is cereal's.
// cereal's own loader checks "which" only from above and indexes its table
// with a negative one; our archive always reads through the checked loader
// of Ser_JSONArchives.h, and this header gives cereal's JSON input archive
// (the host's) the same loader. Alternatives are default-constructed, then read.

#include "Serialization/Public/Ser_JSONArchives.h"

#include <cereal/types/boost_variant.hpp>

#include <boost/variant.hpp>

namespace cereal
{
class JSONInputArchive;

template <class... Alternatives>
void CEREAL_LOAD_FUNCTION_NAME(cereal::JSONInputArchive& archive, boost::variant<Alternatives...>& variant)
{
    Vorn::Serialization::Detail::loadVariant(archive, variant);
}
} // namespace cereal
