/*
 * Checks that blocks, runs, tables and documents copy deeply, compare by content and keep null
 * elements, and that kind casts, row and column index conversion and text splitting follow their
 * rules. Small helpers build the fixtures: paragraphs of bold runs with a numbering reference, a
 * block vector with a null in the middle, and cells holding one paragraph. A typical copy test
 * builds an original, copies it, checks equality together with different addresses, then changes
 * the copy and expects the two to differ. The tests share one style factory and otherwise build
 * their data locally.
 */
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Text/Lines.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using CollaborationUtils::IndexExcludingTombstones;
using CollaborationUtils::IndexIncludingTombstones;
using IndexRange = CollaborationUtils::IndexRange<unsigned long>;

namespace
{
SharedObjectFactory const factory;

// Tests rely on two calls giving styles that compare equal: a tab run styled by one call must
// equal a tab run styled by another.
SharedStylePtr<RunStyle> boldStyle()
{
    RunProps props;
    props.setBold(true);
    RunStyle style;
    style.setRunProps(std::make_shared<RunProps const>(props));
    return factory.create(style);
}

// Gives one run per text plus a closing tab run, so {"hello"} yields two runs and {"hello",
// "world"} three; the size checks count on that extra run. The numbering reference gets a newly
// generated UUID at each call, so test equality between a result and its copy, not between two
// calls.
std::unique_ptr<Paragraph> makeParagraph(std::vector<std::string> const& texts)
{
    auto paragraph = std::make_unique<Paragraph>();
    for (auto const& text : texts)
        paragraph->getRuns().push_back(std::make_unique<TextRun>(text, boldStyle()));
    paragraph->getRuns().push_back(std::make_unique<TabRun>());
    paragraph->setNumRef(std::make_unique<NumberingRef>(UUID::generate(), 1ul));
    return paragraph;
}

// The null at index 1 sits between two real blocks, so a copy that dropped nulls would change the
// size and shift the table. Tests cast the paragraph at index 0 and the table at index 2 by
// position, so the order must stay.
BlockVector makeBlocks()
{
    BlockVector blocks;
    blocks.push_back(makeParagraph({"hello", "world"}));
    blocks.push_back(nullptr);
    blocks.push_back(std::make_unique<Table>(2, 2, UUID::generate()));
    return blocks;
}

// Both steps throw on a wrong fixture: at() for an index out of range, the reference cast for a
// run of another class. A mistake then fails the test instead of reading the wrong object.
TextRun const& textRunAt(Paragraph const& paragraph, std::size_t index)
{
    return dynamic_cast<TextRun const&>(*paragraph.getRuns().at(index));
}

std::unique_ptr<Cell> cellWithText(std::string const& text)
{
    BlockVector blocks;
    blocks.push_back(makeParagraph({text}));
    // The block vector owns its blocks through unique pointers, so it has to be moved into the
    // text.
    return std::make_unique<Cell>(TextWithTombstones(std::move(blocks), CollaborationUtils::TombstonesStorage()));
}

// Row and column are live indexes, with removed rows and columns not counted. The result is the
// text of the first run of the first block, which must be a paragraph.
std::string cellText(Table const& table, unsigned long row, unsigned long column)
{
    Cell const* cell = table.getCell(row, column);
    // A missing cell and a cell without blocks both give "", so a test that must tell them apart
    // has to check getCell() itself.
    if (cell == nullptr || cell->getRawBlocks().empty())
        return "";
    return textRunAt(dynamic_cast<Paragraph const&>(*cell->getRawBlocks().front()), 0).getText();
}
} // namespace

// A clone gets its own runs and numbering reference but points to the same style objects, so run
// addresses differ while the shared styles are identical.
TEST(BlockCopy, ParagraphCopyOwnsItsRunsAndSharesItsStyles)
{
    auto const original = makeParagraph({"hello"});
    std::unique_ptr<Block> copy;
    original->clone(copy);
    auto const& paragraph = dynamic_cast<Paragraph const&>(*copy);

    EXPECT_TRUE(*copy == *original);
    EXPECT_NE(paragraph.getRuns()[0].get(), original->getRuns()[0].get());
    EXPECT_NE(paragraph.getNumRef().get(), original->getNumRef().get());
    EXPECT_EQ(paragraph.getRuns()[0]->getSharedStyle(), original->getRuns()[0]->getSharedStyle());

    // The clone was not created const, so casting const away is allowed here. Removing its tab run
    // must leave the original at two runs, one text and one tab.
    const_cast<Paragraph&>(paragraph).getRuns().pop_back();
    EXPECT_EQ(original->getRuns().size(), 2u);
    EXPECT_FALSE(*copy == *original);
}

TEST(BlockCopy, BlockVectorKeepsNullElements)
{
    BlockVector const blocks = makeBlocks();
    BlockVector const copy = deepCopyImpl(blocks);

    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[1], nullptr);
    EXPECT_NE(copy[0].get(), blocks[0].get());
    EXPECT_NE(copy[2].get(), blocks[2].get());
    // Compares what the elements point to, so differing addresses do not matter and a null matches
    // a null at the same index.
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(copy, blocks));
    EXPECT_TRUE(ComparisonDetails::areVectorsDeeplyEqual(deepCopy(blocks), blocks));
}

TEST(BlockEquality, BlockVectorsCompareElementByElement)
{
    BlockVector const blocks = makeBlocks();
    // Applies one change to a new copy and returns whether it still equals the original, so true
    // means "no difference seen". Starting from a new copy keeps the cases independent of one
    // another.
    auto changed = [&blocks](auto&& change) {
        BlockVector other = deepCopyImpl(blocks);
        change(other);
        return ComparisonDetails::areVectorsDeeplyEqual(blocks, other);
    };

    // The change that does nothing comes first as a control: it shows that the copy itself is
    // equal, so a false below is due to the change made there.
    EXPECT_TRUE(changed([](BlockVector&) {}));
    EXPECT_FALSE(changed([](BlockVector& other) { other.pop_back(); }));
    // Null against a block and, in the next case, a block against null: both directions have to
    // count as different without following the null pointer.
    EXPECT_FALSE(changed([](BlockVector& other) { other[1] = std::make_unique<SectionTag>(); }));
    EXPECT_FALSE(changed([](BlockVector& other) { other[0] = nullptr; }));
    EXPECT_FALSE(changed([](BlockVector& other) {
        // Differs from the original in the case of one letter in the second run, which shows that
        // the comparison reaches down to the text of a run.
        dynamic_cast<TextRun&>(*dynamic_cast<Paragraph&>(*other[0]).getRuns()[1]).setText("World");
    }));
    EXPECT_FALSE(changed([](BlockVector& other) { dynamic_cast<Paragraph&>(*other[0]).setNumRef(nullptr); }));
    EXPECT_FALSE(changed([](BlockVector& other) {
        dynamic_cast<Table&>(*other[2]).setCell(1, 1, cellWithText("x"));
    }));
}

TEST(BlockEquality, RunsOfDifferentClassesAreUnequal)
{
    TextRun const empty("", boldStyle());
    TabRun const tab(boldStyle());
    // Both runs carry an equal style, so the class is what has to make them differ. The casts to
    // the base pick the comparison that works on base references.
    EXPECT_FALSE(static_cast<DOM::Run const&>(empty) == static_cast<DOM::Run const&>(tab));
    EXPECT_TRUE(static_cast<DOM::Run const&>(tab) == static_cast<DOM::Run const&>(TabRun(boldStyle())));
    // Same class, but one run is styled and the other is not, so the style takes part in the
    // comparison.
    EXPECT_FALSE(static_cast<DOM::Run const&>(tab) == static_cast<DOM::Run const&>(TabRun()));
    EXPECT_FALSE(static_cast<Block const&>(Paragraph()) == static_cast<Block const&>(SectionTag()));
}

// cast<> answers from the kind tag; it must agree with the type itself for
// every class, whichever constructor made the object and after a clone or an
// assignment.
template <typename Class, typename Object, typename Base>
void expectCastTo(Base const* base, char const* what)
{
    bool const same = std::is_same<Class, Object>::value;
    EXPECT_EQ(cast<Class>(base) != nullptr, same) << what << " as " << typeid(Class).name();
    // The const cast selects the overload of cast<> for mutable pointers, which has to give the
    // same answer as the const one.
    EXPECT_EQ(cast<Class>(const_cast<Base*>(base)) != nullptr, same) << what << " as " << typeid(Class).name();
}

// Callers spell out Base and the list of Classes, while Object is deduced from the argument, so
// the argument's static type must be its real class. The fold runs one check per listed class: a
// Table tried against five block classes must match Table and give null for the other four. A new
// class is checked against the others once it is added to the lists.
template <typename Base, typename... Classes, typename Object>
void expectExactClassOnly(Object const& object, char const* what)
{
    Base const* base = &object;
    (expectCastTo<Classes, Object>(base, what), ...);
    EXPECT_EQ(cast<Object>(base), &object) << what;
    // Cloning goes through the base pointer, so the copy's kind has to come from the real class
    // and not from Base.
    auto const copy = base->cloneUnique();
    EXPECT_EQ(copy->getKind(), base->getKind()) << what;
    EXPECT_NE(cast<Object>(copy.get()), nullptr) << what;
}

TEST(KindTags, CastFindsTheExactClassOfEveryBlockAndRun)
{
    // The blocks are listed once here and the runs once in runCase below; the calls after each
    // list vary the constructor, because each constructor has to leave the right kind tag.
    auto const blockCase = [](auto const& block, char const* what) {
        expectExactClassOnly<DOM::Block, Paragraph, Table, SectionTag, Shape, FieldBlock>(block, what);
    };
    blockCase(Paragraph(), "paragraph");
    blockCase(*makeParagraph({"a", "b"}), "paragraph of runs");
    blockCase(Table(), "table");
    blockCase(Table(2, 3), "table of cells");
    blockCase(SectionTag(), "section tag");
    blockCase(SectionTag(SectionProps()), "section tag of props");
    blockCase(Shape(), "shape");
    blockCase(Shape(boost::none), "shape of text");
    blockCase(FieldBlock(), "field block");
    blockCase(FieldBlock(FieldInfo()), "field block of info");
    // Assignment and move construction are further ways for an object to get its state, so the tag
    // is checked after them as well.
    Table assigned;
    assigned = Table(1, 1);
    blockCase(assigned, "assigned table");
    Table moved(Table(1, 2));
    blockCase(moved, "moved table");

    auto const runCase = [](auto const& run, char const* what) {
        expectExactClassOnly<DOM::Run, TextRun, TabRun, BreakRun, DrawingRun, BookmarkRun, FieldRun, AnchorRun>(run, what);
    };
    runCase(TextRun(), "text");
    runCase(TextRun("x", boldStyle()), "styled text");
    runCase(TextRun(TextRun("y"), TextRun::CopyStrategy::StyleOnly), "text copy");
    runCase(TabRun(), "tab");
    runCase(BreakRun(BreakType::Line), "break");
    runCase(DrawingRun(), "drawing");
    runCase(DrawingRun("media", boost::none), "drawing of media");
    runCase(DrawingRun(DrawingRun()), "drawing copy");
    runCase(BookmarkRun(), "bookmark");
    runCase(BookmarkRun("mark", true), "named bookmark");
    runCase(FieldRun(), "field");
    runCase(AnchorRun(), "anchor");
    runCase(AnchorRun(UUID::generate()), "anchor of a frame");
    // A null pointer casts to null, so callers may cast first and test the result once.
    EXPECT_EQ(cast<TextRun>(static_cast<DOM::Run const*>(nullptr)), nullptr);
}

TEST(BlockEquality, ExtentsCompareAsValuesSoACopyEqualsItsSource)
{
    using Extent = boost::optional<Vorn::Size2D<float>>;
    // NaN is unequal to itself under the floating-point ==, so comparing extents by plain == would
    // make a shape differ from its own copy. The tests below require two NaN extents to match,
    // while NaN against 1 and a set extent against none must differ.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Extent const unknown(Vorn::Size2D<float>(nan, 2.f));
    Extent const known(Vorn::Size2D<float>(1.f, 2.f));

    Shape shape;
    shape.setExtent(unknown);
    EXPECT_TRUE(Shape(shape) == shape);
    Shape other(shape);
    other.setExtent(known);
    EXPECT_FALSE(other == shape);

    DrawingRun const picture("media", unknown);
    EXPECT_TRUE(DrawingRun(picture) == picture);
    EXPECT_FALSE(DrawingRun("media", known) == picture);
    EXPECT_FALSE(DrawingRun("media", boost::none) == picture);

    Frame frame(TextAnchor(), unknown);
    EXPECT_TRUE(Frame(frame) == frame);
    EXPECT_FALSE(Frame(TextAnchor(), known) == frame);

    Note note(Vorn::UUID::generate());
    note.setExtent(unknown);
    EXPECT_TRUE(Note(note) == note);
}

TEST(TextRun, CopyStrategyAndTakeText)
{
    TextRun run("hello", boldStyle());
    // StyleOnly leaves the text empty and keeps pointing to the same style object as the source
    // run.
    TextRun const styleOnly(run, TextRun::CopyStrategy::StyleOnly);
    EXPECT_EQ(styleOnly.getText(), "");
    EXPECT_EQ(styleOnly.getSharedStyle(), run.getSharedStyle());
    EXPECT_EQ(TextRun(run, TextRun::CopyStrategy::All), run);

    // takeText() hands the text out and leaves the run empty, so a second call would not give
    // "hello" again.
    EXPECT_EQ(run.takeText(), "hello");
    EXPECT_EQ(run.getText(), "");
}

TEST(TextWithTombstones, CopiesDeeplyAndComparesTombstonesToo)
{
    TextWithTombstones const text(makeBlocks(), CollaborationUtils::TombstonesStorage(12));
    TextWithTombstones copy = text;
    EXPECT_EQ(copy, text);
    EXPECT_NE(copy.getBlocks()[0].get(), text.getBlocks()[0].get());
    EXPECT_EQ(copy.getBlocks()[1], nullptr);

    // The blocks stay untouched, so the inequality that follows can come from the tombstones
    // alone.
    copy.getTombstones().markAsRemoved(IndexRange(3, 1));
    EXPECT_NE(copy, text);

    TextWithTombstones assigned;
    assigned = text;
    EXPECT_EQ(assigned, text);
}

TEST(EmptyBlocks, IsOneEmptyVector)
{
    EXPECT_TRUE(getEmptyBlocks().empty());
    // Callers get a reference to one and the same vector, so its address is stable between calls.
    EXPECT_EQ(&getEmptyBlocks(), &getEmptyBlocks());
}

// Four rows with 1 and 2 removed leave rows 0 and 3 live; three columns with 0 removed leave 1 and
// 2. The range arguments are a start and a count, and removed rows and columns still count in the
// "all" totals.
TEST(Table, ConvertsIndicesAcrossRemovedRowsAndColumns)
{
    Table table(4, 3);
    table.markRowsAsRemoved(IndexRange(1, 2));
    table.markColumnsAsRemoved(IndexRange(0, 1));

    EXPECT_EQ(table.getLiveRowsCount().get(), 2u);
    EXPECT_EQ(table.getAllRowsCount().get(), 4u);
    EXPECT_EQ(table.getLiveColsCount().get(), 2u);
    EXPECT_EQ(table.getAllColsCount().get(), 3u);

    EXPECT_EQ(table.convertRowIndex(IndexExcludingTombstones(0)).get(), 0u);
    EXPECT_EQ(table.convertRowIndex(IndexExcludingTombstones(1)).get(), 3u);
    // Live index 2 is one past the last live row and maps to 4, one past the last row of all, so
    // an end position can be converted too.
    EXPECT_EQ(table.convertRowIndex(IndexExcludingTombstones(2)).get(), 4u);
    EXPECT_EQ(table.convertColIndex(IndexExcludingTombstones(0)).get(), 1u);

    struct Case
    {
        unsigned long full;
        boost::optional<unsigned long> live;
    };
    // In the other direction the removed rows 1 and 2 have no live index, and neither does the end
    // position 4. Row 3 becomes live row 1, since one live row comes before it.
    for (Case const c : {Case{0, 0ul}, Case{1, boost::none}, Case{2, boost::none}, Case{3, 1ul}, Case{4, boost::none}})
    {
        auto const live = table.convertRowIndex(IndexIncludingTombstones(c.full));
        EXPECT_EQ(live ? boost::optional<unsigned long>(live->get()) : boost::none, c.live) << c.full;
    }
    EXPECT_FALSE(table.convertColIndex(IndexIncludingTombstones(0)));
    EXPECT_EQ(table.convertColIndex(IndexIncludingTombstones(2))->get(), 1u);
}

// Follows one table through inserts and removals. The cells start as a b over c d, and the
// expected positions after each step depend on the steps before it, so a step cannot be moved
// alone.
TEST(Table, RowAndColumnChangesMoveCellsAndStyles)
{
    Table table(2, 2);
    table.setCell(0, 0, cellWithText("a"));
    table.setCell(0, 1, cellWithText("b"));
    table.setCell(1, 0, cellWithText("c"));
    table.setCell(1, 1, cellWithText("d"));
    auto const rowStyle = factory.create(RowStyle());
    table.setSharedStyle(RowIndex(1), rowStyle);

    table.insertRows(IndexIncludingTombstones(1), 1);
    EXPECT_EQ(table.getLiveRowsCount().get(), 3u);
    EXPECT_EQ(cellText(table, 2, 0), "c");
    // cellText() cannot tell a missing cell from an empty one, so the pointer is checked first: an
    // inserted row gets real, empty cells.
    ASSERT_NE(table.getCell(1, 1), nullptr);
    EXPECT_TRUE(table.getCell(1, 1)->getRawBlocks().empty());
    // The style moves with its row from index 1 to 2, and the inserted row starts without one.
    EXPECT_EQ(table.getSharedStyle(RowIndex(2)), rowStyle);
    EXPECT_EQ(table.getSharedStyle(RowIndex(1)), nullptr);

    table.insertColumns(IndexIncludingTombstones(0), 1);
    EXPECT_EQ(cellText(table, 0, 1), "a");
    EXPECT_EQ(cellText(table, 2, 2), "d");

    // Full rows 0 and 1 go, holding a b and the inserted row. The c d row becomes live row 0, and
    // c is in column 1 because of the column inserted before it.
    table.markRowsAsRemoved(IndexRange(0, 2));
    EXPECT_EQ(table.getLiveRowsCount().get(), 1u);
    EXPECT_EQ(cellText(table, 0, 1), "c");
    EXPECT_EQ(table.getSharedStyle(RowIndex(0)), rowStyle);

    table.markColumnsAsRemoved(IndexRange(1, 1));
    EXPECT_EQ(cellText(table, 0, 1), "d");
    // A row as returned by getRows() has live columns only: three columns less the removed one.
    EXPECT_EQ(table.getRows()[0].size(), 2u);

    // New rows and columns go where the operation index says, tombstones
    // counted.
    table.insertRows(IndexIncludingTombstones(2), 1);
    // Full index 2 lies after the two removed rows, so the new row becomes live row 0 and the c d
    // row moves to live row 1.
    EXPECT_EQ(cellText(table, 1, 1), "d");
    EXPECT_EQ(table.convertRowIndex(IndexExcludingTombstones(0)).get(), 2u);
}

TEST(Table, MergedCellRootCoversTheMergedArea)
{
    Table table(3, 3);
    auto root = std::make_unique<Cell>();
    // The numbers count what is merged beyond the root itself: {1, 1} at cell (0, 1) covers rows 0
    // to 1 and columns 1 to 2. Cells (1, 0) and (2, 1) lie just outside.
    root->setMergeProps(CellMergeProps{1, 1});
    table.setCell(0, 1, std::move(root));

    EXPECT_EQ(table.getMergedCellRoot(1, 2), boost::optional<CellIndex>(CellIndex(0, 1)));
    EXPECT_EQ(table.getMergedCellRoot(0, 2), boost::optional<CellIndex>(CellIndex(0, 1)));
    EXPECT_EQ(table.getMergedCellRoot(0, 1), boost::none) << "a root is not covered by its own merge";
    EXPECT_EQ(table.getMergedCellRoot(1, 0), boost::none);
    EXPECT_EQ(table.getMergedCellRoot(2, 1), boost::none);
}

TEST(Table, CopyIsDeepAndKeepsNullCells)
{
    Table table(1, 3, UUID::generate());
    table.setCell(0, 0, cellWithText("a"));
    // A null cell must stay null in the copy, unlike cell (0, 2), which the constructor filled and
    // no one replaced.
    table.setCell(0, 1, nullptr);
    table.getFrames().push_back(std::make_unique<Frame>(OneCellAnchor{CellIndex(1, 1), Vec2f{}}, Size2D<float>(4, 3)));
    table.getFrames().push_back(nullptr);

    Table const copy(table);
    EXPECT_EQ(copy, table);
    EXPECT_EQ(copy.getUUID(), table.getUUID());
    EXPECT_NE(copy.getCell(0, 0), table.getCell(0, 0));
    EXPECT_EQ(copy.getCell(0, 1), nullptr);
    EXPECT_NE(copy.getCell(0, 2), nullptr);
    EXPECT_NE(copy.getFrames()[0].get(), table.getFrames()[0].get());
    EXPECT_EQ(copy.getFrames()[1], nullptr);

    auto const& row = table.getRows()[0];
    // A row lists column indexes with plain cell pointers, while its copy owns newly made cells.
    // The null cell keeps its entry, so the column numbers do not shift.
    auto const rowCopy = deepCopyImpl(row);
    ASSERT_EQ(rowCopy.size(), 3u);
    EXPECT_EQ(rowCopy[1].first, 1u);
    EXPECT_EQ(rowCopy[1].second, nullptr);
    EXPECT_EQ(*rowCopy[0].second, *row[0].second);
    EXPECT_NE(rowCopy[0].second.get(), row[0].second);
}

TEST(DocumentCopy, IsIndependentOfTheOriginal)
{
    Document document;
    document.getMainText() = TextWithTombstones(makeBlocks(), CollaborationUtils::TombstonesStorage(14));
    Comment comment(UUID::generate());
    comment.getBlocks().push_back(makeParagraph({"note this"}));
    document.getComments().insert(comment);
    HeaderFooterPair pair(UUID::generate());
    pair.getHeader().getBlocks().push_back(makeParagraph({"header"}));
    document.getHeadersFooters().insert(pair);
    document.getScripts()["main"] = "return 1";

    Document copy = document;
    EXPECT_EQ(copy, document);

    // Comments are looked up by UUID, and the change goes to the copy's own comment; the
    // original's must remain unresolved.
    copy.getComments().find(comment.getUUID())->setResolved(true);
    EXPECT_NE(copy, document);
    EXPECT_FALSE(document.getComments().find(comment.getUUID())->isResolved());

    // Assigning again undoes the resolved comment, so the next difference is due to the header
    // alone.
    copy = document;
    dynamic_cast<Paragraph&>(*copy.getHeadersFooters().find(pair.getUUID())->getHeader().getBlocks()[0])
        .getRuns()
        .clear();
    EXPECT_NE(copy, document);
    // There is one header pair, so begin() is the pair inserted above. Its paragraph still has the
    // text run and the tab run.
    EXPECT_EQ(dynamic_cast<Paragraph const&>(*document.getHeadersFooters().begin()->second.getHeader().getBlocks()[0])
                  .getRuns()
                  .size(),
              2u);
}

TEST(TextSplitting, OneParagraphPerLineWhateverTheBreaks)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> lines;
    };
    // A break separates two paragraphs, so n breaks give n + 1 lines: empty text gives one empty
    // line and a trailing break adds an empty last one. "\r\n" counts as one break, so
    // "a\r\nb\rc\n" has three breaks and four lines. A tab stays inside the text of its line.
    std::vector<Case> const cases{
        {"", {""}},
        {"abc", {"abc"}},
        {"\n", {"", ""}},
        {"a\tb\nc", {"a\tb", "c"}},
        {"a\r\nb\rc\n", {"a", "b", "c", ""}},
        {"\n\n", {"", "", ""}},
    };
    for (Case const& c : cases)
    {
        std::vector<std::string> lines;
        splitTextIntoParagraphs(c.text, [&](std::unique_ptr<Paragraph> paragraph) {
            // A failed ASSERT leaves just this lambda call, not the test; the missing line then
            // shows up in the comparison below.
            ASSERT_TRUE(paragraph);
            auto const& runs = paragraph->getRuns();
            ASSERT_LE(runs.size(), 1u) << c.text;
            // An empty line may come as a paragraph without runs or with one empty run; both are
            // read as "".
            lines.push_back(runs.empty() ? "" : dynamic_cast<TextRun const&>(*runs[0]).getText());
        });
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_EQ(getLinesNumber(c.text), c.lines.size()) << c.text;
    }
}
