#pragma once

// cereal serialisation of UUID. A UUID is written as an object with one
// member, "uuid", holding its canonical 36-character text, so that a JSON
// document shows it as people read it; reading accepts exactly that text and
// throws cereal::Exception for anything else.
//
// Including this header does not pull in an archive: a file that writes or
// reads JSON includes the archive it uses itself.

#include "Utils/Public/UUID/UUID.h"
#include "Utils/Public/UUID/UUIDable.h"

#include <cereal/cereal.hpp>

#include <string>
#include <type_traits>

namespace Vorn
{
template <typename Archive>
void save(Archive& archive, UUID const& uuid)
{
    archive(cereal::make_nvp("uuid", uuid.toString()));
}

template <typename Archive>
void load(Archive& archive, UUID& uuid)
{
    std::string text;
    archive(cereal::make_nvp("uuid", text));
    auto const parsed = UUID::fromString(text);
    if (!parsed)
        throw cereal::Exception("invalid UUID: \"" + text + "\"");
    uuid = *parsed;
}

// The base of identified objects: {"_uuid": its UUID}. For UUIDable itself
// only, so that its subclasses keep serialisers of their own.
template <typename Archive, typename T, std::enable_if_t<std::is_same<T, UUIDable>::value, int> = 0>
void save(Archive& archive, T const& object)
{
    archive(cereal::make_nvp("_uuid", object.getUUID()));
}

template <typename Archive, typename T, std::enable_if_t<std::is_same<T, UUIDable>::value, int> = 0>
void load(Archive& archive, T& object)
{
    UUID uuid;
    archive(cereal::make_nvp("_uuid", uuid));
    object.setUUID(uuid);
}
} // namespace Vorn
