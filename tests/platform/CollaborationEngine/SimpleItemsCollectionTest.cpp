/*
 * Checks SimpleItemsCollection<Item>, a vector of items behind the ItemsCollection interface:
 * copying a subrange, taking one item out as a DataValue, cloning and comparing. The tests use
 * frames, which each collection owns and copies, and text elements, whose blocks and runs are
 * shared between copies. Comparison looks at item type, length, order and content, with null items
 * allowed. Ranges and indices beyond the items end the process, which the last test checks.
 */
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::CollaborationEngine::getSimpleDataValue;
using Vorn::CollaborationEngine::getSimpleItems;
using Vorn::CollaborationEngine::ItemsCollection;
using Vorn::CollaborationEngine::SimpleItemsCollection;
using Vorn::DOMCollaboration::ParagraphMark;
using Vorn::DOMCollaboration::TextElement;
using Range = Vorn::CollaborationUtils::IndexRange<unsigned long>;

namespace
{
using Frames = SimpleItemsCollection<std::unique_ptr<Frame>>;
using ConditionalFormats = SimpleItemsCollection<std::unique_ptr<ConditionalFormat>>;
using TextElements = SimpleItemsCollection<TextElement>;

std::unique_ptr<Frame> frameNamed(std::string name)
{
    auto frame = std::make_unique<Frame>(TextAnchor(), boost::none);
    frame->setName(std::move(name));
    return frame;
}

// A braced list would have to copy its elements, which owning pointers forbid, so the items are
// moved in one by one, left to right. A nullptr argument becomes one null item, not an empty
// vector.
template <typename Item, typename... Items>
std::vector<Item> vectorOf(Items... items)
{
    std::vector<Item> result;
    (result.push_back(std::move(items)), ...);
    return result;
}

// An empty name stands for a null frame, so {"a", "", "b"} gives a frame, a null and a frame.
Frames framesNamed(std::vector<std::string> const& names)
{
    std::vector<std::unique_ptr<Frame>> frames;
    for (auto const& name : names)
        frames.push_back(name.empty() ? nullptr : frameNamed(name));
    return Frames(std::move(frames));
}

// "a", a paragraph block, a tab run, a paragraph mark, "b".
struct TextFixture
{
    // Must come before collection, as must run: members are initialised in declaration order, and
    // collection takes copies of both. The tests compare what they read back against these two
    // handles.
    SharedConstPtr<Block> block{std::make_shared<Paragraph>()};
    SharedConstPtr<DOM::Run> run{std::make_shared<TabRun>()};
    TextElements collection{
        vectorOf<TextElement>(TextElement(short('a')), TextElement(block), TextElement(run),
                              TextElement(ParagraphMark()), TextElement(short('b')))};
};
} // namespace

TEST(SimpleItemsCollection, SizeSubrangesAndItemsOfTextElements)
{
    TextFixture const text;
    ASSERT_EQ(text.collection.getSize(), 5u);
    EXPECT_EQ(framesNamed({}).getSize(), 0u);

    auto const whole = text.collection.copySubrange(Range(0, 5));
    EXPECT_TRUE(whole->isEqual(text.collection));
    EXPECT_TRUE(text.collection.isEqual(*whole));

    // Range takes a start and a length: (4, 1) is the last item alone, and (1, 2) below is items 1
    // and 2.
    auto const last = text.collection.copySubrange(Range(4, 1));
    ASSERT_EQ(last->getSize(), 1u);
    EXPECT_TRUE(last->getItem(0)->isEqual(*text.collection.getItem(4)));
    EXPECT_FALSE(last->isEqual(text.collection));

    // Blocks and runs are shared by every copy, never copied.
    auto const middle = text.collection.copySubrange(Range(1, 2));
    auto const& items = *getSimpleItems<TextElement>(*middle);
    EXPECT_TRUE(boost::get<SharedConstPtr<Block>>(items[0]) == text.block);
    EXPECT_TRUE(boost::get<SharedConstPtr<DOM::Run>>(items[1]) == text.run);
    auto const runItem = text.collection.getItem(2);
    EXPECT_TRUE(boost::get<SharedConstPtr<DOM::Run>>(*getSimpleDataValue<TextElement>(*runItem)) == text.run);
}

TEST(SimpleItemsCollection, TextElementsCompareByAlternativeAndContent)
{
    auto const collectionOf = [](TextElement element) {
        return TextElements(vectorOf<TextElement>(std::move(element)));
    };
    auto const textRun = [](std::string text) {
        return TextElement(SharedConstPtr<DOM::Run>(std::make_shared<TextRun>(std::move(text))));
    };
    struct Case
    {
        char const* what;
        TextElement a;
        TextElement b;
        bool equal;
    };
    // The kind of element decides first, so a mark differs from short(0) and an empty text run
    // from a tab run. Within one kind the content decides: two separately made runs of "ab" are
    // equal although their pointers differ.
    Case const cases[] = {
        {"marks", ParagraphMark(), ParagraphMark(), true},
        {"same byte", short('x'), short('x'), true},
        {"other byte", short('x'), short('y'), false},
        {"mark and byte", ParagraphMark(), short(0), false},
        {"equal text runs", textRun("ab"), textRun("ab"), true},
        {"other text", textRun("ab"), textRun("ac"), false},
        {"text and tab run", textRun(""), TextElement(SharedConstPtr<DOM::Run>(std::make_shared<TabRun>())), false},
        {"equal blocks", TextElement(SharedConstPtr<Block>(std::make_shared<Paragraph>())),
         TextElement(SharedConstPtr<Block>(std::make_shared<Paragraph>())), true},
        {"paragraph and section tag", TextElement(SharedConstPtr<Block>(std::make_shared<Paragraph>())),
         TextElement(SharedConstPtr<Block>(std::make_shared<SectionTag>())), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(collectionOf(c.a).isEqual(collectionOf(c.b)), c.equal) << c.what;
}

TEST(SimpleItemsCollection, OwnedItemsAreCopiedAndCompareInOrder)
{
    Frames const frames = framesNamed({"a", "", "b"});
    EXPECT_TRUE(frames.isEqual(framesNamed({"a", "", "b"})));
    EXPECT_FALSE(frames.isEqual(framesNamed({"b", "", "a"})));
    EXPECT_FALSE(frames.isEqual(framesNamed({"a", "", "b", "c"})));
    EXPECT_TRUE(framesNamed({}).isEqual(framesNamed({})));

    // Another item type is never equal, even when both are empty.
    EXPECT_FALSE(framesNamed({}).isEqual(ConditionalFormats({})));
    EXPECT_FALSE(framesNamed({""}).isEqual(ConditionalFormats(vectorOf<std::unique_ptr<ConditionalFormat>>(nullptr))));

    auto const item = frames.getItem(0);
    auto const& copied = *getSimpleDataValue<std::unique_ptr<Frame>>(*item);
    auto const& original = (*getSimpleItems<std::unique_ptr<Frame>>(frames))[0];
    EXPECT_NE(copied.get(), original.get());
    EXPECT_EQ(*copied, *original);
    // The item is a copy of its own, so renaming it leaves the frame in the collection as "a". The
    // const reference is to the pointer, not to the frame, hence setName is allowed.
    copied->setName("changed");
    EXPECT_EQ(original->getName(), "a");

    // A null item still comes back as a wrapper, with a null pointer inside.
    auto const nullItem = frames.getItem(1);
    EXPECT_EQ(*getSimpleDataValue<std::unique_ptr<Frame>>(*nullItem), nullptr);

    std::unique_ptr<ItemsCollection> unique;
    frames.clone(unique);
    std::shared_ptr<ItemsCollection> shared;
    frames.clone(shared);
    EXPECT_TRUE(unique->isEqual(frames));
    EXPECT_TRUE(shared->isEqual(frames));
    // Item 2 is a real frame; item 1 is null in both and could not show that the clone made new
    // objects.
    EXPECT_NE((*getSimpleItems<std::unique_ptr<Frame>>(*unique))[2].get(),
              (*getSimpleItems<std::unique_ptr<Frame>>(frames))[2].get());
}

TEST(SimpleItemsCollectionDeathTest, RangesAndIndicesBeyondTheItems)
{
    TextFixture const text;
    // The text has 5 items, so end 6 is one too far. The pattern is a regular expression, hence
    // the escaped brackets, and it contains the place of the check, so moving the check means
    // changing this number.
    EXPECT_DEATH(text.collection.copySubrange(Range(0, 6)),
                 "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection:105: condition "
                 "\"range.getEnd\\(\\) <= _collection.size\\(\\)\"");
    EXPECT_DEATH(text.collection.copySubrange(Range(5, 1)), "range.getEnd\\(\\) <= _collection.size\\(\\)");
    EXPECT_DEATH(text.collection.getItem(5), "condition \"index < _collection.size\\(\\)\"");
    EXPECT_DEATH(framesNamed({}).getItem(0), "index < _collection.size");
}
