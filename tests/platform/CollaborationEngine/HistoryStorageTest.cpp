/*
 * Fills a history with numbered records and checks which of them stay in memory and which go out
 * as text dumps. The in-memory stream manager hands the storage a stream for each dump and
 * collects the finished text in a shared block, which the test also holds so it can read dumps or
 * refuse them while the history owns the manager. Indices count from 0 and revisions from 1, so
 * the record at index i has revision i + 1.
 */
#include "CollaborationEngine/Public/CE_HistoryStorage.h"
#include "platform/CollaborationEngine/TestDocument.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using namespace TestDoc;
using History = CE::HistoryStorage<CE::OperationInfo>;

// Keeps every dump written, as text.
class MemoryStreams final : public CE::StorageStreamManager
{
public:
    struct Shared
    {
        std::vector<std::string> dumps;
        bool refuse = false;
    };

    explicit MemoryStreams(std::shared_ptr<Shared> shared)
        : _shared(std::move(shared))
    {
    }

    std::unique_ptr<std::ostream> createDumpStream(unsigned long dumpIndex) override
    {
        if (_shared->refuse)
            return nullptr;
        // The index must equal the number of dumps already finished, so numbering starts at 0
        // without gaps and a stream has to be closed before the next is opened. A refused request
        // returns earlier and adds no dump, so the next attempt must come with the same index.
        EXPECT_EQ(dumpIndex, _shared->dumps.size());
        return std::make_unique<Dump>(*_shared);
    }

private:
    class Dump final : public std::ostringstream
    {
    public:
        explicit Dump(Shared& shared)
            : _shared(shared)
        {
        }
        // The text is handed over when the storage destroys the stream, so a dump still being
        // written isn't counted. The string buffer is still alive here, as the base class is
        // destroyed after this body.
        ~Dump() override { _shared.dumps.push_back(str()); }

    private:
        Shared& _shared;
    };

    std::shared_ptr<Shared> _shared;
};

CE::OperationInfo record(unsigned long revision)
{
    // The revision doubles as the position removed, which makes each record's printed line
    // distinct: revision 2 prints the range [2, 3).
    return CE::OperationInfo{revision, CE::LocalClientID, CE::ActionOrigin::Local,
                             std::shared_ptr<CE::Operation const>(removeItems(revision, 1))};
}

TEST(HistoryStorageTest, MemoryOnlyKeepsEverything)
{
    History history = History::createMemoryOnlyStorage();
    for (unsigned long i = 1; i <= 50; ++i)
        history.add(record(i));
    EXPECT_FALSE(history.writesDumps());
    EXPECT_EQ(history.getSize(), 50u);
    EXPECT_EQ(history.find(0)->revision, 1u);
    EXPECT_EQ(history.find(50), nullptr);
}

TEST(HistoryStorageTest, WritesTheOldestRecordsAsDumpsOnceTheLimitIsPassed)
{
    auto shared = std::make_shared<MemoryStreams::Shared>();
    auto streams = std::make_unique<MemoryStreams>(shared);
    // Taken before the move below empties the pointer.
    CE::StorageStreamManager const* manager = streams.get();
    History history = History::createDumpsWritingStorage(std::move(streams), 4, 3);
    EXPECT_TRUE(history.writesDumps());
    EXPECT_EQ(history.getStreamManager(), manager);
    EXPECT_EQ(history.getRecordsKeptInMemory(), 4u);
    EXPECT_EQ(history.getRecordsPerDump(), 3u);

    for (unsigned long i = 1; i <= 4; ++i)
        history.add(record(i));
    // Four records just fill the limit; the fifth passes it and sends out the oldest three,
    // leaving indices 3 and 4 in memory. The size still counts all five.
    EXPECT_TRUE(shared->dumps.empty());
    history.add(record(5));
    ASSERT_EQ(shared->dumps.size(), 1u);
    EXPECT_EQ(shared->dumps[0], "1 local 0 MarkAsRemoved([F1] N1, [1, 2))\n"
                                "2 local 0 MarkAsRemoved([F1] N1, [2, 3))\n"
                                "3 local 0 MarkAsRemoved([F1] N1, [3, 4))\n");
    EXPECT_EQ(history.getSize(), 5u);
    EXPECT_EQ(history.getFirstIndexInMemory(), 3u);
    EXPECT_EQ(history.find(2), nullptr);
    EXPECT_EQ(history.find(3)->revision, 4u);
}

TEST(HistoryStorageTest, ADumpThatCannotBeWrittenKeepsItsRecords)
{
    auto shared = std::make_shared<MemoryStreams::Shared>();
    shared->refuse = true;
    History history = History::createDumpsWritingStorage(std::make_unique<MemoryStreams>(shared), 2, 2);
    for (unsigned long i = 1; i <= 3; ++i)
        history.add(record(i));
    EXPECT_EQ(history.getFailedDumps(), 1u);
    EXPECT_EQ(history.find(0)->revision, 1u);

    shared->refuse = false;
    // This add tries again: with four records held and a limit of two, the first two go out and
    // indices 2 and 3 remain.
    history.add(record(4));
    ASSERT_EQ(shared->dumps.size(), 1u);
    EXPECT_EQ(history.getFirstIndexInMemory(), 2u);
    EXPECT_EQ(history.getDumpsWritten(), 1u);
}

TEST(HistoryStorageDeathTest, DumpSettingsMustFit)
{
    auto shared = std::make_shared<MemoryStreams::Shared>();
    EXPECT_DEATH(History::createDumpsWritingStorage(nullptr, 10, 2), "plainPtr");
    EXPECT_DEATH(History::createDumpsWritingStorage(std::make_unique<MemoryStreams>(shared), 2, 3),
                 "recordsPerDump <= recordsKeptInMemory");
    EXPECT_DEATH(History::createDumpsWritingStorage(std::make_unique<MemoryStreams>(shared), 2, 0),
                 "recordsPerDump > 0");
}
} // namespace
