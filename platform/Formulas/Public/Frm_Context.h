#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstddef>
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
    DOM::Document const* getWorkbook() const { return _workbook; }

private:
    DOM::Document const* _workbook;
};

class TableContext;

// What a formula resolves against and is printed or parsed at: the tables
// of the workbook, and for a formula of a cell its table and the cell,
// which relative references count from. A context of no particular table
// stands at (0, 0).
class Context
{
public:
    explicit Context(DOMProvider const& provider)
        : _provider(&provider)
    {
    }
    // The context of the cell (row, column) of the table; for a part of an
    // array formula, its indices within the array.
    Context(TableContext const& table, unsigned long row, unsigned long column,
            boost::optional<CellIndex> arrayFormulaIndices = boost::none, std::size_t rowID = 0,
            std::size_t columnID = 0);

    DOMProvider const& getDOMProvider() const { return *_provider; }
    // Null for a context of no particular table.
    TableContext const* getTableContext() const { return _tableContext; }
    CellIndex const& getCellIndex() const { return _cell; }
    boost::optional<CellIndex> const& getArrayFormulaIndices() const { return _arrayFormulaIndices; }
    std::size_t getRowID() const { return _rowID; }
    std::size_t getColumnID() const { return _columnID; }

protected:
    void setTableContext(TableContext const* table) { _tableContext = table; }

private:
    DOMProvider const* _provider;
    TableContext const* _tableContext = nullptr;
    CellIndex _cell;
    boost::optional<CellIndex> _arrayFormulaIndices;
    std::size_t _rowID = 0;
    std::size_t _columnID = 0;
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
        setTableContext(this);
    }
    // A copy is a context of the same table in its own right.
    TableContext(TableContext const& other)
        : Context(other)
        , _table(other._table)
    {
        setTableContext(this);
    }
    TableContext& operator=(TableContext const&) = delete;
    DOM::Table const& getTable() const { return *_table; }

private:
    DOM::Table const* _table;
};

// The contexts an engine prints and parses in, and the conventions of its
// locale.
class ContextProvider
{
public:
    explicit ContextProvider(DOM::Document const* workbook = nullptr,
                             OfficeUtils::LocaleContext const& locale = OfficeUtils::LocaleContext::getEnLocaleContext(),
                             OfficeUtils::FormatContext const& format = OfficeUtils::FormatContext::getDefault())
        : _provider(workbook)
        , _locale(&locale)
        , _format(&format)
    {
    }
    ContextProvider(ContextProvider const&) = delete;
    ContextProvider& operator=(ContextProvider const&) = delete;

    // The context of a table; one per table, kept for the provider's life
    // (it holds nothing but the table's address and the provider's).
    TableContext const& getTableContext(DOM::Table const& table) const;
    Context getGlobalContext() const { return Context(_provider); }
    // The conventions typed values are read in: the English defaults unless
    // the engine was made for others.
    OfficeUtils::FormatContext const& getDefaultFormatContext() const { return *_format; }
    OfficeUtils::LocaleContext const& getLocaleContext() const { return *_locale; }
    DOM::Document const* getWorkbook() const { return _provider.getWorkbook(); }

    void setWorkbook(DOM::Document const* workbook) { _provider = DOMProvider(workbook); }

private:
    DOMProvider _provider;
    OfficeUtils::LocaleContext const* _locale;
    OfficeUtils::FormatContext const* _format;
    mutable std::map<DOM::Table const*, std::unique_ptr<TableContext>> _tableContexts;
};
} // namespace Formulas
} // namespace Vorn
