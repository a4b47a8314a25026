#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"
#include "Utils/Public/Clonable/Clonable.h"

namespace Vorn
{
namespace CollaborationEngine
{
// A user's selection as the engine keeps, transforms and shares it; the
// document side defines what it holds.
class ClientEditingState : public Clonable<ClientEditingState>
{
public:
    ~ClientEditingState() override = default;

    using Clonable<ClientEditingState>::clone;
    virtual bool isEqual(ClientEditingState const& other) const = 0;
};

// Carries stored editing states across document changes.
class BaseClientEditingStateTransformer
{
public:
    virtual ~BaseClientEditingStateTransformer() = default;

    // Across an operation that was applied.
    virtual void include(Operation const& operation, ClientEditingState& state) const = 0;
    // Across an operation that was taken back.
    virtual void exclude(Operation const& operation, ClientEditingState& state) const = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
