#include "Controller/Ctrl_OperationsWithSelectionRange.h"

#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"

namespace Vorn
{
namespace Controller
{
void executeOperationsAndSetSelection(OperationsHandler& handler, OperationsWithSelectionRange& operations,
                                      SelectionCallback const& onSelection)
{
    bool const executed = handler.handleOperations(operations.sink.takeOperationGenerators());
    if (operations.selectionRange)
        onSelection(*operations.selectionRange);
    // The selection is set by now, so the state kept is the one the action leaves.
    if (executed)
        handler.getClient().keepLastEditingStateForRedo();
}
} // namespace Controller
} // namespace Vorn
