#pragma once

#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
// How a cell shows its value: a number-format code ("0.00", "0%",
// "yyyy-mm-dd", "@" for text) that the host's formatter interprets.
class CellFormat
{
public:
    CellFormat() = default;
    explicit CellFormat(std::string code)
        : _code(std::move(code))
    {
    }

    std::string const& getCode() const { return _code; }

    friend bool operator==(CellFormat const& a, CellFormat const& b) { return a._code == b._code; }
    friend bool operator!=(CellFormat const& a, CellFormat const& b) { return !(a == b); }

private:
    std::string _code;
};
} // namespace DOM
} // namespace Vorn
