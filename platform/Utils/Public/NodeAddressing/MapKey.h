#pragma once

#include "Utils/Public/Clonable/Clonable.h"

#include <cstdint>
#include <iosfwd>

namespace Vorn
{
namespace NodeAddressing
{
// The abstract key of a member of a keyed collection.
class MapKey : public Clonable<MapKey>, public Reflectable<>
{
public:
    ~MapKey() override = default;

    using Clonable<MapKey>::clone;
    virtual bool equals(MapKey const& other) const = 0;
    virtual std::uint64_t getHash() const = 0;
    // A readable form for logs and test output.
    virtual void print(std::ostream& stream) const = 0;
};
} // namespace NodeAddressing
} // namespace Vorn
