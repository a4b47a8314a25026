#pragma once

#include "Controller/Clipboard/Ctrl_ClipboardContent.h"
#include "RTE/Public/RTE_CharIterator.h"

#include <boost/optional.hpp>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
struct Context;

// Turns a part of the translator's document into clipboard content. It keeps
// no state between calls.
class CopyManager
{
public:
    explicit CopyManager(Context const& context);
    CopyManager(CopyManager const&) = delete;
    CopyManager& operator=(CopyManager const&) = delete;

    // A deep copy of the blocks the range covers once its ends are brought
    // to one block list, the first and last paragraphs cut at the range's
    // ends; none when the range is empty or cannot be brought to one level.
    boost::optional<Content> getContent(RTE::CharRange const& range) const;

private:
    Context const& _context;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
