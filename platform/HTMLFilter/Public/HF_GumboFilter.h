#pragma once

#include "HTMLFilter/Public/HF_Filter.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Vorn
{
namespace HTMLFilter
{
// The HTML filter over gumbo, an HTML5 parser that accepts any bytes. It
// reads paragraphs, bold, italic, underline, links, lists, tables with merged
// cells and pictures; everything else (scripts, styles, forms, colours) is
// left out. The rules it follows are in docs/ARCHITECTURE.md ("The HTML filter").
class GumboFilter final : public Filter
{
public:
    struct Limits
    {
        // A larger input gives no document.
        std::size_t maxInputBytes = std::size_t(16) << 20;
        // Elements opened deeper than this lose their tags; their text stays.
        std::size_t maxNestingDepth = 200;
        // Positions of one table; the rows beyond are left out.
        std::size_t maxTableCells = std::size_t(1) << 20;
    };

    GumboFilter() = default;
    explicit GumboFilter(Limits limits)
        : _limits(limits)
    {
    }

    Limits const& getLimits() const { return _limits; }

    // Never throws for what the input holds; settings, source name and
    // options change nothing.
    ImportResult importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                ImportSettings const& settings, std::string const& sourceName,
                                int options) override;

private:
    Limits _limits;
};
} // namespace HTMLFilter
} // namespace Vorn
