// Saving related styles called directly: the chains each kind of style
// names, what a target that already holds a style keeps, and the defaults
// left alone when the source's name nothing.

#include "Controller/Clipboard/Copy/RelatedStylesFixture.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardUtils.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using namespace Vorn;
using Names = VornTest::RelatedStyles::Names;

// A fresh source and an empty target serve each case, so what the target holds afterwards is
// exactly what that one call saved. Text and table names are compared apart, so a style that
// landed in the wrong collection would fail as well.
TEST(SaveRelatedStyles, EachKindOfStyleBringsTheChainsItNamesButNotItself)
{
    struct Case
    {
        char const* name;
        // The argument built inside the lambda decides which kind of style the call saves. A
        // callable per row is needed because the rows pass different types, which one shared call
        // could not do.
        std::function<void(DOM::Styles&, VornTest::RelatedStyles&)> save;
        Names text;
        Names tables;
    };
    Case const cases[] = {
        {"paragraph style: parent, then the tracked parent",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             // The second name, X1, is the tracked parent. X2 is not named here, so it can only
             // arrive by following X1's own chain.
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.paragraphStyle("G", "X1")), s.styles);
         },
         {"G", "X1", "X2"}, {}},
        {"run style: parent only",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             // T is given to the run style beside the parent N but is not expected in the target.
             // Compare the paragraph style above, where the second name is followed.
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.runStyle("N", "T")), s.styles);
         },
         {"N"}, {}},
        {"named text style: parent and next paragraph style, not itself",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             // The result of the lookup is dereferenced without a check, so the fixture has to
             // hold a style under P. P is missing from the expected names because saving a named
             // style brings what it names and leaves adding the style itself to the caller.
             Controller::saveRelatedStyles(target, *s.styles.getTextStyles().find(s["P"]), s.styles);
         },
         {"G", "N"}, {}},
        {"named table style: parent, not itself",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             Controller::saveRelatedStyles(target, *s.styles.getTableStyles().find(s["TA"]), s.styles);
         },
         {}, {"TB"}},
        {"cell style",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.cellStyle("TD")), s.styles);
         },
         {}, {"TD", "TE"}},
        {"row style: its own parent, not the cell style it holds",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             // The row style holds a cell style with parent TD. Had the call looked into it, TD
             // and TE would be saved too, as in the cell style case above.
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.lineStyle<DOM::RowStyle>("TR", "TD")),
                                           s.styles);
         },
         {}, {"TR"}},
        {"column style",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.lineStyle<DOM::ColumnStyle>("TK")),
                                           s.styles);
         },
         {}, {"TK"}},
        {"table style",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             Controller::saveRelatedStyles(target, DOM::derefSharedStyle(s.tableStyle("TX")), s.styles);
         },
         {}, {"TX"}},
        {"an empty style names nothing",
         [](DOM::Styles& target, VornTest::RelatedStyles& s) {
             // A default-constructed style has no parent to follow, so both of the target's
             // collections must stay empty.
             Controller::saveRelatedStyles(target, DOM::ParagraphStyle(), s.styles);
         },
         {}, {}},
    };
    for (auto const& c : cases)
    {
        VornTest::RelatedStyles source;
        DOM::Styles target;
        c.save(target, source);
        EXPECT_EQ(source.textNames(target), c.text) << c.name;
        EXPECT_EQ(source.tableNames(target), c.tables) << c.name;
    }
}

TEST(SaveRelatedStyles, AStyleTheTargetHoldsEndsTheChainAndIsKeptAsItIs)
{
    VornTest::RelatedStyles source;
    DOM::Styles target;
    // The target's own P, without parent or next paragraph style.
    target.getTextStyles().insert(DOM::NamedTextStyle(source["P"], std::string("own P")));
    // The chain starts at P, which the target already has. The source's P names G and N, as the
    // first test shows, so a size of one proves that the walk stopped at P and did not go on
    // through the source's version of it.
    Controller::saveRelatedStyles(target, DOM::derefSharedStyle(source.runStyle("P")), source.styles);
    ASSERT_EQ(target.getTextStyles().size(), 1U);
    // The two styles share an identifier and differ in name, so the name tells that the target's
    // own one was not overwritten.
    EXPECT_EQ(source.textNames(target), Names{"own P"});

    // A source style under the nil identifier is never taken for a missing parent.
    source.styles.getTextStyles().insert(DOM::NamedTextStyle(UUID(), std::string("nil")));
    // G ends its chain with no parent. If a missing parent were looked up as the nil identifier,
    // the style just inserted would be found and "nil" would appear among the target's names.
    Controller::saveRelatedStyles(target, DOM::derefSharedStyle(source.runStyle("G")), source.styles);
    EXPECT_EQ(source.textNames(target), (Names{"G", "own P"}));
}

TEST(SaveRelatedStyles, DefaultsNamingNothingLeaveTheTargetsAsTheyWere)
{
    VornTest::RelatedStyles source;
    // The source's default paragraph style points at an identifier meant to have no style behind
    // it. Its cell and table defaults are left as constructed, so the two ways of naming nothing
    // are both covered.
    source.styles.setDefaultParagraphStyleUUID(source["absent"]);
    DOM::Styles target;
    // One generated identifier serves the three defaults. It is not nil, so a default that was
    // reset would show up as well as one that was overwritten.
    UUID const kept = UUID::generate();
    target.setDefaultParagraphStyleUUID(kept);
    target.setDefaultCellStyleUUID(kept);
    target.setDefaultTableStyleUUID(kept);
    // With no blocks to walk, the defaults are the only thing the call has left to handle.
    DOM::BlockVector const none;
    Controller::saveRelatedStyles(target, ReadonlyVector<DOM::BlockVector>(none), source.styles);
    EXPECT_EQ(target.getDefaultParagraphStyleUUID(), kept);
    EXPECT_EQ(target.getDefaultCellStyleUUID(), kept);
    EXPECT_EQ(target.getDefaultTableStyleUUID(), kept);
    EXPECT_TRUE(target.getTextStyles().empty());
}

TEST(SaveRelatedStyles, BlocksSharingStylesOrWithoutOneBringEveryChainTheirStylesName)
{
    VornTest::RelatedStyles source;
    // One shared style object is used by the runs "a", "c" and "e". Between them stand a run
    // without a style and a run with another one, so the repeats are not neighbours and each
    // return to the shared style follows something different.
    auto const shared = source.runStyle("N");
    auto paragraph = VornTest::Documents::paragraphOf(VornTest::Documents::runs(
        VornTest::Documents::text("a", shared), VornTest::Documents::text("b"), VornTest::Documents::text("c", shared),
        VornTest::Documents::text("d", source.runStyle("T")), VornTest::Documents::text("e", shared),
        VornTest::Documents::text("f", source.runStyle("L1"))));
    // The style must be set before the paragraph is moved into the block list. G is named by the
    // paragraph alone, N, T and L1 by runs, and L2 only by L1's chain.
    paragraph->setSharedStyle(source.paragraphStyle("G"));
    DOM::BlockVector blocks;
    blocks.push_back(std::move(paragraph));
    // An empty paragraph without a style must add nothing and must not stop the walk.
    blocks.push_back(VornTest::Documents::paragraphOf());
    DOM::Styles target;
    Controller::saveRelatedStyles(target, ReadonlyVector<DOM::BlockVector>(blocks), source.styles);
    EXPECT_EQ(source.textNames(target), (Names{"G", "N", "T", "L1", "L2"}));
}

TEST(SaveRelatedStyles, ALongChainIsSavedWhole)
{
    // Deeper than a call stack would take one frame per style.
    DOM::Styles source;
    // The nil identifier a UUID starts with becomes the first style's parent and so ends the
    // chain.
    UUID parent;
    for (int i = 0; i < 200000; ++i)
    {
        UUID const uuid = UUID::generate();
        DOM::ParagraphStyle style;
        style.setParentUUID(DOM::ParentUUID(parent));
        source.getTextStyles().insert(DOM::NamedTextStyle(uuid, std::string(), style));
        // Each style is the parent of the next one. After the loop this is the identifier of the
        // last style, from which the walk has to pass through the 200000 styles one after another.
        parent = uuid;
    }
    DOM::RunStyle run;
    run.setParentUUID(DOM::ParentUUID(parent));
    DOM::Styles target;
    Controller::saveRelatedStyles(target, run, source);
    // The sizes are equal only if no link was skipped and the walk did not end early.
    EXPECT_EQ(target.getTextStyles().size(), source.getTextStyles().size());
}

TEST(SaveRelatedStylesDeathTest, ANullBlockOrRunIsABrokenPrecondition)
{
    DOM::Styles target;
    DOM::BlockVector blocks;
    blocks.push_back(nullptr);
    // The death check runs its statement in a child process, so the target and blocks of this
    // process are untouched and can be used again below. The text is matched against the child's
    // error output.
    EXPECT_DEATH(Controller::saveRelatedStyles(target, ReadonlyVector<DOM::BlockVector>(blocks), DOM::Styles()),
                 "plainPtr");
    DOM::RunVector runs;
    runs.push_back(nullptr);
    // The null block is replaced by a valid paragraph, so this time the null run inside it is what
    // ends the process.
    blocks.front() = VornTest::Documents::paragraphOf(std::move(runs));
    EXPECT_DEATH(Controller::saveRelatedStyles(target, ReadonlyVector<DOM::BlockVector>(blocks), DOM::Styles()),
                 "plainPtr");
}
} // namespace
