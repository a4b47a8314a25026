// A pasted block with what was recognised in it: one recognition at a time,
// moves that leave the source's kind emptied, and the block taken or
// replaced in place.

#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

namespace
{
using namespace Vorn;
using Vorn::Controller::Clipboard::PasteBlockInfo;
using Format = std::shared_ptr<DOM::CellFormat const>;

// The index from which() tells the state: 0 is nothing recognised, 1 a formula string, 2 a cell
// format. Each setter overwrites what was there, so a format between two formulas leaves no trace,
// and resetProps() brings the index back to 0.
TEST(PasteBlockInfo, HoldsOneRecognitionAtATime)
{
    PasteBlockInfo info(std::make_unique<DOM::Paragraph>());
    EXPECT_EQ(info.getBlockProps().which(), 0);
    info.setFormulaString("=1+1");
    EXPECT_EQ(boost::get<std::string>(info.getBlockProps()), "=1+1");
    auto const percent = std::make_shared<DOM::CellFormat const>("0%");
    info.setCellFormat(percent);
    EXPECT_EQ(boost::get<Format>(info.getBlockProps()), percent);
    info.setFormulaString("=2");
    EXPECT_EQ(info.getBlockProps().which(), 1);
    info.resetProps();
    EXPECT_EQ(info.getBlockProps().which(), 0);
}

TEST(PasteBlockInfo, AMoveLeavesTheSourceItsKindEmptied)
{
    auto const percent = std::make_shared<DOM::CellFormat const>("0%");
    PasteBlockInfo withFormat(std::make_unique<DOM::Paragraph>());
    withFormat.setCellFormat(percent);
    // The address is noted before the move, so the check after it proves that the same block
    // changed hands and was not copied.
    DOM::Block const* const block = &withFormat.getBlock();
    PasteBlockInfo moved(std::move(withFormat));
    EXPECT_EQ(&moved.getBlock(), block);
    EXPECT_EQ(boost::get<Format>(moved.getBlockProps()), percent);
    EXPECT_EQ(withFormat.getBlockUPtrRef(), nullptr);
    // A moved-from info still answers 2, with a null format inside, so the index alone does not
    // say that a value is there. The index is asserted first because boost::get throws on any
    // other alternative.
    ASSERT_EQ(withFormat.getBlockProps().which(), 2);
    EXPECT_EQ(boost::get<Format>(withFormat.getBlockProps()), nullptr);

    PasteBlockInfo withFormula(std::make_unique<DOM::FieldBlock>());
    withFormula.setFormulaString("=A1");
    // The target's old block goes; the formula replaces the format.
    moved = std::move(withFormula);
    EXPECT_EQ(typeid(moved.getBlock()), typeid(DOM::FieldBlock));
    EXPECT_EQ(boost::get<std::string>(moved.getBlockProps()), "=A1");
    ASSERT_EQ(withFormula.getBlockProps().which(), 1);
    EXPECT_EQ(boost::get<std::string>(withFormula.getBlockProps()), "");
}

TEST(PasteBlockInfo, TheBlockIsTakenOrReplacedInPlace)
{
    PasteBlockInfo info(std::make_unique<DOM::Paragraph>());
    info.setFormulaString("=1");
    info.setBlock(std::make_unique<DOM::FieldBlock>());
    EXPECT_EQ(typeid(info.getBlock()), typeid(DOM::FieldBlock));
    EXPECT_EQ(info.getBlockProps().which(), 1);
    // The reference reaches the owning pointer itself: assigning through it destroys the field
    // block and puts the paragraph in its place.
    info.getBlockUPtrRef() = std::make_unique<DOM::Paragraph>();
    std::unique_ptr<DOM::Block> const taken = info.takeBlock();
    EXPECT_EQ(typeid(*taken), typeid(DOM::Paragraph));
    EXPECT_EQ(info.getBlockUPtrRef(), nullptr);
    // With the block taken, getBlock() ends the process, while getBlockUPtrRef() can still be
    // asked and gives null.
    EXPECT_DEATH(info.getBlock(), "plainPtr");
}
} // namespace
