#pragma once

#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_Types.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <deque>
#include <iosfwd>
#include <memory>
#include <ostream>
#include <utility>

namespace Vorn
{
namespace CollaborationEngine
{
// Streams for history dumps, provided by the host (files, a database ...).
class StorageStreamManager
{
public:
    virtual ~StorageStreamManager() = default;

    // A new stream for dump number dumpIndex (0, 1, ...); null when it cannot
    // be opened. The dump is complete when the stream is destroyed.
    virtual std::unique_ptr<std::ostream> createDumpStream(unsigned long dumpIndex) = 0;
};

// One unit of operations in a history: its revision, who made it and how.
struct OperationInfo
{
    unsigned long revision = 0;
    ClientID clientID;
    ActionOrigin origin = ActionOrigin::Local;
    std::shared_ptr<Operation const> operation;
};

// One line per record.
void writeHistoryRecord(std::ostream& stream, OperationInfo const& info);

// The records of a history in the order added. The memory-only form keeps all
// of them. The dump-writing form keeps at most recordsKeptInMemory: when one
// more arrives, the oldest recordsPerDump are written as one dump through the
// stream manager and dropped from memory. A dump that cannot be written keeps
// its records in memory, to be written with the next dump.
template <typename Record>
class HistoryStorage
{
public:
    static HistoryStorage createMemoryOnlyStorage() { return HistoryStorage(nullptr, 0, 0); }

    static HistoryStorage createDumpsWritingStorage(std::unique_ptr<StorageStreamManager> storage,
                                                    unsigned long recordsKeptInMemory, unsigned long recordsPerDump)
    {
        derefPtr(storage);
        VORN_ASSERT(recordsPerDump > 0);
        VORN_ASSERT(recordsPerDump <= recordsKeptInMemory);
        return HistoryStorage(std::move(storage), recordsKeptInMemory, recordsPerDump);
    }

    HistoryStorage(HistoryStorage&&) = default;
    HistoryStorage& operator=(HistoryStorage&&) = default;

    void add(Record record)
    {
        _records.push_back(std::move(record));
        if (_storage && _records.size() > _recordsKeptInMemory)
            writeDump();
    }

    // Every record ever added, in memory or dumped.
    unsigned long getSize() const { return _firstInMemory + static_cast<unsigned long>(_records.size()); }
    // The record at index when it is still in memory, otherwise null.
    Record const* find(unsigned long index) const
    {
        if (index < _firstInMemory || index >= getSize())
            return nullptr;
        return &_records[index - _firstInMemory];
    }
    unsigned long getFirstIndexInMemory() const { return _firstInMemory; }

    bool writesDumps() const { return _storage != nullptr; }
    StorageStreamManager const* getStreamManager() const { return _storage.get(); }
    unsigned long getRecordsKeptInMemory() const { return _recordsKeptInMemory; }
    unsigned long getRecordsPerDump() const { return _recordsPerDump; }
    unsigned long getDumpsWritten() const { return _dumpsWritten; }
    unsigned long getFailedDumps() const { return _failedDumps; }

private:
    HistoryStorage(std::unique_ptr<StorageStreamManager> storage, unsigned long recordsKeptInMemory,
                   unsigned long recordsPerDump)
        : _storage(std::move(storage))
        , _recordsKeptInMemory(recordsKeptInMemory)
        , _recordsPerDump(recordsPerDump)
    {
    }

    void writeDump()
    {
        // Everything beyond the limit goes, in whole dumps.
        unsigned long const excess = static_cast<unsigned long>(_records.size()) - _recordsKeptInMemory;
        unsigned long const count = ((excess + _recordsPerDump - 1) / _recordsPerDump) * _recordsPerDump;
        std::unique_ptr<std::ostream> stream = _storage->createDumpStream(_dumpsWritten);
        if (!stream)
        {
            ++_failedDumps;
            return;
        }
        for (unsigned long i = 0; i < count && i < _records.size(); ++i)
            writeHistoryRecord(*stream, _records[i]);
        stream->flush();
        if (!*stream)
        {
            ++_failedDumps;
            return;
        }
        stream.reset();
        unsigned long const written = count < _records.size() ? count : static_cast<unsigned long>(_records.size());
        _records.erase(_records.begin(), _records.begin() + static_cast<long>(written));
        _firstInMemory += written;
        ++_dumpsWritten;
    }

    std::unique_ptr<StorageStreamManager> _storage;
    unsigned long _recordsKeptInMemory;
    unsigned long _recordsPerDump;
    std::deque<Record> _records;
    unsigned long _firstInMemory = 0;
    unsigned long _dumpsWritten = 0;
    unsigned long _failedDumps = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
