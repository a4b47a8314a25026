#pragma once

// A collaboration client over the engine's test document (a list of text
// items) that counts what it is asked. Registered as the container's client,
// it stands in for the one the translator would otherwise make over its
// document, so a translator's actions can really change a document, be undone
// and redone, before any document kind of its own is involved.

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "platform/CollaborationEngine/TestDocument.h"
#include "platform/CollaborationEngine/TestServices.h"

#include <memory>
#include <vector>

namespace VornTest
{
class SpyClient final : public TestDoc::CE::ClientBase
{
public:
    explicit SpyClient(TestDoc::Document& document)
        : ClientBase(std::make_shared<TestDoc::Executor>(document), std::make_shared<TestDoc::ListTransformer>(),
                     std::make_shared<TestDoc::CursorTransformer>())
    {
    }

    void execute(std::unique_ptr<TestDoc::CE::Executable>&& executable) override
    {
        ++executeCalls;
        ClientBase::execute(std::move(executable));
    }
    void updateEditingState(std::unique_ptr<TestDoc::CE::ClientEditingState>&& state,
                            TestDoc::CE::EditingStateChangeSource source) override
    {
        stateSources.push_back(source);
        ClientBase::updateEditingState(std::move(state), source);
    }
    bool canUndo() const override
    {
        ++canUndoCalls;
        return ClientBase::canUndo();
    }
    bool canRedo() const override
    {
        ++canRedoCalls;
        return ClientBase::canRedo();
    }
    bool undo() override
    {
        ++undoCalls;
        return ClientBase::undo();
    }
    bool redo() override
    {
        ++redoCalls;
        return ClientBase::redo();
    }
    bool areAllChangesSavedOnServer() const override { return saved; }

    int executeCalls = 0;
    mutable int canUndoCalls = 0;
    mutable int canRedoCalls = 0;
    int undoCalls = 0;
    int redoCalls = 0;
    std::vector<TestDoc::CE::EditingStateChangeSource> stateSources;
    bool saved = true;

    // The local cursor the client holds, or -1 for none.
    long localCursor() const
    {
        auto const* state = getLocalEditingState();
        return state != nullptr ? static_cast<long>(Vorn::castRef<TestDoc::CursorState>(*state).index) : -1;
    }

private:
    void handleLocalUnit(TestDoc::CE::OperationInfo const&) override {}
};

// A container whose client is the given spy.
inline std::shared_ptr<Hypodermic::Container> makeContainerWith(std::shared_ptr<SpyClient> const& client)
{
    Hypodermic::ContainerBuilder builder;
    builder.registerInstance(client).as<TestDoc::CE::ClientBase>();
    return builder.build();
}
} // namespace VornTest
