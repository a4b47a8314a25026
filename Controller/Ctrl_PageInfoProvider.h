#pragma once

#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <boost/optional.hpp>

#include <string>

namespace Vorn
{
namespace RTE
{
class CharRange;
} // namespace RTE

namespace Controller
{
// The host's page layout, as far as actions and paste need it. A host without
// page layout passes getEmptyPageInfoProvider().
class PageInfoProvider
{
public:
    virtual ~PageInfoProvider() = default;

    virtual std::string getPageLayoutName() const = 0;
    // The largest size a picture inserted or pasted at the range may take;
    // none means no limit.
    virtual boost::optional<Size2D<float>> getMaxPictureSize(RTE::CharRange const& range) const = 0;
    // Where a worksheet cell lies on the page; none without a layout.
    virtual boost::optional<Vec2f> getCellPosition(DOM::NativeNodeAddress const& cellAddress) const = 0;
    virtual boost::optional<Size2D<float>> getPageContentSize() const = 0;
};

// One process-wide provider that knows nothing: no name, no limit, no size.
PageInfoProvider const& getEmptyPageInfoProvider();
} // namespace Controller
} // namespace Vorn
