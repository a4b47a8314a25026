#pragma once

#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_Records.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <memory>
#include <string>
#include <utility>

// The values a formula evaluates to.

namespace Vorn
{
namespace FormulaModel
{
// No value: a formula over empty cells.
struct FormulaEmpty
{
    friend bool operator==(FormulaEmpty const&, FormulaEmpty const&) { return true; }
    friend bool operator!=(FormulaEmpty const&, FormulaEmpty const&) { return false; }
};

// A number, with the format its calculation implies (a date, a percentage,
// a currency); null when it implies none.
struct FormulaNumber
{
    double value = 0.0;
    std::shared_ptr<DOM::CellFormat const> format;
};

struct FormulaString
{
    std::string value;
};

struct FormulaBoolean
{
    bool value = false;
};

struct FormulaError
{
    DOM::FormulaErrorType type = DOM::FormulaErrorType::Value;
};

using FormulaValue = boost::variant<FormulaEmpty, FormulaNumber, FormulaString, FormulaBoolean, FormulaError>;

// The reference error #REF!: what a result shows that has no place to go.
inline FormulaValue getFormulaRefError()
{
    return FormulaError{DOM::FormulaErrorType::Reference};
}

// What a value tells about how its cell is shown.
class FormulaValueProps
{
public:
    explicit FormulaValueProps(std::shared_ptr<DOM::CellFormat const> format)
        : _format(std::move(format))
    {
    }

    // The format the value implies; null for none.
    std::shared_ptr<DOM::CellFormat const> const& getFormatProps() const { return _format; }

private:
    std::shared_ptr<DOM::CellFormat const> _format;
};

// Only numbers imply a format; texts, booleans, errors and the empty value
// leave the cell's own.
FormulaValueProps getPropsFromFormulaValue(FormulaValue const& value);

// The number a value holds, with the format it implies; none for every other
// kind of value.
boost::optional<std::pair<double, FormulaValueProps>> asFormulaNumberOpt(FormulaValue const& value);
} // namespace FormulaModel
} // namespace Vorn
