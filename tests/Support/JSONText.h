#pragma once

// A value written to, or read from, the text of one JSON archive: the
// project's own pair unless a test names cereal's.

#include "Serialization/Public/Ser_JSONArchives.h"

#include <sstream>
#include <string>

namespace JSONText
{
template <typename T>
std::string write(T const& value)
{
    std::ostringstream out;
    {
        Vorn::Serialization::JSONOutputArchive archive(out);
        archive(value);
    }
    return out.str();
}

template <typename T, typename InputArchive = Vorn::Serialization::JSONInputArchive>
T read(std::string const& json)
{
    std::istringstream in(json);
    InputArchive archive(in);
    T value;
    archive(value);
    return value;
}
} // namespace JSONText
