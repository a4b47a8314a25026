/*
 * Holds what a copy took from a document until a paste takes it out again. The constructors move
 * the copied parts in, and the fullest one also saves the styles its blocks refer to. A paste can
 * then fold saved parent styles into the blocks and empty the members one by one through the take
 * methods.
 */
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"

#include "Controller/Clipboard/Copy/Ctrl_ClipboardUtils.h"
#include "Controller/Clipboard/Ctrl_ClipboardSavedParentStyles.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/ReadonlyVector.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// The standard leaves many moved-from objects in a valid but unspecified state, so the member is
// assigned a fresh value. That is what makes a second take return an empty one.
template <typename T>
T takeAndClear(T& member)
{
    T taken = std::move(member);
    member = T();
    return taken;
}
} // namespace

Content::Content(Blocks blocks)
    : _copiedBlocks(std::move(blocks))
{
}

Content::Content(Blocks blocks, bool joinLastParaOnPaste)
    : _copiedBlocks(std::move(blocks))
    , _joinLastParaOnPaste(joinLastParaOnPaste)
{
}

Content::Content(Blocks blocks, UUID const& editingSessionID, bool joinLastParaOnPaste)
    : _copiedBlocks(std::move(blocks))
    , _editingSessionID(editingSessionID)
    , _joinLastParaOnPaste(joinLastParaOnPaste)
{
}

// The join flag keeps its default of false, as there is no last paragraph to join.
Content::Content(Frames frames, UUID const& editingSessionID)
    : _copiedFrames(std::move(frames))
    , _editingSessionID(editingSessionID)
{
}

Content::Content(Blocks blocks, Notes notes, UUID const& editingSessionID, DOM::Styles const& documentStyles,
                 VerbatimMap verbatimCellsContent, MediaDataMap mediaDataMap, Lists lists, FieldValues&& fieldValues,
                 bool joinLastParaOnPaste)
    : Content(std::move(blocks), editingSessionID, joinLastParaOnPaste)
{
    _copiedNotes = takeAndClear(notes);
    _verbatimCellsContent = takeAndClear(verbatimCellsContent);
    _mediaDataMap = takeAndClear(mediaDataMap);
    _copiedLists = takeAndClear(lists);
    _fieldsData = takeAndClear(fieldValues);
    // Reads _copiedBlocks, not the blocks parameter, which the delegated constructor has already
    // moved from.
    saveRelatedStyles(_savedStyles, ReadonlyVector<Blocks>(_copiedBlocks), documentStyles);
}

Content::Content(Content&&) noexcept = default;
Content& Content::operator=(Content&&) noexcept = default;
Content::~Content() = default;

Content::Frames Content::takeFrames()
{
    return takeAndClear(_copiedFrames);
}

Content::Notes Content::takeNotes()
{
    return takeAndClear(_copiedNotes);
}

Content::VerbatimMap Content::takeVerbatimContent()
{
    return takeAndClear(_verbatimCellsContent);
}

Content::MediaDataMap Content::takeMediaDataMap()
{
    return takeAndClear(_mediaDataMap);
}

Content::Lists Content::takeLists()
{
    return takeAndClear(_copiedLists);
}

// Changes the given blocks in place and touches no member, so it also serves blocks held outside a
// content.
void Content::applySavedParentStylesIfNeeded(Blocks& blocks, Lists const& lists, DOM::Styles const& savedStyles,
                                             DOM::Styles const& targetStyles, DOM::SharedObjectFactory const& factory)
{
    foldSavedParentStyles(blocks, lists, savedStyles, targetStyles, factory);
}

// Supplies the content's own blocks and saved styles but not _copiedLists; the lists must come
// from the caller.
void Content::applySavedParentStylesIfNeeded(Lists const& lists, DOM::Styles const& targetStyles,
                                             DOM::SharedObjectFactory const& factory)
{
    applySavedParentStylesIfNeeded(_copiedBlocks, lists, _savedStyles, targetStyles, factory);
}

// Content made from frames has no blocks, so an empty list is passed on for it.
std::string Content::toPlainText() const
{
    return OfficeUtils::getTextFromBlocks(_copiedBlocks, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                          OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
