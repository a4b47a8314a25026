// Media met in one copy are numbered once each, in the order met, when the
// storage has an address for them; the numbers are positions in the
// identifier list, whichever take comes first.

#include "Controller/Clipboard/TestMediaStorage.h"

#include "Controller/Clipboard/Copy/Ctrl_MediaDataCollector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Vorn::Controller::Clipboard;
using MediaData = Content::MediaData;

std::shared_ptr<VornTest::TestMediaStorage> storageWithBAndC()
{
    auto storage = std::make_shared<VornTest::TestMediaStorage>();
    storage->add("b", "https://media/b");
    storage->add("c", "https://media/c");
    return storage;
}

void collectABCB(MediaDataCollector& collector)
{
    for (char const* id : {"a", "b", "c", "b"})
        collector.collectID(id);
}

TEST(MediaDataCollector, NumbersOnceTheMediaWithAnAddressInTheOrderMet)
{
    auto const storage = storageWithBAndC();
    MediaDataCollector collector(storage);
    collectABCB(collector);
    // "b" met again is not asked for again.
    EXPECT_EQ(storage->questions, 3);

    Content::MediaDataMap const map = collector.takeMediaDataMap();
    Content::MediaDataMap const expected{{"b", MediaData("https://media/b", 0)}, {"c", MediaData("https://media/c", 1)}};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(collector.takeMediaIDs(), (std::vector<std::string>{"b", "c"}));

    EXPECT_TRUE(collector.takeMediaDataMap().empty());
    EXPECT_TRUE(collector.takeMediaIDs().empty());
}

TEST(MediaDataCollector, TakingTheIdentifiersFirstStillLeavesTheMapWhole)
{
    MediaDataCollector collector(storageWithBAndC());
    collectABCB(collector);
    EXPECT_EQ(collector.takeMediaIDs(), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(collector.takeMediaDataMap().size(), 2U);
}

TEST(MediaDataCollector, RecordsNothingWithoutAStorage)
{
    MediaDataCollector collector(nullptr);
    collectABCB(collector);
    EXPECT_TRUE(collector.takeMediaDataMap().empty());
    EXPECT_TRUE(collector.takeMediaIDs().empty());
}
} // namespace
