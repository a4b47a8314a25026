// Row and column props through the translator on a local server: outline
// levels raised and lowered, outline views, props laid over the lines'
// styles, read back line by line, with exact undo and redo of each step.
// Every behaviour runs for rows and for columns.

#include "Controller/TranslatorDocumentFixture.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "platform/Adapter/TestDocuments.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Callable/CallableRef.h"

#include <boost/range/irange.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;
using NT = DOM::NativeDOMNodeType;
using Address = DOM::NativeNodeAddress;
using Level = boost::optional<std::uint8_t>;
using VornTest::Documents::factory;

// Compile-time description of one kind of line. The typed tests receive it as Of and reach the
// table and the translator only through these static members, so the same test body compiles for
// rows and for columns. A member added here needs its counterpart in Columns, or the typed tests
// that use it stop compiling for one of the two.
struct Rows
{
    using Tag = RowOrColumnTag<RowOrColumn::Row>;
    using Props = DOM::RowProps;
    using Style = DOM::RowStyle;
    using Index = RowIndex;

    // The tested lines are the first dimension here and the second in Columns; the other dimension
    // is fixed at 2.
    static std::unique_ptr<DOM::Table> table(unsigned long lines) { return std::make_unique<DOM::Table>(lines, 2); }
    static void remove(DOM::Table& table, unsigned long slot)
    {
        // The range is a start and a length, so exactly one slot is marked.
        table.markRowsAsRemoved(DOM::Table::IndexRange(slot, 1));
    }
    static void setDefault(DOM::Table& table, DOM::SharedStylePtr<Style> style)
    {
        table.setSharedDefaultRowStyle(std::move(style));
    }
    static void setSize(Props& props, float size) { props.setHeight(DOM::RowHeightImpl(size, boost::none)); }
    // The height and the value inside it are both optional. Either one missing gives none, so
    // describe() sees a single optional, as it does for a column width.
    static boost::optional<float> size(Props const& props)
    {
        return props.getHeight() ? props.getHeight()->getValue() : boost::none;
    }
    // Both kinds call the same translator method; the type of the props pointer tells it whether
    // the indices are rows or columns.
    static void update(Controller::ActionTranslator& translator, Address const& address,
                       std::vector<std::size_t> const& indices, std::shared_ptr<Props const> props)
    {
        translator.updateRowColumnProps(address, indices, std::move(props));
    }
    // The translator names this action differently for rows and columns, and this wrapper hides
    // that from the tests.
    static void focus(Controller::ActionTranslator& translator, Address const& address, std::size_t level)
    {
        translator.focusOnRowGroupsInLevel(address, level);
    }
};

// Counterpart of Rows with the same member names. Only the order of the table dimensions, the size
// member and the translator and table calls differ.
struct Columns
{
    using Tag = RowOrColumnTag<RowOrColumn::Column>;
    using Props = DOM::ColumnProps;
    using Style = DOM::ColumnStyle;
    using Index = ColumnIndex;

    static std::unique_ptr<DOM::Table> table(unsigned long lines) { return std::make_unique<DOM::Table>(2, lines); }
    static void remove(DOM::Table& table, unsigned long slot)
    {
        table.markColumnsAsRemoved(DOM::Table::IndexRange(slot, 1));
    }
    static void setDefault(DOM::Table& table, DOM::SharedStylePtr<Style> style)
    {
        table.setSharedDefaultColumnStyle(std::move(style));
    }
    // A column width is a plain float, while a row height has to be wrapped first.
    static void setSize(Props& props, float size) { props.setWidth(size); }
    static boost::optional<float> size(Props const& props) { return props.getWidth(); }
    static void update(Controller::ActionTranslator& translator, Address const& address,
                       std::vector<std::size_t> const& indices, std::shared_ptr<Props const> props)
    {
        translator.updateRowColumnProps(address, indices, std::move(props));
    }
    static void focus(Controller::ActionTranslator& translator, Address const& address, std::size_t level)
    {
        translator.focusOnColumnGroupsInLevel(address, level);
    }
};

// One line's own style as a short text: "-" none, "noprops" a style without
// props, else its set members: L<level>, H (hidden) or V (shown), S<size>.
template <typename Of>
std::string describe(DOM::Table const& table, std::size_t index)
{
    // This reads the line's own style only. A line that is hidden or sized just by the table's
    // default style still comes out as "-".
    auto const& style = table.getSharedStyle(typename Of::Index(index));
    if (!style)
        return "-";
    auto const& props = style->get().getProps();
    if (!props)
        return "noprops";
    std::string result;
    // The separating blank goes in front of each token except the first, so the expected texts
    // have no blank at either end.
    auto const add = [&](std::string const& token) { result += (result.empty() ? "" : " ") + token; };
    // The check is for a set level, not for a level above zero: level 0 gives "L0", while an unset
    // level gives nothing.
    if (props->getGroupingLevel())
        add("L" + std::to_string(*props->getGroupingLevel()));
    // Hidden has three states: unset adds nothing, true adds H and false adds V. An explicit
    // "shown" can thus be told from "never set".
    if (props->isHidden())
        add(*props->isHidden() ? "H" : "V");
    // The size is cut to a whole number, so 40.f becomes "S40"; a test that needs fractions cannot
    // rely on this text.
    if (auto const size = Of::size(*props))
        add("S" + std::to_string(int(*size)));
    // Props with no member set give an empty string, which differs from both "-" and "noprops".
    return result;
}

// Builds immutable props in which none leaves a member unset. Passing 0 as the level is therefore
// different from passing boost::none, and the tests use both.
template <typename Of>
std::shared_ptr<typename Of::Props const> propsOf(Level level, BoolOpt hidden = boost::none,
                                                  boost::optional<float> size = boost::none)
{
    typename Of::Props props;
    props.setGroupingLevel(level);
    props.setHidden(hidden);
    // The setters take a plain float, so an absent size must skip the call to stay unset.
    if (size)
        Of::setSize(props, *size);
    return std::make_shared<typename Of::Props const>(props);
}

// Null props give a style that exists but has no props ("noprops"). That is a different case from
// passing a null style to Sheet, which leaves the line with no style of its own ("-").
template <typename Of>
DOM::SharedStylePtr<typename Of::Style> styleOf(std::shared_ptr<typename Of::Props const> props,
                                                UUID parent = UUID())
{
    typename Of::Style style;
    style.setProps(std::move(props));
    style.setParentUUID(parent);
    return factory().create(std::move(style));
}

// A worksheet whose lines carry the given own styles (null: none).
template <typename Of>
class Sheet : public VornTest::TranslatorOnWorkbook
{
public:
    using Styles = std::vector<DOM::SharedStylePtr<typename Of::Style>>;

    // The number of styles sets the number of lines, and prepare can change the table before the
    // styles are put on it.
    explicit Sheet(Styles const& styles,
                   std::function<void(DOM::Table&)> const& prepare = [](DOM::Table&) {})
        : TranslatorOnWorkbook(sheetOf(styles, prepare))
    {
    }

    // Static because its result is an argument to the base class constructor, which runs before
    // any part of Sheet exists.
    static std::vector<std::unique_ptr<DOM::Table>> sheetOf(Styles const& styles,
                                                            std::function<void(DOM::Table&)> const& prepare)
    {
        auto table = Of::table(styles.size());
        // This has to come before the styles are set: some tests assign a whole new table here,
        // which would wipe out styles set earlier. After such a change the table still needs a
        // live line for each style.
        prepare(*table);
        for (std::size_t i = 0; i < styles.size(); ++i)
            table->setSharedStyle(typename Of::Index(i), styles[i]);
        // The vector is filled with push_back because an initializer list would copy its elements,
        // and a unique_ptr cannot be copied.
        std::vector<std::unique_ptr<DOM::Table>> result;
        result.push_back(std::move(table));
        return result;
    }

    // Address of the cell collection of the first worksheet, the form in which the translator's
    // row and column actions name their table.
    static Address cells()
    {
        return DOM::NodeAddressUtils::makeAddress(NT::WorksheetCollection, NodeAddressing::AddressInList(0),
                                                  NT::CellCollection);
    }

    // Describes each live line in order. The table is fetched anew on each call, so the result
    // shows the state after the latest action, undo or redo.
    std::vector<std::string> lines()
    {
        DOM::Table const& table = sheet(0);
        // Live counts leave out removed slots: a table of four slots with one removed gives three
        // texts.
        unsigned long const count = Of::Tag::value == RowOrColumn::Row ? table.getLiveRowsCount().get()
                                                                       : table.getLiveColsCount().get();
        std::vector<std::string> result;
        for (std::size_t i = 0; i < count; ++i)
            result.push_back(describe<Of>(table, i));
        return result;
    }

    // Returns a reference to the table's own pointer. A test that wants to compare before and
    // after must copy it first, as the "auto const" variables do; the copy also keeps the old
    // style alive.
    DOM::SharedStylePtr<typename Of::Style> const& own(std::size_t index)
    {
        return sheet(0).getSharedStyle(typename Of::Index(index));
    }

    // Wraps an index with the row or column tag, which is how the outline actions know the kind of
    // line they are given.
    TaggedValue<std::size_t, typename Of::Tag> at(std::size_t index) const
    {
        return TaggedValue<std::size_t, typename Of::Tag>(index);
    }
};

template <typename Of>
class RowsColumnsTest : public ::testing::Test
{
};
using Kinds = ::testing::Types<Rows, Columns>;
// The trailing comma passes an empty value for the macro's optional name generator, which avoids a
// warning about a missing variadic argument.
TYPED_TEST_SUITE(RowsColumnsTest, Kinds, );

// ---- Outline levels

TYPED_TEST(RowsColumnsTest, RaisingAddsOneLevelUpToSevenInsideTheRangeOnly)
{
    using Of = TypeParam;
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(3)), styleOf<Of>(propsOf<Of>(0)), nullptr, styleOf<Of>(nullptr),
                     styleOf<Of>(propsOf<Of>(6, true, 40.f)), styleOf<Of>(propsOf<Of>(7)), nullptr});
    auto const atSeven = sheet.own(5);
    sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(1), sheet.at(6));
    // Other members stay; a line without props gets props of level 1 only.
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L3", "L1", "L1", "L1", "L7 H S40", "L7", "-"}));
    // The pointer is compared as well as the text, so a line already at the top level must keep
    // its style and not receive an equal replacement.
    EXPECT_EQ(sheet.own(5), atSeven);
    sheet.expectExactUndoAndRedo();
}

TYPED_TEST(RowsColumnsTest, LoweringTakesOneLevelOffDownToZero)
{
    using Of = TypeParam;
    // Only lines with a level above 0 change: 3 becomes 2 and 1 becomes 0. A lowered level stays
    // set, hence "L0" for the last line, and lines with no level do not gain one.
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(3, false)), styleOf<Of>(propsOf<Of>(0)),
                     styleOf<Of>(propsOf<Of>(boost::none, true)), styleOf<Of>(nullptr), nullptr,
                     styleOf<Of>(propsOf<Of>(1))});
    // The end may equal the number of lines, here 6, because it is exclusive.
    sheet.translator->decreaseGroupingLevel(sheet.cells(), sheet.at(0), sheet.at(6));
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L2 V", "L0", "H", "noprops", "-", "L0"}));
    sheet.expectExactUndoAndRedo();
}

TYPED_TEST(RowsColumnsTest, AnOutlineStepThatChangesNothingExecutesNothing)
{
    using Of = TypeParam;
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(7)), styleOf<Of>(propsOf<Of>(0)), nullptr});
    sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(0), sheet.at(1));
    sheet.translator->decreaseGroupingLevel(sheet.cells(), sheet.at(1), sheet.at(3));
    // Empty ranges, one of them backwards.
    sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(2), sheet.at(2));
    sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(3), sheet.at(1));
    // An equal document alone would not show that an empty step had been recorded, so the undo
    // stack is checked too.
    EXPECT_FALSE(sheet.translator->canUndo());
    EXPECT_TRUE(*sheet.workbook.document == sheet.original);
}

TYPED_TEST(RowsColumnsTest, FocusingOnALevelHidesDeeperLinesAndShowsTheOthers)
{
    using Of = TypeParam;
    // The default style hides a line that has none of its own.
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(2)), styleOf<Of>(propsOf<Of>(3, true)), styleOf<Of>(propsOf<Of>(1, true)),
                     styleOf<Of>(propsOf<Of>(boost::none, true)), styleOf<Of>(propsOf<Of>(0, false)),
                     styleOf<Of>(nullptr), nullptr},
                    [](DOM::Table& table) { Of::setDefault(table, styleOf<Of>(propsOf<Of>(boost::none, true))); });
    auto const alreadyHidden = sheet.own(1);
    Of::focus(*sheet.translator, sheet.cells(), 1);
    // With focus on 1, levels 2 and 3 are hidden, while level 1, level 0 and lines without a level
    // are shown. The last line gets a style of its own to override the hidden default. The
    // "noprops" line has its own style, so the default does not hide it and it is left alone.
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L2 H", "L3 H", "L1 V", "V", "L0 V", "noprops", "V"}));
    EXPECT_EQ(sheet.own(1), alreadyHidden);
    sheet.expectExactUndoAndRedo();

    // Level 0 hides every grouped line; focusing again changes nothing.
    Of::focus(*sheet.translator, sheet.cells(), 0);
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L2 H", "L3 H", "L1 H", "V", "L0 V", "noprops", "V"}));
    Of::focus(*sheet.translator, sheet.cells(), 0);
    ASSERT_TRUE(sheet.translator->undo());
    EXPECT_EQ(sheet.lines()[2], "L1 V");
}

TYPED_TEST(RowsColumnsTest, LinesAreLiveOnesAroundARemovedSlot)
{
    using Of = TypeParam;
    // Four slots, the second removed: live line 1 is slot 2.
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(1)), styleOf<Of>(propsOf<Of>(2)), styleOf<Of>(propsOf<Of>(5))},
                    [](DOM::Table& table) {
                        // Replaces the three-line table made from the style count. Four slots less
                        // one removed leaves three live lines, one for each style.
                        table = *Of::table(4);
                        Of::remove(table, 1);
                    });
    Of::focus(*sheet.translator, sheet.cells(), 1);
    sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(1), sheet.at(3));
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L1", "L3 H", "L6 H"}));
    ASSERT_TRUE(sheet.translator->undo());
    ASSERT_TRUE(sheet.translator->undo());
    EXPECT_TRUE(*sheet.workbook.document == sheet.original);
}

// ---- Props laid over the lines' styles

TYPED_TEST(RowsColumnsTest, GivenPropsOverrideOnlyTheMembersTheySet)
{
    using Of = TypeParam;
    UUID const parent = UUID::generate();
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(2, true, 10.f), parent), nullptr, styleOf<Of>(propsOf<Of>(4)),
                     styleOf<Of>(nullptr), nullptr});
    // Listed out of order; line 1 has no style at all.
    Of::update(*sheet.translator, sheet.cells(), {3, 0, 1}, propsOf<Of>(boost::none, boost::none, 25.f));
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L2 H S25", "S25", "L4", "S25", "-"}));
    EXPECT_EQ(sheet.own(0)->get().getParentUUID(), parent);
    sheet.expectExactUndoAndRedo();

    Of::update(*sheet.translator, sheet.cells(), {1, 2}, propsOf<Of>(boost::none, true));
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"L2 H S25", "H S25", "L4 H", "S25", "-"}));
}

TYPED_TEST(RowsColumnsTest, WithoutPropsALineWithoutItsOwnStyleTakesACopyOfTheDefault)
{
    using Of = TypeParam;
    UUID const parent = UUID::generate();
    auto const defaultStyle = styleOf<Of>(propsOf<Of>(3, false), parent);
    Sheet<Of> sheet({styleOf<Of>(propsOf<Of>(1)), nullptr},
                    [&](DOM::Table& table) { Of::setDefault(table, defaultStyle); });
    auto const first = sheet.own(0);
    Of::update(*sheet.translator, sheet.cells(), {0, 1}, nullptr);
    EXPECT_EQ(sheet.own(0), first);
    ASSERT_TRUE(sheet.own(1));
    // Compares the styles by value, not the pointers to them.
    EXPECT_TRUE(sheet.own(1)->get() == defaultStyle->get());
    sheet.expectExactUndoAndRedo();

    // Nothing to give and nothing listed: no step.
    Of::update(*sheet.translator, sheet.cells(), {0, 1}, nullptr);
    Of::update(*sheet.translator, sheet.cells(), {}, propsOf<Of>(5));
    // Both lines now have a style, so the repeated call has nothing to do. One undo must therefore
    // empty the stack.
    ASSERT_TRUE(sheet.translator->undo());
    EXPECT_FALSE(sheet.translator->canUndo());
}

TYPED_TEST(RowsColumnsTest, TheEngineTakesAnyCallbackOverAnIndexRange)
{
    using Of = TypeParam;
    using Props = typename Of::Props;
    Sheet<Of> sheet({nullptr, styleOf<Of>(propsOf<Of>(2)), styleOf<Of>(propsOf<Of>(4))});
    std::vector<std::size_t> seen;
    // The return type is spelled out because the two return statements have different types,
    // nullptr and a shared pointer, and deduction would fail.
    auto const callback = [&](std::shared_ptr<Props const> const& current) -> std::shared_ptr<Props> {
        seen.push_back(current ? *current->getGroupingLevel() : 0);
        // Returning null leaves the line as it is; only the line of level 2 gets new props.
        if (!current || *current->getGroupingLevel() != 2)
            return nullptr;
        // propsOf gives a pointer to const props, while the callback must return a changeable
        // object, so the value is copied into a new one.
        return std::make_shared<Props>(*propsOf<Of>(boost::none, true));
    };
    auto const update =
        makeCallableRef<std::shared_ptr<Props>(std::shared_ptr<Props const> const&)>(callback);
    // The engine only puts operation generators into this sink; the table does not change until
    // they are executed below.
    Controller::StoreToVectorOperationGeneratorsSink sink;
    // The "template" keyword is needed because the type of sheet depends on Of; without it the "<"
    // would be read as a comparison.
    sheet.translator->template updateRowColumnProps<typename Of::Tag>(sheet.cells(), boost::irange<std::size_t>(0, 3),
                                                                       update, sink);
    // Checked before execution: the callback has run once for each line, in order, while the
    // generators were being made. The 0 stands for the line without a style.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 2, 4}));
    ASSERT_TRUE(sheet.translator->executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators()));
    // The returned props replace the line's whole.
    EXPECT_EQ(sheet.lines(), (std::vector<std::string>{"-", "H", "L4"}));
    sheet.expectExactUndoAndRedo();
}

// ---- Broken preconditions

TYPED_TEST(RowsColumnsTest, AnIndexBeyondTheLiveLinesIsFatal)
{
    using Of = TypeParam;
    // The last of four slots is removed, so index 3 is still a slot of the table but no longer a
    // live line.
    Sheet<Of> sheet({nullptr, nullptr, nullptr}, [](DOM::Table& table) {
        table = *Of::table(4);
        Of::remove(table, 3);
    });
    // Index 1 is valid and 3 is not; one bad index is enough to stop the call. The statement runs
    // in a child process, so the sheet in this process stays unchanged for the checks that follow.
    EXPECT_DEATH(Of::update(*sheet.translator, sheet.cells(), {1, 3}, propsOf<Of>(1)), "index <= maxRowColIndex");
    EXPECT_DEATH(sheet.translator->increaseGroupingLevel(sheet.cells(), sheet.at(2), sheet.at(4)),
                 "index <= maxRowColIndex");
    // No table at the address.
    EXPECT_DEATH(Of::focus(*sheet.translator, Address(), 0), "plainPtr");
    EXPECT_DEATH(Of::update(*sheet.translator, Address(), {0}, propsOf<Of>(1)), "plainPtr");
}

TYPED_TEST(RowsColumnsTest, ATableWithoutLinesHasNoIndexToUpdate)
{
    using Of = TypeParam;
    // No styles means a table with no lines, where even index 0 is out of range. Focusing takes no
    // index and simply finds nothing to do.
    Sheet<Of> sheet({});
    EXPECT_DEATH(Of::update(*sheet.translator, sheet.cells(), {0}, propsOf<Of>(1)), "index <= maxRowColIndex");
    Of::focus(*sheet.translator, sheet.cells(), 0);
    EXPECT_FALSE(sheet.translator->canUndo());
}

// ---- Nested tables

TEST(RowsColumnsNested, ANestedTableReadsTheStylesOfItsOwnLines)
{
    using TestDocuments::blocks;
    using TestDocuments::para;
    using TestDocuments::text;
    auto inner = TestDocuments::table(2, 1);
    auto outer = TestDocuments::table(2, 1);
    // Level 5 and hidden on the outer row make a mix-up visible: if the outer style were read for
    // the inner row, raising would give level 6 and not 1.
    outer->setSharedStyle(RowIndex(0), styleOf<Rows>(propsOf<Rows>(5, true)));
    // The paragraph comes first in the cell, so the inner table is block 1 there, which the
    // address below relies on.
    outer->setCell(0, 0, VornTest::Documents::cellOf(blocks(para(text("p")), std::move(inner))));
    VornTest::TranslatorOnDocument road(TestDocuments::textDocument(blocks(std::move(outer), para())));
    // The path goes from body block 0 into its cells, to cell (0, 0), into that cell's blocks, to
    // block 1 and into its cells.
    Address const innerCells = DOM::NodeAddressUtils::makeAddress(
        NT::BlockCollection, NodeAddressing::AddressInList(0), NT::CellCollection,
        NodeAddressing::AddressInTable(0, 0), NT::BlockCollection, NodeAddressing::AddressInList(1),
        NT::CellCollection);
    // The range covers inner row 0 only. It goes from no style to level 1, and the focus on level
    // 0 then hides it, while row 1 has no level and stays without a style.
    road.translator->increaseGroupingLevel(innerCells, RowIndex(0), RowIndex(1));
    road.translator->focusOnRowGroupsInLevel(innerCells, 0);

    // Casting to a reference throws if the block is not a table, so a wrong path fails here and
    // not in a later comparison.
    auto const& outerTable = dynamic_cast<DOM::Table const&>(*road.document->getMainText().getBlocks()[0]);
    auto const& innerTable = dynamic_cast<DOM::Table const&>(*outerTable.getCell(0, 0)->getRawBlocks()[1]);
    EXPECT_EQ(describe<Rows>(innerTable, 0), "L1 H");
    EXPECT_EQ(describe<Rows>(innerTable, 1), "-");
    EXPECT_EQ(describe<Rows>(outerTable, 0), "L5 H");
    // Takes back the focus step, leaving the raised level as the step for the undo and redo check.
    ASSERT_TRUE(road.translator->undo());
    road.expectExactUndoAndRedo();
}
} // namespace
