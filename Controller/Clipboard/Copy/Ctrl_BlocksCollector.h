#pragma once

#include "DOM/Public/DOM_Fwd.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Told by the partial copy of every source paragraph (before its runs),
// drawing run, field block and field run it copies, so that what the copies
// alone cannot carry is recorded beside them. Always the source, never the
// copy.
class BlocksCollector
{
public:
    virtual ~BlocksCollector() = default;

    virtual void collectListInfo(DOM::Paragraph const& paragraph) = 0;
    virtual void collectPictureInfo(DOM::DrawingRun const& drawingRun) = 0;
    virtual void collectFieldValue(DOM::FieldBlock const& fieldBlock) = 0;
    virtual void collectFieldValue(DOM::FieldRun const& fieldRun) = 0;

protected:
    BlocksCollector() = default;
    BlocksCollector(BlocksCollector const&) = default;
    BlocksCollector& operator=(BlocksCollector const&) = default;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
