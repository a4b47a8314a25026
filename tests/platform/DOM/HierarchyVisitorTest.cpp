// The block walk: its order over nested tables, shapes and a whole
// document, stopping at the first true, and changing what it visits.

#include "DOM/Public/DOM_HierarchyVisitor.h"

#include "DOMCollaboration/Public/DC_Utils.h"
#include "DOM/Public/DOM_Run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn;

// Gives the paragraph exactly one text run, which is what the reading overload of textOf relies
// on.
std::unique_ptr<DOM::Paragraph> para(std::string const& text)
{
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::TextRun>(text));
    return std::make_unique<DOM::Paragraph>(std::move(runs));
}

DOM::TextWithTombstones textOf(std::vector<std::unique_ptr<DOM::Block>> blocks)
{
    return DOMCollaboration::Utils::makeTextWithTombstones(std::move(blocks));
}

// Block pointers can only be moved, which rules out an initializer list. The fold over the comma
// operator pushes the items from left to right, so the arguments' order becomes the block order,
// and different block kinds can be mixed.
template <typename... Blocks> DOM::BlockVector blocks(Blocks... items)
{
    DOM::BlockVector result;
    (result.push_back(std::move(items)), ...);
    return result;
}

// Each entry is ((row, column), content). Positions without an entry are never set, so a table may
// have fewer filled cells than rows times columns.
std::unique_ptr<DOM::Table> table(
    unsigned long rows, unsigned long columns,
    std::vector<std::pair<std::pair<unsigned long, unsigned long>, DOM::BlockVector>> cells)
{
    auto result = std::make_unique<DOM::Table>(rows, columns);
    for (auto& entry : cells)
        result->setCell(entry.first.first, entry.first.second,
                        std::make_unique<DOM::Cell>(textOf(std::move(entry.second))));
    return result;
}

// The cast is unchecked: the first run has to be a TextRun, as it is in paragraphs made by para.
std::string textOf(DOM::Paragraph const& paragraph)
{
    return static_cast<DOM::TextRun const&>(*paragraph.getRuns().at(0)).getText();
}

// What the walk met, in order: paragraphs by their text, other blocks by kind.
struct Recorder
{
    std::vector<std::string> met;
    // Compared with paragraph texts only; tables, shapes, tags and fields never stop the walk.
    std::string stopAt;

    bool operator()(DOM::Paragraph& paragraph)
    {
        met.push_back(textOf(paragraph));
        // The text is recorded before the comparison, so the paragraph that stops the walk is
        // still the last entry in met.
        return met.back() == stopAt;
    }
    bool operator()(DOM::Table&)
    {
        met.push_back("<table>");
        return false;
    }
    bool operator()(DOM::Shape&)
    {
        met.push_back("<shape>");
        return false;
    }
    bool operator()(DOM::SectionTag&)
    {
        met.push_back("<tag>");
        return false;
    }
    bool operator()(DOM::FieldBlock&)
    {
        met.push_back("<field>");
        return false;
    }
};

// Five top-level blocks: "first", a 2 by 2 table, a shape, a section tag and "last". Cell (0, 1)
// holds a paragraph and a 1 by 1 table around "deep", and cell (1, 1) is left unset.
DOM::BlockVector nested()
{
    std::vector<std::pair<std::pair<unsigned long, unsigned long>, DOM::BlockVector>> inner;
    inner.emplace_back(std::make_pair(0ul, 0ul), blocks(para("deep")));
    std::vector<std::pair<std::pair<unsigned long, unsigned long>, DOM::BlockVector>> outer;
    // Set out of order: the walk follows rows, then columns.
    outer.emplace_back(std::make_pair(1ul, 0ul), blocks(para("r1c0")));
    outer.emplace_back(std::make_pair(0ul, 1ul), blocks(para("r0c1"), table(1, 1, std::move(inner))));
    outer.emplace_back(std::make_pair(0ul, 0ul), blocks(para("r0c0")));
    return blocks(para("first"), table(2, 2, std::move(outer)),
                  std::make_unique<DOM::Shape>(textOf(blocks(para("in shape")))), std::make_unique<DOM::SectionTag>(),
                  para("last"));
}

TEST(HierarchyVisitor, EachBlockThenWhatItHoldsCellsByRowThenColumn)
{
    DOM::BlockVector content = nested();
    Recorder recorder;
    // std::ref makes the walk write into this recorder; a copy taken along the way would leave met
    // empty here. The false result says that no call asked to stop.
    EXPECT_FALSE(DOM::applyFunctorHierarchyVisitor(content, std::ref(recorder)));
    EXPECT_EQ(recorder.met, (std::vector<std::string>{"first", "<table>", "r0c0", "r0c1", "<table>", "deep", "r1c0",
                                                      "<shape>", "in shape", "<tag>", "last"}));
}

TEST(HierarchyVisitor, StopsAtTheFirstTrue)
{
    DOM::BlockVector content = nested();
    Recorder recorder;
    recorder.stopAt = "deep";
    EXPECT_TRUE(DOM::applyFunctorHierarchyVisitor(content, std::ref(recorder)));
    EXPECT_EQ(recorder.met.back(), "deep");
    // The six are "first", the outer table, "r0c0", "r0c1", the inner table and "deep". The true
    // has to pass out through both tables, or "r1c0" would follow.
    EXPECT_EQ(recorder.met.size(), 6u);
}

TEST(HierarchyVisitor, AWholeDocumentHeadersAndFootersThenTheBodyThenShapeStyles)
{
    DOM::Document document(DOM::DocumentType::Text);
    for (std::string const name : {"one", "two"})
    {
        DOM::HeaderFooterPair pair(UUID::generate());
        pair.setHeader(textOf(blocks(para(name + " header"))));
        pair.setFooter(textOf(blocks(para(name + " footer"))));
        document.getHeadersFooters().insert(std::move(pair));
    }
    document.getMainText() = textOf(blocks(para("body")));
    document.getStyles().getShapeStyles().insert(
        DOM::NamedShapeStyle(UUID::generate(), "callout", textOf(blocks(para("styled")))));
    Recorder recorder;
    DOM::applyFunctorHierarchyVisitor(document, std::ref(recorder));
    // Two headers, two footers, the body and the shape style's text make six.
    ASSERT_EQ(recorder.met.size(), 6u);
    // The pairs come in the container's order, each header before its footer.
    std::vector<std::string> pairs;
    // The pairs have generated UUIDs, so their order in the container cannot be written down
    // beforehand and is read back from it.
    for (auto const& entry : document.getHeadersFooters())
        pairs.push_back(textOf(static_cast<DOM::Paragraph const&>(*entry.second.getHeader().getBlocks()[0])));
    EXPECT_EQ(recorder.met[0], pairs[0]);
    // "one" and "two" both have three letters, so the first three characters of a header's text
    // give the name its footer must carry.
    EXPECT_EQ(recorder.met[1], pairs[0].substr(0, 3) + " footer");
    EXPECT_EQ(recorder.met[2], pairs[1]);
    EXPECT_EQ(recorder.met[4], "body");
    EXPECT_EQ(recorder.met[5], "styled");
}

TEST(HierarchyVisitor, WhatItHandsOutMayBeChanged)
{
    DOM::BlockVector content = nested();
    // The first callable takes the paragraphs; eatParams turns a callable without parameters into
    // one that accepts the other block kinds. Both return false, so the walk reaches every
    // paragraph.
    DOM::applyFunctorHierarchyVisitor(
        content,
        [](DOM::Paragraph& paragraph) {
            paragraph.getRuns().clear();
            return false;
        },
        eatParams([] { return false; }));
    // Block 1 is the outer table and its cell (0, 0) held "r0c0". Finding that paragraph without
    // runs shows that the walk hands out the blocks themselves, not copies, inside cells too.
    auto const& cell = static_cast<DOM::Table const&>(*content[1]).getCell(0, 0)->getTextWithTombstones();
    EXPECT_TRUE(static_cast<DOM::Paragraph const&>(*cell.getBlocks()[0]).getRuns().empty());
}
} // namespace
