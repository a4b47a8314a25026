/*
 * Hands the collected registrations to a container, either a fresh one or one already in use.
 * Building leaves the builder's descriptors in place, so the same builder can build again.
 */
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include "Hypodermic/Public/Hyp_Log.h"

namespace Hypodermic
{
std::shared_ptr<Container> ContainerBuilder::build()
{
    Details::log("Building container");
    std::shared_ptr<Container> container(new Container);
    container->addRegistrations(blueprints());
    return container;
}

void ContainerBuilder::addRegistrations(Container& container)
{
    Details::log("Updating container");
    container.addRegistrations(blueprints());
}

std::vector<std::shared_ptr<Details::RegistrationBlueprint>> ContainerBuilder::blueprints() const
{
    std::vector<std::shared_ptr<Details::RegistrationBlueprint>> result;
    result.reserve(_descriptors.size());
    // The pointers are shared; addRegistrations copies each blueprint into a registration of its
    // own.
    for (auto const& descriptor : _descriptors)
        result.push_back(descriptor->_blueprint);
    return result;
}
} // namespace Hypodermic
