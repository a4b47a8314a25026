/*
 * Iterates over the text of one header or footer, which is picked by a UUID and a type. The
 * position itself lives in the block iterator; this class adds which text it belongs to, so that
 * positions in different headers and footers can be ordered and new iterators can be made in the
 * same text. It keeps a pointer to the collection and doesn't own it, so the collection must
 * outlive the iterator.
 */
#include "Adapter/Public/Adp_HeaderFooterIteratorImpl.h"

#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Adapter
{
DOM::TextWithTombstones const& HeaderFooterIteratorImpl::getText(HeadersFooters const& headersFooters,
                                                                UUID const& uuid, DOM::HeaderFooterType type)
{
    DOM::HeaderFooterPair const& pair = derefPtr(headersFooters.find(uuid));
    switch (type)
    {
    case DOM::HeaderFooterType::Header:
        return pair.getHeader();
    case DOM::HeaderFooterType::Footer:
        return pair.getFooter();
    }
    // Reached only by a type outside the two cases, for which there is no text to return a
    // reference to.
    VORN_FAIL("Unknown header/footer type.");
}

// The text is looked up with the member _uuid because the parameter has been moved from by then.
// This needs _uuid to be declared before _blockIt in the class.
HeaderFooterIteratorImpl::HeaderFooterIteratorImpl(HeadersFooters const& headersFooters, UUID uuid,
                                                   DOM::HeaderFooterType type, bool atEnd,
                                                   EditorIteratorTraversalPolicy policy)
    : _headersFooters(&headersFooters)
    , _uuid(std::move(uuid))
    , _type(type)
    , _blockIt(BlockList(getText(headersFooters, _uuid, type).getBlocks()), atEnd, policy)
{
}

HeaderFooterIteratorImpl::HeaderFooterIteratorImpl(HeadersFooters const& headersFooters, UUID uuid,
                                                   DOM::HeaderFooterType type, BlocksCharIteratorImpl blockIterator)
    : _headersFooters(&headersFooters)
    , _uuid(std::move(uuid))
    , _type(type)
    , _blockIt(std::move(blockIterator))
{
    // The result is dropped on purpose: the call puts the UUID and type through the same lookup as
    // the other constructor does.
    getText(headersFooters, _uuid, type);
}

std::unique_ptr<RTE::CharIteratorImpl> HeaderFooterIteratorImpl::clone() const
{
    return std::make_unique<HeaderFooterIteratorImpl>(*this);
}

// The cast is unchecked, so the caller must pass an iterator of this same class. Order is by UUID,
// then type, and the block iterators are compared only when both agree.
int HeaderFooterIteratorImpl::compareSameKind(EditorIteratorImpl const& other) const
{
    auto const& headerFooter = static_cast<HeaderFooterIteratorImpl const&>(other);
    if (_uuid != headerFooter._uuid)
        return _uuid < headerFooter._uuid ? -1 : 1;
    if (_type != headerFooter._type)
        return _type < headerFooter._type ? -1 : 1;
    return _blockIt.compare(headerFooter._blockIt);
}

// The new iterator stays in the same header or footer; only the block position is replaced.
std::unique_ptr<EditorIteratorImpl> HeaderFooterIteratorImpl::makeAtBlock(std::size_t level, bool last) const
{
    return std::make_unique<HeaderFooterIteratorImpl>(*_headersFooters, _uuid, _type,
                                                      last ? _blockIt.getBlockLast(level)
                                                           : _blockIt.getBlockFirst(level));
}

std::unique_ptr<EditorIteratorImpl> HeaderFooterIteratorImpl::makeAtCell(std::size_t tableLevel, bool last) const
{
    return std::make_unique<HeaderFooterIteratorImpl>(*_headersFooters, _uuid, _type,
                                                      last ? _blockIt.getCellLast(tableLevel)
                                                           : _blockIt.getCellFirst(tableLevel));
}
} // namespace Adapter
} // namespace Vorn
