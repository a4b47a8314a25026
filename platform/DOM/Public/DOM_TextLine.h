#pragma once

#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <string>

namespace Vorn
{
namespace DOM
{
class Paragraph;

// Appends one line of plain text to the paragraph as runs of the style: a
// tab becomes a tab run, the text between tabs a text run (none for an
// empty stretch).
void splitTextLineIntoRunsWithProperties(std::string const& text, Paragraph& paragraph,
                                         SharedStylePtr<RunStyle> const& style);
} // namespace DOM
} // namespace Vorn
