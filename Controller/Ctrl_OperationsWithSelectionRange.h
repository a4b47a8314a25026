#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/Callable/CallableRef.h"

#include <boost/optional.hpp>

#include <utility>

namespace Vorn
{
namespace Controller
{
class OperationsHandler;

using NativeAddressPair = std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>;
using SelectionCallback = CallableRef<void(NativeAddressPair&)>;

// What one action collects: its generators, in order, and where the
// selection goes once they ran (begin and end), if the action moves it.
struct OperationsWithSelectionRange
{
    StoreToVectorOperationGeneratorsSink sink;
    boost::optional<NativeAddressPair> selectionRange;
};

// Ends an action that moves the selection: runs the generators as one
// undoable step, hands the recorded selection to onSelection (also when
// there was nothing to run) and, when a step was made, has the client keep
// the editing state it left for redo.
void executeOperationsAndSetSelection(OperationsHandler& handler, OperationsWithSelectionRange& operations,
                                      SelectionCallback const& onSelection);
} // namespace Controller
} // namespace Vorn
