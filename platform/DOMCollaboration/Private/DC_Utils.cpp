#include "DOMCollaboration/Public/DC_Utils.h"

#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace Utils
{
DOM::TextWithTombstones& getMainTextWithTombstones(DocumentAdapterWithNodeAdapter const& document)
{
    return derefPtr(document.getMainTextWithTombstones());
}

DOM::TextWithTombstones makeTextWithTombstones(DOM::BlockVector blocks)
{
    CollaborationUtils::TombstonesStorage tombstones(TextWithTombstonesPositionUtils::getPlaneSize(blocks));
    return DOM::TextWithTombstones(std::move(blocks), std::move(tombstones));
}

namespace UniqueNameDetails
{
namespace
{
bool sameName(std::string const& a, std::string const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}
} // namespace

boost::optional<std::string> nameOf(DOM::Block const& block)
{
    if (auto const* table = cast<DOM::Table>(&block))
        return table->getName();
    return boost::none;
}

std::string getUniqueName(std::vector<std::string> const& taken, std::string const& prefix, std::string const& suffix)
{
    auto const isFree = [&taken](std::string const& candidate) {
        return std::none_of(taken.begin(), taken.end(),
                            [&candidate](std::string const& name) { return sameName(name, candidate); });
    };
    std::string candidate = prefix + suffix;
    // At most taken.size() candidates are taken, so the search ends.
    for (std::size_t number = 2; !isFree(candidate); ++number)
        candidate = prefix + " " + std::to_string(number) + suffix;
    return candidate;
}
} // namespace UniqueNameDetails
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
