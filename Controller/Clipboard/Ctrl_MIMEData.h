#pragma once

#include "FilterUtils/Public/FU_MediaStorage.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <cstddef>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The bytes of one medium and the text the paste side hands the storage with
// them when it uploads them.
struct MediaBytes
{
    FilterUtils::MediaStorage::BytesPtr data;
    std::string mediaInfo;
};

struct PictureBytes
{
    FilterUtils::MediaStorage::BytesPtr data;
    std::string mediaInfo;
    Size2D<float> size;
};

// Clipboard data in the forms a system clipboard offers: the internal
// clipboard string, plain text, HTML, a picture and the bytes of the media
// the content refers to, by the index its media records carry. Copies make
// the library's own; a host may paste from its own implementation.
class MIMEData
{
public:
    virtual ~MIMEData() = default;

    virtual std::string takeInternalData() = 0;
    virtual bool hasInternalData() const = 0;
    virtual std::size_t getMediaDataCount() const = 0;
    virtual MediaBytes getMediaDataByIndex(std::size_t index) = 0;
    virtual std::string takePlainText() = 0;
    virtual bool hasPlainText() const = 0;
    virtual std::string takeHTML() = 0;
    virtual bool hasHTML() const = 0;
    virtual PictureBytes getPictureData() = 0;

protected:
    MIMEData() = default;
    MIMEData(MIMEData const&) = default;
    MIMEData& operator=(MIMEData const&) = default;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
