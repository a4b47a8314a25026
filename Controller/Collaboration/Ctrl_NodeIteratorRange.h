#pragma once

#include "CollaborationEngine/Public/CE_NodeAddressDecrementor.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/NodeAddressing/AddressItems.h"

namespace Vorn
{
namespace Controller
{
// A part of the document between two node iterators over the same document
// adapter, begin first. Empty when the ends are equal.
class NodeIteratorRange
{
public:
    NodeIteratorRange(NodeIterator begin, NodeIterator end);
    // The ends at the characters (completed down to a byte) of two positions;
    // a position without such an address is fatal.
    NodeIteratorRange(DOMCollaboration::DocumentAdapterWithNodeAdapter& dom, RTE::CharIterator const& begin,
                      RTE::CharIterator const& end);

    bool isEmpty() const;

    NodeIterator begin;
    NodeIterator end;
};

bool operator==(NodeIteratorRange const& a, NodeIteratorRange const& b);
bool operator!=(NodeIteratorRange const& a, NodeIteratorRange const& b);

// Run-list items keep their index when the engine asks to decrement them.
class RunListNodeAddressDecrementor final
    : public CollaborationEngine::BaseNodeAddressDecrementor<NodeAddressing::AddressInList>
{
public:
    ~RunListNodeAddressDecrementor() override;

protected:
    bool tryDecrementImpl(NodeAddressing::AddressInList& item) override;
};
} // namespace Controller
} // namespace Vorn
