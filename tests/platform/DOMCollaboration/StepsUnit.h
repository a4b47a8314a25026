/*
 * Carries a list of functions through an executor as one executable: each function is handed the
 * document and returns an operation, which is applied at once, so the next function sees its
 * effect. The inverses gathered on the way serve only when something throws; on success the
 * applied operations leave as one composite.
 */
#pragma once

// A unit of work made of steps, each building its operation against the
// document as the steps before it left it; a step that throws has the ones
// before it taken back, newest first.

#include "CollaborationEngine/Public/CE_Executable.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace DCTestSupport
{
using Step = std::function<std::unique_ptr<Vorn::CollaborationEngine::Operation>(
    Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter const&)>;

class Unit final : public Vorn::CollaborationEngine::Executable
{
public:
    Unit(Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter const& document, std::vector<Step> steps)
        : _document(document)
        , _steps(std::move(steps))
    {
    }

    Vorn::CollaborationEngine::ExecutionResult run(Vorn::CollaborationEngine::OperationExecutor& executor) override
    {
        using Vorn::CollaborationEngine::Operation;
        std::vector<std::unique_ptr<Operation>> applied;
        std::vector<std::unique_ptr<Operation>> reverting;
        try
        {
            for (auto const& step : _steps)
            {
                auto operation = step(_document);
                std::unique_ptr<Operation> changed;
                executor.execute(*operation, changed);
                // Fetched right after its own execute, before the next operation runs. A step that
                // throws earlier has no inverse in the list, so the executor itself must leave
                // nothing of that step behind.
                reverting.push_back(executor.takeRevertingOperation());
                applied.push_back(std::move(operation));
            }
        }
        catch (...)
        {
            for (auto it = reverting.rbegin(); it != reverting.rend(); ++it)
            {
                std::unique_ptr<Operation> changed;
                executor.execute(**it, changed);
            }
            throw;
        }
        return Vorn::CollaborationEngine::ExecutionResult{
            std::make_unique<Vorn::CollaborationEngine::CompositeOperation>(std::move(applied)), false};
    }

private:
    // Held by reference, so the adapter has to outlive the unit.
    Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter const& _document;
    std::vector<Step> _steps;
};
} // namespace DCTestSupport
