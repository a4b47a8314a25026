#pragma once

#include "Hypodermic/Public/Hyp_ComponentContext.h"
#include "Hypodermic/Public/Hyp_Registration.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Hypodermic
{
class ContainerBuilder;

// Resolves registered types. Made by ContainerBuilder::build and extended by
// ContainerBuilder::addRegistrations; factories get the container itself as
// their context. Resolution is serialised, so one container may be shared
// between threads.
class Container final : public ComponentContext
{
public:
    ~Container() override;

private:
    friend class ContainerBuilder;
    struct Registration;
    struct Service
    {
        std::shared_ptr<Registration> registration;
        Details::Upcast upcast;
    };

    Container() = default;

    void addRegistrations(std::vector<std::shared_ptr<Details::RegistrationBlueprint>> const& blueprints);
    std::shared_ptr<void> resolveByType(std::type_index type) override;
    Details::ErasedInstance instanceOf(Registration& registration);

    std::recursive_mutex _mutex;
    // Every registration of a type, oldest first; the last one answers.
    std::unordered_map<std::type_index, std::vector<Service>> _services;
    // Single instances in the order they were made, released in reverse.
    std::vector<Registration*> _created;
};
} // namespace Hypodermic
