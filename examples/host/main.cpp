// Builds a small text document and prints every node with its native address.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Run.h"

#include <iostream>
#include <memory>
#include <string>
#include <utility>

using namespace Vorn;
using namespace Vorn::DOM;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

namespace
{
SharedObjectFactory const factory;

SharedStylePtr<RunStyle> makeRunStyle(bool bold)
{
    RunProps props;
    props.setBold(bold);
    RunStyle style;
    style.setRunProps(std::make_shared<RunProps const>(props));
    return factory.create(style);
}

// The number of elements of the flat text plane the blocks take: a
// paragraph is its own element, its runs (a text run also one per byte) and
// its closing mark; any other block is one element.
unsigned long planeSize(BlockVector const& blocks)
{
    unsigned long size = 0;
    for (auto const& block : blocks)
    {
        auto const* paragraph = dynamic_cast<Paragraph const*>(block.get());
        if (paragraph == nullptr)
        {
            ++size;
            continue;
        }
        size += 2;
        for (auto const& run : paragraph->getRuns())
        {
            auto const* text = dynamic_cast<TextRun const*>(run.get());
            size += 1 + (text != nullptr ? text->getText().size() : 0);
        }
    }
    return size;
}

TextWithTombstones makeText(BlockVector blocks)
{
    CollaborationUtils::TombstonesStorage tombstones(planeSize(blocks));
    return TextWithTombstones(std::move(blocks), std::move(tombstones));
}

std::unique_ptr<Paragraph> makeParagraph(RunVector runs)
{
    auto paragraph = std::make_unique<Paragraph>(std::move(runs));
    paragraph->setSharedParaMarkStyle(makeRunStyle(false));
    return paragraph;
}

template <typename... Runs>
RunVector makeRuns(Runs... runs)
{
    RunVector result;
    (result.push_back(std::move(runs)), ...);
    return result;
}

Document makeDocument()
{
    BlockVector blocks;
    blocks.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>("Dear ", makeRunStyle(false)),
                                            std::make_unique<TextRun>("reader", makeRunStyle(true)))));
    blocks.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>("hello", makeRunStyle(false)),
                                            std::make_unique<TabRun>(), std::make_unique<BreakRun>(BreakType::Line),
                                            std::make_unique<TextRun>("world", makeRunStyle(true)))));

    auto table = std::make_unique<Table>(1, 2, UUID::generate());
    for (unsigned long column = 0; column < 2; ++column)
    {
        BlockVector cellBlocks;
        cellBlocks.push_back(makeParagraph(makeRuns(
            std::make_unique<TextRun>(column == 0 ? "left" : "right", makeRunStyle(false)))));
        table->setCell(0, column, std::make_unique<Cell>(makeText(std::move(cellBlocks))));
    }
    blocks.push_back(std::move(table));
    blocks.push_back(makeParagraph({}));

    Document document;
    document.getMainText() = makeText(std::move(blocks));
    return document;
}

void printBlocks(BlockVector const& blocks, NativeNodeAddress const& owner);

class RunPrinter final : public RunVisitor
{
public:
    explicit RunPrinter(NativeNodeAddress const& address)
        : _address(address)
    {
    }

    void visit(TextRun const& run) override
    {
        std::cout << _address << " TextRun \"" << run.getText() << "\"\n";
        std::cout << NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::CharacterCollection) << " Text "
                  << run.getText().size() << " bytes\n";
    }
    void visit(TabRun const&) override { std::cout << _address << " TabRun\n"; }
    void visit(BreakRun const&) override { std::cout << _address << " BreakRun\n"; }
    void visit(DrawingRun const&) override { std::cout << _address << " DrawingRun\n"; }
    void visit(BookmarkRun const&) override { std::cout << _address << " BookmarkRun\n"; }
    void visit(FieldRun const&) override { std::cout << _address << " FieldRun\n"; }
    void visit(AnchorRun const&) override { std::cout << _address << " AnchorRun\n"; }

private:
    NativeNodeAddress const& _address;
};

class BlockPrinter final : public BlockVisitor
{
public:
    explicit BlockPrinter(NativeNodeAddress const& address)
        : _address(address)
    {
    }

    void visit(Paragraph const& paragraph) override
    {
        std::cout << _address << " Paragraph\n";
        auto const& runs = paragraph.getRuns();
        for (std::size_t index = 0; index < runs.size(); ++index)
        {
            auto const address =
                NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::RunCollection, AddressInList(index));
            RunPrinter printer(address);
            runs[index]->accept(printer);
        }
    }
    void visit(Table const& table) override
    {
        std::cout << _address << " Table " << table.getLiveRowsCount() << "x" << table.getLiveColsCount() << '\n';
        for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
            for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
            {
                auto const address = NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::CellCollection,
                                                                   AddressInTable(row, column));
                std::cout << address << " Cell\n";
                if (Cell const* cell = table.getCell(row, column))
                    printBlocks(cell->getRawBlocks(), address);
            }
    }
    void visit(SectionTag const&) override { std::cout << _address << " SectionTag\n"; }
    void visit(Shape const&) override { std::cout << _address << " Shape\n"; }
    void visit(FieldBlock const&) override { std::cout << _address << " FieldBlock\n"; }

private:
    NativeNodeAddress const& _address;
};

void printBlocks(BlockVector const& blocks, NativeNodeAddress const& owner)
{
    for (std::size_t index = 0; index < blocks.size(); ++index)
    {
        auto const address =
            NodeAddressUtils::makeAddress(owner, NativeDOMNodeType::BlockCollection, AddressInList(index));
        BlockPrinter printer(address);
        blocks[index]->accept(printer);
    }
}
} // namespace

int main()
{
    Document const document = makeDocument();
    std::cout << "Text document, " << document.getMainText().getTombstones().getLiveCount()
              << " elements in its text plane\n";
    printBlocks(document.getMainText().getBlocks(), NativeNodeAddress());
    return 0;
}
