// Formula text as a user or a pasted clipboard gives it: reading never
// crashes, and a formula that reads prints as text that reads back to the
// same tree at the same cell.

#include "platform/Formulas/FormulaWorkbook.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
using namespace Vorn;

// The workbook is built at the first input and shared by all later ones, so nothing here may
// change it, or the result of an input would depend on those before it.
FormulaTest::Workbook& workbook()
{
    static FormulaTest::Workbook book;
    return book;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    FormulaTest::Workbook& book = workbook();
    bool const portable = input.ConsumeBool();
    std::unique_ptr<Formulas::FormulaEngine> const derived = book.engine.createDerivedEngine(
        OfficeUtils::LocaleContext::getEnLocaleContext(), OfficeUtils::FormatContext::getDefault(),
        portable ? Formulas::NotationMode::portable : Formulas::NotationMode::a1);
    unsigned long const row = input.ConsumeIntegralInRange<unsigned long>(0, 5);
    unsigned long const column = input.ConsumeIntegralInRange<unsigned long>(0, 3);
    bool const leadingEquals = input.ConsumeBool();
    // The text takes all that the draws above left, so it has to come last.
    std::string const text = input.ConsumeRemainingBytesAsString();

    Formulas::Context const context(derived->getContextProvider().getTableContext(book.sheet(0)), row, column);
    // The first reading passes the drawn flag, while the second passes true. Cell, notation and
    // the other parameters are the same for both.
    Formulas::ParserParams const params{context, leadingEquals, 0, true, false};
    Formulas::ParseResult parsed = derived->parse(text, params);
    if (!parsed)
        return 0;
    // The tree moves into the formula here, so the comparison below takes it from there and no
    // longer from the first result.
    DOM::Formula const formula(parsed.takeSyntaxTree(), false);
    std::string const printed = derived->getStringRepresentation(formula, context);
    Formulas::ParseResult again = derived->parse(printed, Formulas::ParserParams{context, true, 0, true, false});
    // Trees are compared, not texts, so the printed form may differ from the input in spelling.
    // Being refused on the second reading counts as a failure too.
    if (!again || !(*again.getSyntaxTree() == *formula.getSyntaxTree()))
    {
        std::fprintf(stderr, "read %s, printed %s, which %s\n", text.c_str(), printed.c_str(),
                     again ? "reads back to another tree" : again.getError().c_str());
        std::abort();
    }
    return 0;
}
