/*
 * Builds small DOM documents in memory from nested factory calls. The run makers feed para, the
 * paragraphs and other blocks feed blocks, and the finished vector goes through textOf into a
 * cell, a shape, a header, a footer or a document body. Runs and blocks are held by unique_ptr, so
 * pieces are passed by value and moved on, and each has one owner at a time.
 */
#pragma once

// Small documents for the iterator tests: blocks, runs, tables with cells,
// shapes, workbooks with worksheets, and header/footer pairs.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace TestDocuments
{
using BlockPtr = std::unique_ptr<DOM::Block>;
using RunPtr = std::unique_ptr<DOM::Run>;

inline RunPtr text(std::string value)
{
    return std::make_unique<DOM::TextRun>(std::move(value));
}
inline RunPtr tab()
{
    return std::make_unique<DOM::TabRun>();
}
inline RunPtr lineBreak()
{
    return std::make_unique<DOM::BreakRun>();
}

// A text run recorded as a tracked insertion or removal.
inline RunPtr trackedText(std::string value, DOM::TrackChangesType type)
{
    // Built on the first call and kept until the program ends, so the factory is there for every
    // later run.
    static DOM::SharedObjectFactory const factory;
    DOM::RunStyle style;
    // The first argument is left as boost::none, so the type alone tells an insertion from a
    // removal.
    style.setTrackedAction(std::make_shared<DOM::TrackedAction const>(boost::none, type));
    return std::make_unique<DOM::TextRun>(std::move(value), factory.create(std::move(style)));
}

template <typename... Runs>
std::unique_ptr<DOM::Paragraph> para(Runs... runs)
{
    // The runs are move-only, which rules out an initializer list; the comma fold pushes them one
    // by one, left to right. Without arguments the paragraph has no runs.
    DOM::RunVector vector;
    (vector.push_back(std::move(runs)), ...);
    return std::make_unique<DOM::Paragraph>(std::move(vector));
}

template <typename... Blocks>
DOM::BlockVector blocks(Blocks... items)
{
    // Each argument may point to a different block class, and push_back converts it to the element
    // type. blocks() gives an empty vector.
    DOM::BlockVector vector;
    (vector.push_back(std::move(items)), ...);
    return vector;
}

// Every element of the text's plane live.
inline DOM::TextWithTombstones textOf(DOM::BlockVector items)
{
    return DOMCollaboration::Utils::makeTextWithTombstones(std::move(items));
}

// Carries one cell's place and content to table(), which moves the blocks out. Rows and columns
// count from zero.
struct CellContent
{
    unsigned long row;
    unsigned long column;
    DOM::BlockVector blocks;
};

// A table of empty cells; the listed cells get their blocks.
template <typename... Cells>
std::unique_ptr<DOM::Table> table(unsigned long rows, unsigned long columns, Cells... cells)
{
    // A position that is not listed is never passed to setCell and keeps what the constructor gave
    // it: one listed cell in a 2x2 table leaves three untouched.
    auto result = std::make_unique<DOM::Table>(rows, columns);
    (result->setCell(cells.row, cells.column, std::make_unique<DOM::Cell>(textOf(std::move(cells.blocks)))), ...);
    return result;
}

inline CellContent cell(unsigned long row, unsigned long column, DOM::BlockVector items)
{
    return CellContent{row, column, std::move(items)};
}

inline std::unique_ptr<DOM::Shape> shape(DOM::BlockVector items)
{
    return std::make_unique<DOM::Shape>(textOf(std::move(items)));
}
inline std::unique_ptr<DOM::Shape> emptyShape()
{
    return std::make_unique<DOM::Shape>();
}
inline std::unique_ptr<DOM::SectionTag> sectionTag()
{
    return std::make_unique<DOM::SectionTag>();
}
inline std::unique_ptr<DOM::FieldBlock> number(double value)
{
    return std::make_unique<DOM::FieldBlock>(DOM::BlockValue<FloatNumber>{FloatNumber(value)});
}
inline std::unique_ptr<DOM::FieldBlock> formula(std::string value)
{
    return std::make_unique<DOM::FieldBlock>(DOM::Formula{std::move(value)});
}

inline std::unique_ptr<DOM::Document> textDocument(DOM::BlockVector body)
{
    auto document = std::make_unique<DOM::Document>(DOM::DocumentType::Text);
    document->getMainText() = textOf(std::move(body));
    return document;
}

// A body with nested tables, for walks across table levels:
// [0] "ab€" "cd"
// [1] a 2x2 table: (0,0) "x"; (0,1) "p", "q" and a 1x2 table whose cell
//     (0,1) holds "r" and a 1x1 table with "deep"; (1,0) empty; (1,1) "y"
// [2] "after"  [3] an empty paragraph  [4] a section tag  [5] "end"
inline std::unique_ptr<DOM::Document> nestedTablesDocument()
{
    // The euro sign is written as its three UTF-8 bytes, so the first run has 5 bytes for 3
    // characters, and byte and character offsets part there.
    return textDocument(blocks(
        para(text("ab\xE2\x82\xAC"), text("cd")),
        table(2, 2, cell(0, 0, blocks(para(text("x")))),
              cell(0, 1,
                   blocks(para(text("p")), para(text("q")),
                          table(1, 2, cell(0, 1, blocks(para(text("r")),
                                                        table(1, 1, cell(0, 0, blocks(para(text("deep")))))))))),
              cell(1, 1, blocks(para(text("y"))))),
        para(text("after")), para(), sectionTag(), para(text("end"))));
}

inline std::unique_ptr<DOM::Document> workbook(DOM::BlockVector worksheets)
{
    auto document = std::make_unique<DOM::Document>(DOM::DocumentType::Workbook);
    // Tables become worksheets and other blocks stay unmarked. This has to come before the vector
    // is moved into the main text.
    for (auto& sheet : worksheets)
        if (auto* table = dynamic_cast<DOM::Table*>(sheet.get()))
            table->setWorksheet(DOM::Worksheet());
    document->getMainText() = textOf(std::move(worksheets));
    return document;
}

inline void addFrames(DOM::Table& worksheet, unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        worksheet.getFrames().push_back(std::make_unique<DOM::Frame>());
}

inline void addHeaderFooter(DOM::Document& document, UUID const& uuid, DOM::BlockVector header,
                            DOM::BlockVector footer)
{
    DOM::HeaderFooterPair pair(uuid);
    pair.setHeader(textOf(std::move(header)));
    pair.setFooter(textOf(std::move(footer)));
    document.getHeadersFooters().insert(std::move(pair));
}

inline DOM::Table& tableAt(DOM::BlockVector const& items, std::size_t index)
{
    // An index past the end or a block that is not a table throws, so a wrong test set-up shows
    // here. The table can be changed although the vector is const, because constness does not pass
    // through the owning pointer.
    return dynamic_cast<DOM::Table&>(*items.at(index));
}
} // namespace TestDocuments
} // namespace Vorn
