// The library's clipboard data: what it answers with and without content,
// media, HTML and a picture, and that bytes come from the storage by the
// identifier's position.

#include "Controller/Clipboard/TestMediaStorage.h"

#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Support/DocumentBuilders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::Documents::blocks;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::text;

// "<null>" keeps a missing buffer apart from an empty one, which gives "". The tests below expect
// a medium's identifier as its bytes, so "m0" means that the medium of that name was delivered.
std::string bytesText(FilterUtils::MediaStorage::BytesPtr const& bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<null>");
}

Content someContent()
{
    return Content(blocks(paragraphOf(runs(text("one"))), paragraphOf(runs(text("two")))));
}

TEST(MIMEDataImpl, WithoutDataEverythingIsEmpty)
{
    for (bool withStorage : {false, true})
    {
        // Both setups must answer alike: no storage at all, and a storage that holds nothing under
        // "m".
        auto storage = withStorage ? std::make_shared<VornTest::TestMediaStorage>() : nullptr;
        MIMEDataImpl data(storage);
        // With one identifier set, index 0 lies inside the list, so the null bytes below are not
        // just the answer to an index out of range.
        data.setMediaIDs({"m"});
        EXPECT_FALSE(data.hasInternalData());
        EXPECT_FALSE(data.hasPlainText());
        EXPECT_FALSE(data.hasHTML());
        EXPECT_EQ(data.takeInternalData(), "");
        EXPECT_EQ(data.takePlainText(), "");
        EXPECT_EQ(data.takeHTML(), "");
        EXPECT_EQ(data.getMediaDataByIndex(0).data, nullptr);
        PictureBytes const picture = data.getPictureData();
        EXPECT_EQ(picture.data, nullptr);
        EXPECT_EQ(picture.size, Size2D<float>(0, 0));
    }
}

TEST(MIMEDataImpl, ContentStaysWhileItsStringAndTextAreTaken)
{
    MIMEDataImpl data(nullptr);
    data.setInternalData(someContent());
    // The string is compared only with a second take of itself, so the test does not depend on its
    // format.
    std::string const first = data.takeInternalData();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(data.takeInternalData(), first);
    EXPECT_TRUE(data.hasInternalData());
    EXPECT_TRUE(data.hasPlainText());
    // Each paragraph ends in a newline, the last one too. The repeated take shows that the text is
    // not used up, unlike the HTML.
    EXPECT_EQ(data.takePlainText(), "one\ntwo\n");
    EXPECT_EQ(data.takePlainText(), "one\ntwo\n");
    // No identifiers were set, so no media are offered.
    EXPECT_EQ(data.getMediaDataCount(), 0U);
}

TEST(MIMEDataImpl, MediaBytesComeByPositionFromTheStorage)
{
    auto storage = std::make_shared<VornTest::TestMediaStorage>();
    storage->add("m0", "u0");
    storage->add("m1", "u1");
    MIMEDataImpl data(storage);
    data.setMediaIDs({"m0", "", "m1", "gone"});
    // The count is the length of the list, including the empty identifier and the one the storage
    // does not hold, so positions stay aligned with the identifiers.
    EXPECT_EQ(data.getMediaDataCount(), 4U);

    struct Case
    {
        std::size_t index;
        char const* bytes;
    };
    // Indices 0, 2 and 3 reach the storage, and "gone" is not found there. Index 1 is empty and 4
    // and 100 lie past the end, so these give null without a question, which makes three questions
    // in total.
    Case const cases[] = {{0, "m0"}, {1, "<null>"}, {2, "m1"}, {3, "<null>"}, {4, "<null>"}, {100, "<null>"}};
    for (auto const& c : cases)
    {
        MediaBytes const media = data.getMediaDataByIndex(c.index);
        EXPECT_EQ(bytesText(media.data), c.bytes) << c.index;
        EXPECT_EQ(media.mediaInfo, "") << c.index;
    }
    // Only the identifiers in the list and not empty were asked for.
    EXPECT_EQ(storage->questions, 3);
}

TEST(MIMEDataImpl, HTMLIsMovedOutOnceAndSettingItHandsBackThePrevious)
{
    MIMEDataImpl data(nullptr);
    std::string html = "<p>a</p>";
    data.setHTML(std::move(html));
    // The argument receives the previous HTML, and there was none yet, so an empty string comes
    // back. The second call returns "<p>a</p>" the same way.
    EXPECT_EQ(html, "");
    std::string replacement = "<p>b</p>";
    data.setHTML(std::move(replacement));
    EXPECT_EQ(replacement, "<p>a</p>");
    EXPECT_TRUE(data.hasHTML());
    EXPECT_EQ(data.takeHTML(), "<p>b</p>");
    EXPECT_FALSE(data.hasHTML());
    EXPECT_EQ(data.takeHTML(), "");
}

TEST(MIMEDataImpl, PictureBytesNeedAStorageAndAnIdentifier)
{
    auto storage = std::make_shared<VornTest::TestMediaStorage>();
    storage->add("pic", "u");
    MIMEDataImpl data(storage);
    data.setPictureMediaData("pic", Size2D<float>(40, 30));
    PictureBytes picture = data.getPictureData();
    EXPECT_EQ(bytesText(picture.data), "pic");
    EXPECT_EQ(picture.size, Size2D<float>(40, 30));

    // An empty identifier means no picture: the size is reported as 0 by 0 too, although 40 by 30
    // was passed.
    data.setPictureMediaData("", Size2D<float>(40, 30));
    picture = data.getPictureData();
    EXPECT_EQ(picture.data, nullptr);
    EXPECT_EQ(picture.size, Size2D<float>(0, 0));

    // Without a storage the size is withheld along with the bytes, so a caller never gets
    // dimensions for a picture it cannot have.
    MIMEDataImpl withoutStorage(nullptr);
    withoutStorage.setPictureMediaData("pic", Size2D<float>(40, 30));
    EXPECT_EQ(withoutStorage.getPictureData().size, Size2D<float>(0, 0));
}

TEST(MIMEDataImpl, MovingTakesEverything)
{
    auto storage = std::make_shared<VornTest::TestMediaStorage>();
    storage->add("m", "u");
    MIMEDataImpl source(storage);
    source.setInternalData(someContent());
    source.setMediaIDs({"m"});
    std::string html = "h";
    source.setHTML(std::move(html));

    // Bytes for index 0 need both the identifier list and the storage, so reading "m" shows that
    // both arrived in the new object.
    MIMEDataImpl moved(std::move(source));
    EXPECT_TRUE(moved.hasInternalData());
    EXPECT_EQ(bytesText(moved.getMediaDataByIndex(0).data), "m");
    EXPECT_EQ(moved.takeHTML(), "h");
}
} // namespace
