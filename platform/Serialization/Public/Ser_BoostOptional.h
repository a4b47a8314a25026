#pragma once

// cereal save and load of boost::optional, for every archive: an object with
// "hasValue" (a boolean), followed by "value" only when it is true. Reading
// false makes the optional empty; reading true reads a default-constructed
// value. A type that needs another fresh value (or that must keep what its
// owner made when "hasValue" is false) declares its own load for
// boost::optional<ThatType>, which is more specialised than this one.

#include <cereal/cereal.hpp>

#include <boost/optional.hpp>

#include <utility>

namespace cereal
{
template <class Archive, class T>
void CEREAL_SAVE_FUNCTION_NAME(Archive& archive, boost::optional<T> const& optional)
{
    bool const hasValue = static_cast<bool>(optional);
    archive(make_nvp("hasValue", hasValue));
    if (hasValue)
        archive(make_nvp("value", *optional));
}

template <class Archive, class T>
void CEREAL_LOAD_FUNCTION_NAME(Archive& archive, boost::optional<T>& optional)
{
    bool hasValue = false;
    archive(make_nvp("hasValue", hasValue));
    if (!hasValue)
    {
        optional = boost::none;
        return;
    }
    T value{};
    archive(make_nvp("value", value));
    optional = std::move(value);
}
} // namespace cereal
