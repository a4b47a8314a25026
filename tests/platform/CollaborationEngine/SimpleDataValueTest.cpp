/*
 * Checks SimpleDataValue<T>, which wraps a value of a document type behind the DataValue
 * interface, on two promises: clone gives an equal value, and isEqual wants the same type as well
 * as equal content. The tests wrap values with valueOf, mostly work through the base class, and
 * read the held value back with heldBy. Copying and comparing follow rules that depend on the
 * value type, so nulls, NaN, variants, vectors and shared styles are checked separately. Two small
 * helper types show what clone does to its destination when it succeeds and when it throws.
 */
#include "Support/FormulaLiterals.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::CollaborationEngine::DataValue;
using Vorn::CollaborationEngine::getSimpleDataValue;
using Vorn::CollaborationEngine::SimpleDataValue;
using Vorn::DOMCollaboration::PropertyId;
using Vorn::DOMCollaboration::PropertyType;
using Vorn::DOMCollaboration::TextElement;

namespace
{
float const floatNaN = std::numeric_limits<float>::quiet_NaN();
SharedObjectFactory const factory;

// Takes the value by copy and moves it in, so move-only values such as std::unique_ptr<Frame> fit
// too. The result is a base pointer, so calls on it go through the virtual functions.
template <typename T>
std::unique_ptr<DataValue> valueOf(T value)
{
    return std::make_unique<SimpleDataValue<T>>(std::move(value));
}

template <typename T>
T const& heldBy(DataValue const& value)
{
    // A fatal gtest assertion would need a void function, hence EXPECT_NE. The reference returned
    // points to what value holds, so callers keep the wrapper in a local for as long as they read
    // it.
    T const* held = getSimpleDataValue<T>(value);
    EXPECT_NE(held, nullptr);
    return *held;
}

// Makes a new object on each call, so two results are equal in content but differ as pointers. The
// tests need that to tell a comparison of content from one of addresses.
std::shared_ptr<RunProps const> boldProps()
{
    RunProps props;
    props.setBold(true);
    props.setFontSize(11.5f);
    return std::make_shared<RunProps const>(props);
}

std::unique_ptr<Block> paragraphOf(std::string text)
{
    RunVector runs;
    runs.push_back(std::make_unique<TextRun>(std::move(text)));
    return std::make_unique<Paragraph>(std::move(runs));
}

// The null block at the end makes cloning and comparing meet an empty slot as well; the size is 2,
// not 1.
BlockVector blocksOf(std::string text)
{
    BlockVector blocks;
    blocks.push_back(paragraphOf(std::move(text)));
    blocks.push_back(nullptr);
    return blocks;
}

SharedStylePtr<CellStyle> cellStyleWith(std::shared_ptr<RunProps const> props)
{
    CellStyle style;
    style.setRunProps(std::move(props));
    return factory.create(style);
}

// Clones both ways, and checks each clone equals its source from either side.
template <typename T>
void expectEqualToItsClones(T value, std::string const& what)
{
    SCOPED_TRACE(what);
    SimpleDataValue<T> const source(std::move(value));
    std::unique_ptr<DataValue> unique;
    source.clone(unique);
    std::shared_ptr<DataValue> shared;
    source.clone(shared);
    ASSERT_NE(unique, nullptr);
    ASSERT_NE(shared, nullptr);
    // The pairs run in both directions and across the two kinds of owner. The last check uses int,
    // which no caller wraps here, so the types differ for sure and false is the only right answer.
    EXPECT_TRUE(source.isEqual(source));
    EXPECT_TRUE(source.isEqual(*unique));
    EXPECT_TRUE(unique->isEqual(source));
    EXPECT_TRUE(shared->isEqual(*unique));
    EXPECT_FALSE(source.isEqual(SimpleDataValue<int>(0)));
}

// A value kind brought by its own rules; its copy fails on demand.
struct Fragile
{
    // Only cloneDataValue reads this flag. The plain move ignores it, so Fragile{true} can be put
    // into a SimpleDataValue and fails first when that is cloned.
    bool failCopy = false;
    friend bool operator==(Fragile const&, Fragile const&) { return true; }
};
// Sits next to Fragile so that argument-dependent lookup finds it from the template, whose header
// was read before this type existed. The throw comes before a result exists, which is the moment
// the clone test looks at.
Fragile cloneDataValue(Fragile const& value)
{
    if (value.failCopy)
        throw std::runtime_error("copy failed");
    return value;
}
bool areDataValuesEqual(Fragile const& a, Fragile const& b) { return a == b; }

// Records, when destroyed, what the destination it sits in held by then.
class DestructionProbe final : public DataValue
{
public:
    // Keeps references, not copies: the destructor must see the pointer's value at that later
    // moment. Both variables therefore have to outlive the probe, even though destination may own
    // it.
    DestructionProbe(std::unique_ptr<DataValue> const& destination, DataValue const*& seen)
        : _destination(destination)
        , _seen(seen)
    {
    }
    ~DestructionProbe() override { _seen = _destination.get(); }

    void clone(std::unique_ptr<DataValue>&) const override {}
    bool isEqual(DataValue const&) const override { return false; }

private:
    std::unique_ptr<DataValue> const& _destination;
    DataValue const*& _seen;
};
} // namespace

TEST(SimpleDataValue, EveryCarriedValueTypeEqualsItsClone)
{
    expectEqualToItsClones(true, "bool");
    expectEqualToItsClones(std::string("Sheet 1"), "string");
    expectEqualToItsClones(UUID::generate(), "UUID");
    expectEqualToItsClones(CellIndex(3, 4), "CellIndex");
    expectEqualToItsClones(TimeZone{120}, "TimeZone");
    expectEqualToItsClones(TableSettings{false, true}, "TableSettings");
    expectEqualToItsClones(SectionProps{std::make_shared<PageProps const>(), UUID::generate()}, "SectionProps");
    expectEqualToItsClones(CellMergeProps{2, 3}, "CellMergeProps");
    expectEqualToItsClones(TextWithTombstones(blocksOf("cell"), {}), "TextWithTombstones");
    HeaderFooterPair pair(UUID::generate());
    pair.setHeader(TextWithTombstones(blocksOf("header"), {}));
    expectEqualToItsClones(pair, "HeaderFooterPair");
    Comment comment(UUID::generate());
    comment.setBlocks(blocksOf("remark"));
    expectEqualToItsClones(comment, "Comment");
    expectEqualToItsClones(Note(UUID::generate(), blocksOf("note")), "Note");
    expectEqualToItsClones(NamedTextStyle(UUID::generate(), "Heading 1"), "NamedTextStyle");
    expectEqualToItsClones(NamedTableStyle(UUID::generate(), StyleName(std::string("Grid"))), "NamedTableStyle");

    HeaderRowsCols header;
    header.setBeginRow(RowID(3));
    header.setLastRow(RowID(4));
    header.setLastCol(ColumnID(2));
    expectEqualToItsClones(boost::make_optional(header), "HeaderRowsCols");
    expectEqualToItsClones(boost::make_optional(PageNumber{5ul, PageNumberFormat::UpperRoman}), "PageNumber");
    expectEqualToItsClones(boost::make_optional(TableFilterInfo(
                               TableRange(0, 0, 4, 2), std::make_unique<ValuesTableFilter>(1, std::vector<std::string>{"x"}))),
                           "TableFilterInfo");
    expectEqualToItsClones(boost::make_optional(PivotTable(UUID::generate(), TableRange(0, 0, 9, 3))), "PivotTable");
    expectEqualToItsClones(boost::make_optional(NumberingRef(UUID::generate(), 2ul)), "NumberingRef");
    // Passes only if two NaN widths count as equal; with the built-in == a clone would differ from
    // its source.
    expectEqualToItsClones(boost::make_optional(Size2D<float>(floatNaN, 2.f)), "extent with a NaN width");

    expectEqualToItsClones(FrameAnchor(TwoCellAnchor{{1, 1}, {}, {4, 4}, {}}), "FrameAnchor");
    expectEqualToItsClones(FieldInfo(BlockValue<FloatNumber>{FloatNumber(std::numeric_limits<double>::quiet_NaN())}),
                           "FieldInfo holding NaN");
    expectEqualToItsClones(TextElement(SharedConstPtr<DOM::Run>(std::make_shared<TabRun>())), "TextElement");

    expectEqualToItsClones(boldProps(), "RunProps");
    expectEqualToItsClones(std::make_shared<ParaProps const>(), "ParaProps");
    expectEqualToItsClones(std::make_shared<TableProps const>(), "TableProps");
    expectEqualToItsClones(std::make_shared<PageProps const>(), "PageProps");
    expectEqualToItsClones(std::make_shared<Hyperlink const>(Hyperlink{"https://a.example", "tip", ""}), "Hyperlink");
    expectEqualToItsClones(std::make_shared<TrackedRunProps const>(boost::none, boldProps()), "TrackedRunProps");
    // The tracked record itself exists but its value is null, so cloning must accept a null inside
    // as well.
    expectEqualToItsClones(std::make_shared<TrackedParaProps const>(TrackChangesInfo{}, nullptr), "TrackedParaProps");
    expectEqualToItsClones(std::make_shared<TrackedParent const>(boost::none, UUID::generate()), "TrackedParent");
    expectEqualToItsClones(std::make_shared<TrackedAction const>(boost::none, TrackChangesType::Removed),
                           "TrackedAction");

    expectEqualToItsClones(std::make_unique<ChartSpace>(), "ChartSpace");
    expectEqualToItsClones(std::make_unique<Table>(2, 2, UUID::generate()), "Table");
    expectEqualToItsClones(std::make_unique<ConditionalFormat>(std::vector<TableRange>{TableRange(0, 0, 1, 1)}, "A1>0"),
                           "ConditionalFormat");
    expectEqualToItsClones(std::make_unique<Frame>(TextAnchor(), boost::none), "Frame");

    expectEqualToItsClones(cellStyleWith(boldProps()), "CellStyle");
    expectEqualToItsClones(factory.create(RowStyle()), "RowStyle");
    expectEqualToItsClones(factory.create(ColumnStyle()), "ColumnStyle");

    expectEqualToItsClones(std::vector<UUID>{UUID::generate(), UUID::generate()}, "comment UUIDs");
    expectEqualToItsClones(blocksOf("comment text"), "block vector");
}

TEST(SimpleDataValue, ValuesOfDifferentTypesAreNeverEqual)
{
    EXPECT_FALSE(SimpleDataValue<bool>(false).isEqual(SimpleDataValue<UUID>(UUID())));
    EXPECT_FALSE(SimpleDataValue<UUID>(UUID()).isEqual(SimpleDataValue<bool>(false)));
    // Same representation, other property type.
    EXPECT_FALSE(SimpleDataValue<PropertyType<PropertyId::FrameExtent>>(boost::none)
                     .isEqual(SimpleDataValue<boost::optional<HeaderRowsCols>>(boost::none)));
    // The probe is a DataValue that is no SimpleDataValue at all, so isEqual must reject foreign
    // classes too. The two variables only serve its constructor, and the temporary is gone at the
    // end of the statement, before they are.
    DataValue const* ignored = nullptr;
    std::unique_ptr<DataValue> destination;
    EXPECT_FALSE(SimpleDataValue<bool>(false).isEqual(DestructionProbe(destination, ignored)));
}

TEST(SimpleDataValue, PointerValuesCompareByWhatTheyPointTo)
{
    using Props = std::shared_ptr<RunProps const>;
    // Null equals null, but null and a default RunProps differ, from either side, so a pointer
    // must be tested before it is followed. Having no properties and having empty ones are thus
    // two distinct values.
    EXPECT_TRUE(valueOf(Props())->isEqual(*valueOf(Props())));
    EXPECT_FALSE(valueOf(Props())->isEqual(*valueOf(std::make_shared<RunProps const>())));
    EXPECT_FALSE(valueOf(std::make_shared<RunProps const>())->isEqual(*valueOf(Props())));
    EXPECT_TRUE(valueOf(boldProps())->isEqual(*valueOf(boldProps())));
    EXPECT_FALSE(valueOf(boldProps())->isEqual(*valueOf(std::make_shared<RunProps const>())));

    EXPECT_TRUE(valueOf(cellStyleWith(boldProps()))->isEqual(*valueOf(cellStyleWith(boldProps()))));
    EXPECT_FALSE(valueOf(cellStyleWith(boldProps()))->isEqual(*valueOf(SharedStylePtr<CellStyle>())));

    TrackChangesInfo const info{UserInfo{"Ann", "A", "1"}, DateTime{42}};
    EXPECT_TRUE(valueOf(std::make_shared<TrackedRunProps const>(info, boldProps()))
                    ->isEqual(*valueOf(std::make_shared<TrackedRunProps const>(info, boldProps()))));
    EXPECT_FALSE(valueOf(std::make_shared<TrackedRunProps const>(info, boldProps()))
                     ->isEqual(*valueOf(std::make_shared<TrackedRunProps const>(boost::none, boldProps()))));

    EXPECT_FALSE(
        valueOf(std::make_unique<Frame>(TextAnchor(), boost::none))->isEqual(*valueOf(std::unique_ptr<Frame>())));
}

TEST(SimpleDataValue, NumbersCompareAsNumbers)
{
    // IEEE comparison says NaN != NaN, but a value must equal its clone, so two NaNs count as
    // equal here. Zeroes of either sign stay equal as with ordinary ==, which rules out comparing
    // the raw bits.
    double const doubleNaN = std::numeric_limits<double>::quiet_NaN();
    using Extent = boost::optional<Size2D<float>>;
    auto number = [](double x) { return FieldInfo(BlockValue<FloatNumber>{FloatNumber(x)}); };
    auto extent = [](float width) { return valueOf(Extent(Size2D<float>(width, 1.f))); };
    struct Case
    {
        char const* what;
        std::unique_ptr<DataValue> a;
        std::unique_ptr<DataValue> b;
        bool equal;
    };
    // A plain array, because the owners in Case can only be moved and a std::vector filled from a
    // braced list would have to copy them.
    Case cases[] = {
        {"NaN extents", extent(floatNaN), extent(floatNaN), true},
        {"NaN and number extent", extent(floatNaN), extent(3.f), false},
        {"extent and none", extent(3.f), valueOf(Extent()), false},
        {"no extents", valueOf(Extent()), valueOf(Extent()), true},
        {"NaN field values", valueOf(number(doubleNaN)), valueOf(number(doubleNaN)), true},
        {"NaN and 1.0 field values", valueOf(number(doubleNaN)), valueOf(number(1.0)), false},
        {"1.0 and NaN field values", valueOf(number(1.0)), valueOf(number(doubleNaN)), false},
        {"1.0 and 2.0 field values", valueOf(number(1.0)), valueOf(number(2.0)), false},
        {"zeroes of either sign", valueOf(number(0.0)), valueOf(number(-0.0)), true},
        {"number and boolean field values", valueOf(number(1.0)), valueOf(FieldInfo(BlockValue<bool>{true})), false},
        {"NaN doubles", valueOf(doubleNaN), valueOf(doubleNaN), true},
        {"NaN and number doubles", valueOf(doubleNaN), valueOf(0.0), false},
    };
    for (auto const& c : cases)
    {
        // Swapping the sides catches a rule that treats NaN specially only on the left.
        EXPECT_EQ(c.a->isEqual(*c.b), c.equal) << c.what;
        EXPECT_EQ(c.b->isEqual(*c.a), c.equal) << c.what;
    }
}

TEST(SimpleDataValue, VariantsAndCollectionsCompareAlternativeAndOrder)
{
    // The first pair of anchors starts at the same cell {1, 1}, so the kind of anchor alone makes
    // them differ; {1, 2} then differs in content within the same kind.
    auto const oneCell = valueOf(FrameAnchor(OneCellAnchor{{1, 1}, {}}));
    EXPECT_FALSE(oneCell->isEqual(*valueOf(FrameAnchor(TwoCellAnchor{{1, 1}, {}, {1, 1}, {}}))));
    EXPECT_FALSE(oneCell->isEqual(*valueOf(FrameAnchor(OneCellAnchor{{1, 2}, {}}))));
    EXPECT_TRUE(oneCell->isEqual(*valueOf(FrameAnchor(OneCellAnchor{{1, 1}, {}}))));
    EXPECT_FALSE(valueOf(FieldInfo(VornTest::cellFormula(0, 0)))->isEqual(*valueOf(FieldInfo(VornTest::cellFormula(1, 0)))));

    UUID const a = UUID::generate();
    UUID const b = UUID::generate();
    // Order counts, and a vector that is a mere beginning of the other is not equal to it.
    EXPECT_FALSE(valueOf(std::vector<UUID>{a, b})->isEqual(*valueOf(std::vector<UUID>{b, a})));
    EXPECT_FALSE(valueOf(std::vector<UUID>{a})->isEqual(*valueOf(std::vector<UUID>{a, b})));

    auto nullBlocks = [](std::size_t count) { return BlockVector(count); };
    EXPECT_TRUE(valueOf(nullBlocks(1))->isEqual(*valueOf(nullBlocks(1))));
    EXPECT_FALSE(valueOf(nullBlocks(1))->isEqual(*valueOf(nullBlocks(2))));
    // Becomes {text, null, text}, with the first two equal to blocksOf("same"); comparing just the
    // shared length would wrongly succeed.
    BlockVector longer = blocksOf("same");
    longer.push_back(paragraphOf("more"));
    EXPECT_FALSE(valueOf(blocksOf("same"))->isEqual(*valueOf(std::move(longer))));
    EXPECT_TRUE(valueOf(blocksOf("same"))->isEqual(*valueOf(blocksOf("same"))));
    EXPECT_FALSE(valueOf(blocksOf("same"))->isEqual(*valueOf(blocksOf("other"))));
}

TEST(SimpleDataValue, ClonesCopyRecordsAndOwnedObjectsAndShareStyles)
{
    auto const props = boldProps();
    auto const propsClone = valueOf(props)->cloneUnique();
    auto const& clonedProps = heldBy<std::shared_ptr<RunProps const>>(*propsClone);
    EXPECT_NE(clonedProps, props);
    EXPECT_EQ(*clonedProps, *props);

    auto const style = cellStyleWith(props);
    auto const styleValue = valueOf(style);
    // One count for style and one for the copy inside styleValue. The clone adds a third rather
    // than making a new style, and gives it back when it goes, so 2 -> 3 -> 2.
    EXPECT_EQ(style->getUseCount(), 2u);
    std::shared_ptr<DataValue> styleClone;
    styleValue->clone(styleClone);
    EXPECT_EQ(heldBy<SharedStylePtr<CellStyle>>(*styleClone), style);
    EXPECT_EQ(style->getUseCount(), 3u);
    styleClone.reset();
    EXPECT_EQ(style->getUseCount(), 2u);

    auto const tracked = std::make_shared<TrackedRunProps const>(TrackChangesInfo{UserInfo{"Bo", "B", ""}, {}}, props);
    auto const trackedClone = valueOf(tracked)->cloneUnique();
    auto const& clonedTracked = heldBy<std::shared_ptr<TrackedRunProps const>>(*trackedClone);
    // The clone is one level deep: the tracked record is new, but the props inside are still the
    // same object.
    EXPECT_NE(clonedTracked, tracked);
    EXPECT_EQ(clonedTracked->getValue(), props);
    EXPECT_TRUE(clonedTracked->getInfo() == tracked->getInfo());

    auto frameValue = valueOf(std::make_unique<Frame>(TextAnchor(), Size2D<float>(1.f, 2.f)));
    auto const frameClone = frameValue->cloneUnique();
    EXPECT_NE(heldBy<std::unique_ptr<Frame>>(*frameClone).get(), heldBy<std::unique_ptr<Frame>>(*frameValue).get());

    // The source wrapper is a temporary that dies at the end of this statement, so the clone must
    // own its blocks. Its null slot has to survive as null.
    auto const blocksClone = valueOf(blocksOf("text"))->cloneUnique();
    auto const& clonedBlocks = heldBy<BlockVector>(*blocksClone);
    ASSERT_EQ(clonedBlocks.size(), 2u);
    EXPECT_NE(clonedBlocks[0], nullptr);
    EXPECT_EQ(clonedBlocks[1], nullptr);

    SharedConstPtr<DOM::Run> const run(std::make_shared<TextRun>("abc"));
    auto const elementClone = valueOf(TextElement(run))->cloneUnique();
    EXPECT_TRUE(boost::get<SharedConstPtr<DOM::Run>>(heldBy<TextElement>(*elementClone)) == run);
}

TEST(SimpleDataValue, CloneReplacesTheDestinationOnlyOnceTheNewValueExists)
{
    DataValue const* seenAtDestruction = nullptr;
    std::unique_ptr<DataValue> destination;
    destination = std::make_unique<DestructionProbe>(destination, seenAtDestruction);

    SimpleDataValue<std::string> const source("new");
    source.clone(destination);
    ASSERT_NE(destination, nullptr);
    // clone destroyed the probe on the way, and at that moment destination already held the new
    // value: swapped first, old one freed afterwards.
    EXPECT_EQ(seenAtDestruction, destination.get());
    EXPECT_TRUE(destination->isEqual(source));

    // The copy throws before the destination is touched, so the old value stays, for both kinds of
    // owner.
    SimpleDataValue<Fragile> const failing(Fragile{true});
    EXPECT_THROW(failing.clone(destination), std::runtime_error);
    EXPECT_TRUE(destination->isEqual(source));
    std::shared_ptr<DataValue> shared = std::make_shared<SimpleDataValue<std::string>>("kept");
    EXPECT_THROW(failing.clone(shared), std::runtime_error);
    EXPECT_EQ(heldBy<std::string>(*shared), "kept");
}
