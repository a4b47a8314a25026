#pragma once

// cereal JSON archives of our own. They follow the conventions of cereal's
// JSON archives (automatic names "value0", "value1" for unnamed members,
// NVP names, SizeTag containers as arrays, the polymorphic and shared
// pointer forms of cereal/types), so every serialize template written for
// cereal's archives works with them unchanged. They differ where cereal's
// do not suit text that travels between programs:
//
// - JSONOutputArchive writes compact JSON (RapidJSON's Writer: no white
//   space), doubles in the shortest form that reads back exactly (at most 324
//   decimal places), NaN and infinities as the words NaN, Infinity, -Infinity.
// - JSONInputArchive parses the whole text up front without recursion,
//   refuses nesting deeper than maxDepth, text after the root, a root that is
//   neither object nor array, values of the wrong kind and integers out of
//   range; reads strings with their length (a \u0000 inside is data); and
//   remembers the type each shared pointer id was read as, so that an id met
//   again as another type fails instead of being cast. Polymorphic pointers
//   check the registered relation before they load anything, so a name of an
//   unrelated class fails without leaking what it would have read.
//
// Every refusal is a cereal::Exception, and nothing else escapes the reader
// but allocation failures.
//
// A class registered with CEREAL_REGISTER_TYPE after this header is included
// gets its polymorphic bindings for these archives too.

#include <cereal/cereal.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>

#include <boost/variant/variant_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace Serialization
{
class JSONOutputArchive : public cereal::OutputArchive<JSONOutputArchive>, public cereal::traits::TextArchive
{
public:
    // Writes to `stream`. The root object is closed by finish() or, at the
    // latest, by the destructor (not while an exception unwinds: a failed
    // write leaves an unfinished text, which the caller drops).
    explicit JSONOutputArchive(std::ostream& stream);
    // Appends to `text`, with the same bytes.
    explicit JSONOutputArchive(std::string& text);
    ~JSONOutputArchive() noexcept;
    JSONOutputArchive(JSONOutputArchive const&) = delete;
    JSONOutputArchive& operator=(JSONOutputArchive const&) = delete;

    // Closes the root object ("{}" when nothing was written) and flushes the
    // text to the stream. Nothing may be written after it; a second call does nothing.
    void finish();

    // Binary data as a base64 string, as cereal's archive writes it.
    void saveBinaryValue(void const* data, std::size_t size, char const* name = nullptr);

    // The node protocol of cereal's JSON archives (used by the prologue and
    // epilogue functions below).
    void startNode();
    void finishNode();
    void setNextName(char const* name);
    void writeName();
    void makeArray();

    void saveValue(bool value);
    void saveValue(int value);
    void saveValue(unsigned value);
    void saveValue(std::int64_t value);
    void saveValue(std::uint64_t value);
    void saveValue(double value);
    void saveValue(std::string const& value);
    void saveValue(char const* value);
    void saveValue(std::nullptr_t);

    template <class T,
              cereal::traits::EnableIf<std::is_same<T, long>::value, !std::is_same<T, int>::value,
                                       !std::is_same<T, std::int64_t>::value> = cereal::traits::sfinae>
    void saveValue(T value)
    {
        saveLong(value);
    }
    template <class T,
              cereal::traits::EnableIf<std::is_same<T, unsigned long>::value, !std::is_same<T, unsigned>::value,
                                       !std::is_same<T, std::uint64_t>::value> = cereal::traits::sfinae>
    void saveValue(T value)
    {
        saveLong(value);
    }
    // long long, unsigned long long (where distinct) and long double as
    // strings, as cereal's archive writes them.
    template <class T,
              cereal::traits::EnableIf<std::is_arithmetic<T>::value, !std::is_same<T, long>::value,
                                       !std::is_same<T, unsigned long>::value, !std::is_same<T, std::int64_t>::value,
                                       !std::is_same<T, std::uint64_t>::value,
                                       (sizeof(T) >= sizeof(long double) || sizeof(T) >= sizeof(long long))> =
                  cereal::traits::sfinae>
    void saveValue(T const& value)
    {
        std::stringstream text;
        text.precision(std::numeric_limits<long double>::max_digits10);
        text << value;
        saveValue(text.str());
    }

    // Shared pointer ids, numbered from 1 in order of first occurrence, with
    // bit 31 set at that first occurrence. One object is one id as long as it
    // is met as the same type; the same address met as another type (an
    // object and its first member) is another object and gets its own id.
    // The archive keeps what it numbered alive, so an address is not reused
    // while it writes.
    template <class T>
    std::uint32_t registerSharedPointer(std::shared_ptr<T> const& pointer)
    {
        return registerSharedObject(std::shared_ptr<void const>(pointer), typeid(T));
    }

    // Polymorphic type ids, numbered from 1 by the name's first occurrence,
    // with bit 31 set at that occurrence. Keyed by the name's text.
    std::uint32_t registerPolymorphicType(char const* name);

private:
    template <class T>
    void saveLong(T value)
    {
        if (std::is_signed<T>::value)
        {
            if (sizeof(T) == sizeof(std::int32_t))
                saveValue(static_cast<int>(value));
            else
                saveValue(static_cast<std::int64_t>(value));
        }
        else if (sizeof(T) == sizeof(std::uint32_t))
            saveValue(static_cast<unsigned>(value));
        else
            saveValue(static_cast<std::uint64_t>(value));
    }

    std::uint32_t registerSharedObject(std::shared_ptr<void const> pointer, std::type_info const& type);

    struct Impl;
    std::unique_ptr<Impl> itsImpl;
};

class JSONInputArchive : public cereal::InputArchive<JSONInputArchive>, public cereal::traits::TextArchive
{
public:
    // Objects and arrays nested deeper than this are refused while parsing.
    static constexpr std::size_t maxDepth = 512;

    // Parses everything from the stream's position to its end.
    explicit JSONInputArchive(std::istream& stream);
    // Parses `size` bytes at `data`; the archive keeps its own copy of the values.
    JSONInputArchive(char const* data, std::size_t size);
    ~JSONInputArchive() noexcept;
    JSONInputArchive(JSONInputArchive const&) = delete;
    JSONInputArchive& operator=(JSONInputArchive const&) = delete;

    void loadBinaryValue(void* data, std::size_t size, char const* name = nullptr);

    // The node protocol of cereal's JSON archives. A named value is the
    // member at the reading position when it has that name, else the first
    // member of the object with it; reading goes on after the member found.
    // An unnamed value is the one at the reading position.
    void startNode();
    void finishNode();
    char const* getNodeName() const;
    void setNextName(char const* name);

    template <class T, cereal::traits::EnableIf<std::is_signed<T>::value, sizeof(T) < sizeof(std::int64_t)> =
                           cereal::traits::sfinae>
    void loadValue(T& value)
    {
        std::int32_t read;
        loadInt32(read);
        value = static_cast<T>(read);
    }
    // Narrower unsigned members keep the low bits of an unsigned 32-bit value.
    template <class T,
              cereal::traits::EnableIf<std::is_unsigned<T>::value, sizeof(T) < sizeof(std::uint64_t),
                                       !std::is_same<bool, T>::value> = cereal::traits::sfinae>
    void loadValue(T& value)
    {
        std::uint32_t read;
        loadUint32(read);
        value = static_cast<T>(read);
    }
    void loadValue(bool& value);
    void loadValue(std::int64_t& value);
    void loadValue(std::uint64_t& value);
    void loadValue(float& value);
    void loadValue(double& value);
    void loadValue(std::string& value);
    void loadValue(std::nullptr_t&);

    template <class T>
    typename std::enable_if<std::is_same<T, long>::value && sizeof(T) >= sizeof(std::int64_t) &&
                                !std::is_same<T, std::int64_t>::value,
                            void>::type
    loadValue(T& value)
    {
        std::int64_t read;
        loadValue(read);
        value = static_cast<T>(read);
    }
    template <class T>
    typename std::enable_if<std::is_same<T, unsigned long>::value && sizeof(T) >= sizeof(std::uint64_t) &&
                                !std::is_same<T, std::uint64_t>::value,
                            void>::type
    loadValue(T& value)
    {
        std::uint64_t read;
        loadValue(read);
        value = static_cast<T>(read);
    }
    template <class T,
              cereal::traits::EnableIf<std::is_arithmetic<T>::value, !std::is_same<T, long>::value,
                                       !std::is_same<T, unsigned long>::value, !std::is_same<T, std::int64_t>::value,
                                       !std::is_same<T, std::uint64_t>::value,
                                       (sizeof(T) >= sizeof(long double) || sizeof(T) >= sizeof(long long))> =
                  cereal::traits::sfinae>
    void loadValue(T& value)
    {
        std::string text;
        loadValue(text);
        textToNumber(text, value);
    }

    // The number of elements of the array node just started.
    void loadSize(cereal::size_type& size);

    // Shared pointer ids: the object read at an id's first occurrence is
    // recorded with its type; a later occurrence must ask for the same type.
    template <class T>
    void registerSharedPointer(std::uint32_t id, std::shared_ptr<T> const& pointer)
    {
        using Plain = typename std::remove_cv<T>::type;
        recordSharedObject(id, std::const_pointer_cast<Plain>(pointer), typeid(Plain));
    }
    template <class T>
    std::shared_ptr<T> getSharedPointer(std::uint32_t id)
    {
        using Plain = typename std::remove_cv<T>::type;
        return std::static_pointer_cast<T>(recalledSharedObject(id, typeid(Plain)));
    }

private:
    void loadInt32(std::int32_t& value);
    void loadUint32(std::uint32_t& value);
    void textToNumber(std::string const& text, long long& value);
    void textToNumber(std::string const& text, unsigned long long& value);
    void textToNumber(std::string const& text, long double& value);

    void recordSharedObject(std::uint32_t id, std::shared_ptr<void> pointer, std::type_info const& type);
    std::shared_ptr<void> recalledSharedObject(std::uint32_t id, std::type_info const& type);

    struct Impl;
    std::unique_ptr<Impl> itsImpl;
};

// A shared pointer read through our archive. cereal's own loader casts an
// id's recorded pointer to whatever type asks for it; this one checks the
// type first.
template <class T>
void CEREAL_LOAD_FUNCTION_NAME(JSONInputArchive& archive, cereal::memory_detail::PtrWrapper<std::shared_ptr<T>&>& wrapper)
{
    std::uint32_t id;
    archive(cereal::make_nvp("id", id));
    if (!(id & cereal::detail::msb_32bit))
    {
        wrapper.ptr = archive.getSharedPointer<T>(id);
        return;
    }
    using Plain = typename std::remove_const<T>::type;
    if constexpr (cereal::traits::has_load_and_construct<T, JSONInputArchive>::value)
    {
        // Storage that is constructed by the type's load_and_construct.
        using Storage = typename std::aligned_storage<sizeof(Plain), alignof(Plain)>::type;
        auto valid = std::make_shared<bool>(false);
        std::shared_ptr<Plain> pointer(reinterpret_cast<Plain*>(new Storage()), [valid](Plain* object) {
            if (*valid)
                object->~Plain();
            delete reinterpret_cast<Storage*>(object);
        });
        archive.registerSharedPointer(id, pointer);
        cereal::memory_detail::loadAndConstructSharedPtr(archive, pointer.get(),
                                                         typename cereal::traits::has_shared_from_this<Plain>::type());
        *valid = true;
        wrapper.ptr = std::move(pointer);
    }
    else
    {
        std::shared_ptr<Plain> pointer(cereal::detail::Construct<Plain, JSONInputArchive>::load_andor_construct());
        archive.registerSharedPointer(id, pointer);
        archive(cereal::make_nvp("data", *pointer));
        wrapper.ptr = std::move(pointer);
    }
}

namespace Detail
{
template <class Variant, class Archive, class Alternative>
void loadAlternative(Archive& archive, Variant& variant)
{
    Alternative value{};
    archive(cereal::make_nvp("data", value));
    variant = std::move(value);
}

// A boost::variant in cereal's form ("which", then "data"), with "which"
// checked at both ends before it selects anything: cereal's own loader
// indexes its table with a negative one.
template <class Archive, class... Alternatives>
void loadVariant(Archive& archive, boost::variant<Alternatives...>& variant)
{
    using Variant = boost::variant<Alternatives...>;
    std::int32_t which;
    archive(cereal::make_nvp("which", which));
    if (which < 0 || static_cast<std::size_t>(which) >= sizeof...(Alternatives))
        throw cereal::Exception("variant index " + std::to_string(which) + " out of range");
    using Load = void (*)(Archive&, Variant&);
    static constexpr Load loads[] = {&loadAlternative<Variant, Archive, Alternatives>...};
    loads[which](archive, variant);
}

// Throws unless a registered relation casts Derived to the base asked for.
void checkPolymorphicRelation(std::type_info const& base, std::type_info const& derived, char const* name);

// The polymorphic reading bindings of one registered class for
// JSONInputArchive: cereal's, but the relation to the base is checked before
// anything is read, and an owned pointer is released only once it is cast.
template <class T>
struct InputBindingCreator
{
    InputBindingCreator()
    {
        using Map = cereal::detail::InputBindingMap<JSONInputArchive>;
        auto& map = cereal::detail::StaticObject<Map>::getInstance().map;
        auto lock = cereal::detail::StaticObject<Map>::lock();
        std::string key(cereal::detail::binding_name<T>::name());
        auto const existing = map.lower_bound(key);
        if (existing != map.end() && existing->first == key)
            return;

        typename Map::Serializers serializers;
        serializers.shared_ptr = [](void* archivePointer, std::shared_ptr<void>& result, std::type_info const& base) {
            checkPolymorphicRelation(base, typeid(T), cereal::detail::binding_name<T>::name());
            auto& archive = *static_cast<JSONInputArchive*>(archivePointer);
            std::shared_ptr<T> pointer;
            archive(cereal::make_nvp("ptr_wrapper", cereal::memory_detail::make_ptr_wrapper(pointer)));
            result = cereal::detail::PolymorphicCasters::template upcast<T>(pointer, base);
        };
        serializers.unique_ptr = [](void* archivePointer,
                                    std::unique_ptr<void, cereal::detail::EmptyDeleter<void>>& result,
                                    std::type_info const& base) {
            checkPolymorphicRelation(base, typeid(T), cereal::detail::binding_name<T>::name());
            auto& archive = *static_cast<JSONInputArchive*>(archivePointer);
            std::unique_ptr<T> pointer;
            archive(cereal::make_nvp("ptr_wrapper", cereal::memory_detail::make_ptr_wrapper(pointer)));
            void* const cast = cereal::detail::PolymorphicCasters::template upcast<T>(pointer.get(), base);
            pointer.release();
            result.reset(cast);
        };
        map.insert(existing, {std::move(key), std::move(serializers)});
    }
};
} // namespace Detail
} // namespace Serialization
} // namespace Vorn

namespace Vorn
{
namespace Serialization
{
namespace Detail
{
// Wrappers that open no node: a name, deferred data, the size of a container.
template <class T>
struct IsWrapper : std::false_type
{
};
template <class T>
struct IsWrapper<cereal::NameValuePair<T>> : std::true_type
{
};
template <class T>
struct IsWrapper<cereal::DeferredData<T>> : std::true_type
{
};
template <class T>
struct IsWrapper<cereal::SizeTag<T>> : std::true_type
{
};

template <class T>
struct IsText : std::false_type
{
};
template <class CharT, class Traits, class Alloc>
struct IsText<std::basic_string<CharT, Traits, Alloc>> : std::true_type
{
};

// A single JSON value under a name of its own.
template <class T>
constexpr bool isValue = std::is_arithmetic<T>::value || std::is_same<T, std::nullptr_t>::value || IsText<T>::value;

// Everything else is an object or array node, as in cereal's JSON archives,
// except types of minimal serialization, which are single values too.
template <class T, class Archive, template <class, class> class Minimal>
constexpr bool isNode = !IsWrapper<T>::value && !isValue<T> &&
                        !cereal::traits::has_minimal_base_class_serialization<T, Minimal, Archive>::value &&
                        !Minimal<T, Archive>::value;
template <class T>
constexpr bool writesNode = isNode<T, JSONOutputArchive, cereal::traits::has_minimal_output_serialization>;
template <class T>
constexpr bool readsNode = isNode<T, JSONInputArchive, cereal::traits::has_minimal_input_serialization>;
} // namespace Detail
} // namespace Serialization
} // namespace Vorn

namespace cereal
{
// The node protocol of cereal's JSON archives, for ours: a node opens before
// an object or array and closes after it, a value writes its name first, a
// SizeTag makes the node an array. Anything else uses cereal's default
// prologue and epilogue, which do nothing.
template <class T, traits::EnableIf<Vorn::Serialization::Detail::writesNode<T>> = traits::sfinae>
void prologue(Vorn::Serialization::JSONOutputArchive& archive, T const&)
{
    archive.startNode();
}
template <class T, traits::EnableIf<Vorn::Serialization::Detail::writesNode<T>> = traits::sfinae>
void epilogue(Vorn::Serialization::JSONOutputArchive& archive, T const&)
{
    archive.finishNode();
}
template <class T, traits::EnableIf<Vorn::Serialization::Detail::readsNode<T>> = traits::sfinae>
void prologue(Vorn::Serialization::JSONInputArchive& archive, T const&)
{
    archive.startNode();
}
template <class T, traits::EnableIf<Vorn::Serialization::Detail::readsNode<T>> = traits::sfinae>
void epilogue(Vorn::Serialization::JSONInputArchive& archive, T const&)
{
    archive.finishNode();
}
template <class T, traits::EnableIf<Vorn::Serialization::Detail::isValue<T>> = traits::sfinae>
void prologue(Vorn::Serialization::JSONOutputArchive& archive, T const&)
{
    archive.writeName();
}
template <class T>
void prologue(Vorn::Serialization::JSONOutputArchive& archive, SizeTag<T> const&)
{
    archive.makeArray();
}

template <class T>
void CEREAL_SAVE_FUNCTION_NAME(Vorn::Serialization::JSONOutputArchive& archive, NameValuePair<T> const& pair)
{
    archive.setNextName(pair.name);
    archive(pair.value);
}
template <class T>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, NameValuePair<T>& pair)
{
    archive.setNextName(pair.name);
    archive(pair.value);
}

inline void CEREAL_SAVE_FUNCTION_NAME(Vorn::Serialization::JSONOutputArchive& archive, std::nullptr_t const& value)
{
    archive.saveValue(value);
}
inline void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, std::nullptr_t& value)
{
    archive.loadValue(value);
}

template <class T, traits::EnableIf<std::is_arithmetic<T>::value> = traits::sfinae>
void CEREAL_SAVE_FUNCTION_NAME(Vorn::Serialization::JSONOutputArchive& archive, T const& value)
{
    archive.saveValue(value);
}
template <class T, traits::EnableIf<std::is_arithmetic<T>::value> = traits::sfinae>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, T& value)
{
    archive.loadValue(value);
}

template <class CharT, class Traits, class Alloc>
void CEREAL_SAVE_FUNCTION_NAME(Vorn::Serialization::JSONOutputArchive& archive,
                               std::basic_string<CharT, Traits, Alloc> const& text)
{
    archive.saveValue(text);
}
template <class CharT, class Traits, class Alloc>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, std::basic_string<CharT, Traits, Alloc>& text)
{
    archive.loadValue(text);
}

template <class T>
void CEREAL_SAVE_FUNCTION_NAME(Vorn::Serialization::JSONOutputArchive&, SizeTag<T> const&)
{
}
template <class T>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, SizeTag<T>& tag)
{
    archive.loadSize(tag.size);
}

// Always the checked loader for our archive, whichever variant header the
// caller includes (writing is cereal's, cereal/types/boost_variant.hpp).
template <class... Alternatives>
void CEREAL_LOAD_FUNCTION_NAME(Vorn::Serialization::JSONInputArchive& archive, boost::variant<Alternatives...>& variant)
{
    Vorn::Serialization::Detail::loadVariant(archive, variant);
}

namespace detail
{
// Our input archive makes its polymorphic reading bindings itself (see
// Detail::InputBindingCreator); writing uses cereal's.
template <class T>
struct polymorphic_serialization_support<Vorn::Serialization::JSONInputArchive, T>
{
    static CEREAL_DLL_EXPORT void instantiate() CEREAL_USED;
    typedef instantiate_function<instantiate> unused;
};

template <class T>
CEREAL_DLL_EXPORT void polymorphic_serialization_support<Vorn::Serialization::JSONInputArchive, T>::instantiate()
{
    if constexpr (traits::is_input_serializable<T, Vorn::Serialization::JSONInputArchive>::value)
        StaticObject<Vorn::Serialization::Detail::InputBindingCreator<T>>::getInstance();
}
} // namespace detail
} // namespace cereal

CEREAL_REGISTER_ARCHIVE(Vorn::Serialization::JSONInputArchive)
CEREAL_REGISTER_ARCHIVE(Vorn::Serialization::JSONOutputArchive)
CEREAL_SETUP_ARCHIVE_TRAITS(Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)
