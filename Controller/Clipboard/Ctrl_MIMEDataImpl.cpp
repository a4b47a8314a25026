/*
 * Keeps the pieces a copy has produced and hands them out on request. The internal string and the
 * plain text are both rendered from one content object, so they are present or missing together,
 * while HTML and the picture are set independently. Media are held as identifiers, and their bytes
 * are fetched from the storage when asked for.
 */
#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
MIMEDataImpl::MIMEDataImpl(std::shared_ptr<FilterUtils::MediaStorage> mediaStorage)
    : _mediaStorage(std::move(mediaStorage))
{
}

MIMEDataImpl::MIMEDataImpl(MIMEDataImpl&&) noexcept = default;
MIMEDataImpl& MIMEDataImpl::operator=(MIMEDataImpl&&) noexcept = default;
MIMEDataImpl::~MIMEDataImpl() = default;

void MIMEDataImpl::setInternalData(Content&& content)
{
    _content = std::make_unique<Content>(std::move(content));
}

void MIMEDataImpl::setHTML(std::string&& html)
{
    std::swap(_html, html);
}

void MIMEDataImpl::setMediaIDs(std::vector<std::string> mediaIDs)
{
    _mediaIDs = std::move(mediaIDs);
}

void MIMEDataImpl::setPictureMediaData(std::string&& mediaID, Size2D<float> size)
{
    _picture.emplace(std::move(mediaID), size);
}

std::string MIMEDataImpl::takeInternalData()
{
    return _content ? _content->toString() : std::string();
}

bool MIMEDataImpl::hasInternalData() const
{
    return _content != nullptr;
}

std::size_t MIMEDataImpl::getMediaDataCount() const
{
    return _mediaIDs.size();
}

MediaBytes MIMEDataImpl::getMediaDataByIndex(std::size_t index)
{
    // With three identifiers, indexes 0 to 2 reach the storage and 3 gives an empty result.
    if (index >= _mediaIDs.size())
        return {};
    return MediaBytes{bytesOf(_mediaIDs[index]), {}};
}

std::string MIMEDataImpl::takePlainText()
{
    return _content ? _content->toPlainText() : std::string();
}

bool MIMEDataImpl::hasPlainText() const
{
    // True even if the content's text turns out empty, since it is not rendered for this check.
    return hasInternalData();
}

std::string MIMEDataImpl::takeHTML()
{
    // A second call gives an empty string, and hasHTML is false from then on.
    return std::exchange(_html, std::string());
}

bool MIMEDataImpl::hasHTML() const
{
    return !_html.empty();
}

PictureBytes MIMEDataImpl::getPictureData()
{
    if (!_picture || !_mediaStorage || _picture->first.empty())
        return {};
    return PictureBytes{_mediaStorage->getMediaData(_picture->first), {}, _picture->second};
}

FilterUtils::MediaStorage::BytesPtr MIMEDataImpl::bytesOf(std::string const& mediaID) const
{
    if (!_mediaStorage || mediaID.empty())
        return nullptr;
    return _mediaStorage->getMediaData(mediaID);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
