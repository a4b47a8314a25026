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
// Its count follows the tree builder where depth is decided, so that it
// leaves tags out only where the tree would grow deep: void and self-closed
// foreign elements open nothing; end tags close what the builder closes within
// its scopes; paragraphs, items, cells, rows, options and ruby annotations
// close their open siblings; formatting elements count while the builder may
// reopen them (three identical ones at most) and are reopened where it
// reopens them; HTML tags leave SVG and MathML as they do in the builder;
// table parts outside a table, a form in a form, and raw text the builder
// would ignore are ignored too. A tag left out closes nothing. Where the
// builder still goes deeper (implied table rows, template contents: a few
// times the limit at most in random markup), the walk over the tree stops
// at the same limit, so depth never turns into recursion.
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
