#pragma once

#include <memory>
#include <utility>

namespace Vorn
{
class ClonableBase
{
protected:
    ~ClonableBase() = default;
};

// Polymorphic copy. Both forms write the copy into the destination and
// release what it held.
template <typename T>
class Clonable : private ClonableBase
{
public:
    virtual ~Clonable() = default;

    virtual void clone(std::shared_ptr<T>& destination) const
    {
        std::unique_ptr<T> copy;
        clone(copy);
        destination = std::shared_ptr<T>(std::move(copy));
    }

    virtual void clone(std::unique_ptr<T>& destination) const = 0;

    std::unique_ptr<T> cloneUnique() const
    {
        std::unique_ptr<T> copy;
        clone(copy);
        return copy;
    }
};

// Marks a type as reflectable; the reflection itself is not used here.
template <typename... Bases>
class Reflectable
{
};
} // namespace Vorn
