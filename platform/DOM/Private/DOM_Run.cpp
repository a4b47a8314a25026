#include "DOM/Public/DOM_Run.h"

#include "Utils/Public/Cast/Cast.h"

#include <typeinfo>

namespace Vorn
{
namespace DOM
{
bool operator==(Run const& a, Run const& b)
{
    if (&a == &b)
        return true;
    return CastDetails::sameType(typeid(a), typeid(b)) && a.isEqualTo(b);
}
} // namespace DOM
} // namespace Vorn
