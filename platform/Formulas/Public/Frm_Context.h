#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/UUID/UUID.h"

#include <map>
#include <memory>
#include <string>

namespace Vorn
{
namespace Formulas
{
// Where a formula finds the tables its references name: the worksheets of
// one workbook, or none before the host names one.
class DOMProvider
{
public:
    explicit DOMProvider(DOM::Document const* workbook = nullptr)
        : _workbook(workbook)
    {
    }

    // The worksheet with that UUID; null when there is none.
    DOM::Table const* findTable(UUID const& uuid) const;
    // The first worksheet with that name; null when there is none.
    DOM::Table const* findTable(std::string const& name) const;

private:
    DOM::Document const* _workbook;
};

// What a formula of no particular table resolves against.
class Context
{
public:
    explicit Context(DOMProvider const& provider)
        : _provider(&provider)
    {
    }
    DOMProvider const& getDOMProvider() const { return *_provider; }

private:
    DOMProvider const* _provider;
};

// What a formula of one table resolves against: a reference that names no
// table points into this one.
class TableContext : public Context
{
public:
    TableContext(DOM::Table const& table, DOMProvider const& provider)
        : Context(provider)
        , _table(&table)
    {
    }
    DOM::Table const& getTable() const { return *_table; }

private:
    DOM::Table const* _table;
};

class ContextProvider
{
public:
    explicit ContextProvider(DOM::Document const* workbook = nullptr)
        : _provider(workbook)
    {
    }
    ContextProvider(ContextProvider const&) = delete;
    ContextProvider& operator=(ContextProvider const&) = delete;

    // The context of a table; one per table, kept for the provider's life
    // (it holds nothing but the table's address and the provider's).
    TableContext const& getTableContext(DOM::Table const& table) const;
    Context getGlobalContext() const { return Context(_provider); }
    // The conventions typed values are read in: the English defaults.
    OfficeUtils::FormatContext const& getDefaultFormatContext() const { return OfficeUtils::FormatContext::getDefault(); }

    void setWorkbook(DOM::Document const* workbook) { _provider = DOMProvider(workbook); }

private:
    DOMProvider _provider;
    mutable std::map<DOM::Table const*, std::unique_ptr<TableContext>> _tableContexts;
};
} // namespace Formulas
} // namespace Vorn
