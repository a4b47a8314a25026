#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The library's clipboard data: a content, HTML, a picture and the media
// identifiers whose position is their media records' index. Missing data is
// answered with empty results, never an error; bytes are asked of the
// storage on every call.
class MIMEDataImpl final : public MIMEData
{
public:
    explicit MIMEDataImpl(std::shared_ptr<FilterUtils::MediaStorage> mediaStorage);
    MIMEDataImpl(MIMEDataImpl&&) noexcept;
    MIMEDataImpl& operator=(MIMEDataImpl&&) noexcept;
    ~MIMEDataImpl() override;

    void setInternalData(Content&& content);
    // The argument receives the previous text.
    void setHTML(std::string&& html);
    void setMediaIDs(std::vector<std::string> mediaIDs);
    void setPictureMediaData(std::string&& mediaID, Size2D<float> size);

    // The content's string and plain text are made anew on each call and the
    // content stays; only the HTML is moved out.
    std::string takeInternalData() override;
    bool hasInternalData() const override;
    std::size_t getMediaDataCount() const override;
    MediaBytes getMediaDataByIndex(std::size_t index) override;
    std::string takePlainText() override;
    bool hasPlainText() const override;
    std::string takeHTML() override;
    bool hasHTML() const override;
    PictureBytes getPictureData() override;

private:
    // Null without a storage or for an empty identifier.
    FilterUtils::MediaStorage::BytesPtr bytesOf(std::string const& mediaID) const;

    std::unique_ptr<Content> _content;
    std::string _html;
    boost::optional<std::pair<std::string, Size2D<float>>> _picture;
    std::vector<std::string> _mediaIDs;
    std::shared_ptr<FilterUtils::MediaStorage> _mediaStorage;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
