#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace FilterUtils
{
// The host's store of pictures and other media, kept under string
// identifiers. The controller only asks it; the host registers one in the
// container it hands the translator, or none.
class MediaStorage
{
public:
    using Bytes = std::vector<unsigned char>;
    using BytesPtr = std::shared_ptr<Bytes const>;

    virtual ~MediaStorage() = default;

    // The identifier under which the storage already holds the medium at that
    // address; empty for none.
    virtual std::string getMediaIDByExternalFullURL(std::string const& url) const = 0;
    // The full external address of the medium; empty when the storage has none.
    virtual std::string getExternalFullURL(std::string const& mediaID) const = 0;
    // The medium's bytes; null when the storage has none.
    virtual BytesPtr getMediaData(std::string const& mediaID) const = 0;
    // Stores the bytes and gives their new identifier; empty when that failed.
    virtual std::string addMedia(BytesPtr bytes, std::string const& mediaInfo) = 0;

protected:
    MediaStorage() = default;
    MediaStorage(MediaStorage const&) = default;
    MediaStorage& operator=(MediaStorage const&) = default;
};
} // namespace FilterUtils
} // namespace Vorn
