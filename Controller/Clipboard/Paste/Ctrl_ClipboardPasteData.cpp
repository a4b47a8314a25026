#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteData.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
PasteData::~PasteData() = default;

PasteDataImpl::Data::Data(std::vector<PasteBlockInfo> blockInfos_, std::vector<std::unique_ptr<DOM::Frame>> frames_,
                          DOM::UUIDContainer<DOM::Note> notes_, ListTagsGenerator::UsedListsInfo usedListsInfo_,
                          Content::VerbatimMap verbatimContent_,
                          Content::TablePtrToFormulaDatasetMap detectedFormulas_, NodeIterator topLeftNodeIt_,
                          RowsCount destRowsCount_, ColumnsCount destColumnsCount_, RowsCount sourceRowsCount_,
                          ColumnsCount sourceColumnsCount_, bool isSelectionTooSmall_,
                          TableStyleHelper const& styleHelper_, PasteTableBlocksPolicy const& policy_)
    : blockInfos(std::move(blockInfos_))
    , frames(std::move(frames_))
    , notes(std::move(notes_))
    , usedListsInfo(std::move(usedListsInfo_))
    , verbatimContent(std::move(verbatimContent_))
    , detectedFormulas(std::move(detectedFormulas_))
    , topLeftNodeIt(std::move(topLeftNodeIt_))
    , destRowsCount(destRowsCount_)
    , destColumnsCount(destColumnsCount_)
    , sourceRowsCount(sourceRowsCount_)
    , sourceColumnsCount(sourceColumnsCount_)
    , isSelectionTooSmall(isSelectionTooSmall_)
    , styleHelper(styleHelper_)
    , policy(policy_)
{
}

PasteDataImpl::Data::Data(Data&&) = default;
PasteDataImpl::Data::~Data() = default;

PasteDataImpl::PasteDataImpl(Data data)
    : _data(std::move(data))
{
}

PasteDataImpl::~PasteDataImpl() = default;

bool PasteDataImpl::isSelectionTooSmall() const
{
    return _data.isSelectionTooSmall;
}

void PasteDataImpl::resolveSelectionTooSmall(SelectionsTooSmallResolution resolution)
{
    _data.selectionTooSmallResolution = resolution;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
