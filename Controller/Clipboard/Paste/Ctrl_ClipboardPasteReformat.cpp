/*
 * Prepares copied content for its destination by changing it in place before anything is inserted.
 * clearAndRegenerateContentBlocks builds one media uploader, settles the floating frames by what
 * the destination permits, then hands the blocks to reformatBlocksBeforePasting, which calls
 * itself for the text inside table cells. Frames come first because settling them can add a
 * paragraph to the blocks or take away the only one. The uploader is passed along throughout, so
 * frames, runs and nested cells draw on the same media map. flattenTables works apart from this:
 * it replaces tables with the blocks of their cells, carrying the table's formatting over to them.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "Adapter/Public/Adp_OuterProps.h"
#include "Adapter/Public/Adp_ReverseMerger.h"
#include "Adapter/Public/Adp_TableCellIteratorImpl.h"
#include "Controller/Clipboard/Copy/Ctrl_PartialCopy.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardMediaDataUploader.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_GraphicalObject.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableLogicalIt.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/variant/static_visitor.hpp>

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// A block list adapter has no document and so no styles of its own.
DOM::Styles const& documentStylesOf(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    // Static, so that the reference returned for an adapter without a document stays valid after
    // the call.
    static DOM::Styles const none;
    auto const* document = dynamic_cast<DOMCollaboration::DocumentAdapter const*>(&adapter);
    return document != nullptr ? document->getDocument().getStyles() : none;
}

// The picture a frame shows, when it shows exactly a picture that names a
// medium.
DOM::Picture const* namedPictureOf(DOM::Frame const& frame)
{
    // An unnamed picture gives null just like a shape does, so callers need one test before they
    // read the identifier.
    DOM::Picture const* picture = cast<DOM::Picture>(frame.getGraphicalObject());
    return picture != nullptr && picture->getData() ? picture : nullptr;
}

// Where the frame's medium is to come from in this document: content of
// another session is always uploaded; content that claims this session keeps
// only identifiers the storage knows.
std::shared_ptr<std::string const> destinationMedia(MediaDataUploader& uploader, DOM::Picture const& picture,
                                                    bool fromCurrentDocument)
{
    // Either way the result may be null, which the caller must take as a picture without a usable
    // medium.
    return fromCurrentDocument ? uploader.uploadMediaOfCurrentSession(picture.getData())
                               : uploader.uploadMedia(picture.getData());
}

// Replaces the frame's whole graphical object, so a picture pointer taken from the frame earlier
// must not be used after this call.
void showMedia(DOM::Frame& frame, std::shared_ptr<std::string const> mediaID)
{
    frame.setGraphicalObject(std::make_unique<DOM::Picture>(std::move(mediaID)));
}

// A frame's picture given a medium of this document; false, and the frame
// unchanged, when it cannot have one. A frame that shows no named picture
// has nothing to provide and stays.
bool provideMedia(DOM::Frame& frame, MediaDataUploader& uploader, bool fromCurrentDocument)
{
    DOM::Picture const* picture = namedPictureOf(frame);
    if (picture == nullptr)
        return true;
    // The lookup comes before any change to the frame, which is how a failure leaves the frame as
    // it was.
    auto mediaID = destinationMedia(uploader, *picture, fromCurrentDocument);
    if (!mediaID)
        return false;
    // The comparison is between pointers, not texts: when the uploader hands back the very same
    // string object, the picture is kept and nothing is rebuilt.
    if (mediaID != picture->getData())
        showMedia(frame, std::move(mediaID));
    return true;
}

// A floating frame's place as a place in running text.
struct TextAnchorOf : boost::static_visitor<DOM::TextAnchor>
{
    // The wrapping and offsets of the old anchor are dropped; only a plain inline anchor is
    // returned.
    DOM::TextAnchor operator()(DOM::TextAnchor const&) const { return DOM::TextAnchor(DOM::AnchorWrapType::Inline); }
    DOM::TextAnchor operator()(DOM::AbsoluteAnchor const&) const
    {
        return DOM::TextAnchor(DOM::AnchorWrapType::Inline);
    }
    // Only the starting corner counts for both kinds of cell anchor; the far corner of a two-cell
    // anchor is not carried over.
    DOM::TextAnchor operator()(DOM::OneCellAnchor const& anchor) const { return fromCell(anchor.getFrom()); }
    DOM::TextAnchor operator()(DOM::TwoCellAnchor const& anchor) const { return fromCell(anchor.getFrom()); }

    static DOM::TextAnchor fromCell(DOM::TableOffset const& from)
    {
        // A frame that starts 12 units across and 5 units down inside its cell gets a horizontal
        // offset of 12 and a vertical offset of 5. The cell's own row and column are lost, since a
        // text anchor has no field for them here.
        DOM::TextAnchor anchor(DOM::AnchorWrapType::Square);
        anchor.horizontalOffset = from.getColumnOffset();
        anchor.verticalOffset = from.getRowOffset();
        return anchor;
    }
};

// Frames of a worksheet pasted into running text: the pictures whose media
// can be provided become inline pictures of one new paragraph after the
// blocks; every frame leaves the content.
void convertFramesIntoInlinePictures(Content& content, MediaDataUploader& uploader)
{
    DOM::RunVector runs;
    for (auto& frame : content.getFrames())
    {
        if (!frame)
            continue;
        // A frame skipped here or for want of a medium is not kept anywhere: clearing the frames
        // at the end discards it.
        DOM::Picture const* picture = namedPictureOf(*frame);
        if (picture == nullptr)
            continue;
        auto mediaID = uploader.uploadMedia(picture->getData());
        if (!mediaID)
            continue;
        // The anchor has to be read before the frame is moved into the run; the run's frame then
        // receives the converted one.
        DOM::TextAnchor const anchor = boost::apply_visitor(TextAnchorOf(), frame->getAnchor());
        showMedia(*frame, std::move(mediaID));
        auto run = std::make_unique<DOM::DrawingRun>(std::move(*frame));
        run->getFrame().setAnchor(anchor);
        runs.push_back(std::move(run));
    }
    // With no usable picture nothing is added, so the paste does not gain an empty paragraph.
    if (!runs.empty())
        content.getBlocks().push_back(std::make_unique<DOM::Paragraph>(std::move(runs)));
    content.getFrames().clear();
}

// The one drawing run of the content's one paragraph, when that is all the
// content holds.
DOM::DrawingRun* loneDrawingRun(Content& content)
{
    // The caller clears all blocks once it has taken the run's frame, so a second block, a second
    // run or a floating frame must rule the content out, or it would be lost or mixed in.
    if (!content.getFrames().empty() || content.getBlocks().size() != 1)
        return nullptr;
    auto* paragraph = cast<DOM::Paragraph>(content.getBlocks().front().get());
    if (paragraph == nullptr || paragraph->getRuns().size() != 1)
        return nullptr;
    return cast<DOM::DrawingRun>(paragraph->getRuns().front().get());
}

// Breaks of other types return false and so stay in the paragraph even where breaks are not
// allowed.
bool isBreakOfTypeOneOrTwo(DOM::Run const& run)
{
    auto const* breakRun = cast<DOM::BreakRun>(&run);
    if (breakRun == nullptr)
        return false;
    auto const type = static_cast<unsigned>(breakRun->getType());
    return type == 1 || type == 2;
}
} // namespace

// Works in three steps: the floating frames, a lone drawing, then the blocks. The media map is
// taken out of the content for the uploader at the start, so every step that needs media must use
// this uploader and not look in the content again.
void PasteManager::clearAndRegenerateContentBlocks(Content& content, MIMEData& mimeData,
                                                   PasteTableBlocksPolicy const& policy,
                                                   ListTagsGenerator& listTagsGenerator, SizeOpt maxPictureSize,
                                                   DOM::NumberingRef const* numbering)
{
    MediaDataUploader uploader(content.takeMediaDataMap(), _context.get().getMediaStorage(), mimeData);
    bool const fromCurrentDocument = isFromCurrentDocument(content);
    auto& frames = content.getFrames();

    if (!frames.empty())
    {
        // The test does two jobs: it gives each frame a medium of this document and reports those
        // that cannot have one, which are then erased. Empty pointers are passed over and stay in
        // the list.
        auto const dropFramesWithoutMedia = [&] {
            frames.erase(std::remove_if(frames.begin(), frames.end(),
                                        [&](std::unique_ptr<DOM::Frame> const& frame) {
                                            return frame && !provideMedia(*frame, uploader, fromCurrentDocument);
                                        }),
                         frames.end());
        };
        // Content of the current document keeps its frames floating without a look at the
        // capabilities. Other content floats where anchored pictures are allowed, and becomes a
        // paragraph of pictures only where inline ones are the sole choice.
        if (fromCurrentDocument)
            dropFramesWithoutMedia();
        else if (can(ModifyingCapabilities::AnchoredPictures))
            dropFramesWithoutMedia();
        else if (can(ModifyingCapabilities::InlinePictures))
            convertFramesIntoInlinePictures(content, uploader);
    }

    // A destination that can only float pictures has no place for a drawing inside a paragraph, so
    // content made of just that drawing is turned into a frame.
    if (!can(ModifyingCapabilities::InlinePictures) && can(ModifyingCapabilities::AnchoredPictures))
    {
        if (DOM::DrawingRun* run = loneDrawingRun(content))
        {
            // The frame is moved out before the blocks are cleared, because the run that holds it
            // is destroyed with them.
            auto frame = std::make_unique<DOM::Frame>(std::move(run->getFrame()));
            content.getBlocks().clear();
            // A picture whose media cannot be provided is dropped, as
            // everywhere else: its identifier names nothing here.
            if (provideMedia(*frame, uploader, fromCurrentDocument))
                frames.push_back(std::move(frame));
        }
    }

    // A lone drawing turned into a frame has left the blocks empty, so there is nothing to
    // reformat then.
    if (!content.getBlocks().empty())
        reformatBlocksBeforePasting(content, policy, DOM::BlocksFixedWrapper(content.getBlocks()), uploader,
                                    listTagsGenerator, fromCurrentDocument, maxPictureSize, numbering);
}

// Changes the given blocks in place, and the blocks of text cells through recursion, so a table
// nested in a cell gets the same treatment as an outer one. The content is passed along because
// notes and the policy's table data belong to it, not to the blocks.
void PasteManager::reformatBlocksBeforePasting(Content& content, PasteTableBlocksPolicy const& policy,
                                               DOM::BlocksFixedWrapper blocks, MediaDataUploader& uploader,
                                               ListTagsGenerator& listTagsGenerator, bool fromCurrentDocument,
                                               SizeOpt maxPictureSize, DOM::NumberingRef const* numbering)
{
    bool const breaksAllowed = can(ModifyingCapabilities::Breaks);
    bool const inlinePictures = can(ModifyingCapabilities::InlinePictures);
    // Notes need both consents: a destination that takes them still gets none when the policy
    // forbids them.
    bool const notesAllowed = can(ModifyingCapabilities::CellNotes) && policy.canPasteNotes();

    // True when the run leaves the paragraph.
    auto const removeRun = [&](std::unique_ptr<DOM::Run> const& run) {
        if (!run)
            return false;
        if (auto* drawing = cast<DOM::DrawingRun>(run.get()))
        {
            DOM::Frame& frame = drawing->getFrame();
            // Content from elsewhere keeps a drawing only if it is a named picture, inline
            // pictures are allowed and the upload succeeds. For content of the current document, a
            // drawing that shows something else passes through provideMedia untouched and stays.
            if (!fromCurrentDocument)
            {
                DOM::Picture const* picture = namedPictureOf(frame);
                if (!inlinePictures || picture == nullptr)
                    return true;
                auto mediaID = uploader.uploadMedia(picture->getData());
                if (!mediaID)
                    return true;
                showMedia(frame, std::move(mediaID));
                // Scaling applies only to pictures from elsewhere, and needs both a limit and a
                // known extent; without either the picture keeps the size it came with.
                if (maxPictureSize && frame.getExtent())
                    frame.setExtent(getScaledSizeForMaxSize(*frame.getExtent(), *maxPictureSize));
                return false;
            }
            if (!provideMedia(frame, uploader, fromCurrentDocument))
                return true;
        }
        // Reached by runs that are not drawings and by drawings of the current document that stay;
        // the latter are no breaks, so the test lets them through.
        return !breaksAllowed && isBreakOfTypeOneOrTwo(*run);
    };

    bool firstParagraph = false;
    for (auto& block : blocks)
    {
        if (auto* paragraph = cast<DOM::Paragraph>(block.get()))
        {
            listTagsGenerator.checkParaListTag(*paragraph, numbering, firstParagraph);
            auto& runs = paragraph->getRuns();
            runs.erase(std::remove_if(runs.begin(), runs.end(), removeRun), runs.end());
        }
        else if (auto* table = cast<DOM::Table>(block.get()))
        {
            table->setName(std::string());
            // The policy finds the table's verbatim cell data by the old
            // identifier, so the table takes the new one only afterwards.
            UUID const newUUID = UUID::generate();
            policy.replaceTableBlocksIfNeeded(content, *table, newUUID);
            table->setUUID(newUUID);
            for (auto const& position : table->getTableIterators())
            {
                DOM::Cell& cell = *position.cell;
                // A cell may keep its note identifier only if the content really carries that
                // note. Otherwise the pasted cell would name a note that does not come with it.
                auto const& note = cell.getStyle().getNoteUUID();
                bool const keepsNote = notesAllowed && !note.get().isNil() && content.getNotes().contains(note.get());
                if (!keepsNote)
                    removeNoteUUIDInCellIfNeeded(cell, getAdapter().getSharedObjectFactory());
                // Only cells without a formula or value have their text reformatted. The null
                // numbering means that the caller's list numbering reaches the outer paragraphs
                // but not those inside cells.
                if (!cell.containsFormulaOrValue())
                    reformatBlocksBeforePasting(content, policy,
                                                DOM::BlocksFixedWrapper(cell.getTextWithTombstones().getBlocks()),
                                                uploader, listTagsGenerator, fromCurrentDocument, maxPictureSize,
                                                nullptr);
            }
        }
        // Section tags, field blocks and shapes go in as they came.
    }
}

// Rebuilds the list with every table replaced by what its cells hold. The given properties are
// applied only to blocks that stand directly in the list; blocks from a table get properties
// worked out from that table and cell instead. Tables inside cells are flattened by the same call,
// one level down.
void PasteManager::flattenTables(DOM::BlockVector& blocks, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                 std::shared_ptr<DOM::RunProps const> const& runProps,
                                 Adapter::ReverseMerger<DOM::Styles> const& merger) const
{
    DOM::Styles const& styles = documentStylesOf(getAdapter());
    DOM::TrackChangesViewMode const viewMode = _context.get().getIteratorFactory().getTrackChangesViewMode();
    DOM::BlockVector result;
    result.reserve(blocks.size());
    for (auto& block : blocks)
    {
        if (!block)
            continue;
        auto* table = cast<DOM::Table>(block.get());
        if (table == nullptr)
        {
            applyOuterParaAndRunPropsToCellBlock(*block, paraProps, runProps, merger);
            result.push_back(std::move(block));
            continue;
        }
        // Makes room for one block per cell: with 1 block collected and a table of 2 live rows and
        // 3 live columns, it reserves 7. Cells with several paragraphs simply make the vector grow
        // further.
        result.reserve(result.size() + table->getLiveRowsCount().get() * table->getLiveColsCount().get());
        Adapter::TableCellIteratorImpl<false> const end(*table, true);
        for (Adapter::TableCellIteratorImpl<false> position(*table); position != end; ++position)
        {
            DOM::Cell* cell = *position;
            if (cell == nullptr)
            {
                // A position without a cell object still yields an empty paragraph, so it keeps
                // its place in the sequence.
                result.push_back(std::make_unique<DOM::Paragraph>());
                continue;
            }
            if (cell->containsFormulaOrValue())
                continue;
            DOM::TableLogicalIterator const logical =
                DOM::getTableLogicalIt(*table, position.getRowIndex().get(), position.getColIndex().get());
            // The formatting must be resolved while the cell still sits in its table, since it
            // depends on the table's style and the cell's position; the blocks alone no longer
            // tell it.
            auto const cellRunProps =
                Adapter::overrideWithRunPropsFromTableAndCell(styles, nullptr, logical.getCellInfo(), viewMode);
            auto const cellParaProps = Adapter::overrideWithParaPropsFromTableAndCell(styles, nullptr, logical, viewMode);
            DOM::BlockVector& cellBlocks = cell->getTextWithTombstones().getBlocks();
            // Flattening the cell first also applies its properties, so the blocks moved out next
            // are finished and contain no table.
            flattenTables(cellBlocks, cellParaProps, cellRunProps, merger);
            std::move(cellBlocks.begin(), cellBlocks.end(), std::back_inserter(result));
            // Moving left null pointers behind; clearing keeps the cell from holding a list of
            // empty blocks.
            cellBlocks.clear();
        }
    }
    // The old list owns the tables being walked, so it is replaced only after the last cell has
    // been read.
    blocks = std::move(result);
}

void PasteManager::flattenTables(DOM::BlockVector& blocks, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                                 std::shared_ptr<DOM::RunProps const> const& runProps) const
{
    // One merger is built here and shared by all levels of the recursion.
    Adapter::ReverseMerger<DOM::Styles> const merger(documentStylesOf(getAdapter()),
                                                     getAdapter().getSharedObjectFactory());
    flattenTables(blocks, paraProps, runProps, merger);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
