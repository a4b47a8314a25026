#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"

#include <boost/unordered_map.hpp>

#include <functional>
#include <memory>
#include <string>

namespace Vorn
{
namespace FilterUtils
{
class MediaStorage;
} // namespace FilterUtils

namespace Controller
{
namespace Clipboard
{
class MIMEData;

// Turns the media identifiers of pasted pictures, which name media of the
// storage they were copied from, into identifiers the destination's storage
// serves. An identifier the storage knows is kept; media it already holds
// under another identifier is found by its address; anything else is
// uploaded from the bytes the MIME data carries. One uploader serves one
// paste, so every source identifier is resolved at most once.
class MediaDataUploader
{
public:
    // The MIME data belongs to the caller and outlives the uploader. An empty
    // storage (the host registered none) provides no media at all.
    MediaDataUploader(Content::MediaDataMap mediaDataMap, std::shared_ptr<FilterUtils::MediaStorage> mediaStorage,
                      MIMEData& mimeData);
    MediaDataUploader(MediaDataUploader const&) = delete;
    MediaDataUploader& operator=(MediaDataUploader const&) = delete;
    ~MediaDataUploader();

    // The identifier to use in the destination, shared by every picture that
    // names the same source; null when the media cannot be provided. Failures
    // are not remembered: the next call asks the storage again. A null
    // identifier is fatal ("plainPtr").
    std::shared_ptr<std::string const> uploadMedia(std::shared_ptr<std::string const> sourceID);
    // For a content that claims this editing session, which any program
    // writing a clipboard string can claim: the identifier itself when the
    // storage knows it, else what uploadMedia gives.
    std::shared_ptr<std::string const> uploadMediaOfCurrentSession(std::shared_ptr<std::string const> sourceID);

private:
    std::shared_ptr<FilterUtils::MediaStorage> _mediaStorage;
    Content::MediaDataMap _mediaDataMap;
    boost::unordered_map<std::string, std::shared_ptr<std::string const>> _uploadedMedia;
    std::reference_wrapper<MIMEData> _mimeData;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
