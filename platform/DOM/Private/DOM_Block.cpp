#include "DOM/Public/DOM_Block.h"

namespace Vorn
{
namespace DOM
{
namespace
{
// Built when the library loads; an empty vector needs nothing that another
// translation unit's initialisation could be missing.
BlockVector const emptyBlocks;
} // namespace

bool operator==(Block const& a, Block const& b)
{
    if (&a == &b)
        return true;
    return a.getKind() == b.getKind() && a.isEqualTo(b);
}

BlockVector const& getEmptyBlocks()
{
    return emptyBlocks;
}
} // namespace DOM
} // namespace Vorn
