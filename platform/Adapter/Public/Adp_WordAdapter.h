#pragma once

#include "DOM/Public/DOM_Props.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

#include <memory>

namespace Vorn
{
namespace Adapter
{
// What the editor assumes of text documents (and of the pages of a
// workbook's worksheets) where the document says nothing.
class WordAdapter
{
public:
    // Every member set: A4 portrait in points, margins of one inch, header
    // and footer half an inch from the edge.
    static std::shared_ptr<DOM::PageProps const> makeDefaultPageProps();
};

// The position of the nearest section tag of the body at or before the
// position, at that tag; none when no tag precedes it in the body, and for
// positions outside the body (a header, a footer, a workbook) or without an
// editor implementation. A position inside a table or a shape looks from the
// top-level block that holds it.
boost::optional<RTE::CharIterator> findPrevSectionTagCharIt(RTE::CharIterator const& position);
} // namespace Adapter
} // namespace Vorn
