#pragma once

#include "Utils/Public/UUID/UUID.h"

#include <utility>

namespace Vorn
{
// Base of the objects that a document finds by identifier.
class UUIDable
{
public:
    UUIDable() = default;
    explicit UUIDable(UUID uuid)
        : _uuid(std::move(uuid))
    {
    }
    virtual ~UUIDable() = default;

    UUID const& getUUID() const { return _uuid; }
    void setUUID(UUID uuid) { _uuid = std::move(uuid); }

protected:
    UUIDable(UUIDable const&) = default;
    UUIDable(UUIDable&&) = default;
    UUIDable& operator=(UUIDable const&) = default;
    UUIDable& operator=(UUIDable&&) = default;

private:
    UUID _uuid;
};
} // namespace Vorn
