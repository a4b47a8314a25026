#pragma once

// Providers over hand-made blocks and tables: a policy that records what it
// is asked and reads a formula as text marked with the cell it was read at,
// and a walk that drives a provider as a table-range paste does and records
// what each destination cell is handed.

#include "Support/DocumentBuilders.h"

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PastingBlockProvider/Ctrl_ClipboardPastingBlockProvider.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <boost/optional.hpp>

#include <memory>
#include <ostream>
#include <sstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ProviderTest
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using namespace VornTest::Documents;

struct FormulaPaste
{
    DOM::Table const* table;
    CellIndex at;
    friend bool operator==(FormulaPaste const& a, FormulaPaste const& b)
    {
        return a.table == b.table && a.at == b.at;
    }
    friend std::ostream& operator<<(std::ostream& stream, FormulaPaste const& paste)
    {
        return stream << paste.table << " at " << paste.at;
    }
};

inline std::string paragraphText(DOM::Paragraph const& paragraph)
{
    std::string result;
    for (auto const& run : paragraph.getRuns())
        if (auto const* textRun = cast<DOM::TextRun>(run.get()))
            result += textRun->getText();
    return result;
}

// A formula reads as "=<formula>@(row, column)" of the cell it was read at,
// a copy of the text block with its numbering; it fails at failingAt.
class RecordingPolicy final : public PasteTableBlocksPolicy
{
public:
    std::set<CellIndex> failingAt;
    // Pasting a table's formulas writes new blocks into its cells, as
    // copied formulas and values do.
    bool renewsCellBlocks = false;
    mutable std::vector<CellIndex> parsedAt;
    mutable std::vector<FormulaPaste> verbatimPastes;
    mutable std::vector<FormulaPaste> detectedPastes;
    // What each paste saw of the maps it was handed.
    mutable std::vector<std::size_t> verbatimSizes;
    mutable std::vector<std::size_t> detectedSizes;

    PasteBlockInfo makeBlockInfoAndTryRecognizeFormulaOrValue(std::unique_ptr<DOM::Block> block) const override
    {
        return PasteBlockInfo(std::move(block));
    }
    std::unique_ptr<DOM::Block> parseFormula(DOM::Block const& block, std::string const& formula,
                                             DOM::Table const&, CellIndex const& cellIndex) const override
    {
        parsedAt.push_back(cellIndex);
        if (failingAt.count(cellIndex) != 0)
            return nullptr;
        std::unique_ptr<DOM::Block> parsed = block.cloneUnique();
        auto& paragraph = static_cast<DOM::Paragraph&>(*parsed);
        paragraph.getRuns().clear();
        std::ostringstream text;
        text << '=' << formula << '@' << cellIndex;
        paragraph.getRuns().push_back(VornTest::Documents::text(text.str()));
        return parsed;
    }
    void pasteFormulaBlocks(Content::VerbatimMap const& verbatimContent, DOM::Table& pastedTable,
                            DOM::Table const&, CellIndex const& destinationIndex) const override
    {
        verbatimPastes.push_back({&pastedTable, destinationIndex});
        if (renewsCellBlocks)
            for (auto const& position : pastedTable.getTableIterators())
                for (auto& block : position.cell->getTextWithTombstones().getBlocks())
                    block = block->cloneUnique();
        verbatimSizes.push_back(verbatimContent.size());
    }
    void pasteAutoDetectedFormulas(Content::TablePtrToFormulaDatasetMap const& detectedFormulas,
                                   DOM::Table& pastedTable, DOM::Table const&,
                                   CellIndex const& destinationIndex) const override
    {
        detectedPastes.push_back({&pastedTable, destinationIndex});
        detectedSizes.push_back(detectedFormulas.size());
    }
    void replaceTableBlocksIfNeeded(Content&, DOM::Table&, UUID const&) const override {}
    void tryRecognizeFormulaOrValue(DOM::Table const&, DOM::Cell&, CellIndex const&,
                                    Content::TablePtrToFormulaDatasetMap&) const override
    {
    }
    bool canPasteNotes() const override { return true; }
};

// What one destination cell was handed.
struct Step
{
    CellIndex at;
    // "block", "cell" or "null cell".
    std::string kind;
    // The handed blocks' paragraph texts, joined by '|'.
    std::string text;
    std::shared_ptr<DOM::CellFormat const> cellFormat;
    DOM::Cell const* cell = nullptr;
    // The note the source cell names when it is handed.
    UUID noteUUID;
    // The list tag of every numbered paragraph handed, in order.
    std::vector<UUID> listTags;
    // The handed blocks themselves.
    std::vector<DOM::Block const*> blockAddresses;
    DOM::BlockVector blocks;
};

inline void describe(Step& step, DOM::BlockVector blocks)
{
    for (auto const& block : blocks)
    {
        step.blockAddresses.push_back(block.get());
        if (block == nullptr)
            continue;
        auto gather = [&](DOM::Paragraph& paragraph)
        {
            if (!step.text.empty())
                step.text += '|';
            step.text += paragraphText(paragraph);
            if (paragraph.getNumRef() && paragraph.getNumRef()->getListTagUUID())
                step.listTags.push_back(*paragraph.getNumRef()->getListTagUUID());
            return false;
        };
        DOM::applyFunctorHierarchyVisitor(*block, gather, [](auto&) { return false; });
    }
    step.blocks = std::move(blocks);
}

// Drives provider as a table-range paste does: destination, one extraction,
// next. Stops after limit steps so that a walk that does not end fails.
inline std::vector<Step> walk(PastingBlockProvider& provider, std::size_t limit = 200)
{
    std::vector<Step> steps;
    while (boost::optional<CellIndex> const at = provider.getDestinationIndex())
    {
        if (steps.size() == limit)
        {
            ADD_FAILURE() << "the walk does not end";
            break;
        }
        Step step;
        step.at = *at;
        int calls = 0;
        auto onBlock = [&](std::unique_ptr<DOM::Block> block, std::shared_ptr<DOM::CellFormat const> format)
        {
            ++calls;
            step.kind = "block";
            step.cellFormat = std::move(format);
            describe(step, blocks(std::move(block)));
        };
        auto onCell = [&](DOM::Cell const* cell, std::vector<std::unique_ptr<DOM::Block>> cellBlocks)
        {
            ++calls;
            step.kind = cell != nullptr ? "cell" : "null cell";
            step.cell = cell;
            if (cell != nullptr)
                step.noteUUID = cell->getStyle().getNoteUUID().get();
            describe(step, std::move(cellBlocks));
        };
        provider.extractBlock(
            makeCallableRef<void(std::unique_ptr<DOM::Block>, std::shared_ptr<DOM::CellFormat const>)>(onBlock),
            makeCallableRef<void(DOM::Cell const*, std::vector<std::unique_ptr<DOM::Block>>)>(onCell));
        EXPECT_EQ(calls, 1) << "at " << *at;
        steps.push_back(std::move(step));
        provider.nextBlock();
    }
    return steps;
}

inline std::vector<CellIndex> destinations(std::vector<Step> const& steps)
{
    std::vector<CellIndex> result;
    for (auto const& step : steps)
        result.push_back(step.at);
    return result;
}

inline std::vector<std::string> texts(std::vector<Step> const& steps)
{
    std::vector<std::string> result;
    for (auto const& step : steps)
        result.push_back(step.text);
    return result;
}

inline std::unique_ptr<DOM::Paragraph> para(std::string value)
{
    return paragraphOf(runs(text(std::move(value))));
}

inline std::unique_ptr<DOM::Paragraph> numbered(std::string value, UUID const& listTag)
{
    auto paragraph = para(std::move(value));
    paragraph->setNumRef(std::make_unique<DOM::NumberingRef>(listTag, 0UL));
    return paragraph;
}

// A table whose cell (r, c) holds one paragraph "c<r><c>"; absent cells are
// left out.
inline std::unique_ptr<DOM::Table> sourceTable(unsigned long rows, unsigned long columns,
                                               std::set<CellIndex> const& absent = {})
{
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < columns; ++column)
        {
            if (absent.count(CellIndex(row, column)) != 0)
            {
                table->eraseCell(row, column);
                continue;
            }
            table->setCell(row, column,
                           cellOf(blocks(para("c" + std::to_string(row) + std::to_string(column)))));
        }
    return table;
}

inline DOM::SharedStylePtr<DOM::CellStyle> noteStyle(UUID const& note)
{
    DOM::CellStyle style;
    style.setNoteUUID(DOM::NoteUUID(note));
    return factory().create(style);
}

template <typename... Blocks>
std::vector<PasteBlockInfo> infos(Blocks... items)
{
    std::vector<PasteBlockInfo> result;
    (result.emplace_back(std::move(items)), ...);
    return result;
}

// The numbering references of blocks carrying each tag, as the preparation
// hands them over.
inline PastingBlockProvider::UsedListsInfo usedLists(std::vector<PasteBlockInfo>& blocks)
{
    PastingBlockProvider::UsedListsInfo info;
    for (auto& block : blocks)
    {
        auto gather = [&](DOM::Paragraph& paragraph)
        {
            if (auto* numRef = paragraph.getNumRef().get())
                info[DOM::ListTagUUID(*numRef->getListTagUUID())].push_back(numRef);
            return false;
        };
        DOM::applyFunctorHierarchyVisitor(block.getBlock(), gather, [](auto&) { return false; });
    }
    return info;
}
} // namespace ProviderTest
