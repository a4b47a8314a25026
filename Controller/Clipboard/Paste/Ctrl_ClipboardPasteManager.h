#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPastePolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "Controller/Ctrl_ModifyingCapabilities.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/optional.hpp>
#include <boost/utility/string_ref.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration
namespace DOM
{
class Frame;
struct NumberingRef;
struct ParaProps;
struct RunProps;
class Styles;
} // namespace DOM
namespace Adapter
{
template <typename StylesT>
class ReverseMerger;
} // namespace Adapter
namespace RTE
{
class CharIterator;
class CharRange;
} // namespace RTE

namespace Controller
{
struct OperationsWithSelectionRange;

namespace Clipboard
{
class ListTagsGenerator;
class MediaDataUploader;
class PasteData;
class TableStyleHelper;

// Pastes into the translator's document. What the document accepts is read
// once, when the paste manager is made: the kind of a document never changes.
// The table paste policies are made on first use and kept, so the references
// handed out stay valid as long as the manager.
class PasteManager
{
public:
    explicit PasteManager(Context& context);
    PasteManager(PasteManager&&) noexcept;
    PasteManager& operator=(PasteManager&&) noexcept;
    PasteManager(PasteManager const&) = delete;
    PasteManager& operator=(PasteManager const&) = delete;
    ~PasteManager();

    // Whether the document accepts every capability asked for.
    bool can(ModifyingCapabilities capabilities) const { return Controller::can(_capabilities, capabilities); }
    // The translator's document ("_ptr" without one).
    DOMCollaboration::DocumentAdapterWithNodeAdapter& getAdapter();
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& getAdapter() const;
    // Whether the content was copied in this editing session.
    bool isFromCurrentDocument(Content const& content) const;

    PasteTableBlocksPolicy const& getPasteTableBlocksPolicy(PastePolicy policy);
    // HTML cells are read too; Formatted is the same object as above.
    PasteTableBlocksPolicy const& getPasteTableBlocksPolicyForHTMLContent(PastePolicy policy);

    // Receives the selection a paste ends with.
    using SelectionCallback = CallableRef<void(std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress>&)>;

    // Paste into a character range: the first usable source of the MIME data
    // (internal data, HTML, picture, plain text) replaces the range as one
    // action. Nothing usable changes nothing and calls no callback.
    void paste(RTE::CharRange const& range, MIMEData& mimeData, PastePolicy policy,
               SelectionCallback const& onSelection);
    // The same for a content already read; the MIME data still carries the
    // media the content names.
    void paste(RTE::CharRange const& range, Content content, MIMEData& mimeData, PastePolicy policy,
               SelectionCallback const& onSelection);

    // Clipboard sources other than the editor's own string; none when the MIME
    // data holds nothing usable of that kind.
    boost::optional<Content> makePastingContentFromHTML(MIMEData& mimeData);
    boost::optional<Content> makePastingContentFromPictureData(MIMEData& mimeData);
    // The MIME data's picture stored in the media storage, in a new frame;
    // null when there is none or it cannot be stored.
    std::unique_ptr<DOM::Frame> uploadPicture(MIMEData& mimeData);

    // Rewrites a content for this document before it is pasted: media
    // re-uploaded, frames converted, breaks dropped, list tags renewed, tables
    // renamed, notes dropped where they cannot be pasted.
    void clearAndRegenerateContentBlocks(Content& content, MIMEData& mimeData, PasteTableBlocksPolicy const& policy,
                                         ListTagsGenerator& listTagsGenerator, SizeOpt maxPictureSize,
                                         DOM::NumberingRef const* numbering);
    void reformatBlocksBeforePasting(Content& content, PasteTableBlocksPolicy const& policy,
                                     DOM::BlocksFixedWrapper blocks, MediaDataUploader& uploader,
                                     ListTagsGenerator& listTagsGenerator, bool fromCurrentDocument,
                                     SizeOpt maxPictureSize, DOM::NumberingRef const* numbering);
    // Replaces every table of the list by its cells' blocks, in row order,
    // with the outer properties folded into them.
    void flattenTables(DOM::BlockVector& blocks, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                       std::shared_ptr<DOM::RunProps const> const& runProps,
                       Adapter::ReverseMerger<DOM::Styles> const& merger) const;
    void flattenTables(DOM::BlockVector& blocks, std::shared_ptr<DOM::ParaProps const> const& paraProps,
                       std::shared_ptr<DOM::RunProps const> const& runProps) const;

    // The first of two host calls of a paste into a rectangle of cells: reads
    // and measures the content without changing the document. Null when there
    // is nothing to paste.
    std::unique_ptr<PasteData> preparePastingInTableRange(RTE::CharIterator const& position, std::size_t tableLevel,
                                                          TableRange const& range, MIMEData& mimeData,
                                                          PastePolicy policy);
    std::unique_ptr<PasteData> preparePastingInTableRange(RTE::CharIterator const& position, std::size_t tableLevel,
                                                          TableRange const& range, Content content,
                                                          MIMEData& mimeData, PastePolicy policy);
    std::unique_ptr<PasteData> preparePastingInTableRangeWithCustomStyleHelper(
        RTE::CharIterator const& position, std::size_t tableLevel, TableRange const& range, Content content,
        MIMEData& mimeData, Content::TablePtrToFormulaDatasetMap detectedFormulas,
        PasteTableBlocksPolicy const& policy, TableStyleHelper const& styleHelper);
    // Whether a clipboard string's version header is one this build reads;
    // the JSON behind it is not looked at.
    bool isContentWithValidVersion(boost::string_ref text) const;
    // The second host call: the prepared paste runs as one action. The paste
    // data is consumed on every path.
    void finishPasteTextInTableRange(std::unique_ptr<PasteData> pasteData, SelectionCallback const& onSelection);
    // Frames of a table-range paste, placed at the top-left destination cell.
    void fillPasteFrameOperations(DOM::NativeNodeAddress const& tableAddress, RowIndex const& row,
                                  ColumnIndex const& column, std::vector<std::unique_ptr<DOM::Frame>> frames,
                                  OperationsWithSelectionRange& operations);

private:
    PasteTableBlocksPolicy const& getFormattedPolicy();

    std::reference_wrapper<Context> _context;
    // Declared so that they go in the order HTML verbatim, HTML value, value,
    // verbatim, formatted.
    std::unique_ptr<PasteTableBlocksPolicy> _formattedPolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _verbatimPolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _valuePolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _htmlValuePolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _htmlVerbatimPolicy;
    ModifyingCapabilities _capabilities;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
