#pragma once

#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteBlockInfo.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/unordered_map.hpp>
#include <boost/unordered_set.hpp>

#include <map>
#include <memory>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// Rewrites the numbering of pasted paragraphs, one at a time, in document
// order. Leading paragraphs may join the list at the paste position; every
// other numbered paragraph gets a list of the destination document and a new
// list tag, one per source tag, so that a pasted list keeps counting as one
// list and does not continue a list the document already has. One generator
// serves one paste.
class ListTagsGenerator
{
public:
    using Lists = std::vector<DOM::NumberedList>;
    // The references that carry each new list tag.
    using UsedListsInfo = boost::unordered_map<DOM::ListTagUUID, std::vector<DOM::NumberingRef*>>;

    static constexpr DOM::NumberedListName DefaultNumericListName = static_cast<DOM::NumberedListName>(10);
    static constexpr DOM::NumberedListName DefaultBulletListName = static_cast<DOM::NumberedListName>(3);

    // Both lists belong to the caller and outlive the generator.
    ListTagsGenerator(Lists const& documentLists, Lists const& pastedLists);

    DOM::NumberedList const* getDocumentListByName(DOM::NumberedListName name) const;
    // Cached once found; a list not found is looked up again next time.
    DOM::NumberedList const* getDefaultNumericList();
    DOM::NumberedList const* getDefaultBulletList();

    // joinRef and joinedHadNumbering are the caller's, kept across the
    // paragraphs of one paste: joinRef starts as the reference to join (or
    // null) and the flag false. The join ends at the first plain paragraph
    // after a numbered one; the paragraphs after it are remapped.
    void checkParaListTag(DOM::Paragraph& paragraph, DOM::NumberingRef const*& joinRef, bool& joinedHadNumbering);

    // The references carrying the tags given out since the last call, as the
    // blocks stand now: recognition may have replaced a paragraph, or a
    // paragraph its reference, since its tag was given, so no reference is
    // kept across that. Each paragraph of the blocks (tables and shapes
    // descended into) counts in document order; a tag no paragraph carries
    // any more has no entry. A second call gives an empty map; the decisions
    // per source tag stay.
    UsedListsInfo takeUsedListsInfo(std::vector<std::unique_ptr<DOM::Block>>& blocks);
    // The same over the blocks of a paste into cells; taken blocks are skipped.
    UsedListsInfo takeUsedListsInfo(std::vector<PasteBlockInfo>& blockInfos);

    // The references in the blocks as they stand (tables and shapes descended
    // into) that carry one of tags, per tag in document order; taken blocks
    // are skipped and a tag none carries has no entry.
    static UsedListsInfo findNumberingRefs(std::vector<PasteBlockInfo>& blockInfos,
                                           boost::unordered_set<DOM::ListTagUUID> const& tags);

private:
    UsedListsInfo gatherUsedListsInfo(std::vector<DOM::Block*> const& roots);
    static UsedListsInfo findNumberingRefs(std::vector<DOM::Block*> const& roots,
                                           boost::unordered_set<DOM::ListTagUUID> const& tags);
    static std::vector<DOM::Block*> getRoots(std::vector<PasteBlockInfo>& blockInfos);
    // The document list that paragraphs of pasted list S go to; null when
    // they lose their numbering.
    DOM::NumberedList const* findTargetList(DOM::NumberedList const& pasted);
    DOM::NumberedList const* findListWithLevelsOrDefault(DOM::NumberedList const& pasted);
    void applyResult(DOM::NumberingRef& numRef, DOM::NumberingRef const& result);

    Lists const& _documentLists;
    Lists const& _pastedLists;
    DOM::NumberedList const* _defaultNumericList = nullptr;
    DOM::NumberedList const* _defaultBulletList = nullptr;
    // The new tags given since the last take, in the order first given.
    std::vector<DOM::ListTagUUID> _usedListTags;
    // Per source tag: the reference to take list and tag from, or none when
    // its paragraphs lose their numbering.
    std::map<UUID, boost::optional<DOM::NumberingRef>> _listTagsMapping;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
