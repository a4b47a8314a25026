#pragma once

// A media storage of the test's own: media by identifier, each with an
// address and bytes, and a count of the questions asked and the uploads.

#include "FilterUtils/Public/FU_MediaStorage.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace VornTest
{
class TestMediaStorage final : public Vorn::FilterUtils::MediaStorage
{
public:
    // A medium with an address and the identifier's bytes.
    void add(std::string const& mediaID, std::string url)
    {
        _media[mediaID] = Medium{std::move(url), std::make_shared<Bytes const>(mediaID.begin(), mediaID.end())};
    }

    std::string getMediaIDByExternalFullURL(std::string const& url) const override
    {
        ++urlLookups;
        for (auto const& entry : _media)
            if (entry.second.url == url)
                return entry.first;
        return {};
    }
    std::string getExternalFullURL(std::string const& mediaID) const override
    {
        ++questions;
        auto const found = _media.find(mediaID);
        return found != _media.end() ? found->second.url : std::string();
    }
    BytesPtr getMediaData(std::string const& mediaID) const override
    {
        ++questions;
        auto const found = _media.find(mediaID);
        return found != _media.end() ? found->second.bytes : nullptr;
    }
    std::string addMedia(BytesPtr bytes, std::string const& mediaInfo) override
    {
        ++uploads;
        lastMediaInfo = mediaInfo;
        if (refuseUploads)
            return {};
        std::string const mediaID = "added" + std::to_string(_media.size());
        _media[mediaID] = Medium{"url:" + mediaID, std::move(bytes)};
        return mediaID;
    }

    mutable int questions = 0;
    mutable int urlLookups = 0;
    int uploads = 0;
    std::string lastMediaInfo;
    // Storing fails: addMedia gives no identifier.
    bool refuseUploads = false;

private:
    struct Medium
    {
        std::string url;
        BytesPtr bytes;
    };
    std::map<std::string, Medium> _media;
};
} // namespace VornTest
