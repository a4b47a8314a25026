/*
 * Resolves source media identifiers through a chain of lookups that stops at the first answer:
 * results of earlier calls, then the map of copied media. A mapped medium is looked up in the
 * storage by address before its bytes are taken from the MIME data; an unmapped one must already
 * be known to the storage. Successful results of uploadMedia go into the cache that later calls
 * read first.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardMediaDataUploader.h"

#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "FilterUtils/Public/FU_MediaStorage.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
MediaDataUploader::MediaDataUploader(Content::MediaDataMap mediaDataMap,
                                     std::shared_ptr<FilterUtils::MediaStorage> mediaStorage, MIMEData& mimeData)
    : _mediaStorage(std::move(mediaStorage))
    , _mediaDataMap(std::move(mediaDataMap))
    , _mimeData(mimeData)
{
}

MediaDataUploader::~MediaDataUploader() = default;

std::shared_ptr<std::string const> MediaDataUploader::uploadMedia(std::shared_ptr<std::string const> sourceID)
{
    std::string const& source = derefPtr(sourceID);
    auto const uploaded = _uploadedMedia.find(source);
    if (uploaded != _uploadedMedia.end())
        return uploaded->second;
    // Without a storage nothing can be served, whatever the clipboard holds.
    if (!_mediaStorage)
        return nullptr;

    auto const record = _mediaDataMap.find(source);
    if (record == _mediaDataMap.end())
    {
        // With no record there is neither an address nor a byte index to work from, so the
        // identifier is usable only if the storage itself has an address for it.
        if (_mediaStorage->getExternalFullURL(source).empty())
            return nullptr;
        _uploadedMedia.emplace(source, sourceID);
        return sourceID;
    }

    Content::MediaData const& media = record->second;
    // An empty address names no medium: a storage asked for it could answer
    // with any medium that has none.
    std::string destination =
        media.externalFullURL.empty() ? std::string() : _mediaStorage->getMediaIDByExternalFullURL(media.externalFullURL);
    if (destination.empty())
    {
        MediaBytes bytes = _mimeData.get().getMediaDataByIndex(media.binaryArrayIndex);
        if (bytes.data)
            destination = _mediaStorage->addMedia(std::move(bytes.data), bytes.mediaInfo);
    }
    if (destination.empty())
        return nullptr;
    auto result = std::make_shared<std::string const>(std::move(destination));
    // Stored only once an identifier exists, so two pictures naming the same source share one
    // string and cause one upload.
    _uploadedMedia.emplace(source, result);
    return result;
}
std::shared_ptr<std::string const>
MediaDataUploader::uploadMediaOfCurrentSession(std::shared_ptr<std::string const> sourceID)
{
    // The storage is asked before the map here, so a known identifier is kept even when the map
    // has a record for it.
    if (_mediaStorage && !_mediaStorage->getExternalFullURL(derefPtr(sourceID)).empty())
        return sourceID;
    return uploadMedia(std::move(sourceID));
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
