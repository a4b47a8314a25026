/*
 * Joins the formula text printer and parser to one workbook, locale, format and notation mode.
 * Both directions take the mode and locale from the engine, so what it prints and what it parses
 * follow the same settings. A parse ends in a result holding either a tree or an error with its
 * position.
 */
#include "Formulas/Public/Frm_FormulaEngine.h"

#include "Formulas/Private/Frm_FormulaText.h"
#include "Utils/Public/Assert/Assert.h"

namespace Vorn
{
namespace Formulas
{
ParseResult ParseResult::success(DOM::FormulaSyntaxTree::ExprPtr tree)
{
    // A success without a tree would leave a result that holds neither a tree nor an error.
    VORN_ASSERT(tree != nullptr);
    ParseResult result;
    result._tree = std::move(tree);
    return result;
}

ParseResult ParseResult::failure(std::string message, std::size_t position)
{
    ParseResult result;
    result._error = std::move(message);
    result._errorPosition = position;
    return result;
}

FormulaEngine::FormulaEngine(DOM::Document const* workbook, OfficeUtils::LocaleContext const& locale,
                             OfficeUtils::FormatContext const& format, int mode)
    : _contextProvider(workbook, locale, format)
    , _mode(mode)
{
    VORN_ASSERT(mode >= 0 && mode <= NotationMode::portable);
}

std::unique_ptr<FormulaEngine> FormulaEngine::createDerivedEngine(OfficeUtils::LocaleContext const& locale,
                                                                  OfficeUtils::FormatContext const& format,
                                                                  int mode) const
{
    // The new engine works on the same workbook but has its own context provider, and so its own
    // table contexts.
    return std::make_unique<FormulaEngine>(getContextProvider().getWorkbook(), locale, format, mode);
}

std::string FormulaEngine::getStringRepresentation(DOM::Formula const& formula, Context const& context) const
{
    DOM::FormulaSyntaxTree::Expr const* tree = formula.getSyntaxTree();
    // A formula without a syntax tree prints as an empty text, without even the equals sign.
    return tree ? getStringRepresentation(*tree, context) : std::string();
}

std::string FormulaEngine::getStringRepresentation(DOM::FormulaSyntaxTree::Expr const& expression,
                                                   Context const& context) const
{
    return "=" + Text::print(expression, context, _mode, getContextProvider().getLocaleContext());
}

ParseResult FormulaEngine::parse(std::string const& text, ParserParams const& params) const
{
    return Text::parse(text, params, _mode, getContextProvider().getLocaleContext());
}
} // namespace Formulas
} // namespace Vorn
