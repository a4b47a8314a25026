/*
 * Checks how the numbering of pasted paragraphs is fitted to the lists of the destination
 * document. Paragraphs go one by one, in document order, through checkParaListTag, which either
 * joins them to a list at the paste position or gives their source tag a new one and picks a
 * document list. The caller holds the join state and passes it by reference, so it carries over
 * from one paragraph to the next. Afterwards takeUsedListsInfo walks the blocks and returns, per
 * new tag, the references that carry it. The builders below make lists and paragraphs with chosen
 * names, tags and levels.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardListTagsGenerator.h"

#include "DOM/Public/DOM_Blocks.h"
#include "Support/DocumentBuilders.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace VornTest::Documents;
using Vorn::UUID;
using Vorn::Controller::Clipboard::ListTagsGenerator;
using Vorn::Controller::Clipboard::PasteBlockInfo;
using DOM::NumberedListName;
using Lists = std::vector<DOM::NumberedList>;

DOM::NumberedListName nameOf(unsigned value)
{
    return static_cast<DOM::NumberedListName>(value);
}

// Returns two equal levels, enough for the item levels 0 and 1 that the target cases use.
std::vector<DOM::NumberingLevel> levels(DOM::NumberingFormat format, std::string const& label)
{
    DOM::NumberingLevel level;
    level.format = format;
    level.text = label;
    return {level, level};
}

// Each call generates a new UUID, so two lists of the same name are still different lists and can
// match only by name or levels.
DOM::NumberedList list(unsigned name, std::vector<DOM::NumberingLevel> listLevels = {})
{
    DOM::NumberedList result(UUID::generate(), std::move(listLevels));
    result.setName(nameOf(name));
    return result;
}

// The tag and the list are separate: paragraphs of one tag form one numbering, while the list UUID
// says which definition they use. Tests vary the two independently.
std::unique_ptr<DOM::Paragraph> numbered(UUID const& listUUID, UUID const& tag, unsigned long level = 0)
{
    auto paragraph = paragraphOf(runs(text("item")));
    DOM::NumberingRef numRef(tag, level);
    numRef.setNumListUUID(listUUID);
    paragraph->setNumRef(std::make_unique<DOM::NumberingRef>(numRef));
    return paragraph;
}

std::unique_ptr<DOM::Paragraph> plain()
{
    return paragraphOf(runs(text("plain")));
}

DOM::Paragraph& paragraphAt(DOM::BlockVector& content, std::size_t index)
{
    // The cast to a reference throws if the block is not a paragraph, so a wrong index fails
    // loudly rather than reading something else.
    return dynamic_cast<DOM::Paragraph&>(*content.at(index));
}

// Null means that the paragraph has no numbering. The pointer belongs to the paragraph and ends
// with its reference object.
DOM::NumberingRef const* numRefAt(DOM::BlockVector& content, std::size_t index)
{
    return paragraphAt(content, index).getNumRef().get();
}

// Each paragraph of the content through the generator in remap mode.
void remapAll(ListTagsGenerator& generator, DOM::BlockVector& content)
{
    // A null joinRef selects remapping: there is no list at the paste position to continue.
    DOM::NumberingRef const* joinRef = nullptr;
    bool joinedHadNumbering = false;
    for (std::size_t i = 0; i < content.size(); ++i)
        generator.checkParaListTag(paragraphAt(content, i), joinRef, joinedHadNumbering);
}

TEST(ListTagsGenerator, OneNewTagPerSourceTagKeepsTheDocumentListAndEachLevel)
{
    // The pasted paragraphs name a list that the document already holds, so the list stays and
    // only the tags are replaced.
    Lists const documentLists{list(2)};
    UUID const listUUID = documentLists[0].getUUID();
    UUID const tag = UUID::generate();
    UUID const otherTag = UUID::generate();
    auto content = blocks(numbered(listUUID, tag, 0), numbered(listUUID, tag, 2), numbered(listUUID, otherTag, 1));
    ListTagsGenerator generator(documentLists, {});
    remapAll(generator, content);

    // Copied by value, because it is compared again after further calls. Paragraphs 0 and 1 share
    // a source tag and must share the new one, while paragraph 2 comes from another tag and must
    // not be merged with them.
    auto const first = *numRefAt(content, 0)->getListTagUUID();
    EXPECT_NE(first, tag);
    EXPECT_EQ(numRefAt(content, 1)->getListTagUUID(), first);
    auto const third = *numRefAt(content, 2)->getListTagUUID();
    EXPECT_NE(third, otherTag);
    EXPECT_NE(third, first);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(numRefAt(content, i)->getNumListUUID(), listUUID);
    EXPECT_EQ(numRefAt(content, 1)->getLevel(), 2ul);
    EXPECT_EQ(numRefAt(content, 2)->getLevel(), 1ul);

    auto info = generator.takeUsedListsInfo(content);
    ASSERT_EQ(info.size(), 2u);
    auto const& firstRefs = info.at(DOM::ListTagUUID(first));
    ASSERT_EQ(firstRefs.size(), 2u);
    EXPECT_EQ(firstRefs[0], numRefAt(content, 0));
    EXPECT_EQ(firstRefs[1], numRefAt(content, 1));
    EXPECT_EQ(info.at(DOM::ListTagUUID(third)), std::vector<DOM::NumberingRef*>{paragraphAt(content, 2).getNumRef().get()});
    // Taking clears the record, so a second take over the same blocks returns nothing.
    EXPECT_TRUE(generator.takeUsedListsInfo(content).empty());

    // The decision per source tag outlives the take.
    auto later = blocks(numbered(listUUID, tag));
    // The same source tag in a later batch still maps to the first new tag, but the record starts
    // afresh: one reference, not three.
    remapAll(generator, later);
    EXPECT_EQ(numRefAt(later, 0)->getListTagUUID(), first);
    EXPECT_EQ(generator.takeUsedListsInfo(later).at(DOM::ListTagUUID(first)).size(), 1u);
}

// Where paragraphs of a pasted list that the document does not hold go.
struct TargetCase
{
    // Becomes the test's name through the generator at the instantiation, so it must be unique and
    // consist of letters and digits.
    char const* what;
    unsigned pastedName;
    // When set, the document lists named 5 and 7 get the pasted levels. Lists of other names keep
    // the different ones, so a match by levels can only land on those two.
    bool pastedLevelsMatch;
    std::vector<unsigned> documentNames;
    // Index in the document lists, or -1 when the numbering is dropped.
    int target;
};

class ListTagsGeneratorTarget : public ::testing::TestWithParam<TargetCase>
{
};

TEST_P(ListTagsGeneratorTarget, EveryParagraphOfTheSourceTagGoesTheSameWay)
{
    auto const& param = GetParam();
    // The two sets differ in format and in label, so they cannot be equal by accident.
    auto const pastedLevels = levels(DOM::NumberingFormat::LowerRoman, "%1)");
    auto const otherLevels = levels(DOM::NumberingFormat::Decimal, "%1.");
    Lists documentLists;
    for (unsigned const name : param.documentNames)
        documentLists.push_back(list(name, otherLevels));
    // Lists of names 5 and 7 in the document match the pasted levels when the case says so.
    if (param.pastedLevelsMatch)
        for (auto& documentList : documentLists)
            if (documentList.getName() == nameOf(5) || documentList.getName() == nameOf(7))
                documentList.setLevels(pastedLevels);
    Lists const pastedLists{list(param.pastedName, pastedLevels)};
    UUID const tag = UUID::generate();
    // The plain paragraph in the middle shows that a paragraph without numbering neither gains any
    // nor disturbs the decision for the tag. The outer two differ in level only.
    auto content = blocks(numbered(pastedLists[0].getUUID(), tag, 1), plain(), numbered(pastedLists[0].getUUID(), tag, 0));
    ListTagsGenerator generator(documentLists, pastedLists);
    remapAll(generator, content);

    // Dropping removes the reference from both paragraphs, and nothing is recorded for the tag.
    if (param.target < 0)
    {
        EXPECT_EQ(numRefAt(content, 0), nullptr);
        EXPECT_EQ(numRefAt(content, 2), nullptr);
        EXPECT_TRUE(generator.takeUsedListsInfo(content).empty());
        return;
    }
    // Asserted first, because the checks below dereference both references.
    ASSERT_NE(numRefAt(content, 0), nullptr);
    ASSERT_NE(numRefAt(content, 2), nullptr);
    EXPECT_EQ(numRefAt(content, 0)->getNumListUUID(), documentLists.at(static_cast<std::size_t>(param.target)).getUUID());
    EXPECT_EQ(numRefAt(content, 2)->getNumListUUID(), numRefAt(content, 0)->getNumListUUID());
    EXPECT_NE(numRefAt(content, 0)->getListTagUUID(), tag);
    EXPECT_EQ(numRefAt(content, 2)->getListTagUUID(), numRefAt(content, 0)->getListTagUUID());
    EXPECT_EQ(numRefAt(content, 2)->getLevel(), 0ul);
    EXPECT_EQ(numRefAt(content, 1), nullptr);
}

// Name 10 is the default numeric list and 3 the default bullet. A pasted 5 against {7, 5} takes
// index 1 by name, although 7 at index 0 has the same levels; a pasted 9 against {10, 7} has no
// namesake and takes 7 by levels. A pasted 1 falls back to 3 only, so {10, 5} drops it, whereas a
// pasted 3 falls back to 10. Name 18 is dropped even though list 5 has its levels.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTagsGeneratorTarget,
    ::testing::Values(
        TargetCase{"customListFindsTheFirstWithItsLevels", 2, true, {10, 5, 7}, 1},
        TargetCase{"customNumericWithoutMatchGoesToDefaultNumeric", 2, false, {3, 10}, 1},
        TargetCase{"unknownNameWithoutMatchGoesToDefaultNumeric", 0, false, {3, 10}, 1},
        TargetCase{"customBulletWithoutMatchGoesToDefaultBullet", 1, false, {10, 3}, 1},
        TargetCase{"customBulletWithoutDefaultBulletIsDropped", 1, false, {10, 5}, -1},
        TargetCase{"galleryNameFindsItsNamesake", 5, true, {7, 5}, 1},
        TargetCase{"galleryNameWithoutNamesakeFindsTheLevels", 9, true, {10, 7}, 1},
        TargetCase{"galleryNameWithoutNamesakeOrLevelsGoesToDefaultNumeric", 12, false, {3, 10}, 1},
        TargetCase{"galleryBulletWithoutNamesakeGoesToDefaultNumeric", 3, false, {10}, 0},
        TargetCase{"nameAboveTheGalleryIsDropped", 18, true, {10, 5}, -1},
        TargetCase{"documentWithoutListsDropsIt", 10, false, {}, -1}),
    [](auto const& info) { return std::string(info.param.what); });

TEST(ListTagsGenerator, ParagraphsOutsideEveryKnownListAreDroppedOrLeftAlone)
{
    Lists const documentLists{list(10)};
    Lists const pastedLists{list(2)};
    auto withoutList = paragraphOf(runs(text("no list")));
    // This reference has a tag and a level but no list UUID, which is the case that is left alone.
    withoutList->setNumRef(std::make_unique<DOM::NumberingRef>(UUID::generate(), 3ul));
    // Copied before the paragraph moves into the content, so the later comparison is by value
    // against the original state.
    DOM::NumberingRef const untouched = *withoutList->getNumRef();
    UUID const unknownTag = UUID::generate();
    // Two paragraphs share the tag of a list found neither in the document nor among the pasted
    // lists. Both must lose their numbering, the second one after the plain paragraph as well.
    auto content = blocks(std::move(withoutList), numbered(UUID::generate(), unknownTag), plain(),
                          numbered(UUID::generate(), unknownTag));
    ListTagsGenerator generator(documentLists, pastedLists);
    remapAll(generator, content);

    ASSERT_NE(numRefAt(content, 0), nullptr);
    EXPECT_EQ(*numRefAt(content, 0), untouched);
    EXPECT_EQ(numRefAt(content, 1), nullptr);
    EXPECT_EQ(numRefAt(content, 2), nullptr);
    EXPECT_EQ(numRefAt(content, 3), nullptr);
    EXPECT_TRUE(generator.takeUsedListsInfo(content).empty());
}

class ListTagsGeneratorJoin : public ::testing::Test
{
protected:
    // Items come from list 0 and the join target lies in list 1, so the list UUID alone tells a
    // joined paragraph from a remapped one.
    Lists const documentLists{list(10), list(2)};
    UUID const joinTag = UUID::generate();
    // The initializer reads joinTag and documentLists, so both must stay declared above it. Level
    // 4 is used by no item, which would expose a join that copied the target's level.
    DOM::NumberingRef const joinTarget = [this] {
        DOM::NumberingRef numRef(joinTag, 4ul);
        numRef.setNumListUUID(documentLists[1].getUUID());
        return numRef;
    }();
    UUID const sourceTag = UUID::generate();
    ListTagsGenerator generator{documentLists, documentLists};
    // Both join variables are members because checkParaListTag changes them. The pointer becomes
    // null when the join ends, and from then on the same calls remap.
    DOM::NumberingRef const* joinRef = &joinTarget;
    bool joinedHadNumbering = false;

    std::unique_ptr<DOM::Paragraph> item(unsigned long level)
    {
        return numbered(documentLists[0].getUUID(), sourceTag, level);
    }

    void checkAll(DOM::BlockVector& content)
    {
        for (std::size_t i = 0; i < content.size(); ++i)
            generator.checkParaListTag(paragraphAt(content, i), joinRef, joinedHadNumbering);
    }

    // A joined paragraph takes the target's tag and list but not its level. The level is optional:
    // none means that the reference states no level.
    void expectJoined(DOM::BlockVector& content, std::size_t index, boost::optional<unsigned long> level)
    {
        auto const* numRef = numRefAt(content, index);
        // Inside a helper this leaves only the helper, so the calling test goes on with its next
        // check.
        ASSERT_NE(numRef, nullptr) << index;
        EXPECT_EQ(numRef->getListTagUUID(), joinTag) << index;
        EXPECT_EQ(numRef->getNumListUUID(), documentLists[1].getUUID()) << index;
        EXPECT_EQ(numRef->getLevel(), level) << index;
    }
};

TEST_F(ListTagsGeneratorJoin, NumberedParagraphsJoinUntilAPlainOneAndTheRestIsRemapped)
{
    // Items 1 and 2 join with their own levels. The plain paragraph follows joined numbering, so
    // it ends the join and stays plain, and the last item is remapped like one of a paste without
    // a join.
    auto content = blocks(item(1), item(2), plain(), item(0));
    checkAll(content);

    expectJoined(content, 0, 1ul);
    expectJoined(content, 1, 2ul);
    EXPECT_EQ(numRefAt(content, 2), nullptr);
    EXPECT_EQ(joinRef, nullptr);
    auto const* last = numRefAt(content, 3);
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last->getListTagUUID(), joinTag);
    EXPECT_NE(last->getListTagUUID(), sourceTag);
    EXPECT_EQ(last->getNumListUUID(), documentLists[0].getUUID());

    // Joined paragraphs are not recorded: they continue a list of the document.
    auto const info = generator.takeUsedListsInfo(content);
    ASSERT_EQ(info.size(), 1u);
    EXPECT_EQ(info.begin()->second, std::vector<DOM::NumberingRef*>{paragraphAt(content, 3).getNumRef().get()});
}

TEST_F(ListTagsGeneratorJoin, LeadingPlainParagraphsJoinWithADefaultReference)
{
    // Here the plain paragraphs come before any numbered one, so the first two are drawn into the
    // list. After the item at level 3 has joined, the next plain paragraph ends the join, and the
    // last one stays plain too.
    auto content = blocks(plain(), plain(), item(3), plain(), plain());
    checkAll(content);

    expectJoined(content, 0, boost::none);
    expectJoined(content, 1, boost::none);
    expectJoined(content, 2, 3ul);
    EXPECT_EQ(numRefAt(content, 3), nullptr);
    EXPECT_EQ(numRefAt(content, 4), nullptr);
    EXPECT_EQ(joinRef, nullptr);
    EXPECT_TRUE(generator.takeUsedListsInfo(content).empty());
}

TEST(ListTagsGenerator, ReferencesAreGatheredFromTheBlocksAsTheyStandWhenTaken)
{
    Lists const documentLists{list(2)};
    UUID const listUUID = documentLists[0].getUUID();
    UUID const tag = UUID::generate();
    auto content = blocks(numbered(listUUID, tag), numbered(listUUID, tag), numbered(listUUID, UUID::generate()));
    ListTagsGenerator generator(documentLists, {});
    remapAll(generator, content);
    // Tags are copied out now, because the steps below replace the reference objects that hold
    // them.
    auto const kept = *numRefAt(content, 1)->getListTagUUID();
    auto const lost = *numRefAt(content, 2)->getListTagUUID();

    // Recognition replaces the first paragraph by a value block and the last
    // by a new paragraph; the second gets a new reference object, and moves
    // into a table cell.
    content[0] = std::make_unique<DOM::FieldBlock>();
    content[2] = plain();
    auto& moved = paragraphAt(content, 1);
    // The copy has the same tag at a new address. A pointer remembered from the earlier pass would
    // now dangle, so the references have to be looked up in the blocks.
    moved.setNumRef(std::make_unique<DOM::NumberingRef>(*moved.getNumRef()));
    auto table = std::make_unique<DOM::Table>(1, 1, UUID::generate());
    // Moving the owning pointer leaves the paragraph itself in place. Finding it again requires
    // the search to descend into table cells.
    table->setCell(0, 0, cellOf(blocks(std::move(content[1]))));
    content[1] = std::move(table);

    auto const info = generator.takeUsedListsInfo(content);
    ASSERT_EQ(info.size(), 1u);
    // A tag that no remaining block carries has no entry at all, not an empty one.
    ASSERT_EQ(info.count(DOM::ListTagUUID(lost)), 0u);
    auto const& refs = info.at(DOM::ListTagUUID(kept));
    ASSERT_EQ(refs.size(), 1u);
    // Written through, as the renewal of list tags does.
    refs[0]->setListTagUUID(UUID::generate());
    EXPECT_NE(refs[0]->getListTagUUID(), kept);
}

TEST(ListTagsGenerator, BlocksOfAPasteIntoCellsAreGatheredTheSameWay)
{
    Lists const documentLists{list(2)};
    UUID const listUUID = documentLists[0].getUUID();
    UUID const tag = UUID::generate();
    ListTagsGenerator generator(documentLists, {});
    std::vector<PasteBlockInfo> infos;
    for (int i = 0; i < 3; ++i)
    {
        auto paragraph = numbered(listUUID, tag);
        DOM::NumberingRef const* joinRef = nullptr;
        bool joinedHadNumbering = false;
        // Fresh join variables for each paragraph keep the loop in remap mode, and the shared
        // source tag still gives the three paragraphs one new tag.
        generator.checkParaListTag(*paragraph, joinRef, joinedHadNumbering);
        infos.emplace_back(std::move(paragraph));
    }
    // One block is taken, one replaced by a value.
    auto const taken = infos[0].takeBlock();
    infos[1].setBlock(std::make_unique<DOM::FieldBlock>());

    auto const info = generator.takeUsedListsInfo(infos);
    // Of three paragraphs with one tag, only the third is still held by its info, so one entry
    // with one pointer remains.
    ASSERT_EQ(info.size(), 1u);
    auto const& carried = dynamic_cast<DOM::Paragraph&>(infos[2].getBlock());
    EXPECT_EQ(info.begin()->second, std::vector<DOM::NumberingRef*>{carried.getNumRef().get()});
}

TEST(ListTagsGenerator, DefaultListsAreFoundByNameAndLookedUpAgainUntilFound)
{
    Lists documentLists{list(2)};
    // The generator sees lists added to this vector later, so the vector has to outlive it.
    ListTagsGenerator generator(documentLists, {});
    // A failed lookup must not be remembered: the same two calls succeed below once the lists
    // exist.
    EXPECT_EQ(generator.getDefaultNumericList(), nullptr);
    EXPECT_EQ(generator.getDefaultBulletList(), nullptr);
    EXPECT_EQ(generator.getDocumentListByName(NumberedListName::Decimal), &documentLists[0]);

    // Reserving may move the existing list, so addresses are taken anew afterwards. Name 3 lands
    // at index 1 and name 10 at index 2.
    documentLists.reserve(4);
    documentLists.push_back(list(3));
    documentLists.push_back(list(10));
    EXPECT_EQ(generator.getDefaultNumericList(), &documentLists[2]);
    EXPECT_EQ(generator.getDefaultBulletList(), &documentLists[1]);
}
} // namespace
