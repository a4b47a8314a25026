#include "Hypodermic/Public/Hyp_Container.h"

#include "Utils/Public/Assert/Assert.h"

#include <utility>

namespace Hypodermic
{
struct Container::Registration
{
    explicit Registration(Details::RegistrationBlueprint const& blueprint)
        : factory(blueprint.factory)
        , instance(blueprint.providedInstance)
        , singleInstance(blueprint.singleInstance)
    {
    }

    std::shared_ptr<Details::InstanceFactory> factory;
    Details::ErasedInstance instance;
    bool singleInstance;
    bool creating = false;
};

namespace
{
// Clears the re-entry mark however the factory leaves.
class CreatingMark
{
public:
    explicit CreatingMark(bool& creating)
        : _creating(creating)
    {
        _creating = true;
    }
    ~CreatingMark() { _creating = false; }
    CreatingMark(CreatingMark const&) = delete;
    CreatingMark& operator=(CreatingMark const&) = delete;

private:
    bool& _creating;
};
} // namespace

Container::~Container()
{
    // Later instances may depend on earlier ones: release them newest first.
    for (auto it = _created.rbegin(); it != _created.rend(); ++it)
        (*it)->instance.reset();
}

void Container::addRegistrations(std::vector<std::shared_ptr<Details::RegistrationBlueprint>> const& blueprints)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    for (auto const& blueprint : blueprints)
    {
        auto registration = std::make_shared<Registration>(*blueprint);
        if (blueprint->aliases.empty())
            _services[blueprint->self.type].push_back(Service{registration, blueprint->self.upcast});
        for (Details::Alias const& alias : blueprint->aliases)
            _services[alias.type].push_back(Service{registration, alias.upcast});
    }
}

std::shared_ptr<void> Container::resolveByType(std::type_index type)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    auto found = _services.find(type);
    if (found == _services.end() || found->second.empty())
        return {};
    // Copied: a factory may add registrations to this container while it runs.
    Service service = found->second.back();
    Details::ErasedInstance instance = instanceOf(*service.registration);
    if (!instance)
        return {};
    return service.upcast(instance);
}

Details::ErasedInstance Container::instanceOf(Registration& registration)
{
    if (registration.instance)
        return registration.instance;
    if (!registration.factory)
        return {};
    // A factory that needs its own product would recurse until the stack runs out.
    VORN_ASSERT_MSG(!registration.creating, "Circular dependency in the container's registrations");
    Details::ErasedInstance instance;
    {
        CreatingMark mark(registration.creating);
        instance = registration.factory->create(*this);
    }
    // An empty product is not kept: the next resolution asks the factory again.
    if (registration.singleInstance && instance)
    {
        registration.instance = instance;
        _created.push_back(&registration);
    }
    return instance;
}
} // namespace Hypodermic
