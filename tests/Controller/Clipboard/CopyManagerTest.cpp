// The clipboard content of a character range: which blocks, runs and bytes
// a copy takes, whether its last paragraph joins on paste, and that it is a
// copy the document does not share.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Clipboard/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestDocuments;
using namespace Vorn::TestAddresses;

// Indices count from 0. A position on a paragraph's mark has no byte part, so the cases below
// spell that shorter path out with A instead.
Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}

// A block as its runs' texts, a table as "<table>".
std::vector<std::string> shapeOf(DOM::BlockVector const& blocks)
{
    std::vector<std::string> result;
    for (auto const& block : blocks)
    {
        // A null cast is the only test made here, so a block of any kind other than a paragraph
        // would read "<table>".
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            result.push_back("<table>");
            continue;
        }
        // The bar after each run keeps run borders visible: "b" and "cde" give "b|cde|", while one
        // merged run would give "bcde|".
        std::string line;
        for (auto const& run : paragraph->getRuns())
            line += castRef<DOM::TextRun>(*run).getText() + "|";
        result.push_back(line);
    }
    return result;
}

// [0] "ab" "cdefgh"  [1] a 1x1 table  [2] "ij"
std::unique_ptr<DOM::Document> document()
{
    return textDocument(blocks(para(text("ab"), text("cdefgh")), table(1, 1, cell(0, 0, blocks(para(text("x"))))),
                               para(text("ij"))));
}

TEST(ClipboardContentOfARange, CopiesTheCoveredPartsAndTellsWhetherTheLastParagraphJoins)
{
    struct Case
    {
        char const* name;
        Native begin;
        Native end;
        std::vector<std::string> blocks;
        bool join;
    };
    // The end is exclusive: from byte 1 of "ab" to byte 3 of "cdefgh" leaves "b" and "cde". Block
    // 0 has runs 0 and 1, so a path ending in run 2 is the place after its last run, and "efgh" is
    // taken to its end.
    Case const cases[] = {
        {"inside one paragraph", at(0, 0, 1), at(0, 1, 3), {"b|cde|"}, true},
        {"to a paragraph's mark", at(0, 1, 2), A({F(5), L(0), F(17), L(2)}), {"efgh|"}, true},
        {"over a table", at(0, 0, 0), at(2, 0, 1), {"ab|cdefgh|", "<table>", "i|"}, true},
        {"up to the next paragraph", at(2, 0, 1), A({F(5), L(2), F(17), L(1)}), {"j|"}, true},
    };
    for (auto const& c : cases)
    {
        VornTest::TranslatorOnDocument road(document());
        auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(c.begin), road.at(c.end)));
        // Ends the test when there is no content, because the checks below dereference it.
        ASSERT_TRUE(content) << c.name;
        EXPECT_EQ(shapeOf(content->getBlocks()), c.blocks) << c.name;
        EXPECT_EQ(content->shouldJoinLastParaOnPaste(), c.join) << c.name;
        EXPECT_EQ(content->getEditingSessionID(), road.translator->getEditingSessionID()) << c.name;
    }
}

TEST(ClipboardContentOfARange, IsADeepCopyAndNoneForAnEmptyRange)
{
    VornTest::TranslatorOnDocument road(document());
    // A range built from one position begins and ends there, so there is nothing to copy and no
    // content object comes back.
    EXPECT_FALSE(road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(at(0, 0, 1)))));

    auto content = road.translator->getClipboardManager().getContent(RTE::CharRange(road.at(at(0, 0, 0)), road.at(at(2, 0, 1))));
    ASSERT_TRUE(content);
    // Writes into the copy at two depths, a run's text and a table cell, since either could still
    // be shared if only the outer blocks were copied.
    castRef<DOM::TextRun>(*castRef<DOM::Paragraph>(*content->getBlocks()[0]).getRuns()[0]).setText("zz");
    castRef<DOM::Table>(*content->getBlocks()[1]).getCell(0, 0)->setTextWithTombstones(DOM::TextWithTombstones());
    EXPECT_TRUE(*road.document == road.original);
}
} // namespace
