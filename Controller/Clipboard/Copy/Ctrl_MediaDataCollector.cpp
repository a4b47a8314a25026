#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
MediaDataCollector::MediaDataCollector(std::shared_ptr<FilterUtils::MediaStorage> mediaStorage)
    : _mediaStorage(std::move(mediaStorage))
{
}

void MediaDataCollector::collectID(std::string const& mediaID)
{
    // A copy may run where the host registered no storage; then no medium
    // has an address.
    if (!_mediaStorage || _mediaDataMap.count(mediaID) != 0)
        return;
    std::string url = _mediaStorage->getExternalFullURL(mediaID);
    if (url.empty())
        return;
    _mediaDataMap.emplace(mediaID, Content::MediaData(std::move(url), _nextBinaryArrayIndex));
    ++_nextBinaryArrayIndex;
}

Content::MediaDataMap MediaDataCollector::takeMediaDataMap()
{
    fillMediaIDsFromMediaDataMap();
    Content::MediaDataMap taken = std::move(_mediaDataMap);
    _mediaDataMap.clear();
    return taken;
}

std::vector<std::string> MediaDataCollector::takeMediaIDs()
{
    fillMediaIDsFromMediaDataMap();
    std::vector<std::string> taken = std::move(_mediaIDs);
    _mediaIDs.clear();
    return taken;
}

void MediaDataCollector::fillMediaIDsFromMediaDataMap()
{
    if (_mediaDataMap.empty())
        return;
    _mediaIDs.resize(_mediaDataMap.size());
    // Indices run on after a take, so a collector used again would place
    // later media beyond the list; they are left out rather than written
    // out of bounds.
    for (auto const& entry : _mediaDataMap)
        if (entry.second.binaryArrayIndex < _mediaIDs.size())
            _mediaIDs[entry.second.binaryArrayIndex] = entry.first;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
