// The clipboard's HTML and picture as contents to paste: what the host's
// filter and storage are given, what the contents hold, and that a missing
// service or an unusable representation gives no content.

#include "Controller/Clipboard/Paste/PasteTarget.h"

#include "Controller/Clipboard/Ctrl_MIMEDataImpl.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Support/DocumentBuilders.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::PasteDocument;
using VornTest::PasteTarget;
using VornTest::Documents::blocks;
using VornTest::Documents::documentOf;
using VornTest::Documents::paragraphOf;
using VornTest::Documents::runs;
using VornTest::Documents::text;

// Hands out the document a test prepared and records what it was given.
class PreparedFilter final : public HTMLFilter::Filter
{
public:
    using Make = std::function<HTMLFilter::ImportResult()>;
    explicit PreparedFilter(Make make)
        : _make(std::move(make))
    {
    }

    // Every argument is recorded before the prepared result is made, so a test can check the call
    // even when the result carries no document.
    HTMLFilter::ImportResult importDocument(Messages& messages, std::shared_ptr<InputStream> input,
                                            HTMLFilter::ImportSettings const& settings, std::string const& sourceName,
                                            int options) override
    {
        ++calls;
        read = input->getBuffer();
        // Judged by two settings only: an empty base URL and no default font name. A change to
        // other settings would not show here.
        defaultSettings = settings.baseURL.empty() && !settings.defaultFontName;
        this->sourceName = sourceName;
        this->options = options;
        // A filter may report a warning and still deliver a document. The tests that expect
        // content receive this warning too, so a message alone must not make the paste fail.
        messages.push_back({OperationReport::Severity::Warning, "ignored"});
        return _make();
    }

    int calls = 0;
    std::string read;
    bool defaultSettings = false;
    // Starts as a value the test does not expect, so that the check for an empty name passes only
    // if the filter was really called with one. The options work alike: they start at 0 and 1 is
    // expected.
    std::string sourceName = "unset";
    int options = 0;

private:
    Make _make;
};

// The join flag stands for the filter's own wish about the last paragraph. The paste code may
// overrule it, as it does when the document has numbered lists.
HTMLFilter::ImportResult twoParagraphs(bool join, bool withList)
{
    auto document = documentOf(DOM::DocumentType::Text,
                               blocks(paragraphOf(runs(text("one"))), paragraphOf(runs(text("two")))));
    // The list is only entered in the document and neither paragraph refers to it, so its mere
    // presence is what decides about joining.
    if (withList)
        document->getNumberedLists().insert(DOM::NumberedList(UUID::generate()));
    return {std::move(document), join};
}

// No media storage is needed for HTML, hence the null. An empty string is set like any other,
// which is how the case without HTML is made.
MIMEDataImpl htmlData(std::string html)
{
    MIMEDataImpl data(nullptr);
    data.setHTML(std::move(html));
    return data;
}

TEST(PasteSources, HTMLGoesThroughTheFilterIntoAContentOfAFreshSession)
{
    PasteTarget target;
    auto filter = std::make_shared<PreparedFilter>([] { return twoParagraphs(true, false); });
    target.registerFilter(filter);

    MIMEDataImpl data = htmlData("<p>one</p><p>two</p>");
    auto const first = target.paste().makePastingContentFromHTML(data);
    ASSERT_TRUE(first);
    EXPECT_EQ(filter->read, "<p>one</p><p>two</p>");
    EXPECT_TRUE(filter->defaultSettings);
    EXPECT_EQ(filter->sourceName, "");
    EXPECT_EQ(filter->options, 1);
    ASSERT_EQ(first->getBlocks().size(), 2u);
    EXPECT_EQ(first->toPlainText(), "one\ntwo");
    EXPECT_TRUE(first->shouldJoinLastParaOnPaste());
    EXPECT_TRUE(first->getFrames().empty());
    // Making the content takes the HTML out of the MIME data. A second paste therefore needs a
    // MIMEDataImpl of its own, as below.
    EXPECT_FALSE(data.hasHTML());

    MIMEDataImpl again = htmlData("<p>x</p>");
    auto const second = target.paste().makePastingContentFromHTML(again);
    ASSERT_TRUE(second);
    // Each content gets a session of its own, neither nil nor the target's, so pasted HTML is
    // never mistaken for a copy from the document it goes into.
    for (Content const* content : {&*first, &*second})
    {
        EXPECT_FALSE(content->getEditingSessionID().isNil());
        EXPECT_NE(content->getEditingSessionID(), target.session());
        EXPECT_FALSE(target.paste().isFromCurrentDocument(*content));
    }
    EXPECT_NE(first->getEditingSessionID(), second->getEditingSessionID());
}

TEST(PasteSources, HTMLWithNumberedListsNeverJoinsItsLastParagraph)
{
    // The filter's wish is tried both ways: with false nothing changes, with true the numbered
    // list must turn the joining off.
    for (bool filterJoins : {false, true})
    {
        PasteTarget target;
        target.registerFilter(std::make_shared<PreparedFilter>([=] { return twoParagraphs(filterJoins, true); }));
        MIMEDataImpl data = htmlData("<ol><li>one</li><li>two</li></ol>");
        auto const content = target.paste().makePastingContentFromHTML(data);
        ASSERT_TRUE(content);
        EXPECT_FALSE(content->shouldJoinLastParaOnPaste()) << filterJoins;
        EXPECT_EQ(content->getLists().size(), 1u);
    }
}

TEST(PasteSources, HTMLThatGivesNoBlocksGivesNoContent)
{
    struct Case
    {
        char const* name;
        char const* html;
        PreparedFilter::Make make;
        int filterCalls;
    };
    // The first case asks for joining and has a document, yet without blocks there is nothing to
    // paste. The last has a filter that would give two paragraphs, so only the missing HTML can be
    // the reason for the empty result.
    Case const cases[] = {
        {"an empty document", "<p></p>",
         [] { return HTMLFilter::ImportResult{documentOf(DOM::DocumentType::Text, {}), true}; }, 1},
        {"no document at all", "<p>x</p>", [] { return HTMLFilter::ImportResult{}; }, 1},
        {"no HTML", "", [] { return twoParagraphs(false, false); }, 0},
    };
    for (Case const& c : cases)
    {
        PasteTarget target;
        auto filter = std::make_shared<PreparedFilter>(c.make);
        target.registerFilter(filter);
        MIMEDataImpl data = htmlData(c.html);
        EXPECT_FALSE(target.paste().makePastingContentFromHTML(data)) << c.name;
        // The filter is asked once where there is HTML and not at all for an empty string, which
        // shows that the source is checked before the import.
        EXPECT_EQ(filter->calls, c.filterCalls) << c.name;
    }

    // No filter registered: HTML is not a source.
    PasteTarget target;
    MIMEDataImpl data = htmlData("<p>x</p>");
    EXPECT_FALSE(target.paste().makePastingContentFromHTML(data));
}

// The copy's storage holds the screenshot; the MIME data carries it.
struct Screenshot
{
    // The MIME data is given only the media's identifier and its size. The media itself is found
    // through the storage the data was built with.
    Screenshot()
    {
        source->add("shot", "url:shot");
        data.setPictureMediaData("shot", Size2D<float>(40, 30));
    }

    // Must stay declared before the data, whose initialiser reads it; members are initialised in
    // the order of their declaration.
    std::shared_ptr<VornTest::TestMediaStorage> source = std::make_shared<VornTest::TestMediaStorage>();
    MIMEDataImpl data{source};
};

TEST(PasteSources, APictureInATextDocumentIsOneParagraphWithOneInlinePicture)
{
    PasteTarget target(PasteDocument::Text);
    Screenshot screenshot;
    auto const content = target.paste().makePastingContentFromPictureData(screenshot.data);
    ASSERT_TRUE(content);
    EXPECT_EQ(target.storage->uploads, 1);
    EXPECT_TRUE(content->shouldJoinLastParaOnPaste());
    // Unlike HTML content, a picture gets no session, neither a fresh one nor the target's.
    EXPECT_TRUE(content->getEditingSessionID().isNil());
    EXPECT_TRUE(content->getFrames().empty());
    ASSERT_EQ(content->getBlocks().size(), 1u);
    auto const* paragraph = cast<DOM::Paragraph>(content->getBlocks()[0].get());
    ASSERT_NE(paragraph, nullptr);
    ASSERT_EQ(paragraph->getRuns().size(), 1u);
    auto const* run = cast<DOM::DrawingRun>(paragraph->getRuns()[0].get());
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->getFrame().getAnchor() == DOM::FrameAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline)));
    // A missing extent becomes a default size and fails the comparison, instead of being read
    // through an empty optional.
    EXPECT_EQ(run->getExtent().value_or(Size2D<float>()), Size2D<float>(40, 30));
    // The identifier comes from the target's storage, not the "shot" of the source: the picture
    // was uploaded anew and the run refers to the new medium.
    EXPECT_EQ(run->getMediaID(), "added0");
    EXPECT_NE(cast<DOM::Picture>(run->getFrame().getGraphicalObject()), nullptr);
}

// The same screenshot as in the text document, but carried by a frame beside the blocks. With no
// paragraph there is nothing to join.
TEST(PasteSources, APictureInAWorkbookIsOneFrameAtTheOrigin)
{
    PasteTarget target(PasteDocument::Workbook);
    Screenshot screenshot;
    auto const content = target.paste().makePastingContentFromPictureData(screenshot.data);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->getBlocks().empty());
    EXPECT_FALSE(content->shouldJoinLastParaOnPaste());
    EXPECT_TRUE(content->getEditingSessionID().isNil());
    ASSERT_EQ(content->getFrames().size(), 1u);
    DOM::Frame const& frame = *content->getFrames()[0];
    EXPECT_TRUE(frame.getAnchor() == DOM::FrameAnchor(DOM::AbsoluteAnchor{Vec2f{0, 0}}));
    EXPECT_EQ(frame.getExtent().value_or(Size2D<float>()), Size2D<float>(40, 30));
    EXPECT_EQ(frame.getMediaID(), "added0");
}

TEST(PasteSources, APictureThatCannotBeStoredGivesNoContent)
{
    // uploadPicture stores whatever the document takes; the content only
    // what the document can show.
    struct Case
    {
        char const* name;
        PasteDocument document;
        bool withStorage;
        bool refuseUploads;
        bool withPicture;
        // Attempts counted over both calls of a round, first the content and then uploadPicture. A
        // refused upload counts as well: one refusal for each call makes 2. The block list gives
        // 1, because only uploadPicture gets as far as the storage there.
        int uploads;
    };
    Case const cases[] = {
        {"a document of neither kind of picture", PasteDocument::BlockList, true, false, true, 1},
        {"no media storage registered", PasteDocument::Text, false, false, true, 0},
        {"the storage refuses it", PasteDocument::Text, true, true, true, 2},
        {"the storage refuses it in a workbook", PasteDocument::Workbook, true, true, true, 2},
        {"no picture bytes", PasteDocument::Workbook, true, false, false, 0},
    };
    for (Case const& c : cases)
    {
        PasteTarget target(c.document, c.withStorage);
        // The target has a storage object even when it is not registered, so the flag can be set
        // and the uploads counted in every case.
        target.storage->refuseUploads = c.refuseUploads;
        Screenshot screenshot;
        // Built on the same storage as the screenshot but never told of a picture, so the lack of
        // picture data is the only difference.
        MIMEDataImpl noPicture(screenshot.source);
        MIMEDataImpl& data = c.withPicture ? screenshot.data : noPicture;
        EXPECT_FALSE(target.paste().makePastingContentFromPictureData(data)) << c.name;
        if (c.document != PasteDocument::BlockList)
            EXPECT_EQ(target.paste().uploadPicture(data), nullptr) << c.name;
        else
            EXPECT_NE(target.paste().uploadPicture(data), nullptr) << c.name;
        EXPECT_EQ(target.storage->uploads, c.uploads) << c.name;
    }
}

// uploadPicture settles the medium and the size but not the place. The inline and the absolute
// anchor of the tests above are seen only on frames inside a finished content.
TEST(PasteSources, AnUploadedPictureIsANewFrameWithTheDefaultAnchor)
{
    PasteTarget target(PasteDocument::BlockList);
    Screenshot screenshot;
    auto const frame = target.paste().uploadPicture(screenshot.data);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getAnchor() == DOM::FrameAnchor());
    EXPECT_EQ(frame->getMediaID(), "added0");
    EXPECT_EQ(frame->getExtent().value_or(Size2D<float>()), Size2D<float>(40, 30));
}
} // namespace
