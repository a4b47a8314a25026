#pragma once

#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_FormulaSyntaxTree.h"
#include "Formulas/Public/Frm_Context.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Vorn
{
namespace Formulas
{
// How a formula is read: the context it is read at (relative references
// count from its cell) and four switches, in this order.
struct ParserParams
{
    Context context;
    // The text may start with one '=' (as typed into a cell), which is
    // skipped; otherwise a leading '=' is an error.
    bool leadingEquals = true;
    // How deep expressions may nest (brackets, calls, operators); 0 takes
    // defaultNestingLimit, and no value goes beyond maxNestingLimit.
    std::size_t nestingLimit = 0;
    // References and names may name a worksheet (Sheet1!A1); otherwise such
    // a prefix is an error.
    bool tableNames = true;
    // Function names stay as typed; otherwise they are upper-cased.
    bool keepNameCase = false;

    static constexpr std::size_t defaultNestingLimit = 100;
    static constexpr std::size_t maxNestingLimit = 1000;
};

// What parse gives: a syntax tree, or an error with the byte offset in the
// text where reading stopped.
class ParseResult
{
public:
    static ParseResult success(DOM::FormulaSyntaxTree::ExprPtr tree);
    static ParseResult failure(std::string message, std::size_t position);

    bool isSuccess() const { return _tree != nullptr; }
    explicit operator bool() const { return isSuccess(); }
    // Null for an error.
    DOM::FormulaSyntaxTree::Expr const* getSyntaxTree() const { return _tree.get(); }
    // Moves the tree out; null for an error or once taken.
    DOM::FormulaSyntaxTree::ExprPtr takeSyntaxTree() { return std::move(_tree); }
    // Empty on success.
    std::string const& getError() const { return _error; }
    std::size_t getErrorPosition() const { return _errorPosition; }

private:
    ParseResult() = default;

    DOM::FormulaSyntaxTree::ExprPtr _tree;
    std::string _error;
    std::size_t _errorPosition = 0;
};

// How formula text is written. The bits combine: relativeNotation writes
// references as R1C1 offsets from the context's cell (R[-1]C, R3C2), so that
// text printed at one cell and read at another moves relative parts by the
// offset between the two; without it references are column letters and row
// numbers (B3, $B$3). invariantWords writes TRUE and FALSE whatever the
// locale. Reading takes both reference forms in every mode.
struct NotationMode
{
    static constexpr int a1 = 0;
    static constexpr int relativeNotation = 1;
    static constexpr int invariantWords = 2;
    // Locale-independent text that travels with copied cells.
    static constexpr int portable = relativeNotation | invariantWords;
};

// The host's formula engine: parses and prints cell formulas for autofill,
// charts, cell formats, pivot tables and the clipboard. The controller only
// borrows it. Nothing is evaluated here.
class FormulaEngine
{
public:
    // Without a workbook, references that name a table by UUID or name
    // resolve to nothing until setWorkbook names one. The locale and format
    // contexts must outlive the engine.
    explicit FormulaEngine(DOM::Document const* workbook = nullptr,
                           OfficeUtils::LocaleContext const& locale = OfficeUtils::LocaleContext::getEnLocaleContext(),
                           OfficeUtils::FormatContext const& format = OfficeUtils::FormatContext::getDefault(),
                           int mode = NotationMode::a1);
    FormulaEngine(FormulaEngine const&) = delete;
    FormulaEngine& operator=(FormulaEngine const&) = delete;
    virtual ~FormulaEngine() = default;

    virtual ContextProvider const& getContextProvider() const { return _contextProvider; }
    // The document whose worksheets references name; it must outlive the
    // engine or be replaced first.
    void setWorkbook(DOM::Document const* workbook) { _contextProvider.setWorkbook(workbook); }
    int getMode() const { return _mode; }

    // An engine over the same workbook for other conventions, such as the
    // English, portable one copied formulas travel in. A mode outside
    // NotationMode's bits is fatal ("mode >= 0 && mode <= NotationMode::portable").
    virtual std::unique_ptr<FormulaEngine> createDerivedEngine(OfficeUtils::LocaleContext const& locale,
                                                               OfficeUtils::FormatContext const& format,
                                                               int mode) const;

    // The formula's text with its leading '=', as seen from the context's
    // cell; empty for a formula without a tree.
    virtual std::string getStringRepresentation(DOM::Formula const& formula, Context const& context) const;
    std::string getStringRepresentation(DOM::FormulaSyntaxTree::Expr const& expression, Context const& context) const;

    // Reads formula text at the parameters' context. Malformed text, a
    // reference outside the sheet or nesting beyond the limit give an error.
    virtual ParseResult parse(std::string const& text, ParserParams const& params) const;

private:
    ContextProvider _contextProvider;
    int _mode;
};
} // namespace Formulas
} // namespace Vorn
