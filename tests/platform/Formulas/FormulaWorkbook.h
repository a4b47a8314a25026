/*
 * Builds a small document and connects a formula engine to it, so that formula tests can start
 * from known sheets. The constructor first fills the main text with the tables and then gives the
 * engine the document's address. Tests reach a table by its position and turn positions into
 * ID-based addresses.
 */
#pragma once

// A workbook of two worksheets, "First" (6 x 4) and "Second" (3 x 3), and a
// formula engine pointed at it.

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Formulas/Public/Frm_FormulaEngine.h"

#include <memory>
#include <string>

namespace FormulaTest
{
using namespace Vorn;
namespace FST = Vorn::DOM::FormulaSyntaxTree;

struct Workbook
{
    Workbook()
    {
        DOM::BlockVector sheets;
        auto first = std::make_unique<DOM::Table>(6, 4, UUID::generate());
        first->setName("First");
        auto second = std::make_unique<DOM::Table>(3, 3, UUID::generate());
        second->setName("Second");
        sheets.push_back(std::move(first));
        sheets.push_back(std::move(second));
        document.getMainText() = DOMCollaboration::Utils::makeTextWithTombstones(std::move(sheets));
        engine.setWorkbook(&document);
    }

    DOM::Table& sheet(std::size_t index)
    {
        // The cast is unchecked and holds because the constructor puts nothing but tables into the
        // main text; index must be 0 or 1.
        return static_cast<DOM::Table&>(*document.getMainText().getBlocks()[index]);
    }

    FST::CellAddress byID(std::size_t sheetIndex, unsigned long row, unsigned long column,
                          boost::optional<FST::TableAddress> table = boost::none)
    {
        DOM::Table const& t = sheet(sheetIndex);
        return FST::CellAddress(FST::Axis(t.getID(RowIndex(row)), FST::Axis::rowLimit),
                                FST::Axis(t.getID(ColumnIndex(column)), FST::Axis::columnLimit), std::move(table));
    }

    // Declared before the engine, so it is built first and destroyed last, outliving the engine
    // that was given its address.
    DOM::Document document{DOM::DocumentType::Workbook};
    Formulas::FormulaEngine engine;
};
} // namespace FormulaTest
