/*
 * Applies one insertion or removal of text elements to the DOM, keeps the PlaneIndex in step, and
 * returns an Edit that can report the change, undo it or hand over what was removed. Positions are
 * indices into the plane, the flat sequence of Block elements, Run elements, bytes and paragraph
 * marks. Both entry points try narrow changes first (bytes in one run, whole blocks, whole runs)
 * and otherwise flatten the affected blocks, change them and parse them again. Edits store
 * positions as they stand right after their own change, so several must be rolled back newest
 * first.
 */
#include "DOMCollaboration/Private/DC_PlaneEdits.h"

#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Private/DC_TextPlane.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/SmallVector.h"

#include <boost/variant/get.hpp>

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOMCollaboration
{
namespace PlaneEdits
{
namespace
{
using CollaborationUtils::IndexExcludingTombstones;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using Range = CollaborationUtils::IndexRange<unsigned long>;
using TextPlane::ElementKind;

// Reports bad content in an operation, while VORN_ASSERT covers what callers must guarantee. The
// throws come before the first change to the tree or the index, so a refused operation leaves both
// as they were; new checks must keep that order.
[[noreturn]] void malformed(char const* why)
{
    throw MalformedOperationError(why);
}

NativeNodeAddress runsAddress(NativeNodeAddress const& text, unsigned long block)
{
    return DOM::NodeAddressUtils::makeAddress(text, AddressInList(block), NativeDOMNodeType::RunCollection);
}

NativeNodeAddress charsAddress(NativeNodeAddress const& text, unsigned long block, unsigned long run)
{
    return DOM::NodeAddressUtils::makeAddress(text, AddressInList(block), NativeDOMNodeType::RunCollection,
                                              AddressInList(run), NativeDOMNodeType::CharacterCollection);
}

// The cast is unchecked: call this only for a block known to be a paragraph, usually because
// locateElement returned a kind that occurs only inside one. The same goes for textRunAt and text
// runs.
DOM::Paragraph& paragraphAt(DOM::TextWithTombstones& text, unsigned long block)
{
    return static_cast<DOM::Paragraph&>(*text.getBlocks()[block]);
}

DOM::TextRun& textRunAt(DOM::Paragraph& paragraph, unsigned long run)
{
    return static_cast<DOM::TextRun&>(*paragraph.getRuns()[run]);
}

bool isRunElement(ElementKind kind)
{
    return kind == ElementKind::TextRunElement || kind == ElementKind::OtherRunElement;
}

template <typename Vector>
auto at(Vector& vector, unsigned long index)
{
    return vector.begin() + static_cast<std::ptrdiff_t>(index);
}

// Moves the items out first and then erases the emptied slots, so the objects keep their addresses
// and only their ownership changes. A count of 0 gives an empty vector and leaves the source as it
// was.
template <typename Vector>
Vector takeRange(Vector& vector, unsigned long first, unsigned long count)
{
    Vector taken(std::make_move_iterator(at(vector, first)), std::make_move_iterator(at(vector, first + count)));
    vector.erase(at(vector, first), at(vector, first + count));
    return taken;
}

// Leaves items empty on both paths, so a caller that needs their number or plane sizes must read
// them before this call.
template <typename Vector>
void putBack(Vector& vector, unsigned long first, Vector& items)
{
    // Into an empty text without room (a new cell's, say) the items' own
    // storage goes.
    if (vector.empty() && vector.capacity() < items.size())
    {
        vector.swap(items);
        return;
    }
    vector.insert(at(vector, first), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.clear();
}

std::string setText(DOM::TextRun& run, std::string text)
{
    std::string old = run.takeText();
    run.setText(std::move(text));
    return old;
}

// Undoes an insertion by erasing the same byte range. It refers to the run object itself, which
// must outlive the edit. If a later edit replaces the run's block, that edit keeps the old block,
// and rolling back newest first puts the run back in the tree before this one touches it.
class InsertBytes final : public Edit
{
public:
    InsertBytes(NativeNodeAddress address, DOM::TextRun& run, unsigned long offset, unsigned long count)
        : _address(std::move(address))
        , _run(run)
        , _offset(offset)
        , _count(count)
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleCharactersInserted(_address, Range(_offset, _count));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        std::string bytes = _run.takeText();
        bytes.erase(_offset, _count);
        _run.setText(std::move(bytes));
        // A rollback is given no PlaneIndex to adjust, so it drops the text's cache instead. The
        // other rollbacks do the same.
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override { return {}; }

private:
    NativeNodeAddress _address;
    DOM::TextRun& _run;
    unsigned long _offset;
    unsigned long _count;
};

// Keeps the removed bytes as a string, which serves the notification, the rollback and the removed
// elements alike. Taking the elements only reads it, so a rollback still works afterwards.
class RemoveBytes final : public Edit
{
public:
    RemoveBytes(NativeNodeAddress address, DOM::TextRun& run, unsigned long offset, std::string removed)
        : _address(std::move(address))
        , _run(run)
        , _offset(offset)
        , _removed(std::move(removed))
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleCharactersRemoved(_address, IndexExcludingTombstones(_offset), _removed);
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        std::string bytes = _run.takeText();
        bytes.insert(_offset, _removed);
        _run.setText(std::move(bytes));
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override
    {
        TextElements elements;
        TextPlaneUtils::appendTextElements(_removed, elements);
        return elements;
    }

private:
    NativeNodeAddress _address;
    DOM::TextRun& _run;
    unsigned long _offset;
    std::string _removed;
};

// Needs only position and count, since the inserted runs live in the paragraph. Rollback takes
// them out and lets them be destroyed with the discarded result.
class InsertRuns final : public Edit
{
public:
    InsertRuns(NativeNodeAddress address, DOM::Paragraph& paragraph, unsigned long first, unsigned long count)
        : _address(std::move(address))
        , _paragraph(paragraph)
        , _first(first)
        , _count(count)
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleRunsInserted(_address, Range(_first, _count));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        takeRange(_paragraph.getRuns(), _first, _count);
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override { return {}; }

private:
    NativeNodeAddress _address;
    DOM::Paragraph& _paragraph;
    unsigned long _first;
    unsigned long _count;
};

// Owns the removed runs until they are put back or turned into elements.
class RemoveRuns final : public Edit
{
public:
    RemoveRuns(NativeNodeAddress address, DOM::Paragraph& paragraph, unsigned long first, DOM::RunVector removed)
        : _address(std::move(address))
        , _paragraph(paragraph)
        , _first(first)
        , _removed(std::move(removed))
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleRunsRemoved(_address, IndexExcludingTombstones(_first), RemovedObjects<DOM::Run>(_removed));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        putBack(_paragraph.getRuns(), _first, _removed);
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override
    {
        TextElements elements;
        for (auto& run : _removed)
            TextPlaneUtils::appendTextElements(std::move(run), elements);
        // From here on the edit has nothing left to restore or report, so notify and rollback must
        // come before this call. RemoveBlocks has the same rule.
        _removed.clear();
        return elements;
    }

private:
    NativeNodeAddress _address;
    DOM::Paragraph& _paragraph;
    unsigned long _first;
    DOM::RunVector _removed;
};

// Holds no reference to a block and finds its range through the text passed to rollback, so first
// and count must still describe the inserted blocks at that moment.
class InsertBlocks final : public Edit
{
public:
    InsertBlocks(NativeNodeAddress address, unsigned long first, unsigned long count)
        : _address(std::move(address))
        , _first(first)
        , _count(count)
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleBlocksInserted(_address, Range(_first, _count));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        takeRange(text.getBlocks(), _first, _count);
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override { return {}; }

private:
    NativeNodeAddress _address;
    unsigned long _first;
    unsigned long _count;
};

// Owns the removed blocks, with the runs inside them, so references that earlier edits hold into
// these blocks stay valid as long as this edit does and its elements have not been taken.
class RemoveBlocks final : public Edit
{
public:
    RemoveBlocks(NativeNodeAddress address, unsigned long first, DOM::BlockVector removed)
        : _address(std::move(address))
        , _first(first)
        , _removed(std::move(removed))
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleBlocksRemoved(_address, IndexExcludingTombstones(_first), RemovedObjects<DOM::Block>(_removed));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        putBack(text.getBlocks(), _first, _removed);
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override
    {
        TextElements elements;
        for (auto& block : _removed)
            TextPlaneUtils::appendTextElements(std::move(block), elements);
        _removed.clear();
        return elements;
    }

private:
    NativeNodeAddress _address;
    unsigned long _first;
    DOM::BlockVector _removed;
};

// Blocks rebuilt from their elements: reported as the old blocks removed
// and the new ones inserted in their place.
class ReplaceBlocks final : public Edit
{
public:
    ReplaceBlocks(NativeNodeAddress address, unsigned long first, DOM::BlockVector old, unsigned long count,
                  TextElements removed)
        : _address(std::move(address))
        , _first(first)
        , _old(std::move(old))
        , _count(count)
        , _removed(std::move(removed))
    {
    }

    void notify(ExecutorNotificationObserver& observer) const override
    {
        observer.handleBlocksRemoved(_address, IndexExcludingTombstones(_first), RemovedObjects<DOM::Block>(_old));
        // A rebuild that leaves no elements produces no blocks, and then there is only a removal
        // to report.
        if (_count > 0)
            observer.handleBlocksInserted(_address, Range(_first, _count));
    }
    void rollback(DOM::TextWithTombstones& text) override
    {
        // The new blocks must go first: they occupy the place where the old ones belong, and the
        // two counts may differ, as when two paragraphs were joined into one.
        takeRange(text.getBlocks(), _first, _count);
        putBack(text.getBlocks(), _first, _old);
        text.setCache(nullptr);
    }
    TextElements takeRemovedElements() override { return std::move(_removed); }

private:
    NativeNodeAddress _address;
    unsigned long _first;
    DOM::BlockVector _old;
    unsigned long _count;
    // Only the elements that really left the plane. The old blocks above usually hold more, since
    // much of their content lives on in the rebuilt ones; that is why the two are stored
    // separately. Taking these does not hinder a rollback, which uses the blocks alone.
    TextElements _removed;
};

// Most edits make one or two blocks.
using PlaneSizes = SmallVector<unsigned long, 2>;

// One size per block, in order, in the form that PlaneIndex::replaceBlocks takes. A paragraph with
// its Block element, one text run "ab" and its mark takes 1 + 1 + 2 + 1 = 5 places in the plane.
PlaneSizes planeSizes(DOM::BlockVector const& blocks)
{
    PlaneSizes sizes;
    sizes.reserve(blocks.size());
    for (auto const& block : blocks)
        sizes.push_back(TextWithTombstonesPositionUtils::getPlaneSize(*block));
    return sizes;
}

DOM::Paragraph const* asParagraph(DOM::Block const& block)
{
    return Vorn::cast<DOM::Paragraph>(&block);
}

// A paragraph without its ParagraphMark: what follows it up to the next
// Block element is its content.
bool isOpen(DOM::Block const& block)
{
    auto const* paragraph = asParagraph(block);
    return paragraph != nullptr && paragraph->isEndRemoved();
}

// A paragraph without its Block element.
bool isHeadless(DOM::Block const& block)
{
    auto const* paragraph = asParagraph(block);
    return paragraph != nullptr && paragraph->isStartRemoved();
}

// A text run without its Run element. In the plane its bytes directly follow whatever stands
// before them, so they would belong to the previous text run if nothing separated the two.
bool isHeadlessRun(DOM::Run const& run)
{
    auto const* text = Vorn::cast<DOM::TextRun>(&run);
    return text != nullptr && text->isStartRemoved();
}

// Requires that the elements are bytes, which the caller has checked. Bytes are held as signed
// values: -61 becomes the byte 0xC3, while 195 is refused although it is the same byte unsigned.
std::string bytesOf(TextElements const& elements)
{
    std::string bytes;
    bytes.reserve(elements.size());
    for (auto const& element : elements)
    {
        short const value = boost::get<short>(element);
        if (value < std::numeric_limits<signed char>::min() || value > std::numeric_limits<signed char>::max())
            malformed("A byte element holds a value beyond one byte");
        bytes.push_back(static_cast<char>(static_cast<signed char>(value)));
    }
    return bytes;
}

// The byte at a live plane index, if a byte stands there.
boost::optional<unsigned char> byteAt(DOM::TextWithTombstones& text, unsigned long planeIndex)
{
    auto const location = TextPlane::locateElement(text, planeIndex);
    if (location.kind != ElementKind::Byte)
        return boost::none;
    DOM::TextRun const& run = textRunAt(paragraphAt(text, location.block), location.run);
    // Unsigned, so that the comparisons with 0x80 also work where char is signed.
    return static_cast<unsigned char>(run.getText()[location.byte]);
}

// A cut before the live element at planeIndex that would leave a run whose
// text is not UTF-8: a continuation byte after one that begins or continues
// a character. Bytes next to each other in the plane are in one run.
void refuseCutCharacter(DOM::TextWithTombstones& text, PlaneIndex const& index, unsigned long planeIndex)
{
    // At either end of the text there is no pair of elements to separate, and the total is no
    // valid index for byteAt.
    if (planeIndex == 0 || planeIndex >= index.getTotal())
        return;
    auto const after = byteAt(text, planeIndex);
    // Continuation bytes have the form 10xxxxxx. With the bytes C3 A9 at 5 and 6, a cut at 5
    // passes because C3 begins a character, while a cut at 6 finds A9 here and C3 before it, and
    // is refused.
    if (!after || (*after & 0xC0u) != 0x80u)
        return;
    auto const before = byteAt(text, planeIndex - 1);
    if (before && *before >= 0x80u)
        malformed("It cuts a UTF-8 character");
}

// Blocks from any sequence of elements, by where each element stands: a
// paragraph is what follows its Block element up to its ParagraphMark, a text
// run what follows its Run element up to the next element that is no byte.
// Content that no Block element opens (a change applied in several ranges
// can take the Block element away first, or give it back last; a peer may
// type into a paragraph whose Block element another removed) goes into a
// paragraph without its start, with default properties; bytes that no Run
// element opens go into a text run without its start, with the default
// style. Neither takes the properties or style of where its content came
// from: that would depend on the order copies applied their changes in,
// while this depends only on the live elements, which all copies share. A
// paragraph that a Block element or the end cuts short stays without its
// end. Only elements that are not what they claim to be (a Block element of
// a paragraph that still has runs, a Run element of a text run that still has
// text, a byte beyond one byte) make it fail.
class LenientParser
{
public:
    explicit LenientParser(TextElements const& elements)
        : _elements(elements)
    {
    }

    // Call it once per parser, as it moves the result out. For Block, Run, a, b, ParagraphMark, c
    // it gives a whole paragraph with the run "ab", then a paragraph without start and end whose
    // run "c" has no start either.
    boost::optional<DOM::BlockVector> parse()
    {
        for (TextElement const& element : _elements)
            if (!place(element))
                return boost::none;
        // The elements may stop inside a paragraph; it is closed without its end so that its
        // content is kept.
        finishParagraph(false);
        return std::move(_blocks);
    }

private:
    bool place(TextElement const& element)
    {
        if (auto const* block = boost::get<SharedConstPtr<DOM::Block>>(&element))
        {
            finishParagraph(false);
            auto const* paragraph = asParagraph(**block);
            if (paragraph == nullptr)
            {
                // Such a block is complete in one element and leaves no paragraph open, so content
                // right after it starts a paragraph without its start.
                _blocks.push_back((*block)->cloneUnique());
                return true;
            }
            if (!paragraph->getRuns().empty())
                return false;
            _paragraph = paragraph->cloneWithoutRuns();
            // The element is present in the plane, so the start counts as live whatever the flag
            // in the source paragraph says.
            _paragraph->setStartRemoved(false);
            return true;
        }
        if (auto const* runElement = boost::get<SharedConstPtr<DOM::Run>>(&element))
        {
            openParagraph();
            // The buffered bytes belong to the run before this element and must be stored before
            // the next run takes over.
            finishRun();
            auto const* text = Vorn::cast<DOM::TextRun>(runElement->get());
            if (text == nullptr)
            {
                // No text run is open after this, so bytes that follow get a run of their own,
                // without its start, in the same paragraph.
                _paragraph->getRuns().push_back((*runElement)->cloneUnique());
                return true;
            }
            if (!text->getText().empty())
                return false;
            auto copy = std::make_unique<DOM::TextRun>(*text, DOM::TextRun::CopyStrategy::StyleOnly);
            _run = copy.get();
            _paragraph->getRuns().push_back(std::move(copy));
            return true;
        }
        if (boost::get<ParagraphMark>(&element) != nullptr)
        {
            // A mark with nothing before it still becomes an empty paragraph without its start, so
            // that the element keeps its place in the plane.
            openParagraph();
            finishParagraph(true);
            return true;
        }
        short const byte = boost::get<short>(element);
        if (byte < std::numeric_limits<signed char>::min() || byte > std::numeric_limits<signed char>::max())
            return false;
        if (_run == nullptr)
        {
            openParagraph();
            auto headless = std::make_unique<DOM::TextRun>();
            headless->setStartRemoved(true);
            _run = headless.get();
            _paragraph->getRuns().push_back(std::move(headless));
        }
        _text.push_back(static_cast<char>(static_cast<signed char>(byte)));
        return true;
    }

    // The paragraph that content goes into: the current one, or one without
    // its start.
    void openParagraph()
    {
        if (_paragraph)
            return;
        _paragraph = std::make_unique<DOM::Paragraph>();
        _paragraph->setStartRemoved(true);
    }

    // Bytes are collected and stored in the run once, when it ends. The exchange leaves the buffer
    // empty for the next run, and clearing the pointer makes the next stray byte open a new one.
    void finishRun()
    {
        if (_run != nullptr)
            _run->setText(std::exchange(_text, std::string()));
        _run = nullptr;
    }

    // Does nothing when no paragraph is open, so it can be called before each Block element. The
    // run must be finished first, or later bytes would still go into a paragraph that is already
    // closed.
    void finishParagraph(bool withEnd)
    {
        finishRun();
        if (!_paragraph)
            return;
        _paragraph->setEndRemoved(!withEnd);
        _blocks.push_back(std::move(_paragraph));
    }

    TextElements const& _elements;
    DOM::BlockVector _blocks;
    std::unique_ptr<DOM::Paragraph> _paragraph;
    // Not owned: it points to the last run in the open paragraph, and is null when the next byte
    // needs a new run.
    DOM::TextRun* _run = nullptr;
    std::string _text;
};

// Blocks [first, end) flattened, changed at offset (count elements taken
// out, the given ones put in), and made into blocks again. The range grows
// over neighbours whose content runs into it: a paragraph before it without
// its end, one after it without its start.
std::unique_ptr<Edit> rebuildBlocks(DOM::TextWithTombstones& text, PlaneIndex& index,
                                    NativeNodeAddress const& textAddress, unsigned long first, unsigned long end,
                                    unsigned long offset, unsigned long count, TextElements const* inserted)
{
    auto& blocks = text.getBlocks();
    while (first > 0 && isOpen(*blocks[first - 1]))
    {
        --first;
        // The offset counts from the start of the range, so each block added in front moves it.
        // With first 2, offset 3 and an open block 1 of size 4, it becomes first 1, offset 7.
        // Growing at the end needs no such step.
        offset += index.getSize(first);
    }
    while (end < blocks.size() && isHeadless(*blocks[end]))
        ++end;

    TextElements elements;
    for (unsigned long b = first; b < end; ++b)
        TextPlaneUtils::appendTextElements(*blocks[b], elements);
    VORN_ASSERT(offset + count <= elements.size());
    TextElements removed(std::make_move_iterator(at(elements, offset)),
                         std::make_move_iterator(at(elements, offset + count)));
    elements.erase(at(elements, offset), at(elements, offset + count));
    if (inserted != nullptr)
        elements.insert(at(elements, offset), inserted->begin(), inserted->end());
    // Parsed before the old blocks are taken out, so that a failure leaves the text and the index
    // untouched.
    auto rebuilt = LenientParser(elements).parse();
    if (!rebuilt)
        malformed("An element is not what its kind holds");

    // Sizes and count are read now because putBack empties the vector.
    PlaneSizes const sizes = planeSizes(*rebuilt);
    unsigned long const newCount = rebuilt->size();
    DOM::BlockVector old = takeRange(blocks, first, end - first);
    putBack(blocks, first, *rebuilt);
    index.replaceBlocks(first, end - first, sizes.data(), sizes.size());
    return std::make_unique<ReplaceBlocks>(textAddress, first, std::move(old), newCount, std::move(removed));
}
} // namespace

// Inserts before planeIndex, where the total means the end of the text. Each attempt below either
// finishes the whole change or falls through with nothing changed; their order matters, since the
// last one accepts far more but replaces whole blocks.
std::unique_ptr<Edit> insertElements(DOM::TextWithTombstones& text, PlaneIndex& index,
                                     DOM::NativeNodeAddress const& textAddress, unsigned long planeIndex,
                                     TextElements const& elements)
{
    VORN_ASSERT(!elements.empty());
    unsigned long const total = index.getTotal();
    VORN_ASSERT(planeIndex <= total);
    unsigned long const count = elements.size();
    auto& blocks = text.getBlocks();
    refuseCutCharacter(text, index, planeIndex);

    bool const onlyBytes = std::all_of(elements.begin(), elements.end(),
                                       [](TextElement const& element) { return boost::get<short>(&element); });
    // Bytes continue the run whose Run element or byte stands before them. At index 0 there is no
    // such element.
    if (onlyBytes && planeIndex > 0)
    {
        auto const before = TextPlane::locateElement(text, planeIndex - 1);
        if (before.kind == ElementKind::TextRunElement || before.kind == ElementKind::Byte)
        {
            // After byte 2 of a run the offset is 3; directly after the Run element it is 0.
            unsigned long const offset = before.kind == ElementKind::Byte ? before.byte + 1 : 0;
            // Converted before the run is touched, since it can throw.
            std::string const bytes = bytesOf(elements);
            DOM::TextRun& run = textRunAt(paragraphAt(text, before.block), before.run);
            std::string changed = run.getText();
            changed.insert(offset, bytes);
            setText(run, std::move(changed));
            index.setSize(before.block, index.getSize(before.block) + count);
            return std::make_unique<InsertBytes>(charsAddress(textAddress, before.block, before.run), run, offset,
                                                 count);
        }
    }

    // The block the position is in, and its offset there; past the last
    // block for the end of the text.
    std::pair<unsigned long, unsigned long> const found =
        planeIndex == total ? std::make_pair(static_cast<unsigned long>(blocks.size()), 0ul)
                            : index.findBlock(planeIndex);
    unsigned long const block = found.first;
    // Whole blocks go in directly only if neither neighbour lacks the part that faces this
    // position. Otherwise content may run across the border, and the rebuild has to decide where
    // it belongs.
    bool const afterWholeBlock = block == 0 || !isOpen(*blocks[block - 1]);
    bool const beforeWholeBlock = block == blocks.size() || !isHeadless(*blocks[block]);
    if (found.second == 0 && afterWholeBlock && beforeWholeBlock)
    {
        if (auto made = TextPlaneUtils::makeBlocks(elements))
        {
            PlaneSizes const sizes = planeSizes(*made);
            unsigned long const added = made->size();
            putBack(blocks, block, *made);
            index.replaceBlocks(block, 0, sizes.data(), sizes.size());
            return std::make_unique<InsertBlocks>(textAddress, block, added);
        }
    }

    if (planeIndex < total)
    {
        auto const location = TextPlane::locateElement(text, planeIndex);
        // New runs fit without splitting anything only before a Run element or a ParagraphMark.
        // Before a byte they would cut a run in two, and the bytes after them would change their
        // run.
        if (boost::get<SharedConstPtr<DOM::Run>>(&elements.front()) != nullptr &&
            (isRunElement(location.kind) || location.kind == ElementKind::ParagraphMarkElement))
        {
            if (auto runs = TextPlaneUtils::makeRuns(elements))
            {
                DOM::Paragraph& paragraph = paragraphAt(text, location.block);
                unsigned long const added = runs->size();
                putBack(paragraph.getRuns(), location.run, *runs);
                index.setSize(location.block, index.getSize(location.block) + count);
                return std::make_unique<InsertRuns>(runsAddress(textAddress, location.block), paragraph, location.run,
                                                    added);
            }
        }
    }
    // Without blocks there is no neighbour to include, so the range is empty and the new elements
    // alone are parsed.
    if (blocks.empty())
        return rebuildBlocks(text, index, textAddress, 0, 0, 0, 0, &elements);
    // Between two blocks the change may belong to either.
    unsigned long const first = found.second == 0 && block > 0 ? block - 1 : block;
    // At the border of blocks 1 and 2 the block is 2 with offset 0, so the range is [1, 3). At the
    // end of a text of three blocks the block is 3, and the minimum gives [2, 3).
    unsigned long const end = std::min<unsigned long>(block + 1, blocks.size());
    return rebuildBlocks(text, index, textAddress, first, end, planeIndex - index.getStart(first), 0, &elements);
}

// Removes the half-open plane range [begin, end). Both ends are located before anything changes,
// and the tests below look at what would remain next to the gap, because a quick removal must
// leave the same blocks and runs that parsing the remaining elements would give.
std::unique_ptr<Edit> removeElements(DOM::TextWithTombstones& text, PlaneIndex& index,
                                     DOM::NativeNodeAddress const& textAddress, unsigned long begin, unsigned long end)
{
    VORN_ASSERT(begin < end && end <= index.getTotal());
    auto& blocks = text.getBlocks();
    refuseCutCharacter(text, index, begin);
    refuseCutCharacter(text, index, end);
    auto const first = TextPlane::locateElement(text, begin);
    auto const last = TextPlane::locateElement(text, end - 1);

    if (first.kind == ElementKind::Byte && last.kind == ElementKind::Byte && first.block == last.block &&
        first.run == last.run)
    {
        DOM::TextRun& run = textRunAt(paragraphAt(text, first.block), first.run);
        unsigned long const count = end - begin;
        // A run without its start consists of its bytes alone. If they all go, no element stands
        // for it any more, so the rebuild must drop it. A run that still has its Run element may
        // stay empty.
        if (!(run.isStartRemoved() && count == run.getText().size()))
        {
            std::string changed = run.getText();
            std::string removed = changed.substr(first.byte, count);
            changed.erase(first.byte, count);
            setText(run, std::move(changed));
            index.setSize(first.block, index.getSize(first.block) - count);
            return std::make_unique<RemoveBytes>(charsAddress(textAddress, first.block, first.run), run, first.byte,
                                                 std::move(removed));
        }
    }

    bool const fromBlockStart = first.kind == ElementKind::ParagraphBlock || first.kind == ElementKind::OtherBlock;
    // The total lies in no block, so it is tested before findBlock is asked. Any other end must be
    // the first place of a block.
    bool const toBlockEnd = end == index.getTotal() || index.findBlock(end).second == 0;
    if (fromBlockStart && toBlockEnd)
    {
        bool const openBefore = first.block > 0 && isOpen(*blocks[first.block - 1]);
        bool const headlessAfter = last.block + 1 < blocks.size() && isHeadless(*blocks[last.block + 1]);
        // With these blocks gone, a paragraph without its end would stand directly before one
        // without its start. In the plane that is one paragraph, so the rebuild has to join them.
        if (!(openBefore && headlessAfter))
        {
            DOM::BlockVector removed = takeRange(blocks, first.block, last.block + 1 - first.block);
            index.replaceBlocks(first.block, removed.size(), {});
            return std::make_unique<RemoveBlocks>(textAddress, first.block, std::move(removed));
        }
    }

    if (first.block == last.block && isRunElement(first.kind) &&
        (isRunElement(last.kind) || last.kind == ElementKind::Byte))
    {
        DOM::Paragraph& paragraph = paragraphAt(text, first.block);
        auto const& runs = paragraph.getRuns();
        // A paragraph without start and end exists only through its runs, and must disappear when
        // the last of them goes.
        bool const leavesNothing =
            paragraph.isStartRemoved() && paragraph.isEndRemoved() && first.run == 0 && last.run + 1 == runs.size();
        // If a non-text run between the text run "a" and a run "b" without its start is removed,
        // the bytes meet and must become the one run "ab", which taking runs out cannot do.
        bool const runsIntoPrevious = last.run + 1 < runs.size() && isHeadlessRun(*runs[last.run + 1]);
        // The range must reach the end of its last run, or the bytes left there would lose their
        // Run element.
        if (end == TextPlane::getRunStart(paragraph, first.blockStart, last.run + 1) && !leavesNothing &&
            !runsIntoPrevious)
        {
            DOM::RunVector removed = takeRange(paragraph.getRuns(), first.run, last.run + 1 - first.run);
            index.setSize(first.block, index.getSize(first.block) - (end - begin));
            return std::make_unique<RemoveRuns>(runsAddress(textAddress, first.block), paragraph, first.run,
                                                std::move(removed));
        }
    }
    // This also joins paragraphs. With "ab" at 5 to 9 and "cd" at 10 to 14, removing [9, 11) takes
    // the first mark and the second Block element: offset 4, count 2, and the parser makes one
    // paragraph with the runs "ab" and "cd".
    return rebuildBlocks(text, index, textAddress, first.block, last.block + 1, begin - first.blockStart, end - begin,
                         nullptr);
}
} // namespace PlaneEdits
} // namespace DOMCollaboration
} // namespace Vorn
