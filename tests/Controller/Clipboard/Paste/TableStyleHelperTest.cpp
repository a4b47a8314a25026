/*
 * Checks how the plain text and the rich text style helpers differ in what they carry from a
 * pasted source into the destination. Calls that produce changes put operation generators into a
 * sink; nothing happens to the workbook until run executes them, and the executor then keeps the
 * operations for the test to read by index. Other calls change a source table or a content
 * directly and are checked on that object. Throughout, red marks the look of the source and blue
 * that of the destination, so the colour found at the end tells whose look won.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardTableStyleHelper.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Records.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace
{
using namespace FactoryTest;
using Vorn::ColorA8u;
using Vorn::UUID;
using Vorn::Controller::StoreToVectorOperationGeneratorsSink;
using Vorn::Controller::Clipboard::Content;
using Vorn::Controller::Clipboard::TableStyleHelper;
using CellStylePtr = DOM::SharedStylePtr<DOM::CellStyle>;

DOM::SharedObjectFactory const factory;
ColorA8u const red{255, 0, 0, 255};
ColorA8u const blue{0, 0, 255, 255};

// A value left as none stays unset in the props, which is how a test makes a source without a
// number format or a cell without a colour of its own.
std::shared_ptr<DOM::CellProps const> cellProps(boost::optional<ColorA8u> background,
                                                boost::optional<std::string> numberFormat = boost::none)
{
    DOM::CellProps props;
    props.setBackgroundColor(background);
    props.setNumberFormat(std::move(numberFormat));
    return std::make_shared<DOM::CellProps const>(props);
}

// Wraps the props in a style that sets nothing else.
DOM::CellStyle styleOf(std::shared_ptr<DOM::CellProps const> props)
{
    DOM::CellStyle style;
    style.setCellProps(std::move(props));
    return style;
}

// The destination: one sheet of 2 x 2 cells.
class StyleHelperRoad : public ::testing::Test
{
protected:
    Workbook workbook{sheets(1, 2, 2)};
    // Collects what the helpers ask for. An empty sink after a call therefore means that the
    // helper decided to change nothing.
    StoreToVectorOperationGeneratorsSink sink;
    // Its list of executed operations grows with each run, so a test that runs twice clears the
    // list to count from 0 again.
    ApplyingExecutor executor;

    // Addresses a cell of the one sheet, index 0; rows and columns go from 0 to 1.
    static DOM::NativeNodeAddress cell(unsigned long row, unsigned long column)
    {
        auto address = sheetCollection(0, DOM::NativeDOMNodeType::CellCollection);
        address.appendItems(Vorn::NodeAddressing::AddressInTable(Vorn::RowIndex(row), Vorn::ColumnIndex(column)));
        return address;
    }

    // Executes the generators and leaves the sink empty, which the tests rely on when they go on
    // using it after a run.
    void run() { workbook.run(sink, executor); }

    // The style the set-property operation at index writes, and the one it replaces.
    std::pair<CellStylePtr, CellStylePtr> styleChange(std::size_t index) const
    {
        // The new value comes first in the pair and the replaced one second. The property id is
        // checked before both values are read as cell styles.
        auto const& operation = executor.at<CE::SetPropertyOperation>(index);
        EXPECT_EQ(operation.getPropertyId(), 44u);
        return {*CE::getSimpleDataValue<CellStylePtr>(operation.getNewValue()),
                *CE::getSimpleDataValue<CellStylePtr>(operation.getOldValue())};
    }
};

TEST_F(StyleHelperRoad, PlainTextAddsOnlyARecognisedNumberFormatToTheDestinationLook)
{
    auto const& helper = TableStyleHelper::getPlainTextHelper();
    // The old style is the shared one that the operation records as replaced; the destination
    // below is a separate, modifiable style with the same look.
    CellStylePtr const old = factory.create(styleOf(cellProps(blue)));
    DOM::CellStyle destination = styleOf(cellProps(blue));

    // No format in the source: nothing, whatever the source looks like.
    helper.addSourceCellStyleOpGenerators(cell(0, 0), factory.create(styleOf(cellProps(red))), DOM::CellMergeProps(1, 1),
                                          old, destination, factory, sink, false);
    helper.addSourceCellStyleOpGenerators(cell(0, 0), nullptr, {}, old, destination, factory, sink, false);
    EXPECT_TRUE(sink.isEmpty());

    // The source is red here too, but now it has a number format. The sink was empty until this
    // call, so the single operation executed comes from it.
    helper.addSourceCellStyleOpGenerators(cell(1, 1), factory.create(styleOf(cellProps(red, std::string("0.00%")))),
                                          DOM::CellMergeProps(1, 1), old, destination, factory, sink, false);
    run();
    ASSERT_EQ(executor.executed.size(), 1u);
    auto const change = styleChange(0);
    EXPECT_EQ(change.second, old);
    auto const& written = DOM::derefSharedStyle(change.first);
    ASSERT_TRUE(written.getCellProps());
    // The destination's blue is kept and the source's red is dropped; the format is the one thing
    // taken over.
    EXPECT_TRUE(written.getCellProps()->getBackgroundColor() == blue);
    EXPECT_EQ(written.getCellProps()->getNumberFormat(), std::string("0.00%"));

    // The other decisions leave everything as it is.
    DOM::Table source(1, 1, UUID::generate());
    // With the cell gone and a red table style in place, the rich text helper would make a cell
    // here. The plain one answers false and leaves the gap.
    source.eraseCell(0, 0);
    source.setSharedTableStyle(factory.create([] {
        DOM::TableStyle style;
        style.setCellProps(cellProps(red));
        return style;
    }()));
    EXPECT_FALSE(helper.resolveSourceCellStyle(source, 0, 0, DOM::Styles(), factory));
    EXPECT_EQ(source.getCell(0, 0), nullptr);
    // A direct style change, which the rich text helper turns into an operation, is ignored as
    // well.
    helper.addCellStyleOpGenerators(cell(0, 0), factory.create(styleOf(cellProps(red))), old, factory, sink);
    EXPECT_TRUE(sink.isEmpty());
}

TEST_F(StyleHelperRoad, RichTextPastesTheSourceStyleAndTheMergeOnlyWithoutTrackChanges)
{
    auto const& helper = TableStyleHelper::getRichTextHelper();
    CellStylePtr const source = factory.create(styleOf(cellProps(red)));
    CellStylePtr const old = factory.create(styleOf(cellProps(blue)));
    DOM::CellStyle destination = styleOf(cellProps(blue));
    DOM::CellMergeProps const twoByTwo(1, 1);

    helper.addSourceCellStyleOpGenerators(cell(0, 0), source, twoByTwo, old, destination, factory, sink, false);
    run();
    // Two operations from one call, in a fixed order: the style first, then the merge.
    ASSERT_EQ(executor.executed.size(), 2u);
    EXPECT_EQ(styleChange(0), std::make_pair(source, old));
    auto const& merge = executor.at<CE::SetPropertyOperation>(1);
    EXPECT_EQ(merge.getPropertyId(), 45u);
    EXPECT_EQ(*CE::getSimpleDataValue<DOM::CellMergeProps>(merge.getNewValue()), twoByTwo);
    // The destination cell was not merged before, so the replaced value is the default one.
    EXPECT_EQ(*CE::getSimpleDataValue<DOM::CellMergeProps>(merge.getOldValue()), DOM::CellMergeProps());

    // Indexes count from the start of the list, so the first round's operations have to go before
    // the second round is checked.
    executor.executed.clear();
    // The same call as above with the last argument true: it gives the style alone, without the
    // merge.
    helper.addSourceCellStyleOpGenerators(cell(1, 0), source, twoByTwo, old, destination, factory, sink, true);
    // A source cell without a style clears the destination's; no merge, no merge props.
    helper.addSourceCellStyleOpGenerators(cell(1, 1), nullptr, {}, old, destination, factory, sink, false);
    helper.addCellStyleOpGenerators(cell(0, 1), source, old, factory, sink);
    run();
    // One operation from each of the three calls, in the order of the calls.
    ASSERT_EQ(executor.executed.size(), 3u);
    EXPECT_EQ(styleChange(0), std::make_pair(source, old));
    // A null source style is written as a null style and not skipped, and the old style is still
    // recorded as the one replaced.
    EXPECT_EQ(styleChange(1), std::make_pair(CellStylePtr(), old));
    EXPECT_EQ(styleChange(2), std::make_pair(source, old));
}

TEST(RichTextStyleHelper, SourceCellsTakeTheirWholeLookAndLookLessCellsStayAsTheyAre)
{
    auto const& helper = TableStyleHelper::getRichTextHelper();
    DOM::Table coloured(2, 2, UUID::generate());
    coloured.setSharedTableStyle(factory.create([] {
        DOM::TableStyle style;
        style.setCellProps(cellProps(red));
        return style;
    }()));
    // This cell sets a number format and no background, so any colour it ends up with must come
    // from the table style.
    auto own = std::make_unique<DOM::Cell>();
    own->setSharedStyle(factory.create(styleOf(cellProps(boost::none, std::string("0.0")))));
    coloured.setCell(0, 0, std::move(own));
    coloured.eraseCell(1, 1);
    DOM::Styles styles;
    DOM::RunProps defaults;
    // Bold as a document default shows whether run props from the styles reach the resolved cell
    // as well.
    defaults.setBold(true);
    styles.setDefaultRunProps(std::make_shared<DOM::RunProps const>(defaults));

    // A missing cell is made, coloured by the table style as its own style.
    ASSERT_EQ(coloured.getCell(1, 1), nullptr);
    // True means that the cell now carries a resolved style of its own. The source table is
    // changed in place.
    EXPECT_TRUE(helper.resolveSourceCellStyle(coloured, 1, 1, styles, factory));
    ASSERT_NE(coloured.getCell(1, 1), nullptr);
    // Both layers have arrived in one style: red from the table style and bold from the default
    // run props.
    auto const& made = DOM::derefSharedStyle(coloured.getCell(1, 1)->getSharedStyle());
    EXPECT_TRUE(made.getCellProps()->getBackgroundColor() == red);
    EXPECT_EQ(made.getRunProps()->isBold(), Vorn::BoolOpt(true));

    // A cell of its own keeps what it sets over the table's look.
    EXPECT_TRUE(helper.resolveSourceCellStyle(coloured, 0, 0, styles, factory));
    // The red fills the gap the cell left, and the cell's own "0.0" is still there.
    auto const& resolved = DOM::derefSharedStyle(coloured.getCell(0, 0)->getSharedStyle());
    EXPECT_TRUE(resolved.getCellProps()->getBackgroundColor() == red);
    EXPECT_EQ(resolved.getCellProps()->getNumberFormat(), std::string("0.0"));

    // No table style and no defaults, so there is no look to resolve for either of its cells.
    DOM::Table bare(1, 2, UUID::generate());
    auto styled = std::make_unique<DOM::Cell>();
    CellStylePtr const empty = factory.create(DOM::CellStyle());
    styled->setSharedStyle(empty);
    bare.setCell(0, 0, std::move(styled));
    bare.eraseCell(0, 1);
    // A cell whose style is empty counts as having no look. It keeps that same style, and the
    // missing cell beside it is not made.
    EXPECT_FALSE(helper.resolveSourceCellStyle(bare, 0, 0, DOM::Styles(), factory));
    EXPECT_FALSE(helper.resolveSourceCellStyle(bare, 0, 1, DOM::Styles(), factory));
    EXPECT_EQ(bare.getCell(0, 0)->getSharedStyle(), empty);
    EXPECT_EQ(bare.getCell(0, 1), nullptr);

    // Each getter hands out one lasting object, so references to a helper can be kept and compared
    // by address.
    EXPECT_EQ(&TableStyleHelper::getRichTextHelper(), &helper);
    EXPECT_NE(&TableStyleHelper::getPlainTextHelper(), &helper);
}
TEST(TableStyleHelpers, OnlyTheRichHelperFoldsTheSavedParentStylesIntoTheContent)
{
    UUID const heading = UUID::generate();
    DOM::Styles source;
    DOM::ParagraphStyle named;
    // The centring is set on the named style alone. The paragraph has no props of its own, so
    // finding it centred later proves that the folding took place.
    DOM::ParaProps centred;
    centred.setAlignment(DOM::ParagraphAlignment::Center);
    named.setParaProps(std::make_shared<DOM::ParaProps const>(centred));
    source.getTextStyles().insert(DOM::NamedTextStyle(heading, std::string("Heading"), named));
    // Makes a new content for each helper, because applying the parent styles changes the content
    // it is given. The source's named styles travel inside the content.
    auto const contentUnderHeading = [&] {
        auto paragraph = VornTest::Documents::paragraphOf();
        DOM::ParagraphStyle style;
        style.setParentUUID(DOM::ParentUUID(heading));
        paragraph->setSharedStyle(factory.create(style));
        Content::Blocks blocks;
        blocks.push_back(std::move(paragraph));
        return Content(std::move(blocks), {}, UUID::generate(), source, {}, {}, {}, Content::FieldValues(), false);
    };
    // Returns a copy of the style. The cast to a reference throws if the first block is not a
    // paragraph.
    auto const styleOfFirst = [](Content const& content) {
        return DOM::derefSharedStyle(dynamic_cast<DOM::Paragraph const&>(*content.getBlocks().at(0)).getSharedStyle());
    };
    // The target document has no style under the heading's UUID, so the look can only come from
    // the styles saved with the content.
    DOM::Styles const target;

    Content plain = contentUnderHeading();
    TableStyleHelper::getPlainTextHelper().applySavedParentStyles(plain, {}, target, factory);
    // The reference to the heading is left as it was, although the target does not know that
    // style.
    EXPECT_EQ(styleOfFirst(plain).getParentUUID(), DOM::ParentUUID(heading));

    Content rich = contentUnderHeading();
    TableStyleHelper::getRichTextHelper().applySavedParentStyles(rich, {}, target, factory);
    auto const folded = styleOfFirst(rich);
    // The parent is gone and its centring now stands in the paragraph's own props, so the
    // paragraph keeps its look without the heading.
    EXPECT_TRUE(folded.getParentUUID().get().isNil());
    ASSERT_TRUE(folded.getParaProps());
    EXPECT_TRUE(folded.getParaProps()->getAlignment() == DOM::ParagraphAlignment::Center);
}
} // namespace
