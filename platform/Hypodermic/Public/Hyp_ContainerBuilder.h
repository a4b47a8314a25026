#pragma once

#include "Hypodermic/Public/Hyp_Container.h"
#include "Hypodermic/Public/Hyp_Registration.h"
#include "Hypodermic/Public/Hyp_RegistrationDescriptor.h"
#include "Utils/Public/Assert/Assert.h"

#include <memory>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace Hypodermic
{
// Collects registrations and turns them into a container, or adds them to one.
class ContainerBuilder
{
public:
    ContainerBuilder() = default;
    ContainerBuilder(ContainerBuilder const&) = delete;
    ContainerBuilder& operator=(ContainerBuilder const&) = delete;
    ContainerBuilder(ContainerBuilder&&) = default;
    ContainerBuilder& operator=(ContainerBuilder&&) = default;

    // factory: callable as std::shared_ptr<T>(ComponentContext&); T is the registered type.
    // It runs on each resolution unless the registration is a single instance.
    template <class Factory>
    auto& registerInstanceFactory(Factory&& factory)
    {
        using FactoryType = std::decay_t<Factory>;
        using Result = std::decay_t<std::invoke_result_t<FactoryType&, ComponentContext&>>;
        static_assert(Details::IsSharedPtr<Result>::value, "an instance factory returns a std::shared_ptr");
        using T = typename Result::element_type;
        static_assert(!std::is_const<T>::value, "register the non-const type");

        auto& descriptor = addDescriptor<T>();
        descriptor._blueprint->factory =
            std::make_shared<Details::TypedInstanceFactory<T, FactoryType>>(std::forward<Factory>(factory));
        return descriptor;
    }

    // A provided instance: every resolution yields it.
    template <class T>
    RegistrationDescriptor<T>& registerInstance(std::shared_ptr<T> instance)
    {
        static_assert(!std::is_const<T>::value, "register the non-const type");
        VORN_ASSERT_MSG(instance != nullptr, "A provided instance must not be empty");
        auto& descriptor = addDescriptor<T>();
        descriptor._blueprint->providedInstance = std::move(instance);
        descriptor._blueprint->singleInstance = true;
        return descriptor;
    }

    // A new container holding the registrations made so far.
    std::shared_ptr<Container> build();

    // Adds the registrations made so far to an existing container; for a type
    // registered there already, these win from now on. Instances the container
    // has already made are kept.
    void addRegistrations(Container& container);

private:
    template <class T>
    RegistrationDescriptor<T>& addDescriptor()
    {
        auto blueprint = std::make_shared<Details::RegistrationBlueprint>(std::type_index(typeid(T)),
                                                                          &Details::upcast<T, T>);
        auto descriptor = std::make_unique<RegistrationDescriptor<T>>(std::move(blueprint));
        auto& result = *descriptor;
        _descriptors.push_back(std::move(descriptor));
        return result;
    }

    std::vector<std::shared_ptr<Details::RegistrationBlueprint>> blueprints() const;

    std::vector<std::unique_ptr<RegistrationDescriptorBase>> _descriptors;
};
} // namespace Hypodermic
