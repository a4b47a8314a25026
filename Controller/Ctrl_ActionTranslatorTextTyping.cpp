// The keystroke road: typing into a run and removing from inside one, read
// from the two positions alone instead of a walk of node iterators. Each
// case mirrors what the general road (Ctrl_ActionTranslatorText.cpp) makes
// of it, operations and selection alike; anything it does not recognise is
// left to that road.
#include "Controller/Ctrl_ActionTranslatorTextTyping.h"

#include "Adapter/Public/Adp_CharIterator.h"
#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_RangeReplacement.h"
#include "Controller/Ctrl_Utils.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Text/Lines.h"

#include <atomic>
#include <cstdint>
#include <memory>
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
using RangeReplacement::hasTrackedInfo;

std::atomic<bool> directTypingRoad{true};

// A position on a run (or the mark) of a paragraph of the root block list.
struct BodyPosition
{
    DOM::Paragraph const* paragraph = nullptr;
    std::uint64_t paragraphIndex = 0;
    std::uint64_t run = 0;
    std::uint64_t byte = 0;
    RTE::CharType charType = RTE::CharType::Text;
};

NativeNodeAddress runAddress(BodyPosition const& at, std::uint64_t run)
{
    return DOM::NodeAddressUtils::makeAddress(NativeDOMNodeType::BlockCollection, AddressInList(at.paragraphIndex),
                                              NativeDOMNodeType::RunCollection, AddressInList(run));
}

// The position when it lies in a paragraph of the root block list, and its
// address has exactly that shape (no cell, frame, field block or header).
bool readBodyPosition(RTE::CharIterator const& position, BodyPosition& at)
{
    auto const editor = Vorn::Adapter::makeEditorCharIterator(position);
    if (editor.getImpl() == nullptr || editor->isEnd() || editor->getTopBlockType() != RTE::BlockType::Paragraph)
        return false;
    auto const& blocks = editor->getBlockIterator();
    if (blocks.getParagraphLevel() != 0 || blocks.getParaIter().getParagraph() == nullptr)
        return false;
    at.paragraph = blocks.getParaIter().getParagraph();
    at.paragraphIndex = blocks.getParaIndex();
    at.run = blocks.getRunIndex();
    at.byte = blocks.getByteIndex();
    at.charType = blocks.getCharType();
    if (at.run > at.paragraph->getRuns().size())
        return false;
    auto const address = getVirtualCharAddress(position);
    return address && *address == DOM::NodeAddressUtils::makeAddress(runAddress(at, at.run),
                                                                      NativeDOMNodeType::CharacterCollection,
                                                                      AddressInList(at.byte));
}

DOM::TextRun const* textRunAt(BodyPosition const& at, std::uint64_t run)
{
    auto const& runs = at.paragraph->getRuns();
    return run < runs.size() ? cast<DOM::TextRun>(runs[run].get()) : nullptr;
}

void selectAt(OperationsWithSelectionRange& ops, NativeNodeAddress const& address)
{
    ops.selectionRange = NativeAddressPair(address, address);
}

// Text at a caret inside a text run, or right after one: it joins that run.
bool addTypedTextOpGenerators(BodyPosition const& at, std::string const& text, OperationsWithSelectionRange& ops)
{
    if (text.empty() || text == "\t" || getLinesNumber(text) != 1)
        return false;
    std::uint64_t run = at.run;
    std::uint64_t offset = at.byte;
    if (at.byte != 0)
    {
        // Inside the run: the run continues, whatever its link.
        DOM::TextRun const* textRun = textRunAt(at, at.run);
        if (textRun == nullptr || at.charType != RTE::CharType::Text || hasTrackedInfo(textRun->getStyle()))
            return false;
    }
    else
    {
        // At a run start (or the mark): the run before continues, unless its
        // link would swallow a delimiter or it is tracked.
        if (at.run == 0)
            return false;
        auto const& runs = at.paragraph->getRuns();
        DOM::TextRun const* next = textRunAt(at, at.run);
        if (at.run < runs.size() && (next == nullptr || next->getText().empty()))
            return false;
        DOM::TextRun const* before = textRunAt(at, at.run - 1);
        if (before == nullptr || before->getText().empty())
            return false;
        DOM::RunStyle const& style = before->getStyle();
        if (hasTrackedInfo(style) ||
            (style.getHyperlink() && !RangeReplacement::hasNoHyperlinkDelimiter(text, text.size())))
            return false;
        run = at.run - 1;
        offset = before->getText().size();
    }
    NativeNodeAddress const address = runAddress(at, run);
    selectAt(ops, DOM::NodeAddressUtils::makeAddress(address, NativeDOMNodeType::CharacterCollection,
                                                     AddressInList(offset + text.size())));
    OperationsFactory::addInsertTextOpGenerators(address, offset, text, ops.sink);
    return true;
}

// A removal inside one text run that leaves some of it: up to a byte of the
// run, or to its end from past its start.
bool addRemovedTextOpGenerators(BodyPosition const& from, BodyPosition const& to, RTE::CharIterator const& begin,
                                OperationsWithSelectionRange& ops)
{
    if (from.paragraph != to.paragraph || from.paragraphIndex != to.paragraphIndex)
        return false;
    DOM::TextRun const* textRun = textRunAt(from, from.run);
    if (textRun == nullptr || from.charType != RTE::CharType::Text)
        return false;
    std::uint64_t const size = textRun->getText().size();
    std::uint64_t end = 0;
    if (to.run == from.run && to.byte > from.byte && to.byte < size)
        end = to.byte;
    else if (to.run == from.run + 1 && to.byte == 0 && from.byte != 0)
    {
        DOM::TextRun const* next = textRunAt(to, to.run);
        if (to.run < from.paragraph->getRuns().size() && (next == nullptr || next->getText().empty()))
            return false;
        end = size;
    }
    else
        return false;
    selectAt(ops, getAddress(begin));
    OperationsFactory::addRemoveTextOpGenerators(runAddress(from, from.run), from.byte, end - from.byte, ops.sink);
    return true;
}
} // namespace

bool addTypedBreakOpGenerators(ActionTranslator& translator, RTE::CharRange const& range, DOM::BreakType type,
                               OperationsWithSelectionRange& ops)
{
    if (!ActionTranslator::hasDirectTypingRoad() || !range.isEmpty() || tracksChanges(*translator.getAdapter()))
        return false;
    BodyPosition at;
    if (!readBodyPosition(range.getBegin(), at) || (at.run == 0 && at.byte == 0))
        return false;
    if (at.byte != 0)
    {
        if (textRunAt(at, at.run) == nullptr || at.charType != RTE::CharType::Text)
            return false;
    }
    else if (at.run < at.paragraph->getRuns().size())
    {
        DOM::TextRun const* next = textRunAt(at, at.run);
        if (next == nullptr || next->getText().empty())
            return false;
    }
    NativeNodeAddress const paragraph = DOM::NodeAddressUtils::makeAddress(
        NativeDOMNodeType::BlockCollection, AddressInList(at.paragraphIndex));
    if (at.byte != 0)
        OperationsFactory::addSplitRunOpGenerators(runAddress(at, at.run), at.byte, ops.sink);
    selectAt(ops, paragraph);
    DOM::RunVector runs;
    runs.push_back(std::make_unique<DOM::BreakRun>(type));
    DOM::Paragraph source(std::move(runs));
    translator.addInsertParagraphRunsOpGenerators(paragraph, at.run + (at.byte != 0 ? 1 : 0), source, ops);
    return true;
}

void ActionTranslator::setDirectTypingRoad(bool enabled)
{
    directTypingRoad.store(enabled, std::memory_order_relaxed);
}

bool ActionTranslator::hasDirectTypingRoad()
{
    return directTypingRoad.load(std::memory_order_relaxed);
}

bool ActionTranslator::addTypingOpGenerators(RTE::CharRange const& range, std::string const& text,
                                             OperationsWithSelectionRange& ops)
{
    if (!hasDirectTypingRoad() || range.isEmpty() == text.empty() || tracksChanges(*_adapter))
        return false;
    BodyPosition from;
    if (!readBodyPosition(range.getBegin(), from))
        return false;
    if (range.isEmpty())
        return addTypedTextOpGenerators(from, text, ops);
    BodyPosition to;
    return readBodyPosition(range.getEnd(), to) && addRemovedTextOpGenerators(from, to, range.getBegin(), ops);
}
} // namespace Controller
} // namespace Vorn
