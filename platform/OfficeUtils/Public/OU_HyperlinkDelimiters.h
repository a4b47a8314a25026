#pragma once

#include <array>

namespace Vorn
{
namespace OfficeUtils
{
// The code points that end a hyperlink typed as text: text holding one of
// them is not merged into a hyperlink run. Space (U+0020), character
// tabulation (U+0009), line feed (U+000A) and no-break space (U+00A0).
constexpr std::array<char32_t, 4> HyperlinkDelimiters = {U' ', U'\t', U'\n', U'\u00A0'};
} // namespace OfficeUtils
} // namespace Vorn
