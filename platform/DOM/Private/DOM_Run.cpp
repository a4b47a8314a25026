/*
 * Compares runs by kind and content and gives DrawingRun its frame handling. A drawing run owns
 * one frame, and the media ID and extent calls go straight to it.
 */
#include "DOM/Public/DOM_Run.h"

#include "DOM/Public/DOM_Table.h"

namespace Vorn
{
namespace DOM
{
bool operator==(Run const& a, Run const& b)
{
    if (&a == &b)
        return true;
    // isEqualTo is reached just for runs of the same kind.
    return a.getKind() == b.getKind() && a.isEqualTo(b);
}

// Even an empty run gets a frame, with an inline anchor, because the accessors dereference it
// unchecked.
DrawingRun::DrawingRun()
    : Run(ClassKind)
    , _frame(std::make_unique<Frame>(TextAnchor(AnchorWrapType::Inline), boost::none))
{
}

DrawingRun::DrawingRun(std::string mediaID, boost::optional<Size2D<float>> extent, SharedStylePtr<RunStyle> style)
    : Run(ClassKind, std::move(style))
    , _frame(std::make_unique<Frame>(TextAnchor(AnchorWrapType::Inline), extent))
{
    _frame->setMediaID(std::move(mediaID));
}

DrawingRun::DrawingRun(Frame frame, SharedStylePtr<RunStyle> style)
    : Run(ClassKind, std::move(style))
    , _frame(std::make_unique<Frame>(std::move(frame)))
{
}

// The frame is cloned, so changing one run's media ID leaves the other's alone.
DrawingRun::DrawingRun(DrawingRun const& other)
    : Run(other)
    , _frame(std::make_unique<Frame>(*other._frame))
{
}

DrawingRun& DrawingRun::operator=(DrawingRun const& other)
{
    // The frame is assigned in place, so this run's frame object keeps its address.
    if (this != &other)
    {
        Run::operator=(other);
        *_frame = *other._frame;
    }
    return *this;
}

// Destroying the unique_ptr needs the complete type of the frame, which this source file has.
DrawingRun::~DrawingRun() = default;

void DrawingRun::setFrame(Frame frame) { *_frame = std::move(frame); }

std::string const& DrawingRun::getMediaID() const { return _frame->getMediaID(); }
boost::optional<Size2D<float>> const& DrawingRun::getExtent() const { return _frame->getExtent(); }
void DrawingRun::setMediaID(std::string mediaID) { _frame->setMediaID(std::move(mediaID)); }
void DrawingRun::setExtent(boost::optional<Size2D<float>> extent) { _frame->setExtent(extent); }

bool operator==(DrawingRun const& a, DrawingRun const& b) { return a.hasSameStyle(b) && *a._frame == *b._frame; }
} // namespace DOM
} // namespace Vorn
