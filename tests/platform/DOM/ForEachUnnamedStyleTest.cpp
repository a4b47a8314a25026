// The walk over the styles blocks hold themselves: its order through
// paragraphs, tables (their own defaults, lines, cells and what cells hold)
// and shapes, and what it leaves out.

#include "DOM/Public/DOM_ForEachUnnamedStyle.h"

#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/ReadonlyVector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;

DOM::SharedObjectFactory const factory;

// A run style known by its comment, so that the walk's order can be read.
DOM::SharedStylePtr<DOM::RunStyle> runStyle(std::string const& name)
{
    DOM::RunStyle style;
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>(name));
    return factory.create(style);
}

std::unique_ptr<DOM::Paragraph> para(std::string const& name)
{
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::TextRun>("x", runStyle(name + ".run")));
    auto paragraph = std::make_unique<DOM::Paragraph>(std::move(runs));
    paragraph->setSharedParaMarkStyle(runStyle(name + ".mark"));
    return paragraph;
}

DOM::BlockVector blocksOf(std::unique_ptr<DOM::Block> a, std::unique_ptr<DOM::Block> b = nullptr)
{
    DOM::BlockVector result;
    result.push_back(std::move(a));
    if (b)
        result.push_back(std::move(b));
    return result;
}

// What the walk handed out: run styles by their link's target, other kinds
// by name, a null pointer with a trailing "-".
struct Recorder
{
    std::vector<std::string> met;

    void operator()(DOM::SharedStylePtr<DOM::RunStyle> const& style)
    {
        met.push_back(style ? DOM::derefSharedStyle(style).getHyperlink()->url : "run-");
    }
    void operator()(DOM::SharedStylePtr<DOM::ParagraphStyle> const& style) { met.push_back(style ? "para" : "para-"); }
    void operator()(DOM::SharedStylePtr<DOM::TableStyle> const& style) { met.push_back(style ? "table" : "table-"); }
    void operator()(DOM::SharedStylePtr<DOM::CellStyle> const& style) { met.push_back(style ? "cell" : "cell-"); }
    void operator()(DOM::SharedStylePtr<DOM::RowStyle> const& style) { met.push_back(style ? "row" : "row-"); }
    void operator()(DOM::SharedStylePtr<DOM::ColumnStyle> const& style) { met.push_back(style ? "column" : "column-"); }
};

TEST(ForEachUnnamedStyle, ParagraphsThenTablesLineByLineAndCellByCellThenShapeTexts)
{
    auto table = std::make_unique<DOM::Table>(2, 2);
    table->setSharedStyle(RowIndex(1), factory.create(DOM::RowStyle()));
    table->setSharedStyle(ColumnIndex(0), factory.create(DOM::ColumnStyle()));
    auto cell = std::make_unique<DOM::Cell>(DOMCollaboration::Utils::makeTextWithTombstones(blocksOf(para("c"))));
    cell->setSharedStyle(factory.create(DOM::CellStyle()));
    table->setCell(1, 0, std::move(cell));
    auto shape = std::make_unique<DOM::Shape>(DOMCollaboration::Utils::makeTextWithTombstones(blocksOf(para("s"))));

    DOM::BlockVector blocks = blocksOf(para("p"), std::move(table));
    blocks.push_back(std::move(shape));
    blocks.push_back(std::make_unique<DOM::FieldBlock>(DOM::FieldInfo(), runStyle("field")));
    blocks.push_back(std::make_unique<DOM::SectionTag>());

    Recorder recorder;
    DOM::Utils::forEachUnnamedStyle(ReadonlyVector<DOM::BlockVector>(blocks), recorder);
    std::vector<std::string> const expected{
        "para-", "p.mark", "p.run",                               // paragraph
        "table-", "cell-", "row-", "column-", "row", "column",    // table, its defaults, its lines
        "cell-", "cell-", "cell", "para-", "c.mark", "c.run", "cell-", // cells by row, then column
        "para-", "s.mark", "s.run"};                              // the shape's text
    EXPECT_EQ(recorder.met, expected);

    // The plain block list walks the same.
    Recorder direct;
    DOM::Utils::forEachUnnamedStyle(blocks, direct);
    EXPECT_EQ(direct.met, expected);
}
} // namespace
