#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_CellFormat.h"

#include <boost/blank.hpp>
#include <boost/variant.hpp>

#include <memory>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// One block on its way into a cell, with what the paste policy recognised in
// it: nothing, formula text to parse once the destination cell is known, or
// the number format the destination cell takes with a detected value.
class PasteBlockInfo
{
public:
    using BlockProps = boost::variant<boost::blank, std::string, std::shared_ptr<DOM::CellFormat const>>;

    explicit PasteBlockInfo(std::unique_ptr<DOM::Block> block);
    // The moved-from info keeps its alternative, emptied: callers that test
    // the kind of a taken info see what it held, never a stale value.
    PasteBlockInfo(PasteBlockInfo&& other) noexcept;
    PasteBlockInfo& operator=(PasteBlockInfo&& other) noexcept;
    PasteBlockInfo(PasteBlockInfo const&) = delete;
    PasteBlockInfo& operator=(PasteBlockInfo const&) = delete;
    ~PasteBlockInfo();

    // "plainPtr" once the block was taken.
    DOM::Block& getBlock() const;
    std::unique_ptr<DOM::Block>& getBlockUPtrRef() { return _block; }
    std::unique_ptr<DOM::Block> takeBlock() { return std::move(_block); }
    void setBlock(std::unique_ptr<DOM::Block> block) { _block = std::move(block); }

    BlockProps& getBlockProps() { return _blockProps; }
    BlockProps const& getBlockProps() const { return _blockProps; }
    void setFormulaString(std::string formula) { _blockProps = std::move(formula); }
    void setCellFormat(std::shared_ptr<DOM::CellFormat const> format) { _blockProps = std::move(format); }
    void resetProps() { _blockProps = boost::blank(); }

private:
    std::unique_ptr<DOM::Block> _block;
    BlockProps _blockProps;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
