#pragma once

#include <cstddef>
#include <string>

namespace Vorn
{
namespace HTMLFilter
{
// gumbo's tree builder scans its stack of open elements for nearly every
// tag, so its time grows with the square of the nesting, and its teardown
// recurses once per level. The guard reads the markup before gumbo does and
// leaves out the start tags (and their end tags) that would open an element
// deeper than maxDepth; the text inside them stays, as does everything else,
// byte for byte.
//
// Its count follows the tree builder where depth is decided: void and
// self-closed foreign elements open nothing, end tags close what the builder
// closes within the same scope, paragraphs, list items, cells and rows close
// their open sibling, and formatting elements count until their end tag (the
// builder reopens them). Misnested markup that the builder keeps open longer
// than the guard counts may still go deeper; the walk over the tree stops at
// the same limit, so depth never turns into recursion.
struct NestingGuardResult
{
    std::string html;
    // Some tags were left out.
    bool cut = false;
};

NestingGuardResult limitNesting(std::string const& html, std::size_t maxDepth);

// The white space of the HTML tokenizer.
inline bool isHTMLSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
} // namespace HTMLFilter
} // namespace Vorn
