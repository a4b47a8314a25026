#pragma once

#include "Hypodermic/Public/Hyp_Registration.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace Hypodermic
{
class ContainerBuilder;

class RegistrationDescriptorBase
{
public:
    virtual ~RegistrationDescriptorBase() = default;

protected:
    explicit RegistrationDescriptorBase(std::shared_ptr<Details::RegistrationBlueprint> blueprint)
        : _blueprint(std::move(blueprint))
    {
    }

    std::shared_ptr<Details::RegistrationBlueprint> _blueprint;

private:
    friend class ContainerBuilder;
};

// Configures one registration of a builder. A registration without aliases is
// resolvable as its own type T only; once as<I>() is given it is resolvable as
// its aliases only (use asSelf() to keep T as well). Changes made after a
// container was built reach only containers built later.
template <class T>
class RegistrationDescriptor final : public RegistrationDescriptorBase
{
public:
    explicit RegistrationDescriptor(std::shared_ptr<Details::RegistrationBlueprint> blueprint)
        : RegistrationDescriptorBase(std::move(blueprint))
    {
    }

    template <class I>
    RegistrationDescriptor& as()
    {
        static_assert(std::is_convertible<T*, I*>::value,
                      "a registration can be resolved only as a public, unambiguous base of its type");
        _blueprint->addAlias(std::type_index(typeid(I)), &Details::upcast<T, I>);
        return *this;
    }

    RegistrationDescriptor& asSelf() { return as<T>(); }

    // The factory runs at most once per container, on the first resolution;
    // every alias of the registration then yields that one instance.
    RegistrationDescriptor& singleInstance()
    {
        _blueprint->singleInstance = true;
        return *this;
    }
};
} // namespace Hypodermic
