#pragma once

// The JSON forms shared by the serialisers of the document model, written
// once for every cereal archive (cereal's JSON archives and ours alike):
//  - an optional: "hasValue", then "value" only when it holds one;
//  - a variant: "which" (the alternative's index), then "data";
//  - a shared pointer to an immutable record: the optional form; reading
//    makes a new record;
//  - an enumeration: its number. Reading takes an unsigned 32-bit number,
//    keeps its low byte and refuses a byte that names no enumerator.
// Members go through member(), which picks the form by the member's type, so
// that cereal's own forms for these types (its enum form among them) are
// never used. The optional and variant forms are those of
// Serialization/Public/Ser_BoostOptional.h and Ser_BoostVariant.h; these
// wrappers add the checked enumerations inside them and values without a
// default constructor (makeLoadable). Readers raise cereal::Exception for anything that does not fit.

#include <cereal/cereal.hpp>

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace Vorn
{
namespace SerializationForms
{
template <typename Archive>
constexpr bool isLoading()
{
    return Archive::is_loading::value;
}

// The number of enumerators of an enumeration numbered from 0 without gaps;
// declared beside the serialisers of the library that owns the enumeration,
// as enumeratorCount(E{}), found by argument lookup.
template <typename E>
constexpr unsigned enumeratorCountOf()
{
    return enumeratorCount(E{});
}

template <typename Archive, typename T>
void member(Archive& archive, char const* name, T& value);

// The "hasValue" member that starts the optional form.
template <typename Archive>
bool readHasValue(Archive& archive)
{
    bool hasValue = false;
    archive(cereal::make_nvp("hasValue", hasValue));
    return hasValue;
}

// A type without a default constructor declares makeLoadable(T*) beside its
// serialiser, giving a value that loading then overwrites.
template <typename T, typename = std::enable_if_t<std::is_default_constructible<T>::value>>
T makeLoadable(T*)
{
    return T();
}

// The wrappers cereal sees for the forms above.
template <typename E>
struct EnumForm
{
    E& value;

    template <typename Archive>
    std::uint32_t save_minimal(Archive const&) const
    {
        return static_cast<std::uint32_t>(value);
    }
    template <typename Archive>
    void load_minimal(Archive const&, std::uint32_t const& number)
    {
        auto const byte = static_cast<std::uint8_t>(number & 0xffu);
        if (byte >= enumeratorCountOf<E>())
            throw cereal::Exception("unknown enumeration value " + std::to_string(number));
        value = static_cast<E>(byte);
    }
};

template <typename T>
struct OptionalForm
{
    boost::optional<T>& value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_nvp("hasValue", bool(value)));
        if (value)
            member(archive, "value", *value);
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        bool const hasValue = readHasValue(archive);
        if (!hasValue)
        {
            value = boost::none;
            return;
        }
        T loaded = makeLoadable(static_cast<T*>(nullptr));
        member(archive, "value", loaded);
        value = std::move(loaded);
    }
};

template <typename T>
struct SharedForm
{
    std::shared_ptr<T const>& value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_nvp("hasValue", bool(value)));
        if (value)
        {
            T& pointee = const_cast<T&>(*value);
            member(archive, "value", pointee);
        }
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        bool const hasValue = readHasValue(archive);
        if (!hasValue)
        {
            value.reset();
            return;
        }
        auto loaded = std::make_shared<T>();
        member(archive, "value", *loaded);
        value = std::move(loaded);
    }
};

template <typename... Types>
struct VariantForm
{
    boost::variant<Types...>& value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_nvp("which", static_cast<std::int32_t>(value.which())));
        boost::apply_visitor([&](auto& alternative) { member(archive, "data", alternative); }, value);
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        std::int32_t which = 0;
        archive(cereal::make_nvp("which", which));
        if (which < 0 || which >= static_cast<std::int32_t>(sizeof...(Types)))
            throw cereal::Exception("variant index " + std::to_string(which) + " out of range");
        loadAlternative<0, Types...>(archive, which);
    }

private:
    template <int Index, typename Archive>
    void loadAlternative(Archive&, std::int32_t)
    {
    }
    template <int Index, typename First, typename... Rest, typename Archive>
    void loadAlternative(Archive& archive, std::int32_t which)
    {
        if (which != Index)
            return loadAlternative<Index + 1, Rest...>(archive, which);
        First loaded = makeLoadable(static_cast<First*>(nullptr));
        member(archive, "data", loaded);
        value = std::move(loaded);
    }
};

// boost::blank, an alternative that holds nothing: {}.
struct EmptyForm
{
    template <typename Archive>
    void serialize(Archive&)
    {
    }
};

template <typename T>
struct IsOptional : std::false_type
{
};
template <typename T>
struct IsOptional<boost::optional<T>> : std::true_type
{
};
template <typename T>
struct IsVariant : std::false_type
{
};
template <typename... Types>
struct IsVariant<boost::variant<Types...>> : std::true_type
{
};
template <typename T>
struct IsSharedRecord : std::false_type
{
};
template <typename T>
struct IsSharedRecord<std::shared_ptr<T const>> : std::true_type
{
};

template <typename... Types>
VariantForm<Types...> variantFormOf(boost::variant<Types...>& value)
{
    return VariantForm<Types...>{value};
}

// Wraps a value in the form its type is written in; other values stand as
// they are.
template <typename T>
auto formOf(T& value)
{
    if constexpr (std::is_enum<T>::value)
        return EnumForm<T>{value};
    else if constexpr (std::is_same<T, boost::blank>::value)
        return EmptyForm{};
    else if constexpr (IsOptional<T>::value)
        return OptionalForm<typename T::value_type>{value};
    else if constexpr (IsSharedRecord<T>::value)
        return SharedForm<std::remove_const_t<typename T::element_type>>{value};
    else if constexpr (IsVariant<T>::value)
        return variantFormOf(value);
    else
        return std::ref(value);
}

// Writes or reads one named member in its form.
template <typename Archive, typename T>
void member(Archive& archive, char const* name, T& value)
{
    auto form = formOf(value);
    if constexpr (std::is_same<decltype(form), std::reference_wrapper<T>>::value)
        archive(cereal::make_nvp(name, value));
    else
        archive(cereal::make_nvp(name, form));
}

// The same for a value a serialiser holds as const while saving.
template <typename Archive, typename T>
void member(Archive& archive, char const* name, T const& value)
{
    member(archive, name, const_cast<T&>(value));
}

// One member reached through a getter and a setter: saving writes what the
// getter gives, loading reads a value and hands it to the setter.
template <typename Archive, typename Get, typename Set>
void property(Archive& archive, char const* name, Get const& get, Set const& set)
{
    using Value = std::decay_t<decltype(get())>;
    if constexpr (isLoading<Archive>())
    {
        Value loaded = makeLoadable(static_cast<Value*>(nullptr));
        member(archive, name, loaded);
        set(std::move(loaded));
    }
    else
    {
        Value const& saved = get();
        member(archive, name, saved);
    }
}

// Raises the reader's failure for input that does not fit the model.
[[noreturn]] inline void refuse(std::string const& what) { throw cereal::Exception(what); }
} // namespace SerializationForms
} // namespace Vorn
