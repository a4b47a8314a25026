/*
 * Supplies a page info provider without any page behind it, whose empty name and unset sizes and
 * positions leave callers to do without them.
 */
#include "Controller/Ctrl_PageInfoProvider.h"

namespace Vorn
{
namespace Controller
{
namespace
{
class EmptyPageInfoProvider : public PageInfoProvider
{
public:
    std::string getPageLayoutName() const override { return {}; }
    boost::optional<Size2D<float>> getMaxPictureSize(RTE::CharRange const&) const override { return boost::none; }
    boost::optional<Vec2f> getCellPosition(DOM::NativeNodeAddress const&) const override { return boost::none; }
    boost::optional<Size2D<float>> getPageContentSize() const override { return boost::none; }
};
} // namespace

PageInfoProvider const& getEmptyPageInfoProvider()
{
    // Built on the first call and then shared by all callers, who do not own it.
    static EmptyPageInfoProvider const provider;
    return provider;
}
} // namespace Controller
} // namespace Vorn
