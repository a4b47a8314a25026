#pragma once

#include <boost/optional.hpp>

#include <cstdint>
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

    // A format whose maker knows its kind (0 to 12, as the office utilities
    // number format types); the code is not read for it then.
    CellFormat(std::string code, std::uint8_t formatType)
        : _code(std::move(code))
        , _formatType(formatType)
    {
    }

    std::string const& getCode() const { return _code; }
    boost::optional<std::uint8_t> const& getFormatType() const { return _formatType; }

    friend bool operator==(CellFormat const& a, CellFormat const& b)
    {
        return a._code == b._code && a._formatType == b._formatType;
    }
    friend bool operator!=(CellFormat const& a, CellFormat const& b) { return !(a == b); }

private:
    std::string _code;
    boost::optional<std::uint8_t> _formatType;
};
} // namespace DOM
} // namespace Vorn
