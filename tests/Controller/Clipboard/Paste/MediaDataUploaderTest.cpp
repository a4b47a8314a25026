// The media data uploader between the media of a copy and the destination's
// storage: the order it asks the storage in, one resolution per source
// identifier and paste, and what it gives when nothing can be provided.

#include "Controller/Clipboard/TestMediaStorage.h"

#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardMediaDataUploader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::TestMediaStorage;

// The library's MIME data over the copy's storage, counting how often the
// uploader reads media bytes from it.
class CountingMIMEData final : public MIMEData
{
public:
    // The MIME data shares the copy's storage, so media added to that storage later are still
    // found through it.
    CountingMIMEData(std::shared_ptr<FilterUtils::MediaStorage> sourceStorage, std::vector<std::string> mediaIDs)
        : _data(std::move(sourceStorage))
    {
        _data.setMediaIDs(std::move(mediaIDs));
    }

    std::string takeInternalData() override { return _data.takeInternalData(); }
    bool hasInternalData() const override { return _data.hasInternalData(); }
    std::size_t getMediaDataCount() const override { return _data.getMediaDataCount(); }
    MediaBytes getMediaDataByIndex(std::size_t index) override
    {
        // Counted before forwarding, so reads that return null bytes count too. The other methods
        // only forward.
        ++mediaReads;
        return _data.getMediaDataByIndex(index);
    }
    std::string takePlainText() override { return _data.takePlainText(); }
    bool hasPlainText() const override { return _data.hasPlainText(); }
    std::string takeHTML() override { return _data.takeHTML(); }
    bool hasHTML() const override { return _data.hasHTML(); }
    PictureBytes getPictureData() override { return _data.getPictureData(); }

    int mediaReads = 0;

private:
    MIMEDataImpl _data;
};

// Each call makes a new pointer, which lets the tests tell a returned pointer from an equal text
// held elsewhere.
std::shared_ptr<std::string const> id(std::string text)
{
    return std::make_shared<std::string const>(std::move(text));
}

// A copy whose storage holds "pic" (index 0), and a destination storage.
struct Paste
{
    // Runs after the members are built. The MIME data already holds the same storage, so it can
    // deliver "pic" all the same.
    Paste()
    {
        source->add("pic", "url:pic");
    }

    std::shared_ptr<TestMediaStorage> source = std::make_shared<TestMediaStorage>();
    std::shared_ptr<TestMediaStorage> destination = std::make_shared<TestMediaStorage>();
    // Declared after source because its initializer uses it. Index 0 has bytes, while index 1
    // names a medium the storage does not hold.
    CountingMIMEData mimeData{source, {"pic", "gone"}};
};

TEST(MediaDataUploader, OneSourceIdentifierIsUploadedOnceAndSharedByEveryPicture)
{
    Paste paste;
    // The map leads from a source identifier to the medium's address and its index in the MIME
    // data. The uploader first looks the address up in the destination and, when that finds
    // nothing, reads the bytes at the index and uploads them.
    MediaDataUploader uploader(Content::MediaDataMap{{"pic", {"url:pic", 0}}}, paste.destination, paste.mimeData);
    auto const first = uploader.uploadMedia(id("pic"));
    auto const second = uploader.uploadMedia(id("pic"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, "added0");
    // Compares the pointers, not the texts: the second call hands out the very result of the
    // first.
    EXPECT_EQ(second, first);
    EXPECT_EQ(paste.destination->uploads, 1);
    EXPECT_EQ(paste.destination->urlLookups, 1);
    EXPECT_EQ(paste.mimeData.mediaReads, 1);
    // The bytes went on with the text the MIME data gave them.
    EXPECT_EQ(paste.destination->lastMediaInfo, "");
    EXPECT_EQ(paste.destination->getExternalFullURL("added0"), "url:added0");
}

TEST(MediaDataUploader, AnIdentifierTheStorageKnowsIsKeptAsThePointerPassedIn)
{
    Paste paste;
    paste.destination->add("known", "url:known");
    // The map is empty, so the result can come only from the destination already knowing the
    // identifier.
    MediaDataUploader uploader({}, paste.destination, paste.mimeData);
    auto const passed = id("known");
    EXPECT_EQ(uploader.uploadMedia(passed), passed);
    // Later calls come from the cache, even with another pointer to the text.
    int const questions = paste.destination->questions;
    // The cache goes by text: a new pointer to "known" returns the pointer of the first call,
    // without another question to the storage.
    EXPECT_EQ(uploader.uploadMedia(id("known")), passed);
    EXPECT_EQ(paste.destination->questions, questions);
    EXPECT_EQ(paste.destination->uploads, 0);
    EXPECT_EQ(paste.mimeData.mediaReads, 0);
}

TEST(MediaDataUploader, MediaAtAnAddressTheStorageHoldsIsNotUploadedAgain)
{
    Paste paste;
    // The same address under another identifier: "pic" resolves to "there", and the bytes are not
    // even read.
    paste.destination->add("there", "url:pic");
    MediaDataUploader uploader(Content::MediaDataMap{{"pic", {"url:pic", 0}}}, paste.destination, paste.mimeData);
    auto const result = uploader.uploadMedia(id("pic"));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(*result, "there");
    EXPECT_EQ(paste.destination->uploads, 0);
    EXPECT_EQ(paste.mimeData.mediaReads, 0);
}

TEST(MediaDataUploader, MediaThatCannotBeProvidedGivesNullAndIsAskedForAgain)
{
    struct Case
    {
        char const* name;
        Content::MediaData record;
        bool refuseUploads;
        // Tells where the attempt stops: 0 when there are no bytes to offer, 1 when the storage is
        // offered them and declines.
        int uploadsPerCall;
    };
    Case const cases[] = {
        {"bytes missing from the MIME data", {"url:gone", 1}, false, 0},
        {"an index past the MIME data's media", {"url:far", 7}, false, 0},
        {"the storage refuses the bytes", {"url:pic", 0}, true, 1},
    };
    for (Case const& c : cases)
    {
        Paste paste;
        paste.destination->refuseUploads = c.refuseUploads;
        MediaDataUploader uploader(Content::MediaDataMap{{"src", c.record}}, paste.destination, paste.mimeData);
        EXPECT_EQ(uploader.uploadMedia(id("src")), nullptr) << c.name;
        EXPECT_EQ(uploader.uploadMedia(id("src")), nullptr) << c.name;
        // Two calls give two lookups and two reads, so a failure is not cached and a later call
        // can still succeed.
        EXPECT_EQ(paste.destination->urlLookups, 2) << c.name;
        EXPECT_EQ(paste.mimeData.mediaReads, 2) << c.name;
        EXPECT_EQ(paste.destination->uploads, 2 * c.uploadsPerCall) << c.name;
    }
}

TEST(MediaDataUploader, AnUnknownIdentifierGivesNullWithoutTouchingTheMIMEData)
{
    Paste paste;
    // The map knows only "other". Without a record there is neither an address to look up nor an
    // index to read, so the work ends before both.
    MediaDataUploader uploader(Content::MediaDataMap{{"other", {"url:pic", 0}}}, paste.destination, paste.mimeData);
    EXPECT_EQ(uploader.uploadMedia(id("unknown")), nullptr);
    EXPECT_EQ(paste.mimeData.mediaReads, 0);
    EXPECT_EQ(paste.destination->urlLookups, 0);
    EXPECT_EQ(paste.destination->uploads, 0);
}

TEST(MediaDataUploader, WithoutAStorageNothingIsProvided)
{
    Paste paste;
    // The record and its bytes are valid, so the null results come from the missing destination
    // alone. Both entry points must check for it before reading media.
    MediaDataUploader uploader(Content::MediaDataMap{{"pic", {"url:pic", 0}}}, nullptr, paste.mimeData);
    EXPECT_EQ(uploader.uploadMedia(id("pic")), nullptr);
    EXPECT_EQ(uploader.uploadMediaOfCurrentSession(id("pic")), nullptr);
    EXPECT_EQ(paste.mimeData.mediaReads, 0);
}

TEST(MediaDataUploader, AnEmptyAddressIsNotLookedUpTheBytesAreUploaded)
{
    Paste paste;
    // A medium stored without an address must not be taken for any other.
    paste.destination->add("anonymous", "");
    // The empty address equals that of "anonymous". A lookup could return that unrelated medium,
    // so the lookup is skipped and the bytes are uploaded as new.
    MediaDataUploader uploader(Content::MediaDataMap{{"pic", {"", 0}}}, paste.destination, paste.mimeData);
    auto const result = uploader.uploadMedia(id("pic"));
    ASSERT_NE(result, nullptr);
    EXPECT_NE(*result, "anonymous");
    EXPECT_EQ(paste.destination->urlLookups, 0);
    EXPECT_EQ(paste.destination->uploads, 1);
}

TEST(MediaDataUploader, ContentClaimingThisSessionKeepsOnlyIdentifiersTheStorageKnows)
{
    Paste paste;
    paste.destination->add("known", "url:known");
    MediaDataUploader uploader(Content::MediaDataMap{{"pic", {"url:pic", 0}}}, paste.destination, paste.mimeData);
    auto const known = id("known");
    // The pointer passed in comes back unchanged, without a read of the media.
    EXPECT_EQ(uploader.uploadMediaOfCurrentSession(known), known);
    EXPECT_EQ(paste.mimeData.mediaReads, 0);
    // "pic" names nothing here: it goes through the upload like any other.
    auto const uploaded = uploader.uploadMediaOfCurrentSession(id("pic"));
    ASSERT_NE(uploaded, nullptr);
    // The destination already holds one medium here, hence "added1", where the first test with an
    // empty destination gets "added0".
    EXPECT_EQ(*uploaded, "added1");
    // Neither the destination nor the map knows this identifier, so a claim to come from this
    // session does not let it through.
    EXPECT_EQ(uploader.uploadMediaOfCurrentSession(id("forged")), nullptr);
}

TEST(MediaDataUploaderDeathTest, ANullIdentifierIsAProgrammingError)
{
    Paste paste;
    MediaDataUploader uploader({}, paste.destination, paste.mimeData);
    // The statement runs in a child process, which must die with "plainPtr" in its error output. A
    // null identifier is thus a broken precondition, not a case that returns null.
    EXPECT_DEATH(uploader.uploadMedia(nullptr), "plainPtr");
}
} // namespace
