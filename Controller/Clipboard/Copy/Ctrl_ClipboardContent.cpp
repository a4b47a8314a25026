#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"

#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "OfficeUtils/Public/OU_FormatDetector.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Copies into the target the named styles the blocks' styles inherit from,
// each chain of parents as far as the source has it. A style already in the
// target ends its chain, so looping chains end too.
class RelatedStylesSaver
{
public:
    RelatedStylesSaver(DOM::Styles& target, DOM::Styles const& source)
        : _target(target)
        , _source(source)
    {
    }

    void save(Content::Blocks& blocks)
    {
        DOM::applyFunctorHierarchyVisitor(
            blocks,
            [this](DOM::Paragraph const& paragraph)
            {
                saveTextChain(DOM::derefSharedStyle(paragraph.getSharedStyle()).getParentUUID().get());
                saveTextChain(DOM::derefSharedStyle(paragraph.getSharedParaMarkStyle()).getParentUUID().get());
                for (auto const& run : paragraph.getRuns())
                    saveTextChain(DOM::derefSharedStyle(derefPtr(run.get()).getSharedStyle()).getParentUUID().get());
                return false;
            },
            [this](DOM::Table const& table)
            {
                saveTableStyle(DOM::derefSharedStyle(table.getSharedTableStyle()).getParentUUID().get());
                return false;
            },
            [](auto const&) { return false; });
    }

private:
    void saveTextChain(UUID uuid)
    {
        while (!_target.getTextStyles().contains(uuid))
        {
            DOM::NamedTextStyle const* style = _source.getTextStyles().find(uuid);
            if (style == nullptr)
                return;
            _target.getTextStyles().insert(*style);
            uuid = style->getParentUUID().get();
        }
    }

    void saveTableStyle(UUID const& uuid)
    {
        if (_target.getTableStyles().contains(uuid))
            return;
        if (DOM::NamedTableStyle const* style = _source.getTableStyles().find(uuid))
            _target.getTableStyles().insert(*style);
    }

    DOM::Styles& _target;
    DOM::Styles const& _source;
};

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
    RelatedStylesSaver(_savedStyles, documentStyles).save(_copiedBlocks);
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

std::string Content::toPlainText() const
{
    return OfficeUtils::getTextFromBlocks(_copiedBlocks, OfficeUtils::RunInsertionStrategy::TextRunsOnly,
                                          OfficeUtils::BlockInsertionStrategy::LineFeedBetweenParagraphs);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
