#pragma once

// Random edits of a text document whose last block is a table, each made
// against a replica's document as it is: typing, removing (bytes, whole runs,
// across paragraphs), erasing, splitting and joining paragraphs, paragraph
// and run properties, typing in a cell,
// and rows and columns of the table (empty or with cells, and their removal). A generator throws when the document
// offers no such edit.

#include "platform/DOMCollaboration/CollaborationRoom.h"
#include "platform/DOMCollaboration/TextEditing.h"

#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_RowOrColumnUtils.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace DCTest
{
using Random = std::mt19937;
using Make = std::function<std::unique_ptr<CE::Operation>(Replica const&, Random&)>;
using O = DC::OperationDOMNodeType;

// How many seeds a randomized test runs: normal, or VORN_RANDOM_SEEDS times
// as many for a long local run.
inline unsigned randomSeedCount(unsigned normal)
{
    if (char const* value = std::getenv("VORN_RANDOM_SEEDS"))
        return normal * static_cast<unsigned>(std::max(1L, std::atol(value)));
    return normal;
}

inline unsigned long pick(Random& random, unsigned long count)
{
    if (count == 0)
        throw std::out_of_range("nothing to pick from");
    return std::uniform_int_distribution<unsigned long>(0, count - 1)(random);
}

inline std::string word(Random& random)
{
    std::string text;
    for (unsigned long i = 0, n = 1 + pick(random, 4); i < n; ++i)
        text += static_cast<char>('a' + pick(random, 26));
    return text;
}

inline DOM::TextRun const& runOf(Replica const& replica, unsigned long p, unsigned long r)
{
    auto const& paragraph = Vorn::castRef<DOM::Paragraph>(*replica.document->getMainText().getBlocks().at(p));
    return Vorn::castRef<DOM::TextRun>(*paragraph.getRuns().at(r));
}

inline unsigned long paragraphsOf(Replica const& replica)
{
    return replica.document->getMainText().getBlocks().size() - 1; // the table is last
}

// A place inside the bytes of a random run, or a random run's live bytes.
inline std::unique_ptr<CE::Operation> typing(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    unsigned long const runs = Vorn::castRef<DOM::Paragraph>(*r.document->getMainText().getBlocks()[p]).getRuns().size();
    unsigned long const run = pick(random, runs);
    unsigned long const size = runOf(r, p, run).getText().size();
    return insertText(p, run, pick(random, size + 1), word(random))(*r.adapter);
}

inline std::unique_ptr<CE::Operation> removing(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    unsigned long const size = runOf(r, p, 0).getText().size();
    unsigned long const begin = pick(random, size);
    return removeText(p, 0, begin, 1 + pick(random, size - begin))(*r.adapter);
}

// A random run of a paragraph, whole: its Run element and its bytes.
inline std::unique_ptr<CE::Operation> removingARun(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    unsigned long const runs = Vorn::castRef<DOM::Paragraph>(*r.document->getMainText().getBlocks()[p]).getRuns().size();
    unsigned long const run = pick(random, runs);
    return removeChildren(runsOf(p), run, run + 1)(*r.adapter);
}

// From inside the first run of a paragraph to inside that of the next one.
inline std::unique_ptr<CE::Operation> removingAcross(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r) - 1);
    unsigned long const from = pick(random, runOf(r, p, 0).getText().size() + 1);
    unsigned long const to = pick(random, runOf(r, p + 1, 0).getText().size() + 1);
    return removeBetween(charsOf(p, 0), from, charsOf(p + 1, 0), to)(*r.adapter);
}

// The reverting form that erases what an insertion added, over live bytes.
inline std::unique_ptr<CE::Operation> erasing(Replica const& r, Random& random)
{
    auto const removal = removing(r, random);
    auto const& parts = Vorn::castRef<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(*removal).getOperations();
    auto const& first = parts.front();
    return std::make_unique<CE::ListMarkAsRemovedOperation>(first.getAddress(), DC::toUnderlying(O::TextWithTombstonesRevert),
                                                            first.getRange());
}

inline std::unique_ptr<CE::Operation> joining(Replica const& r, Random& random)
{
    return joinParagraphs(pick(random, paragraphsOf(r) - 1))(*r.adapter);
}

inline std::unique_ptr<CE::Operation> splitting(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    unsigned long const runs = Vorn::castRef<DOM::Paragraph>(*r.document->getMainText().getBlocks()[p]).getRuns().size();
    return splitParagraphAtRun(p, pick(random, runs + 1), [] { return paragraph(); })(*r.adapter);
}

// The Block element of block p of the main text.
inline Op blockItem(Replica const& r, unsigned long p)
{
    return DC::ElementPathUtils::convertNodeAddress(*r.adapter, blockAt(p));
}

inline std::unique_ptr<CE::Operation> paragraphProperty(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    return setPropertyOperation<DC::PropertyId::ParentUUID>(blockItem(r, p), O::Paragraph, Vorn::UUID(),
                                                            Vorn::UUID::generate());
}

inline std::unique_ptr<CE::Operation> runProperty(Replica const& r, Random& random)
{
    unsigned long const p = pick(random, paragraphsOf(r));
    return setPropertyOperation<DC::PropertyId::ParentUUID>(DC::ElementPathUtils::convertNodeAddress(*r.adapter, runAt(p, 0)),
                                                            O::Run, Vorn::UUID(), Vorn::UUID::generate());
}

inline DOM::Table const& lastTable(Replica const& r)
{
    return Vorn::castRef<DOM::Table>(*r.document->getMainText().getBlocks().back());
}

// Typing in the first run of a cell of the first row that holds one.
inline std::unique_ptr<CE::Operation> typingInACell(Replica const& r, Random& random)
{
    DOM::Table const& table = lastTable(r);
    unsigned long const column = pick(random, table.getLiveColsCount().get());
    DOM::Cell const* cell = table.getCell(0, column);
    if (cell == nullptr)
        throw std::out_of_range("no cell there");
    auto const& cellBlocks = cell->getTextWithTombstones().getBlocks();
    auto const* first = cellBlocks.empty() ? nullptr : Vorn::cast<DOM::Paragraph>(cellBlocks.front().get());
    if (first == nullptr || first->getRuns().empty() || Vorn::cast<DOM::TextRun>(first->getRuns().front().get()) == nullptr)
        throw std::out_of_range("no text there");
    unsigned long const size = Vorn::castRef<DOM::TextRun>(*first->getRuns().front()).getText().size();
    Native const cellRun = makeAddress(blockAt(paragraphsOf(r)), N::CellCollection, AddressInTable(0, column),
                                       N::BlockCollection, AddressInList(0), N::RunCollection, AddressInList(0),
                                       N::CharacterCollection);
    return insertAt(cellRun, pick(random, size + 1), [w = word(random)] { return bytes(w); })(*r.adapter);
}

// The cells of the table that ends the main text.
inline Op tableCells(Replica const& r)
{
    Op address = blockItem(r, paragraphsOf(r));
    address.appendItems(CE::OperationFixedNodeAddress(DC::toUnderlying(O::CellCollection)));
    return address;
}

template <typename AxisTag>
unsigned long slotsOf(DOM::Table const& table)
{
    return CE::TableRowOrColumnOperation<AxisTag>::Axis == Vorn::RowOrColumn::Row ? table.getAllRowsCount().get()
                                                                                : table.getAllColsCount().get();
}

template <typename AxisTag>
unsigned long liveSlot(DOM::Table const& table, Random& random)
{
    bool const rows = CE::TableRowOrColumnOperation<AxisTag>::Axis == Vorn::RowOrColumn::Row;
    unsigned long const live = pick(random, rows ? table.getLiveRowsCount().get() : table.getLiveColsCount().get());
    using Live = Vorn::CollaborationUtils::IndexExcludingTombstones;
    return rows ? table.convertRowIndex(Live(live)).get() : table.convertColIndex(Live(live)).get();
}

// A row or column of the data inserted at a slot of the table that ends the text.
template <typename AxisTag, typename Data>
std::unique_ptr<CE::Operation> lineWith(Replica const& r, unsigned long slot, Data data)
{
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        tableCells(r), DC::toUnderlying(O::CellCollection),
        CE::RowOrColumnInsertOperation(slot, DC::Utils::makeRowOrColumn(lastTable(r), std::move(data))));
}

// An empty row or column at a random slot of the table that ends the text.
template <typename AxisTag, typename Data>
std::unique_ptr<CE::Operation> lineInsertIn(Replica const& r, Random& random)
{
    return lineWith<AxisTag>(r, pick(random, slotsOf<AxisTag>(lastTable(r)) + 1), Data());
}

// Line data with a cell of a random word at about every other live line of
// the other axis.
template <typename AxisTag, typename Data>
Data cellsAcross(DOM::Table const& table, Random& random)
{
    bool const rows = CE::TableRowOrColumnOperation<AxisTag>::Axis == Vorn::RowOrColumn::Row;
    Data data;
    for (unsigned long i = 0, n = rows ? table.getLiveColsCount().get() : table.getLiveRowsCount().get(); i < n; ++i)
        if (pick(random, 2) == 0)
            data.getCells().emplace_back(i, std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(
                                                blocks(paragraph(textRun(word(random)))))));
    return data;
}

template <typename AxisTag, typename Data>
std::unique_ptr<CE::Operation> lineWithCellsIn(Replica const& r, Random& random)
{
    unsigned long const slot = pick(random, slotsOf<AxisTag>(lastTable(r)) + 1);
    return lineWith<AxisTag>(r, slot, cellsAcross<AxisTag, Data>(lastTable(r), random));
}

// A live row or column of the table that ends the text, while another stays.
template <typename AxisTag>
std::unique_ptr<CE::Operation> lineRemoveIn(Replica const& r, Random& random)
{
    DOM::Table const& table = lastTable(r);
    bool const rows = CE::TableRowOrColumnOperation<AxisTag>::Axis == Vorn::RowOrColumn::Row;
    if ((rows ? table.getLiveRowsCount().get() : table.getLiveColsCount().get()) < 2)
        throw std::out_of_range("the last line stays");
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        tableCells(r), DC::toUnderlying(O::CellCollection),
        CE::RowOrColumnMarkAsRemovedOperation(liveSlot<AxisTag>(table, random)));
}

template <typename AxisTag, typename Style>
std::unique_ptr<CE::Operation> lineStyleIn(Replica const& r, Random& random, unsigned long property)
{
    DOM::Table const& table = lastTable(r);
    Style style;
    style.setParentUUID(Vorn::UUID::generate());
    using Value = CE::SimpleDataValue<DOM::SharedStylePtr<Style>>;
    DOM::SharedStylePtr<Style> const to = factory().create(style);
    unsigned long const slot = liveSlot<AxisTag>(table, random);
    return std::make_unique<CE::TableRowOrColumnOperation<AxisTag>>(
        tableCells(r), DC::toUnderlying(O::CellCollection),
        CE::SetRowOrColumnPropertyOperation(slot, property, std::make_unique<Value>(nullptr), std::make_unique<Value>(to),
                                            std::make_unique<Value>(nullptr), std::make_unique<Value>(to)));
}
} // namespace DCTest
