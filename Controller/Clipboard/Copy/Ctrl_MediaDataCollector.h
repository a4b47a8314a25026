#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "FilterUtils/Public/FU_MediaStorage.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Gathers the media one copy meets. Each identifier the storage has an
// address for is numbered once, 0, 1, 2 ... in the order met; that number is
// its record's index and its position in the identifier list, which is how
// the clipboard data hands out its bytes. Serves one copy: after the map is
// taken it must not collect again.
class MediaDataCollector
{
public:
    explicit MediaDataCollector(std::shared_ptr<FilterUtils::MediaStorage> mediaStorage);
    MediaDataCollector(MediaDataCollector const&) = delete;
    MediaDataCollector& operator=(MediaDataCollector const&) = delete;

    // Without a storage, or for an identifier it has no address for, nothing
    // is recorded.
    void collectID(std::string const& mediaID);

    // Either order gives both complete and leaves the collector empty.
    Content::MediaDataMap takeMediaDataMap();
    std::vector<std::string> takeMediaIDs();

    // The list holds each identifier of the map at its index; an empty map
    // leaves the list as it is.
    void fillMediaIDsFromMediaDataMap();

private:
    std::shared_ptr<FilterUtils::MediaStorage> _mediaStorage;
    Content::MediaDataMap _mediaDataMap;
    std::vector<std::string> _mediaIDs;
    std::size_t _nextBinaryArrayIndex = 0;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
