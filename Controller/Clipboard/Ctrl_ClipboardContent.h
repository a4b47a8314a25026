#pragma once

#include "DOM/Public/DOM_Block.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// What one copy takes out of a document and one paste puts back: the copied
// blocks, the editing session that made them, and whether the last copied
// paragraph joins the text after the paste position. It owns its blocks, so
// it is moved, never copied.
class Content
{
public:
    using Blocks = std::vector<std::unique_ptr<DOM::Block>>;

    explicit Content(Blocks blocks);
    Content(Blocks blocks, bool joinLastParaOnPaste);
    Content(Blocks blocks, UUID const& editingSessionID, bool joinLastParaOnPaste);
    Content(Content&&) noexcept;
    Content& operator=(Content&&) noexcept;
    Content(Content const&) = delete;
    Content& operator=(Content const&) = delete;
    ~Content();

    Blocks& getBlocks() { return _copiedBlocks; }
    Blocks const& getBlocks() const { return _copiedBlocks; }
    // The null UUID when the producer gave none.
    UUID const& getEditingSessionID() const { return _editingSessionID; }
    // Set when the copy stops inside its last paragraph, before its mark.
    bool shouldJoinLastParaOnPaste() const { return _joinLastParaOnPaste; }

private:
    Blocks _copiedBlocks;
    UUID _editingSessionID;
    bool _joinLastParaOnPaste = false;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
