#pragma once

// The one set of document builders the tests share: runs, paragraphs, block
// lists, tables with cells, shapes and whole documents, every element of
// their text planes live. The test folders' fixture headers build on these.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
namespace Documents
{
namespace DOM = Vorn::DOM;

inline DOM::SharedObjectFactory const& factory()
{
    static DOM::SharedObjectFactory const instance;
    return instance;
}

// A run style whose props set bold on or off.
inline DOM::SharedStylePtr<DOM::RunStyle> runStyle(bool bold)
{
    DOM::RunProps props;
    props.setBold(bold);
    DOM::RunStyle style;
    style.setRunProps(std::make_shared<DOM::RunProps const>(props));
    return factory().create(style);
}

// A cell style whose props carry the borders that set writes.
template <typename SetBorders>
DOM::SharedStylePtr<DOM::CellStyle> borderedCellStyle(SetBorders const& set)
{
    DOM::BordersProps borders;
    set(borders);
    DOM::CellProps props;
    props.setBorders(std::make_shared<DOM::BordersProps const>(borders));
    DOM::CellStyle style;
    style.setCellProps(std::make_shared<DOM::CellProps const>(props));
    return factory().create(style);
}

inline std::unique_ptr<DOM::Run> text(std::string value, DOM::SharedStylePtr<DOM::RunStyle> style = {})
{
    return std::make_unique<DOM::TextRun>(std::move(value), std::move(style));
}
inline std::unique_ptr<DOM::Run> tab()
{
    return std::make_unique<DOM::TabRun>();
}
inline std::unique_ptr<DOM::Run> lineBreak()
{
    return std::make_unique<DOM::BreakRun>();
}

template <typename... Runs>
DOM::RunVector runs(Runs... items)
{
    DOM::RunVector result;
    (result.push_back(std::move(items)), ...);
    return result;
}

template <typename... Blocks>
DOM::BlockVector blocks(Blocks... items)
{
    DOM::BlockVector result;
    (result.push_back(std::move(items)), ...);
    return result;
}

inline std::unique_ptr<DOM::Paragraph> paragraphOf(DOM::RunVector content = {})
{
    return std::make_unique<DOM::Paragraph>(std::move(content));
}

// Every element of the text's plane live.
inline DOM::TextWithTombstones textOf(DOM::BlockVector items)
{
    return Vorn::DOMCollaboration::Utils::makeTextWithTombstones(std::move(items));
}

inline std::unique_ptr<DOM::Cell> cellOf(DOM::BlockVector items)
{
    return std::make_unique<DOM::Cell>(textOf(std::move(items)));
}

// A table of one row whose cells hold one paragraph each, made from the
// cell's text.
template <typename MakeParagraph>
std::unique_ptr<DOM::Table> oneRowTable(std::unique_ptr<DOM::Table> table, std::vector<std::string> const& cells,
                                        MakeParagraph makeParagraph)
{
    for (unsigned long column = 0; column < cells.size(); ++column)
        table->setCell(0, column, cellOf(blocks(makeParagraph(cells[column]))));
    return table;
}

// A rows x columns table whose cell (r, c) holds one paragraph "rc", so that
// a test sees where each cell went.
inline std::unique_ptr<DOM::Table> positionsTable(unsigned long rows, unsigned long columns, Vorn::UUID uuid = Vorn::UUID())
{
    auto table = std::make_unique<DOM::Table>(rows, columns, uuid);
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
            table->setCell(row, column,
                           cellOf(blocks(paragraphOf(runs(text(std::to_string(row) + std::to_string(column)))))));
    return table;
}

inline std::unique_ptr<DOM::Document> documentOf(DOM::DocumentType type, DOM::BlockVector body)
{
    auto document = std::make_unique<DOM::Document>(type);
    document->getMainText() = textOf(std::move(body));
    return document;
}
} // namespace Documents
} // namespace VornTest
