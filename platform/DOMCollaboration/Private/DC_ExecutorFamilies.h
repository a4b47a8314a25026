#pragma once

// Families of operation kinds the document operation executor applies
// besides the text planes: each family tells whether an operation is one of
// its kinds and, when it is, applies it, reports it and returns what takes
// it back exactly. A new family adds one function here and one line to the
// executor's dispatch.

#include "CollaborationEngine/Public/CE_Operation.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"

#include <functional>
#include <memory>
#include <sstream>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

namespace ExecutorFamilies
{
struct Context
{
    DocumentAdapterWithNodeAdapter& document;
    std::weak_ptr<ExecutorNotificationObserver> const& observer;
    // The executor's own path for text planes (an operation a family turns
    // into a text list operation goes there), returning what takes it back.
    std::function<std::unique_ptr<CollaborationEngine::Operation>(CollaborationEngine::Operation const&)> applyToText;
};

// Rows and columns of tables (their insertion, removal and styles), the
// style and merge of cells, frame and conditional-format lists, and moves of
// conditional formats and worksheets. Null when the operation is none of
// these.
std::unique_ptr<CollaborationEngine::Operation> applyTableOperation(Context const& context,
                                                                    CollaborationEngine::Operation const& operation);

// Insertions and removals of header/footer pairs, comments, notes, named
// text and table styles, and scripts. Null when the operation is none of
// these.
std::unique_ptr<CollaborationEngine::Operation>
applyCollectionOperation(Context const& context, CollaborationEngine::Operation const& operation);

[[noreturn]] inline void malformed(CollaborationEngine::Operation const& operation, char const* why)
{
    std::ostringstream message;
    message << operation << " does not fit the document: " << why;
    throw MalformedOperationError(message.str());
}

// Runs the report; an observer that throws has the change taken back first,
// so the operation stays all or nothing.
template <typename Report, typename TakeBack>
void deliver(std::weak_ptr<ExecutorNotificationObserver> const& observer, Report report, TakeBack takeBack)
{
    std::shared_ptr<ExecutorNotificationObserver> const locked = observer.lock();
    if (!locked)
        return;
    try
    {
        report(*locked);
    }
    catch (...)
    {
        takeBack();
        throw;
    }
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
