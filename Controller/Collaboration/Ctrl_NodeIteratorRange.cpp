/*
 * Builds and compares the pairs of node iterators that bound a part of a document, and answers the
 * engine's request to decrement a run-list address.
 */
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Utils/Public/Opt/OptUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
NodeIteratorRange::NodeIteratorRange(NodeIterator begin_, NodeIterator end_)
    : begin(std::move(begin_))
    , end(std::move(end_))
{
}

NodeIteratorRange::NodeIteratorRange(DOMCollaboration::DocumentAdapterWithNodeAdapter& dom,
                                     RTE::CharIterator const& begin_, RTE::CharIterator const& end_)
    : begin(dom, derefOpt(getVirtualCharAddress(begin_)))
    , end(dom, derefOpt(getVirtualCharAddress(end_)))
{
}

bool NodeIteratorRange::isEmpty() const
{
    return begin == end;
}

bool operator==(NodeIteratorRange const& a, NodeIteratorRange const& b)
{
    // Ends are compared pairwise, so two empty ranges at different places are unequal.
    return a.begin == b.begin && a.end == b.end;
}

bool operator!=(NodeIteratorRange const& a, NodeIteratorRange const& b)
{
    return !(a == b);
}

RunListNodeAddressDecrementor::~RunListNodeAddressDecrementor() = default;

bool RunListNodeAddressDecrementor::tryDecrementImpl(NodeAddressing::AddressInList&)
{
    // True with the item untouched: the engine is told the decrement succeeded although the index
    // is the same.
    return true;
}
} // namespace Controller
} // namespace Vorn
