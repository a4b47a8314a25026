/*
 * Moves pasted paragraphs onto lists of the destination document, then reports which references
 * carry the tags handed out. Each call of checkParaListTag either copies the joined list or
 * settles the paragraph's source tag once and replays that decision for later paragraphs with the
 * same tag. Tags from settled decisions pile up in _usedListTags, and takeUsedListsInfo empties
 * that record and searches the blocks for them. It therefore has to run after the paragraphs it
 * should report have been checked.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"

#include "DOM/Public/DOM_HierarchyVisitor.h"

#include <boost/unordered_set.hpp>

#include <algorithm>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// Destroys the paragraph's reference, so a NumberingRef& taken from it earlier dangles;
// checkParaListTag returns straight after each call.
void removeNumbering(DOM::Paragraph& paragraph)
{
    paragraph.setNumRef(std::unique_ptr<DOM::NumberingRef>());
}

// Names of lists the user made; their levels tell which document list is the same.
bool isCustomListName(unsigned name)
{
    return name <= 2U;
}
} // namespace

ListTagsGenerator::ListTagsGenerator(Lists const& documentLists, Lists const& pastedLists)
    : _documentLists(documentLists)
    , _pastedLists(pastedLists)
{
}

DOM::NumberedList const* ListTagsGenerator::getDocumentListByName(DOM::NumberedListName name) const
{
    return DOM::getListByName(_documentLists, name);
}

DOM::NumberedList const* ListTagsGenerator::getDefaultNumericList()
{
    // The cached pointer aims into the caller's vector, so that vector must not reallocate while
    // the generator is in use.
    if (_defaultNumericList == nullptr)
        _defaultNumericList = getDocumentListByName(DefaultNumericListName);
    return _defaultNumericList;
}

DOM::NumberedList const* ListTagsGenerator::getDefaultBulletList()
{
    if (_defaultBulletList == nullptr)
        _defaultBulletList = getDocumentListByName(DefaultBulletListName);
    return _defaultBulletList;
}

void ListTagsGenerator::checkParaListTag(DOM::Paragraph& paragraph, DOM::NumberingRef const*& joinRef,
                                         bool& joinedHadNumbering)
{
    // With the flag false at the start, the run plain, plain, numbered, plain, numbered goes like
    // this: the first three join, the fourth stays plain and ends the join, and the fifth is
    // remapped below.
    if (joinRef != nullptr)
    {
        bool const hasNumbering = paragraph.getNumRef() != nullptr;
        if (joinedHadNumbering && !hasNumbering)
        {
            joinRef = nullptr;
            return;
        }
        joinedHadNumbering = hasNumbering;
        if (!hasNumbering)
            paragraph.setNumRef(std::make_unique<DOM::NumberingRef>());
        DOM::NumberingRef& numRef = *paragraph.getNumRef();
        // Only the tag and list are copied; whatever else the reference holds stays. The joined
        // tag is not recorded as used, so takeUsedListsInfo does not report it on account of the
        // join.
        numRef.setListTagUUID(joinRef->getListTagUUID());
        numRef.setNumListUUID(joinRef->getNumListUUID());
        return;
    }

    if (!paragraph.getNumRef())
        return;
    DOM::NumberingRef& numRef = *paragraph.getNumRef();
    UUID const listUUID = numRef.getNumListUUID().value_or(UUID());
    if (listUUID.isNil())
        return;
    // A missing tag counts as nil, so all paragraphs without one share a single mapping entry,
    // whichever list they name.
    UUID const sourceTag = numRef.getListTagUUID().value_or(UUID());

    auto const known = _listTagsMapping.find(sourceTag);
    if (known != _listTagsMapping.end())
    {
        if (!known->second)
        {
            removeNumbering(paragraph);
            return;
        }
        DOM::NumberingRef const result = *known->second;
        applyResult(numRef, result);
        return;
    }

    // The document already has this very list, so the reference keeps it and only the tag is new;
    // keeping the tag as well could tie the paste to numbering already there.
    if (DOM::UUIDableUtilsDetails::getByUUID(_documentLists, listUUID) != nullptr)
    {
        DOM::NumberingRef result = numRef;
        result.setListTagUUID(UUID::generate());
        _listTagsMapping[sourceTag] = result;
        applyResult(numRef, result);
        return;
    }

    DOM::NumberedList const* const pasted = DOM::UUIDableUtilsDetails::getByUUID(_pastedLists, listUUID);
    // Nothing is remembered here, unlike the null target below: a later paragraph with the same
    // tag but another list UUID is still judged on its own.
    if (_documentLists.empty() || pasted == nullptr)
    {
        removeNumbering(paragraph);
        return;
    }

    DOM::NumberedList const* const target = findTargetList(*pasted);
    if (target == nullptr)
    {
        _listTagsMapping[sourceTag] = boost::none;
        removeNumbering(paragraph);
        return;
    }
    DOM::NumberingRef result = numRef;
    result.setListTagUUID(UUID::generate());
    result.setNumListUUID(target->getUUID());
    _listTagsMapping[sourceTag] = result;
    applyResult(numRef, result);
}

// Names 0 to 2 are matched by levels alone. From 3 up to LastGallery the name is tried first, then
// the levels, and anything higher gives null, which costs the paragraph its numbering.
DOM::NumberedList const* ListTagsGenerator::findTargetList(DOM::NumberedList const& pasted)
{
    auto const name = static_cast<unsigned>(pasted.getName());
    if (isCustomListName(name))
        return findListWithLevelsOrDefault(pasted);
    if (name <= static_cast<unsigned>(DOM::NumberedListName::LastGallery))
    {
        if (DOM::NumberedList const* const named = getDocumentListByName(pasted.getName()))
            return named;
        return findListWithLevelsOrDefault(pasted);
    }
    return nullptr;
}

DOM::NumberedList const* ListTagsGenerator::findListWithLevelsOrDefault(DOM::NumberedList const& pasted)
{
    // The first document list with equal levels wins, so the order of the document's lists matters
    // when several match.
    auto const same = std::find_if(_documentLists.begin(), _documentLists.end(),
                                   [&](DOM::NumberedList const& list) { return list.getLevels() == pasted.getLevels(); });
    if (same != _documentLists.end())
        return &*same;
    // The default can itself be null when the document lacks it, and the caller then removes the
    // numbering.
    return pasted.getName() == DOM::NumberedListName::Bullet ? getDefaultBulletList() : getDefaultNumericList();
}

void ListTagsGenerator::applyResult(DOM::NumberingRef& numRef, DOM::NumberingRef const& result)
{
    numRef.setListTagUUID(result.getListTagUUID());
    numRef.setNumListUUID(result.getNumListUUID());
    DOM::ListTagUUID const tag(result.getListTagUUID().value_or(UUID()));
    // A tag replayed for many paragraphs is recorded once. After a take has emptied the record,
    // replaying an old decision records its tag again.
    if (std::find(_usedListTags.begin(), _usedListTags.end(), tag) == _usedListTags.end())
        _usedListTags.push_back(tag);
}

ListTagsGenerator::UsedListsInfo ListTagsGenerator::takeUsedListsInfo(std::vector<std::unique_ptr<DOM::Block>>& blocks)
{
    std::vector<DOM::Block*> roots;
    roots.reserve(blocks.size());
    for (auto const& block : blocks)
        roots.push_back(block.get());
    return gatherUsedListsInfo(roots);
}

ListTagsGenerator::UsedListsInfo ListTagsGenerator::takeUsedListsInfo(std::vector<PasteBlockInfo>& blockInfos)
{
    return gatherUsedListsInfo(getRoots(blockInfos));
}

std::vector<DOM::Block*> ListTagsGenerator::getRoots(std::vector<PasteBlockInfo>& blockInfos)
{
    std::vector<DOM::Block*> roots;
    roots.reserve(blockInfos.size());
    // Taken blocks stay in the result as null entries, which findNumberingRefs skips.
    for (auto& info : blockInfos)
        roots.push_back(info.getBlockUPtrRef().get());
    return roots;
}

ListTagsGenerator::UsedListsInfo ListTagsGenerator::findNumberingRefs(
    std::vector<PasteBlockInfo>& blockInfos, boost::unordered_set<DOM::ListTagUUID> const& tags)
{
    return findNumberingRefs(getRoots(blockInfos), tags);
}

ListTagsGenerator::UsedListsInfo ListTagsGenerator::gatherUsedListsInfo(std::vector<DOM::Block*> const& roots)
{
    if (_usedListTags.empty())
        return UsedListsInfo();
    // The tags are copied out before the record is cleared, since the search still needs them.
    boost::unordered_set<DOM::ListTagUUID> const tags(_usedListTags.begin(), _usedListTags.end());
    _usedListTags.clear();
    return findNumberingRefs(roots, tags);
}

ListTagsGenerator::UsedListsInfo ListTagsGenerator::findNumberingRefs(
    std::vector<DOM::Block*> const& roots, boost::unordered_set<DOM::ListTagUUID> const& tags)
{
    UsedListsInfo info;
    if (tags.empty())
        return info;
    auto const gather = [&](DOM::Paragraph& paragraph)
    {
        // The map receives bare pointers to references the paragraphs own, so they hold only until
        // a paragraph drops or replaces its reference.
        DOM::NumberingRef* const numRef = paragraph.getNumRef().get();
        if (numRef == nullptr)
            return false;
        DOM::ListTagUUID tag(numRef->getListTagUUID().value_or(UUID()));
        if (tags.count(tag) != 0)
            info[std::move(tag)].push_back(numRef);
        return false;
    };
    for (DOM::Block* const root : roots)
        if (root != nullptr)
            DOM::applyFunctorHierarchyVisitor(*root, gather, [](auto&) { return false; });
    return info;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
