// The JSON form of a style snapshot: one object with its 21 members under
// their own names, always all of them, in declaration order. Records the
// document model serialises itself (props, cell styles, numbering references,
// UUIDs) stand inside the envelopes written here; everything else (the name,
// pointer ids, shared styles, row and column props, hyperlinks, tracked
// records and their change info) is this file's form, the same for cereal's
// JSON archives and ours.
//
// Every record and shared style of one archive is numbered in one table, so
// an object two members (or two snapshots) share is written once. cereal's
// input archive keeps its table untyped; here each entry carries its type, so
// an id that names a record of another type is refused rather than cast.

#include "Controller/Clipboard/Ctrl_StyleSerialization.h"

#include "Controller/Clipboard/Ctrl_Style.h"

#include "DOM/Public/DOM_Serialization.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Utils/Public/Serialization/SerializationForms.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>

#include <boost/variant.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace StyleJSON
{
namespace
{
using SerializationForms::isLoading;

constexpr std::uint32_t firstOccurrence = cereal::detail::msb_32bit;
// A polymorphic id with this bit is the declared type itself, no name follows.
constexpr std::uint32_t exactType = cereal::detail::msb2_32bit;

template <class Archive, class F>
void node(Archive& archive, char const* name, F&& contents)
{
    if constexpr (isLoading<Archive>())
        DOM::SerializationDetails::loadObject(archive, name, std::forward<F>(contents));
    else
        DOM::SerializationDetails::saveObject(archive, name, std::forward<F>(contents));
}

// An object without a name of its own ("value0" for the first).
template <class Archive, class F>
void unnamedNode(Archive& archive, F&& contents)
{
    if constexpr (isLoading<Archive>())
        DOM::SerializationDetails::loadElement(archive, std::forward<F>(contents));
    else
        DOM::SerializationDetails::saveElement(archive, std::forward<F>(contents));
}

// ---------------------------------------------------------------- shared ids

// Our input archive records the type with each id itself.
template <class T>
void record(Serialization::JSONInputArchive& archive, std::uint32_t id, std::shared_ptr<T> const& pointer)
{
    archive.registerSharedPointer(id, pointer);
}

template <class T>
std::shared_ptr<T> recall(Serialization::JSONInputArchive& archive, std::uint32_t id)
{
    return archive.getSharedPointer<T>(id);
}

// cereal's keeps untyped pointers; the entries made here carry the type in
// their deleter, which also keeps the object alive.
struct TypedEntry
{
    std::type_info const* type;
    std::shared_ptr<void const> owner;

    void operator()(void*) { owner.reset(); }
};

template <class T>
void record(cereal::JSONInputArchive& archive, std::uint32_t id, std::shared_ptr<T> const& pointer)
{
    void* const object = const_cast<void*>(static_cast<void const*>(pointer.get()));
    archive.registerSharedPointer(id, std::shared_ptr<void>(object, TypedEntry{&typeid(std::remove_cv_t<T>), pointer}));
}

template <class T>
std::shared_ptr<T> recall(cereal::JSONInputArchive& archive, std::uint32_t id)
{
    std::shared_ptr<void> const entry = archive.getSharedPointer(id);
    TypedEntry const* const typed = std::get_deleter<TypedEntry>(entry);
    if (typed == nullptr || *typed->type != typeid(std::remove_cv_t<T>))
        throw cereal::Exception("JSON shared pointer id " + std::to_string(id) + " was not read as " +
                                cereal::util::demangle(typeid(std::remove_cv_t<T>).name()));
    return std::shared_ptr<T>(entry, static_cast<T*>(entry.get()));
}

// A shared style seen as a shared pointer, for the id table.
template <class X>
std::shared_ptr<DOM::SharedStyle<X> const> heldStyle(DOM::SharedStylePtr<X> const& style)
{
    return std::shared_ptr<DOM::SharedStyle<X> const>(style.get(), [style](DOM::SharedStyle<X> const*) {});
}

// ---------------------------------------------------------------- forms

// A member under its name, in the form its type takes here.
template <class Archive, class T>
void field(Archive& archive, char const* name, T& value);
template <class Archive, class T>
void field(Archive& archive, char const* name, std::shared_ptr<T const>& pointer);
template <class Archive>
void field(Archive& archive, char const* name, std::shared_ptr<DOM::CellFormat const>& format);
template <class Archive, class X>
void field(Archive& archive, char const* name, DOM::SharedStylePtr<X>& style);
template <class Archive, class T>
void field(Archive& archive, char const* name, boost::optional<T>& value);
template <class Archive>
void field(Archive& archive, char const* name, BoolOpt& flag);
template <class Archive>
void field(Archive& archive, char const* name, DOM::StyleName& styleName);

// The contents of the object a form opens, for the exported overloads.
template <class Archive, class T>
void pointerContents(Archive& archive, std::shared_ptr<T const>& pointer);
template <class Archive, class T>
void optionalContents(Archive& archive, boost::optional<T>& value);
template <class Archive>
void flagContents(Archive& archive, BoolOpt& flag);

// One member reached through a getter and a setter.
template <class Archive, class Object, class Value, class Argument>
void property(Archive& archive, char const* name, Object& object, Value const& (Object::*get)() const,
              void (Object::*set)(Argument))
{
    std::decay_t<Value> value = (object.*get)();
    field(archive, name, value);
    if constexpr (isLoading<Archive>())
        (object.*set)(std::move(value));
}

// A number in an object of its own: {"_value": n}.
template <class Archive, class T>
void boxed(Archive& archive, char const* name, T& value)
{
    node(archive, name, [&] { field(archive, "_value", value); });
}

// The records whose members this file writes, each into the object the
// caller opened.

// The anchor is the place inside the document the link leads to.
template <class Archive>
void members(Archive& archive, DOM::Hyperlink& hyperlink)
{
    field(archive, "_url", hyperlink.url);
    field(archive, "_anchor", hyperlink.target);
    field(archive, "_tooltip", hyperlink.tooltip);
}

template <class Archive>
void members(Archive& archive, DOM::RowHeightImpl& height)
{
    property(archive, "_value", height, &DOM::RowHeightImpl::getValue, &DOM::RowHeightImpl::setValue);
    property(archive, "_rule", height, &DOM::RowHeightImpl::getRule, &DOM::RowHeightImpl::setRule);
}

template <class Archive>
void members(Archive& archive, DOM::RowProps& props)
{
    using Props = DOM::RowProps;
    property(archive, "_isHidden", props, &Props::isHidden, &Props::setHidden);
    property(archive, "_height", props, &Props::getHeight, &Props::setHeight);
    property(archive, "_groupingLevel", props, &Props::getGroupingLevel, &Props::setGroupingLevel);
    property(archive, "_hasPageBreakBefore", props, &Props::hasPageBreakBefore, &Props::setPageBreakBefore);
}

template <class Archive>
void members(Archive& archive, DOM::ColumnProps& props)
{
    using Props = DOM::ColumnProps;
    property(archive, "_isHidden", props, &Props::isHidden, &Props::setHidden);
    property(archive, "_isBestFit", props, &Props::isBestFit, &Props::setBestFit);
    property(archive, "_width", props, &Props::getWidth, &Props::setWidth);
    property(archive, "_groupingLevel", props, &Props::getGroupingLevel, &Props::setGroupingLevel);
    property(archive, "_hasPageBreakBefore", props, &Props::hasPageBreakBefore, &Props::setPageBreakBefore);
}

// The user's identifier stands where a mail address would; the initials
// follow, so that a user reads back as written.
template <class Archive>
void members(Archive& archive, DOM::UserInfo& user)
{
    field(archive, "_name", user.name);
    field(archive, "_email", user.userId);
    field(archive, "_initials", user.initials);
}

// Dates as calendar fields in UTC (time zone offset 0, in minutes), to the
// second. The model counts milliseconds since the epoch, so reading turns
// the fields back into that count and refuses a date that does not exist.
struct CivilTime
{
    std::uint16_t year = 1970;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint8_t hours = 0;
    std::uint8_t minutes = 0;
    std::uint8_t seconds = 0;
};

constexpr std::int64_t secondsPerDay = 86400;

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor)
{
    std::int64_t const quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the era-based algorithms of H. Hinnant's "chrono-compatible low-level
// date algorithms").
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    year -= month <= 2 ? 1 : 0;
    std::int64_t const era = floorDivide(year, 400);
    auto const yearOfEra = static_cast<unsigned>(year - era * 400);
    unsigned const dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    unsigned const dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate
{
    std::int64_t year;
    unsigned month;
    unsigned day;
};

CivilDate civilFromDays(std::int64_t days)
{
    days += 719468;
    std::int64_t const era = floorDivide(days, 146097);
    auto const dayOfEra = static_cast<unsigned>(days - era * 146097);
    unsigned const yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    unsigned const dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    unsigned const shiftedMonth = (5 * dayOfYear + 2) / 153;
    unsigned const day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    unsigned const month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

unsigned daysInMonth(unsigned year, unsigned month)
{
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

CivilTime civilTimeOf(DOM::DateTime const& date)
{
    std::int64_t const seconds = floorDivide(date.millisecondsSinceEpoch, 1000);
    std::int64_t const days = floorDivide(seconds, secondsPerDay);
    std::int64_t const inDay = seconds - days * secondsPerDay;
    CivilDate const civil = civilFromDays(days);
    CivilTime time;
    time.year = static_cast<std::uint16_t>(civil.year);
    time.month = static_cast<std::uint8_t>(civil.month);
    time.day = static_cast<std::uint8_t>(civil.day);
    time.hours = static_cast<std::uint8_t>(inDay / 3600);
    time.minutes = static_cast<std::uint8_t>(inDay / 60 % 60);
    time.seconds = static_cast<std::uint8_t>(inDay % 60);
    return time;
}

DOM::DateTime dateTimeOf(CivilTime const& time, std::int32_t offsetMinutes)
{
    if (time.month < 1 || time.month > 12 || time.day < 1 || time.day > daysInMonth(time.year, time.month) ||
        time.hours > 23 || time.minutes > 59 || time.seconds > 59)
        throw cereal::Exception("JSON date " + std::to_string(time.year) + "-" + std::to_string(time.month) + "-" +
                                std::to_string(time.day) + " " + std::to_string(time.hours) + ":" +
                                std::to_string(time.minutes) + ":" + std::to_string(time.seconds) +
                                " does not exist");
    std::int64_t const seconds = daysFromCivil(time.year, time.month, time.day) * secondsPerDay + time.hours * 3600 +
                                 time.minutes * 60 + time.seconds - std::int64_t(offsetMinutes) * 60;
    // What is read must be written back the same: the year in UTC has 16 bits.
    std::int64_t const year = civilFromDays(floorDivide(seconds, secondsPerDay)).year;
    if (year < 0 || year > 0xffff)
        throw cereal::Exception("JSON date falls outside the years 0 to 65535 in UTC");
    DOM::DateTime date;
    date.millisecondsSinceEpoch = seconds * 1000;
    return date;
}

template <class Archive>
void members(Archive& archive, DOM::DateTime& date)
{
    CivilTime time;
    if constexpr (!isLoading<Archive>())
        time = civilTimeOf(date);
    std::int32_t offset = 0;
    boxed(archive, "_year", time.year);
    boxed(archive, "_month", time.month);
    boxed(archive, "_day", time.day);
    boxed(archive, "_hours", time.hours);
    boxed(archive, "_minutes", time.minutes);
    boxed(archive, "_seconds", time.seconds);
    node(archive, "_timeZone", [&] { field(archive, "_offset", offset); });
    if constexpr (isLoading<Archive>())
        date = dateTimeOf(time, offset);
}

template <class Archive>
void members(Archive& archive, DOM::TrackChangesInfo& info)
{
    field(archive, "_userInfo", info.author);
    field(archive, "_dateTime", info.date);
}

// A record without change info reads back without one.
template <class Archive, class T>
void members(Archive& archive, DOM::TrackedObject<T>& tracked)
{
    using Tracked = DOM::TrackedObject<T>;
    property(archive, "_info", tracked, &Tracked::getInfo, &Tracked::setInfo);
    property(archive, "_value", tracked, &Tracked::getValue, &Tracked::setValue);
}

// A cell format's data is its expression: {"which": 0, "data": the format}.
// The model has one kind of format expression; the localised date and time
// kind (1) has nothing to read into.
template <class Archive>
void members(Archive& archive, DOM::CellFormat& format)
{
    node(archive, "_data", [&] {
        std::int32_t which = 0;
        field(archive, "which", which);
        if (which != 0)
            throw cereal::Exception("JSON cell format expression kind " + std::to_string(which) + " is not known");
        archive(cereal::make_nvp("data", format));
    });
}

// The style behind a shared row or column style.
template <class Archive, class Props>
void members(Archive& archive, DOM::RowColumnStyle<Props>& style)
{
    using LineStyle = DOM::RowColumnStyle<Props>;
    property(archive, "_defaultCellStyle", style, &LineStyle::getSharedCellStyle, &LineStyle::setCellStyle);
    property(archive, "_props", style, &LineStyle::getProps, &LineStyle::setProps);
    property(archive, "_parentUUID", style, &LineStyle::getParentUUID, &LineStyle::setParentUUID);
}

template <class Archive, class T, class = void>
struct HasMembers : std::false_type
{
};
template <class Archive, class T>
struct HasMembers<Archive, T, std::void_t<decltype(members(std::declval<Archive&>(), std::declval<T&>()))>>
    : std::true_type
{
};

// Anything else: the records above in an object of their own, enumerations
// as their number (an unknown one refused), and the rest as the document
// model and the utilities serialise it.
template <class Archive, class T>
void field(Archive& archive, char const* name, T& value)
{
    if constexpr (HasMembers<Archive, T>::value)
        node(archive, name, [&] { members(archive, value); });
    else if constexpr (std::is_enum<T>::value)
    {
        SerializationForms::EnumForm<T> form{value};
        archive(cereal::make_nvp(name, form));
    }
    else
        archive(cereal::make_nvp(name, value));
}

// {"ptr_wrapper": {"id": n, "data": ...}}, "data" at the first occurrence.
template <class Archive, class T>
void pointerContents(Archive& archive, std::shared_ptr<T const>& pointer)
{
    node(archive, "ptr_wrapper", [&] {
        if constexpr (!isLoading<Archive>())
        {
            std::uint32_t id = archive.registerSharedPointer(pointer);
            field(archive, "id", id);
            if (id & firstOccurrence)
                field(archive, "data", const_cast<T&>(*pointer));
        }
        else
        {
            std::uint32_t id = 0;
            field(archive, "id", id);
            if (id == 0)
                pointer.reset();
            else if (id & firstOccurrence)
            {
                auto made = std::make_shared<T>();
                record(archive, id, made);
                field(archive, "data", *made);
                pointer = std::move(made);
            }
            else
                pointer = recall<T const>(archive, id);
        }
    });
}

template <class Archive, class T>
void field(Archive& archive, char const* name, std::shared_ptr<T const>& pointer)
{
    node(archive, name, [&] { pointerContents(archive, pointer); });
}

// {"polymorphic_id": 0} or {"polymorphic_id": bit 30, "ptr_wrapper": ...}:
// a cell format is never of a derived type, so no other id names one.
template <class Archive>
void field(Archive& archive, char const* name, std::shared_ptr<DOM::CellFormat const>& format)
{
    node(archive, name, [&] {
        std::uint32_t id = format ? exactType : 0;
        field(archive, "polymorphic_id", id);
        if constexpr (isLoading<Archive>())
        {
            if (id == 0)
                format.reset();
            else if (id & exactType)
            {
                std::shared_ptr<DOM::CellFormat const> read;
                pointerContents(archive, read);
                format = std::move(read);
            }
            else
            {
                std::string type = "id " + std::to_string(id & ~firstOccurrence);
                if (id & firstOccurrence)
                    field(archive, "polymorphic_name", type);
                throw cereal::Exception("Trying to load an unregistered polymorphic type (" + type + ")");
            }
        }
        else if (format)
            pointerContents(archive, format);
    });
}

// {"id": n, "value0": {"ptr_wrapper": {"valid": 1, "data": {"_style": ...}}}},
// the second member at the first occurrence only; it is read by position.
template <class Archive, class X>
void field(Archive& archive, char const* name, DOM::SharedStylePtr<X>& style)
{
    node(archive, name, [&] {
        if constexpr (!isLoading<Archive>())
        {
            std::uint32_t id = archive.registerSharedPointer(heldStyle(style));
            field(archive, "id", id);
            if (id & firstOccurrence)
                unnamedNode(archive, [&] {
                    node(archive, "ptr_wrapper", [&] {
                        std::uint32_t valid = 1;
                        field(archive, "valid", valid);
                        node(archive, "data", [&] { field(archive, "_style", const_cast<X&>(style->get())); });
                    });
                });
        }
        else
        {
            std::uint32_t id = 0;
            field(archive, "id", id);
            if (id == 0)
            {
                style.reset();
                return;
            }
            if (!(id & firstOccurrence))
            {
                style = recall<DOM::SharedStyle<X> const>(archive, id).get();
                return;
            }
            DOM::SharedStylePtr<X> read;
            unnamedNode(archive, [&] {
                node(archive, "ptr_wrapper", [&] {
                    std::uint8_t valid = 0;
                    field(archive, "valid", valid);
                    if (valid == 0)
                        return;
                    X value;
                    node(archive, "data", [&] { field(archive, "_style", value); });
                    read = DOM::SharedObjectFactory().create(std::move(value));
                });
            });
            record(archive, id, heldStyle(read));
            style = std::move(read);
        }
    });
}

template <class Archive, class T>
void optionalContents(Archive& archive, boost::optional<T>& value)
{
    bool hasValue = static_cast<bool>(value);
    field(archive, "hasValue", hasValue);
    if constexpr (isLoading<Archive>())
    {
        if (!hasValue)
        {
            value = boost::none;
            return;
        }
        T read{};
        field(archive, "value", read);
        value = std::move(read);
    }
    else if (value)
        field(archive, "value", *value);
}

template <class Archive, class T>
void field(Archive& archive, char const* name, boost::optional<T>& value)
{
    node(archive, name, [&] { optionalContents(archive, value); });
}

template <class Archive>
void flagContents(Archive& archive, BoolOpt& flag)
{
    std::int32_t value = flag ? (*flag ? 1 : 0) : -1;
    field(archive, "value", value);
    if constexpr (isLoading<Archive>())
    {
        auto const cut = static_cast<std::int8_t>(value);
        flag = cut == 1 ? BoolOpt(true) : cut == 0 ? BoolOpt(false) : BoolOpt();
    }
}

template <class Archive>
void field(Archive& archive, char const* name, BoolOpt& flag)
{
    node(archive, name, [&] { flagContents(archive, flag); });
}

// {"which": 0 none, 1 predefined, 2 string, "data": {}, the name's byte or
// the string}.
template <class Archive>
void field(Archive& archive, char const* name, DOM::StyleName& styleName)
{
    node(archive, name, [&] {
        std::int32_t which = styleName.which();
        field(archive, "which", which);
        if constexpr (isLoading<Archive>())
        {
            if (which == 0)
            {
                node(archive, "data", [] {});
                styleName = boost::blank();
            }
            else if (which == 1)
            {
                std::uint8_t id = 0;
                field(archive, "data", id);
                styleName = DOM::PredefinedStyleName{id};
            }
            else if (which == 2)
            {
                std::string text;
                field(archive, "data", text);
                styleName = std::move(text);
            }
            else
                throw cereal::Exception("JSON style name kind " + std::to_string(which) + " out of range");
        }
        else if (which == 0)
            node(archive, "data", [] {});
        else if (which == 1)
        {
            // A predefined name is one byte.
            std::uint32_t id = static_cast<std::uint8_t>(boost::get<DOM::PredefinedStyleName>(styleName).id);
            field(archive, "data", id);
        }
        else
            field(archive, "data", boost::get<std::string>(styleName));
    });
}
} // namespace
} // namespace StyleJSON

// Reading goes into a snapshot of its own, which replaces this one only once
// every member was read.
template <class Archive>
void Style::serialize(Archive& archive)
{
    auto const members = [&archive](Style& style) {
        using StyleJSON::field;
        field(archive, "_name", style._name);
        field(archive, "_uuid", style._uuid);
        field(archive, "_paraProps", style._paraProps);
        field(archive, "_runProps", style._runProps);
        field(archive, "_tableProps", style._tableProps);
        field(archive, "_rowProps", style._rowProps);
        field(archive, "_colProps", style._colProps);
        field(archive, "_cellProps", style._cellProps);
        field(archive, "_cellFormat", style._cellFormat);
        field(archive, "_defaultRowStyle", style._defaultRowStyle);
        field(archive, "_defaultColumnStyle", style._defaultColumnStyle);
        field(archive, "_defaultCellStyle", style._defaultCellStyle);
        field(archive, "_hyperlink", style._hyperlink);
        field(archive, "_trackedParaProps", style._trackedParaProps);
        field(archive, "_trackedRunProps", style._trackedRunProps);
        field(archive, "_trackedParent", style._trackedParent);
        field(archive, "_trackedAction", style._trackedAction);
        field(archive, "_parentUUID", style._parentUUID);
        field(archive, "_numRef", style._numRef);
        field(archive, "_noteUUID", style._noteUUID);
        field(archive, "_nextParaStyleUUID", style._nextParaStyleUUID);
    };
    if constexpr (SerializationForms::isLoading<Archive>())
    {
        Style read;
        members(read);
        *this = std::move(read);
    }
    else
        members(*this);
}

template void Style::serialize(cereal::JSONOutputArchive&);
template void Style::serialize(cereal::JSONInputArchive&);
template void Style::serialize(Serialization::JSONOutputArchive&);
template void Style::serialize(Serialization::JSONInputArchive&);
} // namespace Controller
} // namespace Vorn

namespace cereal
{
#define VORN_STYLE_JSON_DEFINE_SHARED(Type, Input, Output)                                                             \
    void load(Input& archive, std::shared_ptr<Type const>& record)                                                     \
    {                                                                                                                  \
        std::shared_ptr<Type const> read;                                                                              \
        Vorn::Controller::StyleJSON::pointerContents(archive, read);                                                   \
        record = std::move(read);                                                                                      \
    }                                                                                                                  \
    void save(Output& archive, std::shared_ptr<Type const> const& record)                                              \
    {                                                                                                                  \
        Vorn::Controller::StyleJSON::pointerContents(archive, const_cast<std::shared_ptr<Type const>&>(record));       \
    }
#define VORN_STYLE_JSON_DEFINE_OPTIONAL(Type, Input, Output)                                                           \
    void load(Input& archive, boost::optional<Type>& value)                                                            \
    {                                                                                                                  \
        boost::optional<Type> read;                                                                                    \
        Vorn::Controller::StyleJSON::optionalContents(archive, read);                                                  \
        value = std::move(read);                                                                                       \
    }                                                                                                                  \
    void save(Output& archive, boost::optional<Type> const& value)                                                     \
    {                                                                                                                  \
        Vorn::Controller::StyleJSON::optionalContents(archive, const_cast<boost::optional<Type>&>(value));             \
    }
#define VORN_STYLE_JSON_DEFINE_FLAG(Input, Output)                                                                     \
    void load(Input& archive, boost::optional<bool>& flag)                                                             \
    {                                                                                                                  \
        Vorn::BoolOpt read;                                                                                            \
        Vorn::Controller::StyleJSON::flagContents(archive, read);                                                      \
        flag = read;                                                                                                   \
    }                                                                                                                  \
    void save(Output& archive, boost::optional<bool> const& flag)                                                      \
    {                                                                                                                  \
        Vorn::Controller::StyleJSON::flagContents(archive, const_cast<boost::optional<bool>&>(flag));                  \
    }

#define VORN_STYLE_JSON_STOCK_SHARED(Type) VORN_STYLE_JSON_DEFINE_SHARED(Type, JSONInputArchive, JSONOutputArchive)
#define VORN_STYLE_JSON_OWN_SHARED(Type)                                                                               \
    VORN_STYLE_JSON_DEFINE_SHARED(Type, Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)
#define VORN_STYLE_JSON_STOCK_OPTIONAL(Type) VORN_STYLE_JSON_DEFINE_OPTIONAL(Type, JSONInputArchive, JSONOutputArchive)
#define VORN_STYLE_JSON_OWN_OPTIONAL(Type)                                                                             \
    VORN_STYLE_JSON_DEFINE_OPTIONAL(Type, Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)

VORN_STYLE_JSON_SHARED_RECORDS(VORN_STYLE_JSON_STOCK_SHARED)
VORN_STYLE_JSON_SHARED_RECORDS(VORN_STYLE_JSON_OWN_SHARED)
VORN_STYLE_JSON_OPTIONALS(VORN_STYLE_JSON_STOCK_OPTIONAL)
VORN_STYLE_JSON_OPTIONALS(VORN_STYLE_JSON_OWN_OPTIONAL)
VORN_STYLE_JSON_DEFINE_FLAG(JSONInputArchive, JSONOutputArchive)
VORN_STYLE_JSON_DEFINE_FLAG(Vorn::Serialization::JSONInputArchive, Vorn::Serialization::JSONOutputArchive)
} // namespace cereal
