/*
 * Turns a line of text into runs of one style, appended to those the paragraph already has: a
 * TabRun for each tab and a TextRun for each non-empty stretch between tabs.
 */
#include "DOM/Public/DOM_TextLine.h"

#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"

#include <memory>

namespace Vorn
{
namespace DOM
{
void splitTextLineIntoRunsWithProperties(std::string const& text, Paragraph& paragraph,
                                         SharedStylePtr<RunStyle> const& style)
{
    std::string::size_type from = 0;
    while (from <= text.size())
    {
        std::string::size_type const tab = text.find('\t', from);
        std::string::size_type const end = tab == std::string::npos ? text.size() : tab;
        // Neighbouring tabs leave no empty run between them: "a\t\tb" gives text, tab, tab, text,
        // and an empty line gives nothing.
        if (end > from)
            paragraph.getRuns().push_back(std::make_unique<TextRun>(text.substr(from, end - from), style));
        if (tab == std::string::npos)
            break;
        paragraph.getRuns().push_back(std::make_unique<TabRun>(style));
        from = tab + 1;
    }
}
} // namespace DOM
} // namespace Vorn
