#pragma once

#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HeaderFooterType.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/UUID/UUID.h"

namespace Vorn
{
namespace Adapter
{
// Positions of the header or the footer of one header/footer pair.
class HeaderFooterIteratorImpl final : public EditorIteratorImpl
{
public:
    using HeadersFooters = DOM::UUIDContainer<DOM::HeaderFooterPair>;

    // At the begin or the end of the text. The pair must exist.
    HeaderFooterIteratorImpl(HeadersFooters const& headersFooters, UUID uuid, DOM::HeaderFooterType type, bool atEnd,
                             EditorIteratorTraversalPolicy policy);
    // At a position of the text; the block iterator walks that text.
    HeaderFooterIteratorImpl(HeadersFooters const& headersFooters, UUID uuid, DOM::HeaderFooterType type,
                             BlocksCharIteratorImpl blockIterator);

    // The header or footer text of a pair; fatal when the pair is missing.
    static DOM::TextWithTombstones const& getText(HeadersFooters const& headersFooters, UUID const& uuid,
                                                  DOM::HeaderFooterType type);

    UUID const& getHeaderFooterUUID() const { return _uuid; }
    DOM::HeaderFooterType getType() const { return _type; }

    void accept(EditorIteratorImplVisitor& visitor) const override { visitor.visit(*this); }
    BlocksCharIteratorImpl const& getBlockIterator() const override { return _blockIt; }

    std::unique_ptr<RTE::CharIteratorImpl> clone() const override;
    bool next() override { return _blockIt.next(); }
    bool prev() override { return _blockIt.prev(); }

protected:
    int getKindRank() const override { return 2; }
    int compareSameKind(EditorIteratorImpl const& other) const override;
    std::unique_ptr<EditorIteratorImpl> makeAtBlock(std::size_t level, bool last) const override;
    std::unique_ptr<EditorIteratorImpl> makeAtCell(std::size_t tableLevel, bool last) const override;

private:
    HeadersFooters const* _headersFooters;
    UUID _uuid;
    DOM::HeaderFooterType _type;
    BlocksCharIteratorImpl _blockIt;
};
} // namespace Adapter
} // namespace Vorn
