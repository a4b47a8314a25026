#pragma once

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <vector>

// The header/footer sequence of a section: the chain of pairs that starts at
// the pair its props name and follows the pairs' next UUIDs. A position in it
// is a view-item index: the worksheet in a workbook, the page in a text
// document (0 is the first page).

namespace Vorn
{
namespace DOM
{
struct ViewItemIndexTag
{
};
using ViewItemIndex = TaggedValue<unsigned long, ViewItemIndexTag>;

using PageNumberOpt = boost::optional<PageNumber>;
using StartPageNumberOpt = boost::optional<std::uint32_t>;

using HeaderFooterPairs = UUIDContainer<HeaderFooterPair>;

// The UUIDs of the chain, in order. Reading stops at a nil UUID, at one that
// names no pair and at a pair already read (a pair naming itself or an
// earlier one), so every chain ends.
std::vector<UUID> getHeaderFooterSequence(SectionProps const& section, HeaderFooterPairs const& pairs);

// The pair shown at a position: positions past the end of the sequence show
// its last pair. Null for an empty sequence.
HeaderFooterPair const* getHeaderFooter(SectionProps const& section, HeaderFooterPairs const& pairs,
                                        ViewItemIndex index);

// The section's title-page pair: its first pair when that hands the
// following positions on to another UUID (whether or not a pair still has
// it). A first pair with a nil next UUID, or naming itself, shows on every
// position and is none. Putting a new pair naming the old first one in front
// makes it the leading pair; naming its next UUID again drops it.
HeaderFooterPair const* getLeadingHeaderFooterIfUnique(SectionProps const& section, HeaderFooterPairs const& pairs);
} // namespace DOM
} // namespace Vorn
