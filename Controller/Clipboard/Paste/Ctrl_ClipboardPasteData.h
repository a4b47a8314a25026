#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;
class NodeAddressUpdater;

namespace Clipboard
{
class PasteTableBlocksPolicy;
class TableStyleHelper;

struct RowsCountTag
{
};
struct ColumnsCountTag
{
};
using RowsCount = TaggedValue<std::size_t, RowsCountTag>;
using ColumnsCount = TaggedValue<std::size_t, ColumnsCountTag>;

// The top-left destination cell of a prepared paste. The host may wait for
// the user while the document changes, locally and through collaborators,
// so the cell is followed by address through every operation the client
// applies or takes back, never held as a pointer into the tree.
class PasteDestination
{
public:
    // The native address must name a table cell ([.., F13, T(r, c)]).
    PasteDestination(ActionTranslator& translator, DOM::NativeNodeAddress const& topLeftCell);
    PasteDestination(PasteDestination&&) noexcept;
    PasteDestination& operator=(PasteDestination&&) noexcept;
    ~PasteDestination();

    // The cell's native address now; none when the cell, its row, its column
    // or its table has been removed meanwhile.
    boost::optional<DOM::NativeNodeAddress> resolve() const;

private:
    std::reference_wrapper<ActionTranslator const> _translator;
    std::shared_ptr<NodeAddressUpdater> _updater;
    // A position of a text table that holds no cell object has no operation
    // address: then the table's cells are followed and this is the cell's
    // live row and column in them.
    boost::optional<NodeAddressing::AddressInTable> _cellInCollection;
};

// A paste into a table range, prepared and waiting for the host to settle a
// destination smaller than the content before it is finished.
class PasteData
{
public:
    enum class SelectionsTooSmallResolution : std::uint8_t
    {
        // Paste the whole content; the destination grows to its size.
        IncreaseSelection = 0,
    };

    virtual ~PasteData();
    virtual bool isSelectionTooSmall() const = 0;
    // A later answer replaces an earlier one.
    virtual void resolveSelectionTooSmall(SelectionsTooSmallResolution resolution) = 0;
};

class PasteDataImpl final : public PasteData
{
public:
    // Everything a prepared paste hands to its finish. It owns all but the
    // style helper (a process-wide singleton) and the policy (its paste
    // manager's), which both outlive it.
    struct Data
    {
        std::vector<PasteBlockInfo> blockInfos;
        // When there are any, finishing pastes these and not the blocks.
        std::vector<std::unique_ptr<DOM::Frame>> frames;
        DOM::UUIDContainer<DOM::Note> notes;
        ListTagsGenerator::UsedListsInfo usedListsInfo;
        Content::VerbatimMap verbatimContent;
        Content::TablePtrToFormulaDatasetMap detectedFormulas;
        PasteDestination topLeftCell;
        RowsCount destRowsCount;
        ColumnsCount destColumnsCount;
        RowsCount sourceRowsCount;
        ColumnsCount sourceColumnsCount;
        bool isSelectionTooSmall;
        boost::optional<SelectionsTooSmallResolution> selectionTooSmallResolution;
        TableStyleHelper const& styleHelper;
        PasteTableBlocksPolicy const& policy;

        // The host's answer starts empty.
        Data(std::vector<PasteBlockInfo> blockInfos_, std::vector<std::unique_ptr<DOM::Frame>> frames_,
             DOM::UUIDContainer<DOM::Note> notes_, ListTagsGenerator::UsedListsInfo usedListsInfo_,
             Content::VerbatimMap verbatimContent_, Content::TablePtrToFormulaDatasetMap detectedFormulas_,
             PasteDestination topLeftCell_, RowsCount destRowsCount_, ColumnsCount destColumnsCount_,
             RowsCount sourceRowsCount_, ColumnsCount sourceColumnsCount_, bool isSelectionTooSmall_,
             TableStyleHelper const& styleHelper_, PasteTableBlocksPolicy const& policy_);
        Data(Data&&);
        Data(Data const&) = delete;
        Data& operator=(Data const&) = delete;
        Data& operator=(Data&&) = delete;
        ~Data();
    };

    explicit PasteDataImpl(Data data);
    ~PasteDataImpl() override;

    // As the preparation computed it, whatever the sizes in the record say.
    bool isSelectionTooSmall() const override;
    void resolveSelectionTooSmall(SelectionsTooSmallResolution resolution) override;

    Data const& getData() const { return _data; }
    Data& getData() { return _data; }

private:
    Data _data;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
