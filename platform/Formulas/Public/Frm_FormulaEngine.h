#pragma once

#include "Formulas/Public/Frm_Context.h"

namespace Vorn
{
namespace Formulas
{
// The host's formula engine: parses and evaluates cell formulas for autofill,
// charts, cell formats and pivot tables. The controller only borrows it.
class FormulaEngine
{
public:
    // Without a workbook, references that name a table by UUID or name
    // resolve to nothing until setWorkbook names one.
    explicit FormulaEngine(DOM::Document const* workbook = nullptr)
        : _contextProvider(workbook)
    {
    }
    FormulaEngine(FormulaEngine const&) = delete;
    FormulaEngine& operator=(FormulaEngine const&) = delete;
    virtual ~FormulaEngine() = default;

    virtual ContextProvider const& getContextProvider() const { return _contextProvider; }
    // The document whose worksheets references name; it must outlive the
    // engine or be replaced first.
    void setWorkbook(DOM::Document const* workbook) { _contextProvider.setWorkbook(workbook); }

private:
    ContextProvider _contextProvider;
};
} // namespace Formulas
} // namespace Vorn
