#include "Controller/Ctrl_ActionTranslator.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_ParagraphIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCopy.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Visitor.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;
using BlockCollectionAdapter = DOMCollaboration::GenericBlockCollectionNodeAdapter<false>;

// The look every new table starts with.
constexpr float rowHeight = 18.f;
constexpr std::uint8_t solidLine = 1;
constexpr float lineWidth = 0.5f;

// The cursor in a new table: the first paragraph of its first cell.
NativeNodeAddress firstCellAddress(NativeNodeAddress const& blockCollection, std::uint64_t tableIndex)
{
    return DOM::NodeAddressUtils::makeAddress(blockCollection, AddressInList(tableIndex),
                                              NativeDOMNodeType::CellCollection, AddressInTable(0, 0),
                                              NativeDOMNodeType::BlockCollection, AddressInList(0));
}

void recordSelection(OperationsWithSelectionRange& result, NativeNodeAddress const& blockCollection,
                     std::uint64_t tableIndex)
{
    NativeNodeAddress const cursor = firstCellAddress(blockCollection, tableIndex);
    result.selectionRange = NativeAddressPair(cursor, cursor);
}

// One shared style of the props on every row (or column) of the table.
template <typename Index, typename Props>
void setOnEveryLine(DOM::Table& table, std::size_t count, std::shared_ptr<Props const> props,
                    DOM::SharedObjectFactory const& factory)
{
    DOM::SharedStylePtr<DOM::RowColumnStyle<Props>> style;
    DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(factory, style, std::move(props));
    for (std::size_t index = 0; index < count; ++index)
        table.setSharedStyle(Index(index), style);
}

// An empty table of the given size and name with the default look: one
// column style of the width on every column, one row style of the default
// height on every row, and the same thin black line on every cell edge
// through the table's style.
std::unique_ptr<DOM::Table> makeNewTable(std::size_t rows, std::size_t columns, UnitOpt columnWidth,
                                         std::string&& name,
                                         DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter)
{
    // Tables are told apart by their identifiers (the clipboard keys its
    // cell data by them), so every new one gets its own.
    auto table = std::make_unique<DOM::Table>(rows, columns, UUID::generate());
    table->setName(std::move(name));
    DOM::SharedObjectFactory const& factory = adapter.getSharedObjectFactory();

    auto columnProps = std::make_shared<DOM::ColumnProps>();
    columnProps->setWidth(columnWidth);
    setOnEveryLine<ColumnIndex, DOM::ColumnProps>(*table, columns, std::move(columnProps), factory);
    auto rowProps = std::make_shared<DOM::RowProps>();
    rowProps->setHeight(DOM::RowHeightImpl(rowHeight, DOM::RowHeightRule::Exact));
    setOnEveryLine<RowIndex, DOM::RowProps>(*table, rows, std::move(rowProps), factory);

    DOM::LineProps line;
    line.dashStyle = solidLine;
    line.width = lineWidth;
    line.color = ColorA8u{0, 0, 0, 255};
    auto const shared = std::make_shared<DOM::LineProps const>(line);
    DOM::BordersProps borders;
    borders.setLeft(shared);
    borders.setRight(shared);
    borders.setTop(shared);
    borders.setBottom(shared);
    borders.setHorizontal(shared);
    borders.setVertical(shared);
    DOM::CellProps cellProps;
    cellProps.setBorders(std::make_shared<DOM::BordersProps const>(std::move(borders)));
    DOM::SharedStylePtr<DOM::TableStyle> tableStyle = table->getSharedTableStyle();
    DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(
        factory, tableStyle, std::make_shared<DOM::CellProps const>(std::move(cellProps)));
    table->setSharedTableStyle(std::move(tableStyle));
    return table;
}

// What the conversion does with one block of the list.
enum class EntryKind
{
    // Into the cell: a paragraph with runs, a table, a leading field block.
    Content,
    // The cell stays empty: a paragraph without runs, a section tag.
    Nothing,
    // The conversion does not take it: a shape, a later field block.
    Refused,
};

EntryKind kindOf(DOM::Block const& block, std::size_t index)
{
    return visitWith<DOM::BlockVisitor, DOM::HierarchyBlockTypes, EntryKind>(
        block,
        [](DOM::Paragraph const& paragraph) {
            return paragraph.getRuns().empty() ? EntryKind::Nothing : EntryKind::Content;
        },
        [](DOM::Table const&) { return EntryKind::Content; },
        [](DOM::SectionTag const&) { return EntryKind::Nothing; },
        [](DOM::Shape const&) { return EntryKind::Refused; },
        [index](DOM::FieldBlock const&) { return index == 0 ? EntryKind::Content : EntryKind::Refused; });
}

bool isConvertible(DOM::BlockVector const& blocks)
{
    for (std::size_t index = 0; index < blocks.size(); ++index)
        if (kindOf(*blocks[index], index) == EntryKind::Refused)
            return false;
    return true;
}

// How many entries from index fill one cell: a table takes the paragraph
// right after it along, anything else is alone. The row count and the walk
// that fills the cells both step by this, so they never disagree.
std::size_t entriesOfCell(DOM::BlockVector const& blocks, std::size_t index)
{
    bool const pairs = cast<DOM::Table>(blocks[index].get()) != nullptr && blocks.size() - index > 1 &&
                       cast<DOM::Paragraph>(blocks[index + 1].get()) != nullptr;
    return pairs ? 2 : 1;
}

// Appends a part of a run: the bytes [from, from + length) of a text run
// (to its end for npos) under its own style, any other run whole.
void appendRunPart(DOM::Paragraph& target, DOM::Run const& run, std::size_t from, std::size_t length)
{
    if (auto const* textRun = cast<DOM::TextRun>(&run))
    {
        std::string text = textRun->getText().substr(from, length);
        VORN_ASSERT(!text.empty());
        target.getRuns().push_back(std::make_unique<DOM::TextRun>(std::move(text), textRun->getSharedStyle()));
        return;
    }
    target.getRuns().push_back(deepCopy<DOM::Run>(run));
}

// Both host actions, the place being a range or an address.
template <typename Place>
void insertTableAt(ActionTranslator& translator, Place const& place, std::size_t rowsNumber,
                   std::size_t columnsNumber, float columnWidth, std::string&& name,
                   SelectionCallback const& onSelection)
{
    VORN_ASSERT(rowsNumber > 0);
    VORN_ASSERT(columnsNumber > 0);
    OperationsWithSelectionRange operations;
    translator.addCreateTableOpGenerators(place, rowsNumber, columnsNumber, columnWidth, std::move(name),
                                          operations);
    executeOperationsAndSetSelection(translator.getOperationsHandler(), operations, onSelection);
}
} // namespace

void ActionTranslator::insertTable(RTE::CharRange const& range, std::size_t rowsNumber, std::size_t columnsNumber,
                                   float columnWidth, std::string&& name, SelectionCallback const& onSelection)
{
    insertTableAt(*this, range, rowsNumber, columnsNumber, columnWidth, std::move(name), onSelection);
}

void ActionTranslator::insertTable(NativeAddress const& position, std::size_t rowsNumber, std::size_t columnsNumber,
                                   float columnWidth, std::string&& name, SelectionCallback const& onSelection)
{
    insertTableAt(*this, position, rowsNumber, columnsNumber, columnWidth, std::move(name), onSelection);
}

void ActionTranslator::addCreateTableOpGenerators(NativeAddress const& position, std::size_t rows,
                                                  std::size_t columns, float columnWidth, std::string&& name,
                                                  OperationsWithSelectionRange& result)
{
    DocumentAdapter& adapter = *getAdapter();
    if (isInMissingCell(adapter, position))
    {
        // A position that holds no cell yet: the cell is made holding the
        // table and the paragraph the text keeps after it.
        NativeNodeAddress const cell = derefOpt(
            DOM::NodeAddressUtils::getCutAfterLastCollectionElement(position, NativeDOMNodeType::CellCollection));
        DOM::BlockVector made;
        made.push_back(makeNewTable(rows, columns, UnitOpt(columnWidth), std::move(name), adapter));
        made.push_back(std::make_unique<DOM::Paragraph>());
        OperationsFactory::addReplaceBlocksOpGenerators(cell, std::move(made), result.sink);
        recordSelection(result, DOM::NodeAddressUtils::makeAddress(cell, NativeDOMNodeType::BlockCollection), 0);
        return;
    }
    std::uint64_t paragraphIndex = getParaIndex(position);
    NativeNodeAddress blockCollection(position);
    DOM::NodeAddressUtils::cutAfterLastCollection(blockCollection, NativeDOMNodeType::BlockCollection);
    DOM::BlockVector const& blocks =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<BlockCollectionAdapter>(adapter, blockCollection)
            .getTextWithTombstones()
            .getBlocks();

    if (blocks.empty())
    {
        // The table goes in front of it at the same index: the text keeps a
        // paragraph after the table.
        OperationsFactory::addInsertBlockOpGenerators(blockCollection, paragraphIndex,
                                                      std::make_unique<DOM::Paragraph>(), result.sink);
    }
    else
    {
        std::uint64_t const runIndex =
            getIndexFromAddressInListFromEndOpt(position, NativeDOMNodeType::RunCollection).value_or(0);
        std::uint64_t const byteIndex =
            getIndexFromAddressInListFromEndOpt(position, NativeDOMNodeType::CharacterCollection).value_or(0);
        // At the start of a paragraph the table goes before it, unsplit.
        if (runIndex != 0 || byteIndex != 0)
        {
            NativeNodeAddress const paragraph = derefOpt(DOM::NodeAddressUtils::getCutAfterLastCollectionElement(
                position, NativeDOMNodeType::BlockCollection));
            OperationsFactory::addSplitParagraphOpGenerators(paragraph, runIndex, byteIndex, boost::none,
                                                             result.sink);
            ++paragraphIndex;
        }
    }

    OperationsFactory::addInsertBlockOpGenerators(
        blockCollection, paragraphIndex, makeNewTable(rows, columns, UnitOpt(columnWidth), std::move(name), adapter),
        result.sink);
    if (result.sink.isEmpty())
        doFailAssert(__FILE__, __LINE__, "!result.operationGenerators.isEmpty()");
    recordSelection(result, blockCollection, paragraphIndex);
}

void ActionTranslator::addCreateTableOpGenerators(RTE::CharRange const& range, std::size_t rowsNumber,
                                                  std::size_t colsNumber, float colsWidth, std::string&& name,
                                                  OperationsWithSelectionRange& result)
{
    VORN_ASSERT(colsNumber > 0);
    VORN_ASSERT(rowsNumber > 0);
    VORN_ASSERT(colsWidth > 0.f);
    RTE::CharIterator const& begin = range.getBegin();
    RTE::CharIterator const& end = range.getEnd();
    NativeNodeAddress const first =
        derefOpt(getAddressToCollectionElement(begin, NativeDOMNodeType::CharacterCollection, true));
    if (range.isEmpty())
    {
        addCreateTableOpGenerators(first, rowsNumber, colsNumber, colsWidth, std::move(name), result);
        return;
    }

    NativeNodeAddress const last =
        derefOpt(getAddressToCollectionElement(end, NativeDOMNodeType::CharacterCollection, false));
    std::size_t blockCollectionPosition = WrongPosition;
    // A range from one text body into another (a cell, a shape's text) has
    // no blocks of one list to convert: refused.
    if (!isSameBlockCollection(first, last, blockCollectionPosition) || blockCollectionPosition == WrongPosition)
        return;
    // When the range cannot be removed (a frame in it, an end inside a
    // field, an end in a shape's text), a table of copies would show its
    // content twice. Only generators are made here: the blocks below are
    // read from the document as it stands.
    OperationsWithSelectionRange removal;
    addReplaceTextOpGenerators(range, std::string(), nullptr, removal);
    if (removal.sink.isEmpty())
        return;

    DOM::BlockVector blocks;
    // An empty paragraph to put after the table, when the range ends just
    // before the last character of a paragraph.
    std::unique_ptr<DOM::Paragraph> trailingParagraph;
    if (isSamePara(first, last))
        blocks.push_back(makeBlocksFromTextRange(range));
    else
    {
        NativeNodeAddress const collection = first.getSubAddr(0, blockCollectionPosition + 1);
        DOM::BlockVector const& source =
            DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<BlockCollectionAdapter>(*getAdapter(),
                                                                                             collection)
                .getTextWithTombstones()
                .getBlocks();
        auto blockAt = [&source](std::uint64_t index) -> DOM::Block const& {
            DOM::Block const* currentBlock = index < source.size() ? source[index].get() : nullptr;
            VORN_ASSERT(nullptr != currentBlock);
            return *currentBlock;
        };

        std::uint64_t const firstIndex = getIndexInList(first, blockCollectionPosition);
        if (begin.getCharType() == RTE::CharType::ParagraphMark)
            blocks.push_back(std::make_unique<DOM::Paragraph>());
        else if (!isBlockBegin(first, blockCollectionPosition))
        {
            // From the begin to the mark of its paragraph.
            RTE::CharIterator paragraphMark = Adapter::makeEditorCharIterator(begin)->getNextParagraphBegin();
            --paragraphMark;
            blocks.push_back(makeBlocksFromTextRange(RTE::CharRange(begin, paragraphMark)));
        }
        else
            blocks.push_back(deepCopy<DOM::Block>(blockAt(firstIndex)));

        VORN_ASSERT(0 < getIndexInList(last, blockCollectionPosition));
        std::uint64_t const lastIndex = getIndexInList(last, blockCollectionPosition);
        for (std::uint64_t index = firstIndex + 1; index < lastIndex; ++index)
            blocks.push_back(deepCopy<DOM::Block>(blockAt(index)));

        if (!end.isEnd())
        {
            RTE::CharType const endType = end.getCharType();
            if (endType == RTE::CharType::ParagraphMark)
                blocks.push_back(deepCopy<DOM::Block>(blockAt(lastIndex)));
            else if (endType == RTE::CharType::Text || endType == RTE::CharType::InlineObject)
            {
                if (end.getNext().getCharType() == RTE::CharType::ParagraphMark)
                {
                    blocks.push_back(deepCopy<DOM::Block>(blockAt(lastIndex)));
                    trailingParagraph = std::make_unique<DOM::Paragraph>();
                }
                else
                    blocks.push_back(makeBlocksFromTextRange(
                        RTE::CharRange(Adapter::makeEditorCharIterator(end)->getParagraphBegin(), end)));
            }
        }
    }
    RangeReplacement::excludePageBreaksAndSectionTags(blocks);
    // Refused before anything is generated, so the range stays as it is.
    if (!isConvertible(blocks))
        return;

    result.sink.add(removal.sink.takeOperationGenerators());

    std::uint64_t tableIndex = begin.isBegin() ? 0 : getParaIndex(first) + 1;
    if (!Adapter::makeEditorCharIterator(begin)->getParaIter().isBegin())
    {
        unsigned long const byte = begin.getCharType() == RTE::CharType::Text ? getByteIndex(first) : 0;
        NativeNodeAddress const paragraph = derefOpt(
            DOM::NodeAddressUtils::getCutAfterLastCollectionElement(first, NativeDOMNodeType::BlockCollection));
        OperationsFactory::addSplitParagraphOpGenerators(paragraph, getRunIndex(first), byte, boost::none,
                                                         result.sink);
    }
    else if (tableIndex != 0)
        --tableIndex;

    NativeNodeAddress const blockCollection =
        derefOpt(getAddressToCollection(begin, NativeDOMNodeType::BlockCollection, false));
    DocumentAdapter& adapter = *getAdapter();
    std::unique_ptr<DOM::Table> table =
        blocks.empty() ? makeNewTable(rowsNumber, colsNumber, UnitOpt(colsWidth), std::move(name), adapter)
                       : createTable(std::move(blocks), colsNumber, UnitOpt(colsWidth), std::move(name), adapter);
    OperationsFactory::addInsertBlockOpGenerators(blockCollection, tableIndex, std::move(table), result.sink);
    recordSelection(result, blockCollection, tableIndex);
    if (trailingParagraph)
        OperationsFactory::addInsertBlockOpGenerators(blockCollection, tableIndex + 1, std::move(trailingParagraph),
                                                      result.sink);
}

std::unique_ptr<DOM::Table> ActionTranslator::createTable(DOM::BlockVector blocks, std::size_t columns,
                                                          UnitOpt columnWidth, std::string&& name,
                                                          DocumentAdapter& adapter)
{
    std::size_t cells = 0;
    for (std::size_t index = 0; index < blocks.size(); index += entriesOfCell(blocks, index))
        ++cells;
    std::size_t const rows = std::max<std::size_t>(cells / columns + (cells % columns != 0 ? 1 : 0), 1);
    std::unique_ptr<DOM::Table> table = makeNewTable(rows, columns, columnWidth, std::move(name), adapter);

    std::size_t row = 0;
    std::size_t column = 0;
    for (std::size_t index = 0; index < blocks.size();)
    {
        std::size_t const taken = entriesOfCell(blocks, index);
        DOM::BlockVector content;
        for (std::size_t entry = index; entry < index + taken; ++entry)
        {
            EntryKind const kind = kindOf(*blocks[entry], entry);
            if (kind == EntryKind::Refused)
                throw std::invalid_argument("CreateTableBlockVisitor is not implemented");
            // The paragraph a table takes along goes with it, runs or not.
            if (kind == EntryKind::Content || entry != index)
                content.push_back(std::move(blocks[entry]));
        }
        if (!content.empty())
            table->setCell(row, column,
                           std::make_unique<DOM::Cell>(
                               DOMCollaboration::Utils::makeTextWithTombstones(std::move(content))));
        if (++column == columns)
        {
            column = 0;
            ++row;
        }
        index += taken;
    }
    return table;
}

std::unique_ptr<DOM::Paragraph> ActionTranslator::makeBlocksFromTextRange(RTE::CharRange const& range)
{
    auto result = std::make_unique<DOM::Paragraph>();
    if (range.isEmpty())
        return result;
    RTE::CharIterator begin = range.getBegin();
    if (begin.getCharType() == RTE::CharType::ParagraphMark)
        ++begin;
    Adapter::EditorCharIterator const firstIt = Adapter::makeEditorCharIterator(begin);
    Adapter::EditorCharIterator const last = Adapter::makeEditorCharIterator(range.getEnd());
    VORN_ASSERT(firstIt->getParaIndex() == last->getParaIndex());

    Adapter::ParagraphIteratorImpl const& from = firstIt->getParaIter();
    Adapter::ParagraphIteratorImpl const& to = last->getParaIter();
    DOM::RunVector const& runs = derefPtr(from.getParagraph()).getRuns();
    std::uint64_t const beginRun = from.getRunIndex();
    std::uint64_t const endRun = to.getRunIndex();
    std::size_t const beginByte = from.getByteIndex();
    std::size_t const endByte = to.getByteIndex();
    if (beginRun == endRun)
    {
        appendRunPart(*result, *runs.at(beginRun), beginByte, endByte - beginByte);
        return result;
    }
    for (std::uint64_t run = beginRun; run <= endRun && run < runs.size(); ++run)
    {
        if (run == beginRun)
            appendRunPart(*result, *runs[run], beginByte, std::string::npos);
        else if (run < endRun)
            appendRunPart(*result, *runs[run], 0, std::string::npos);
        else if (!isAtRunBoundary(range.getEnd()))
            appendRunPart(*result, *runs[run], 0, endByte);
    }
    return result;
}
} // namespace Controller
} // namespace Vorn
