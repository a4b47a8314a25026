/*
 * Builds pasteable content from two clipboard forms, HTML and raw picture data. HTML goes through
 * the import filter, and the blocks, lists and styles of the resulting document are handed over as
 * content. A picture is first put into the media storage, then wrapped as an inline run or a
 * floating frame, whichever the destination permits. Either way, an empty optional means that this
 * form yields nothing to paste.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "FilterUtils/Public/FU_MediaStorage.h"
#include "HTMLFilter/Public/HF_Filter.h"

#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
boost::optional<Content> PasteManager::makePastingContentFromHTML(MIMEData& mimeData)
{
    if (!mimeData.hasHTML())
        return boost::none;
    std::string html = mimeData.takeHTML();
    if (html.empty())
        return boost::none;
    std::shared_ptr<HTMLFilter::Filter> const& filter = _context.get().getHTMLFilter();
    if (!filter)
        return boost::none;

    // What the filter reports is not the paste's to show.
    HTMLFilter::Filter::Messages messages;
    HTMLFilter::ImportResult imported =
        filter->importDocument(messages, std::make_shared<HTMLFilter::Filter::InputStream>(std::move(html)),
                               HTMLFilter::ImportSettings(), std::string(), 1);
    if (!imported.document)
        return boost::none;
    DOM::Document& document = *imported.document;
    // The blocks are moved out of the imported document, which is only a temporary carrier; its
    // lists are emptied the same way below.
    Content::Blocks blocks = std::move(document.getMainText().getBlocks());
    if (blocks.empty())
        return boost::none;

    // Joining the last pasted paragraph would carry a list item's numbering
    // into the paragraph after the paste.
    bool const join = imported.joinLastParagraph && document.getNumberedLists().empty();
    // Only the lists themselves are handed over; the keys they were stored under are dropped.
    Content::Lists lists;
    lists.reserve(document.getNumberedLists().size());
    for (auto& entry : document.getNumberedLists())
        lists.push_back(std::move(entry.second));
    return Content(std::move(blocks), Content::Notes(), UUID::generate(), document.getStyles(),
                   Content::VerbatimMap(), Content::MediaDataMap(), std::move(lists), Content::FieldValues(), join);
}

// Returns a frame without an anchor, which the caller must set to suit its destination. Null means
// no data, no storage or a failed store.
std::unique_ptr<DOM::Frame> PasteManager::uploadPicture(MIMEData& mimeData)
{
    PictureBytes picture = mimeData.getPictureData();
    if (!picture.data)
        return nullptr;
    // Without a storage the picture has nowhere to live.
    std::shared_ptr<FilterUtils::MediaStorage> const storage = _context.get().getMediaStorage();
    if (!storage)
        return nullptr;
    std::string mediaID = storage->addMedia(std::move(picture.data), picture.mediaInfo);
    if (mediaID.empty())
        return nullptr;
    auto frame = std::make_unique<DOM::Frame>();
    frame->setGraphicalObject(std::make_unique<DOM::Picture>(std::make_shared<std::string const>(std::move(mediaID))));
    frame->setExtent(picture.size);
    return frame;
}

boost::optional<Content> PasteManager::makePastingContentFromPictureData(MIMEData& mimeData)
{
    // Inline wins when both kinds are allowed. The picture is uploaded only inside a branch that
    // can use it, so a destination without either capability adds nothing to the storage.
    if (can(ModifyingCapabilities::InlinePictures))
    {
        std::unique_ptr<DOM::Frame> frame = uploadPicture(mimeData);
        if (!frame)
            return boost::none;
        auto run = std::make_unique<DOM::DrawingRun>(std::move(*frame));
        run->getFrame().setAnchor(DOM::TextAnchor(DOM::AnchorWrapType::Inline));
        DOM::RunVector runs;
        runs.push_back(std::move(run));
        Content::Blocks blocks;
        blocks.push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
        return Content(std::move(blocks), true);
    }
    if (can(ModifyingCapabilities::AnchoredPictures))
    {
        std::unique_ptr<DOM::Frame> frame = uploadPicture(mimeData);
        if (!frame)
            return boost::none;
        // The clipboard picture has no position of its own, so the frame is placed at the origin.
        frame->setAnchor(DOM::AbsoluteAnchor{Vec2f{0.0f, 0.0f}});
        Content::Frames frames;
        frames.push_back(std::move(frame));
        return Content(std::move(frames), UUID());
    }
    return boost::none;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
