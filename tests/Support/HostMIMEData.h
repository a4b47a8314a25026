#pragma once

// A host's clipboard for the paste: any of the internal string, HTML, plain
// text and a picture, each taken as a host's clipboard hands it out, and the
// bytes of the media the string names. It counts what the paste takes.

#include "Controller/Clipboard/Ctrl_MIMEData.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
class HostMIMEData final : public Vorn::Controller::Clipboard::MIMEData
{
public:
    using MediaBytes = Vorn::Controller::Clipboard::MediaBytes;
    using PictureBytes = Vorn::Controller::Clipboard::PictureBytes;

    HostMIMEData() = default;
    // The forms a copy put on the clipboard, internal string and plain text,
    // with the media it carried.
    explicit HostMIMEData(Vorn::Controller::Clipboard::MIMEData& copied)
    {
        for (std::size_t i = 0; i < copied.getMediaDataCount(); ++i)
            media.push_back(copied.getMediaDataByIndex(i));
        internal = copied.takeInternalData();
        plain = copied.takePlainText();
    }

    std::string takeInternalData() override
    {
        ++taken;
        return internal;
    }
    bool hasInternalData() const override { return claimsInternalData || !internal.empty(); }
    std::size_t getMediaDataCount() const override { return media.size(); }
    MediaBytes getMediaDataByIndex(std::size_t index) override
    {
        return index < media.size() ? media[index] : MediaBytes();
    }
    std::string takePlainText() override
    {
        ++taken;
        return plain;
    }
    bool hasPlainText() const override { return !plain.empty(); }
    std::string takeHTML() override
    {
        ++taken;
        return std::move(html);
    }
    bool hasHTML() const override { return !html.empty(); }
    PictureBytes getPictureData() override { return picture; }

    // A picture of the given bytes and size.
    void setPicture(std::string const& bytes, float width, float height)
    {
        picture.data = std::make_shared<std::vector<unsigned char> const>(bytes.begin(), bytes.end());
        picture.size = Vorn::Size2D<float>(width, height);
    }

    std::string internal;
    // Some clipboards say they hold the internal form and then give nothing.
    bool claimsInternalData = false;
    std::string html;
    std::string plain;
    PictureBytes picture;
    std::vector<MediaBytes> media;
    int taken = 0;
};
} // namespace VornTest
