// Folding outer paragraph and run props into a paragraph's styles: what the
// styles and their named chains set wins, the rest of the outer props is
// added or passed on to the runs, in the current and the tracked view.

#include "Adapter/Public/Adp_ReverseMerger.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Vorn;

std::shared_ptr<DOM::RunProps const> runProps(BoolOpt bold, BoolOpt italic, boost::optional<float> size = {})
{
    DOM::RunProps props;
    props.setBold(bold);
    props.setItalic(italic);
    props.setFontSize(size);
    return std::make_shared<DOM::RunProps const>(props);
}

std::shared_ptr<DOM::ParaProps const> paraProps(boost::optional<DOM::ParagraphAlignment> alignment,
                                                boost::optional<float> before = {})
{
    DOM::ParaProps props;
    props.setAlignment(alignment);
    props.setSpacingBefore(before);
    return std::make_shared<DOM::ParaProps const>(props);
}

// "base" sets bold and left alignment; "heading" inherits it and sets the
// font size; "former" sets italic.
struct StyleSheet
{
    StyleSheet()
    {
        DOM::ParagraphStyle base;
        base.setRunProps(runProps(true, boost::none));
        base.setParaProps(paraProps(DOM::ParagraphAlignment::Left));
        styles.getTextStyles().insert(DOM::NamedTextStyle(baseUUID, std::string("base"), base));
        DOM::ParagraphStyle heading;
        heading.setParentUUID(DOM::ParentUUID(baseUUID));
        heading.setRunProps(runProps(boost::none, boost::none, 20.f));
        styles.getTextStyles().insert(DOM::NamedTextStyle(headingUUID, std::string("heading"), heading));
        DOM::ParagraphStyle former;
        former.setRunProps(runProps(boost::none, true));
        styles.getTextStyles().insert(DOM::NamedTextStyle(formerUUID, std::string("former"), former));
    }

    DOM::ParagraphStyle under(UUID const& parent) const
    {
        DOM::ParagraphStyle style;
        style.setParentUUID(DOM::ParentUUID(parent));
        return style;
    }

    UUID const baseUUID = UUID::generate();
    UUID const headingUUID = UUID::generate();
    UUID const formerUUID = UUID::generate();
    DOM::Styles styles;
    DOM::SharedObjectFactory factory;
};

TEST(ReverseMerger, OuterPropsFillOnlyWhatTheStyleAndItsNamedChainLeaveUnset)
{
    StyleSheet sheet;
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);
    auto const outerRun = runProps(false, true, 8.f);
    auto const outerPara = paraProps(DOM::ParagraphAlignment::Center, 6.f);

    auto const merged = merger.mergeProps(sheet.under(sheet.headingUUID), outerPara, outerRun);
    // The chain sets alignment, bold and size: only spacing and italic are left.
    EXPECT_EQ(*merged.style.getParaProps(), *paraProps(boost::none, 6.f));
    EXPECT_EQ(*merged.runRemainder, *runProps(boost::none, true));
    EXPECT_EQ(merged.trackedRunRemainder, nullptr);
    EXPECT_EQ(merged.style.getRunProps(), nullptr);

    // A parent that names no style: everything is added or passed on.
    auto const orphan = merger.mergeProps(sheet.under(UUID::generate()), outerPara, outerRun);
    EXPECT_EQ(*orphan.style.getParaProps(), *outerPara);
    EXPECT_EQ(*orphan.runRemainder, *outerRun);

    // Run props that the paragraph's chain sets entirely leave nothing.
    EXPECT_EQ(merger.mergeProps(sheet.under(sheet.headingUUID), nullptr, runProps(false, boost::none)).runRemainder,
              nullptr);

    // A run style's own props win too.
    DOM::RunStyle run;
    run.setRunProps(runProps(boost::none, false));
    EXPECT_EQ(*merger.mergeProps(run, outerRun, nullptr).getRunProps(), *runProps(false, false, 8.f));
}

TEST(ReverseMerger, ATrackedParentGivesARemainderAgainstTheFormerChain)
{
    StyleSheet sheet;
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);
    DOM::ParagraphStyle style = sheet.under(sheet.baseUUID);
    DOM::TrackChangesInfo info;
    style.setTrackedParent(std::make_shared<DOM::TrackedParent const>(info, sheet.formerUUID));
    auto const merged = merger.mergeProps(style, paraProps(boost::none, 3.f), runProps(false, false));
    // Now bold comes from "base"; before the change italic came from "former".
    EXPECT_EQ(*merged.runRemainder, *runProps(boost::none, false));
    ASSERT_NE(merged.trackedRunRemainder, nullptr);
    EXPECT_TRUE(merged.trackedRunRemainder->getInfo() == boost::optional<DOM::TrackChangesInfo>(info));
    EXPECT_EQ(*merged.trackedRunRemainder->getValue(), *runProps(false, boost::none));
    // The tracked para props gain the outer props too.
    ASSERT_NE(merged.style.getTrackedParaProps(), nullptr);
    EXPECT_EQ(*merged.style.getTrackedParaProps()->getValue(), *paraProps(boost::none, 3.f));
}

TEST(ReverseMerger, InPlaceMergesAlwaysInstallANewStyleAndChainsAreResolvedOnce)
{
    StyleSheet sheet;
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);
    DOM::SharedStylePtr<DOM::ParagraphStyle> style;
    auto const remainders = merger.mergePropsInPlace(style, nullptr, nullptr);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->get(), DOM::ParagraphStyle());
    EXPECT_EQ(remainders.first, nullptr);
    EXPECT_EQ(remainders.second, nullptr);

    auto const* heading = sheet.styles.getTextStyles().find(sheet.headingUUID);
    auto const first = merger.chainRunProps(heading);
    EXPECT_EQ(*first, *runProps(true, boost::none, 20.f));
    EXPECT_EQ(merger.chainRunProps(heading).get(), first.get());
    EXPECT_EQ(*merger.chainParaProps(heading), *paraProps(DOM::ParagraphAlignment::Left));
}
// A = alignment, B = spacing before, C = left indent.
TEST(ReverseMerger, OuterParaPropsGoWhereNeitherTheStyleNorItsChainSetsThem)
{
    StyleSheet sheet;
    DOM::ParagraphStyle chained;
    chained.setParaProps(paraProps(boost::none, 3.f));
    UUID const chainedUUID = UUID::generate();
    sheet.styles.getTextStyles().insert(DOM::NamedTextStyle(chainedUUID, std::string("chained"), chained));
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);

    DOM::ParaProps outer = *paraProps(DOM::ParagraphAlignment::Left, 2.f);
    outer.setLeftIndent(3.f);
    DOM::ParagraphStyle style = sheet.under(chainedUUID);
    style.setParaProps(paraProps(DOM::ParagraphAlignment::Right));
    auto const merged = merger.mergeProps(style, std::make_shared<DOM::ParaProps const>(outer), nullptr);
    DOM::ParaProps expected = *paraProps(DOM::ParagraphAlignment::Right);
    expected.setLeftIndent(3.f);
    EXPECT_EQ(*merged.style.getParaProps(), expected);
    // The style's own run props never change; nothing is passed on.
    EXPECT_EQ(merged.style.getRunProps(), nullptr);
    EXPECT_EQ(merged.runRemainder, nullptr);
    EXPECT_EQ(merged.trackedRunRemainder, nullptr);
}

TEST(ReverseMerger, TheTrackedRunPropsOfARunAreRecomputedFromBothSidesInTheTrackedView)
{
    StyleSheet sheet;
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);
    DOM::TrackChangesInfo info;
    DOM::RunStyle run;
    run.setRunProps(runProps(true, boost::none));
    // Before the change the run was italic only.
    run.setTrackedRunProps(std::make_shared<DOM::TrackedRunProps const>(info, runProps(boost::none, true)));
    auto const outerTracked =
        std::make_shared<DOM::TrackedRunProps const>(boost::none, runProps(false, false, 9.f));
    auto const merged = merger.mergeProps(run, runProps(false, false, 8.f), outerTracked);
    EXPECT_EQ(*merged.getRunProps(), *runProps(true, false, 8.f));
    ASSERT_NE(merged.getTrackedRunProps(), nullptr);
    EXPECT_TRUE(merged.getTrackedRunProps()->getInfo() == boost::optional<DOM::TrackChangesInfo>(info));
    EXPECT_EQ(*merged.getTrackedRunProps()->getValue(), *runProps(false, true, 9.f));
}

TEST(ReverseMerger, TwoParagraphsUnderOneNamedStyleWalkItsChainOnce)
{
    StyleSheet sheet;
    Adapter::ReverseMerger<DOM::Styles> const merger(sheet.styles, sheet.factory);
    auto const outerPara = paraProps(DOM::ParagraphAlignment::Center, 6.f);
    auto const outerRun = runProps(false, true, 8.f);
    auto const first = merger.mergeProps(sheet.under(sheet.headingUUID), outerPara, outerRun);

    // Were the chain walked again, the second paragraph would see the change.
    DOM::ParagraphStyle changed;
    changed.setRunProps(runProps(boost::none, true));
    changed.setParaProps(paraProps(boost::none, 1.f));
    sheet.styles.getTextStyles().find(sheet.baseUUID)->setStyle(changed);
    auto const second = merger.mergeProps(sheet.under(sheet.headingUUID), outerPara, outerRun);
    EXPECT_EQ(second.style, first.style);
    EXPECT_EQ(*second.runRemainder, *first.runRemainder);

    // The same cache given to the chain lookup answers without a walk; a new
    // one walks the changed sheet.
    Adapter::ParaPropsCache cache;
    auto const* heading = sheet.styles.getTextStyles().find(sheet.headingUUID);
    auto const walked = Adapter::overrideParaPropsForNamedStyleWithParents(sheet.styles, heading, cache);
    EXPECT_EQ(*walked, *paraProps(boost::none, 1.f));
    EXPECT_EQ(Adapter::overrideParaPropsForNamedStyleWithParents(sheet.styles, heading, cache).get(), walked.get());
    EXPECT_EQ(Adapter::overrideParaPropsForNamedStyleWithParents(sheet.styles, nullptr, cache), nullptr);
    Adapter::RunPropsCache runCache;
    EXPECT_EQ(*Adapter::overrideRunPropsForNamedStyleWithParents(sheet.styles, heading, runCache),
              *runProps(boost::none, true, 20.f));
}
} // namespace
