/*
 * Sets up and moves the owner of copied blocks: the constructors given blocks take the vector by
 * value and move it in, so a caller must pass a temporary or std::move its own, since unique_ptr
 * elements cannot be copied.
 */
#include "Controller/Clipboard/Ctrl_ClipboardContent.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
Content::Content(Blocks blocks)
    : _copiedBlocks(std::move(blocks))
{
}

Content::Content(Blocks blocks, bool joinLastParaOnPaste)
    : _copiedBlocks(std::move(blocks))
    , _joinLastParaOnPaste(joinLastParaOnPaste)
{
}

Content::Content(Blocks blocks, UUID const& editingSessionID, bool joinLastParaOnPaste)
    : _copiedBlocks(std::move(blocks))
    , _editingSessionID(editingSessionID)
    , _joinLastParaOnPaste(joinLastParaOnPaste)
{
}

Content::Content(Content&&) noexcept = default;
Content& Content::operator=(Content&&) noexcept = default;
Content::~Content() = default;
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
