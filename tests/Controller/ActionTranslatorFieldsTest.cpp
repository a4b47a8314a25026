// Field blocks on the main road: inserted in the body (with the paragraph
// holding a page break after them) and in a cell (alone), their information
// changed as one step, and undo and redo restoring the document exactly.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// What a block list holds: F a field block, B a paragraph of one page
// break, P any other paragraph, T a table.
std::string kinds(DOM::BlockVector const& blocks)
{
    std::string result;
    for (auto const& block : blocks)
    {
        if (cast<DOM::FieldBlock>(block.get()) != nullptr)
            result += "F";
        else if (auto const* paragraph = cast<DOM::Paragraph>(block.get()))
        {
            auto const& runs = paragraph->getRuns();
            // Only a paragraph whose single run is a page break counts as B. One that holds a
            // break beside text is a P.
            auto const* asBreak = runs.size() == 1 ? cast<DOM::BreakRun>(runs[0].get()) : nullptr;
            result += asBreak != nullptr && asBreak->getType() == DOM::BreakType::Page ? "B" : "P";
        }
        else
            result += "T";
    }
    return result;
}

// Built anew on each call. It equals the formula block "x" of the tests by value, which is what
// makes setting it there no change.
DOM::FieldInfo aFormula()
{
    return DOM::Formula(std::make_unique<DOM::FormulaSyntaxTree::Label>("x"), false);
}

TEST(FieldBlocks, InTheBodyAPageBreakParagraphFollowsInACellTheFieldIsAlone)
{
    {
        VornTest::TranslatorOnDocument road(textDocument(blocks(para(text("ab")), para(text("cd")))));
        // The caret stands at the start of "cd", given as both begin and end below, so nothing is
        // selected that the field would replace.
        Native const caret = A({F(5), L(1), F(17), L(0), F(19), L(0)});
        bool called = false;
        auto onSelection = [&](Controller::NativeAddressPair&) { called = true; };
        road.translator->insertFieldBlock(caret, caret, aFormula(),
                                          makeCallableRef<void(Controller::NativeAddressPair&)>(onSelection));
        // The callback must have run by the time the insertion returns.
        EXPECT_TRUE(called);
        std::string const body = kinds(road.document->getMainText().getBlocks());
        // Only the break right after the field is required, not how the paragraphs around the two
        // end up.
        EXPECT_NE(body.find("FB"), std::string::npos) << body;
        EXPECT_EQ(std::count(body.begin(), body.end(), 'F'), 1) << body;
        road.expectExactUndoAndRedo();
    }
    {
        VornTest::TranslatorOnDocument road(
            textDocument(blocks(para(text("a")), table(1, 1, cell(0, 0, blocks(para()))), para(text("z")))));
        // The path leads through the table into the paragraph of cell (0, 0). That paragraph has
        // no runs, so the address ends at run index 0, its mark, with no byte after it.
        Native const caret = A({F(5), L(1), F(13), T(0, 0), F(5), L(0), F(17), L(0)});
        auto ignore = [](Controller::NativeAddressPair&) {};
        road.translator->insertFieldBlock(caret, caret, DOM::TableOfContentsInfo{},
                                          makeCallableRef<void(Controller::NativeAddressPair&)>(ignore));
        DOM::Table const& grid = castRef<DOM::Table>(*road.document->getMainText().getBlocks()[1]);
        std::string const inCell = kinds(derefPtr(grid.getCell(0, 0)).getRawBlocks());
        EXPECT_NE(inCell.find('F'), std::string::npos) << inCell;
        // A page break has no place inside a cell, so the field must come without the paragraph
        // that follows it in the body.
        EXPECT_EQ(inCell.find('B'), std::string::npos) << inCell;
        // The blocks of the body are the same as before, so no break was put after the table
        // either.
        EXPECT_EQ(kinds(road.document->getMainText().getBlocks()), "PTP");
        road.expectExactUndoAndRedo();
    }
}

TEST(FieldBlocks, SettingTheInformationIsOneStepAndAnEqualValueNone)
{
    VornTest::TranslatorOnDocument road(textDocument(blocks(para(text("a")), formula("x"), para(text("z")))));
    Native const field = A({F(5), L(1)});
    road.translator->setFieldInfo(field, aFormula());
    EXPECT_FALSE(road.translator->undo());

    road.translator->setFieldInfo(field, DOM::TableOfContentsInfo{5});
    auto const& now = castRef<DOM::FieldBlock>(*road.document->getMainText().getBlocks()[1]).getFieldInfo();
    // which() gives the index of the alternative held, not the 5 passed above. It is 5 for a table
    // of contents and 0 for a formula.
    EXPECT_EQ(now.which(), 5);
    // Undo brings back the formula alternative itself.
    road.expectExactUndoAndRedo();
    // The exact check leaves the change redone, so one more undo is needed to look at the formula
    // again.
    ASSERT_TRUE(road.translator->undo());
    EXPECT_EQ(castRef<DOM::FieldBlock>(*road.document->getMainText().getBlocks()[1]).getFieldInfo().which(), 0);
}

TEST(FieldBlocksDeathTest, AnAddressThatIsNoFieldBlockIsFatal)
{
    VornTest::TranslatorOnDocument road(textDocument(blocks(para(text("a")))));
    // The address leads to a paragraph. The cast to a field block fails, and that ends the process
    // instead of being ignored.
    EXPECT_DEATH(road.translator->setFieldInfo(A({F(5), L(0)}), aFormula()), "plainPtr");
}
} // namespace
