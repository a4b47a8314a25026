#pragma once

// Turns fuzz input into operations of every engine class, the way a hostile
// or buggy peer might send them: addresses, indices, counts, node types,
// property identifiers, items and values are mostly plausible for the
// document at hand (taken from a walk of it) and now and then bent. Values
// that make no operation at all are refused by the engine's checked makers
// (MalformedOperationValuesError), as a real decoder would refuse them.

#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <utility>
#include <vector>

namespace VornFuzz
{
namespace CE = Vorn::CollaborationEngine;
namespace DOM = Vorn::DOM;
namespace DC = Vorn::DOMCollaboration;

// What a walk of the document offers the decoder to aim at.
struct Targets
{
    // Operation addresses of nodes and collections of the document.
    std::vector<CE::OperationNodeAddress> nodes;
    // Text planes with operation indices inside them.
    std::vector<std::pair<CE::OperationNodeAddress, unsigned long>> planePositions;
};

Targets findTargets(DC::DocumentAdapterWithNodeAdapter const& adapter, DOM::Document const& document);

// An address of the walk, now and then bent: an item dropped, added or changed.
CE::OperationNodeAddress decodeAddress(FuzzedDataProvider& input, Targets const& targets);

// One operation; throws CE::MalformedOperationValuesError for values the
// engine cannot build an operation from.
std::unique_ptr<CE::Operation> decodeOperation(FuzzedDataProvider& input, Targets const& targets);
} // namespace VornFuzz
