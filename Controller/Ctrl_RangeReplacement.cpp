/*
 * Answers small questions for range removal and insertion: whether a run may vanish instead of
 * being marked as deleted, whether the rest of an address is all zeros, whether two tracked text
 * runs can become one. Two functions change their argument in place instead, one stripping breaks
 * and tags from blocks, the other shortening an address. No state is shared, so the calls need no
 * order among themselves. The merge test scans the added text as whole code points decoded from
 * UTF-8.
 */
#include "Controller/Ctrl_RangeReplacement.h"

#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "OfficeUtils/Public/OU_HyperlinkDelimiters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Opt/OptUtils.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/Text/UTF8.h"

#include <algorithm>
#include <typeinfo>

namespace Vorn
{
namespace Controller
{
namespace RangeReplacement
{
namespace
{
constexpr char const* sourceName = "Controller/Ctrl_ActionTranslator";

bool isPageBreak(DOM::Run const& run)
{
    auto const* asBreak = cast<DOM::BreakRun>(&run);
    return asBreak != nullptr && asBreak->getType() == DOM::BreakType::Page;
}

// One code point of UTF-8 from the position, which moves past it. A broken
// sequence gives its lead byte, so a scan always moves on.
char32_t decodeAt(std::string const& text, std::size_t end, std::size_t& position)
{
    auto const lead = static_cast<unsigned char>(text[position]);
    std::size_t const length = getUTF8CharLen(text[position]);
    // A sequence that would run past the end counts as broken, so no byte at or beyond end is
    // read. With a three-byte lead at 0 and end 2, 0 + 3 > 2 gives the lead byte and position 1.
    if (length == 1 || position + length > end)
    {
        ++position;
        return lead;
    }
    // The mask leaves the payload bits of the lead byte, and each further byte adds six bits. For
    // E2 80 A9 the mask is FF >> 4 = 0F, so the value goes 2, 80, 2029 (hexadecimal).
    char32_t result = lead & (0xFFu >> (length + 1));
    for (std::size_t i = 1; i < length; ++i)
        result = (result << 6) | (static_cast<unsigned char>(text[position + i]) & 0x3Fu);
    position += length;
    return result;
}
} // namespace

void excludePageBreaksAndSectionTags(DOM::BlockVector& blocks)
{
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                [](std::unique_ptr<DOM::Block> const& block) {
                                    // typeid of a dereferenced null pointer throws, so null is
                                    // tested first and null blocks stay. The type match is exact:
                                    // a class derived from SectionTag would be kept.
                                    DOM::Block const* const plain = block.get();
                                    return plain != nullptr && typeid(*plain) == typeid(DOM::SectionTag);
                                }),
                 blocks.end());
    // Needs the erase above to have run, because the visitor treats a section tag it meets as
    // fatal.
    DOM::applyFunctorHierarchyVisitor(
        blocks,
        [](DOM::Paragraph& paragraph) {
            auto& runs = paragraph.getRuns();
            runs.erase(std::remove_if(runs.begin(), runs.end(),
                                      [](std::unique_ptr<DOM::Run> const& run) { return isPageBreak(derefPtr(run)); }),
                       runs.end());
            return false;
        },
        [](DOM::SectionTag&) -> bool {
            doFailAssert(sourceName, __LINE__, "false", "Section tag should be absent in this collection");
        },
        eatParams([] { return false; }));
}

bool canRemoveDirectly(std::shared_ptr<DOM::TrackedAction const> const& deletion, DOM::RunStyle const& style)
{
    if (!deletion)
        return true;
    auto const& action = style.getTrackedAction();
    // Content without a tracked change of its own has to be marked once deletions are tracked.
    if (!action)
        return false;
    if (deletion->getValue() != DOM::TrackChangesType::Removed || action->getValue() != DOM::TrackChangesType::Inserted)
        return false;
    auto const& deletionAuthor = derefOpt(deletion->getInfo()).author;
    auto const& actionAuthor = derefOpt(action->getInfo()).author;
    // Two missing authors count as the same author, one missing and one present do not. Past this
    // test both are set or both are empty, so the dereferences below are valid.
    if (deletionAuthor.is_initialized() != actionAuthor.is_initialized())
        return false;
    return !deletionAuthor || *deletionAuthor == *actionAuthor;
}

bool isAtBeginFrom(DOM::NativeNodeAddress const& address, std::size_t position)
{
    // With position at or past the item count nothing is checked and the answer is true. Items
    // before position do not matter: list index 3 followed by list index 0 passes from 1 but not
    // from 0.
    for (std::size_t i = position; i < address.getItemsCount(); ++i)
    {
        if (auto const* inList = address.getItemAs<NodeAddressing::AddressInList>(i))
        {
            if (inList->getIndex() != 0)
                return false;
        }
        else if (auto const* inTable = address.getItemAs<NodeAddressing::AddressInTable>(i))
        {
            if (inTable->getRow().get() != 0 || inTable->getColumn().get() != 0)
                return false;
        }
    }
    return true;
}

void cutAfterBlockUnlessRunLevel(DOM::NativeNodeAddress& address, std::size_t position)
{
    if (position + 1 < address.getItemsCount())
        if (auto const* fixed = address.getItemAs<DOM::NativeFixedNodeAddress>(position + 1))
            if (fixed->getNodeType() == DOM::NativeDOMNodeType::RunCollection ||
                fixed->getNodeType() == DOM::NativeDOMNodeType::CharacterCollection)
                return;
    if (position + 1 < address.getItemsCount())
        address.cutToPosition(position + 1);
}

bool hasTrackedInfo(DOM::RunStyle const& style)
{
    return style.getTrackedAction() || style.getTrackedRunProps() || style.getTrackedParent();
}

bool hasNoHyperlinkDelimiter(std::string const& text, std::size_t size)
{
    std::size_t const end = std::min(size, text.size());
    for (std::size_t position = 0; position < end;)
    {
        char32_t const codePoint = decodeAt(text, end, position);
        auto const& delimiters = OfficeUtils::HyperlinkDelimiters;
        if (std::find(delimiters.begin(), delimiters.end(), codePoint) != delimiters.end())
            return false;
    }
    return true;
}

bool canMergeTrackedTextRuns(DOM::Run const& existing, DOM::Run const& added)
{
    auto const& existingStyle = existing.getStyle();
    auto const& addedStyle = added.getStyle();
    auto const& existingAction = existingStyle.getTrackedAction();
    auto const& addedAction = addedStyle.getTrackedAction();
    if (!existingAction || !addedAction)
        return false;
    auto const* addedText = cast<DOM::TextRun>(&added);
    if (cast<DOM::TextRun>(&existing) == nullptr || addedText == nullptr)
        return false;
    auto const& existingInfo = derefOpt(existingAction->getInfo());
    auto const& addedInfo = derefOpt(addedAction->getInfo());
    if (existingAction->getValue() != addedAction->getValue())
        return false;
    if (existingInfo.author != addedInfo.author)
        return false;
    // A new run without a link may continue a linked run as long as no code point of its text is a
    // delimiter. The relaxation goes one way only: it does not let a linked new run join a run
    // without a link.
    bool const sameLink = areDeeplyEqual(existingStyle.getHyperlink(), addedStyle.getHyperlink()) ||
                          (!addedStyle.getHyperlink() && existingStyle.getHyperlink() &&
                           hasNoHyperlinkDelimiter(addedText->getText(), addedText->getText().size()));
    if (!sameLink)
        return false;
    return !addedStyle.getRunProps() || areDeeplyEqual(existingStyle.getRunProps(), addedStyle.getRunProps());
}
} // namespace RangeReplacement
} // namespace Controller
} // namespace Vorn
