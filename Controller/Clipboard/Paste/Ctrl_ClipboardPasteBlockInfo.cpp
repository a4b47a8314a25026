/*
 * Carries a block and its recognised properties by move, handing over the block's ownership and
 * leaving the source's properties emptied. Both move operations go through takeProps, so
 * construction and assignment leave the source in the same state.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"

#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Leaves the alternative in place and its value empty.
struct EmptyProps : boost::static_visitor<void>
{
    void operator()(boost::blank&) const {}
    void operator()(std::string& formula) const { formula.clear(); }
    void operator()(std::shared_ptr<DOM::CellFormat const>& format) const { format.reset(); }
};

PasteBlockInfo::BlockProps takeProps(PasteBlockInfo::BlockProps& props)
{
    // Moving a variant keeps its alternative but leaves a moved string with an unspecified value,
    // so the visitor clears it explicitly: after moving "=A1" out, the source still holds the
    // string alternative, now empty.
    PasteBlockInfo::BlockProps taken = std::move(props);
    boost::apply_visitor(EmptyProps(), props);
    return taken;
}
} // namespace

PasteBlockInfo::PasteBlockInfo(std::unique_ptr<DOM::Block> block)
    : _block(std::move(block))
{
}

PasteBlockInfo::PasteBlockInfo(PasteBlockInfo&& other) noexcept
    : _block(std::move(other._block))
    , _blockProps(takeProps(other._blockProps))
{
}

PasteBlockInfo& PasteBlockInfo::operator=(PasteBlockInfo&& other) noexcept
{
    if (this != &other)
    {
        _block = std::move(other._block);
        _blockProps = takeProps(other._blockProps);
    }
    return *this;
}

PasteBlockInfo::~PasteBlockInfo() = default;

DOM::Block& PasteBlockInfo::getBlock() const
{
    return derefPtr(_block.get());
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
