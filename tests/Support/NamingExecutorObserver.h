#pragma once

#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"

#include <string>

namespace VornTest
{
// The short name the tests write for an executor report:
// "handleHeaderFooterPairPropsChanged" is "PairProps".
inline std::string shortEventName(std::string name)
{
    auto replace = [&name](std::string const& from, std::string const& to) {
        auto const at = name.find(from);
        if (at != std::string::npos)
            name.replace(at, from.size(), to);
    };
    replace("handle", "");
    replace("HeaderFooterPair", "Pair");
    replace("ConditionalFormat", "Format");
    replace("Characters", "Chars");
    replace("PropsChanged", "Props");
    return name;
}

// An executor observer that hands every report to named() by its short name;
// a recorder overrides the reports it writes down in more detail.
class NamingExecutorObserver : public Vorn::DOMCollaboration::ExecutorNotificationObserver
{
public:
#define VORN_EXECUTOR_EVENT(name, parameters, arguments)   \
    void name parameters override                          \
    {                                                      \
        ignoreArguments(VORN_UNPARENTHESIZE arguments);    \
        named(shortEventName(#name));                      \
    }
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"

protected:
    virtual void named(std::string const& event) = 0;

private:
    template <typename... Arguments>
    static void ignoreArguments(Arguments const&...)
    {
    }
};
} // namespace VornTest
