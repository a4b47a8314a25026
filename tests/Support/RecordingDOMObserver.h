/*
 * Records the calls made to a DOM-change observer so that a test can compare them with expected
 * ones. The event list is expanded into one override per event, and each override passes its name,
 * translator and arguments to a common recorder. Overloads then sort the arguments into numbers
 * and addresses, and the finished call is appended in order of arrival.
 */
#pragma once

#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::DOMChangedObserver;
using Vorn::DOMCollaboration::PropertyId;
using Address = DOMChangedObserver::Address;
using Index = DOMChangedObserver::Index;
using Range = DOMChangedObserver::Range;
using DataValue = DOMChangedObserver::DataValue;
template <typename T>
using Removed = DOMChangedObserver::RemovedObjects<T>;

// One call of a DOM-change observer: the operation, the translator, the
// reference arguments by address and the by-value arguments by number.
struct Call
{
    std::string operation;
    ActionTranslator const* translator;
    // Addresses are only compared and printed, so an equal object stored elsewhere does not match.
    std::vector<void const*> objects;   // reference arguments, by address
    std::vector<unsigned long> values;  // by-value arguments

    friend bool operator==(Call const& a, Call const& b)
    {
        return a.operation == b.operation && a.translator == b.translator && a.objects == b.objects &&
               a.values == b.values;
    }
    friend std::ostream& operator<<(std::ostream& stream, Call const& call)
    {
        // Prints objects before values, whatever their order in the call, as in name(translator,
        // &object, 3).
        stream << call.operation << '(' << call.translator;
        for (auto const* object : call.objects)
            stream << ", &" << object;
        for (auto value : call.values)
            stream << ", " << value;
        return stream << ')';
    }
};

inline unsigned long v(PropertyId property)
{
    return static_cast<unsigned long>(property);
}
inline unsigned long v(Index index)
{
    return index.get();
}

// Records every call it receives: PropertyId and index arguments by value,
// all others by address.
class RecordingDOMObserver : public DOMChangedObserver
{
public:
    std::vector<Call> calls;

private:
// Must be defined before the include, which expands it for the listed events. The body relies on a
// parameter called translator.
#define VORN_EXECUTOR_EVENT(name, parameters, arguments) \
    void name VORN_WITH_TRANSLATOR parameters override { record(#name, translator, VORN_UNPARENTHESIZE arguments); }
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"

    template <typename... Arguments>
    void record(char const* operation, ActionTranslator const& translator, Arguments const&... arguments)
    {
        // The fold below takes arguments left to right, so order is kept within each list but not
        // between the two.
        Call call{operation, &translator, {}, {}};
        (take(call, arguments), ...);
        calls.push_back(std::move(call));
    }
    static void take(Call& call, PropertyId property) { call.values.push_back(v(property)); }
    // For an exact Index or PropertyId the non-template overload wins; a type merely convertible
    // to one goes to the template and is recorded by address.
    static void take(Call& call, Index index) { call.values.push_back(v(index)); }
    template <typename Object>
    static void take(Call& call, Object const& object)
    {
        // References are passed all the way here, so this is the address of the caller's object,
        // not of a copy.
        call.objects.push_back(&object);
    }
};

} // namespace VornTest
