#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include <gtest/gtest.h>

namespace
{
struct Service
{
    virtual ~Service() = default;
};
struct Implementation : Service
{
};

TEST(ContainerTest, ResolvesProvidedInstance)
{
    Hypodermic::ContainerBuilder builder;
    auto instance = std::make_shared<Implementation>();
    builder.registerInstance(instance).as<Service>();
    auto container = builder.build();
    EXPECT_EQ(container->resolve<Service>(), instance);
}
} // namespace
