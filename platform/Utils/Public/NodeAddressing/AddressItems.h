/*
 * Defines the four kinds of step a node address is built from: a list position, a table cell, a
 * map key and a fixed child. Equality, hashing and printing are friends of each kind, so generic
 * code such as NodeAddress reaches them by argument lookup without knowing which kind it holds.
 * Equality and hash have to read the same data, so that equal items hash alike. Only the map item
 * holds a pointer, and it hands the work on to the virtual functions of MapKey.
 */
#pragma once

#include "Utils/Public/NodeAddressing/MapKey.h"
#include "Utils/Public/Ptr/CheckedPtr.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/functional/hash.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

namespace Vorn
{
namespace NodeAddressing
{
// Position in an ordered child list.
class AddressInList
{
public:
    explicit AddressInList(std::uint64_t index)
        : _index(index)
    {
    }

    std::uint64_t getIndex() const { return _index; }
    void setIndex(std::uint64_t index) { _index = index; }

    friend bool operator==(AddressInList const& a, AddressInList const& b) { return a._index == b._index; }
    friend bool operator!=(AddressInList const& a, AddressInList const& b) { return !(a == b); }
    friend std::size_t hash_value(AddressInList const& item) { return boost::hash<std::uint64_t>()(item._index); }
    friend std::ostream& operator<<(std::ostream& stream, AddressInList const& item) { return stream << 'L' << item._index; }

private:
    std::uint64_t _index;
};

// Row and column of a grid child.
class AddressInTable
{
public:
    AddressInTable(RowIndex row, ColumnIndex column)
        : _row(row)
        , _column(column)
    {
    }
    // Both arguments are plain numbers here, so the compiler cannot catch a swap: the row comes
    // first.
    AddressInTable(std::uint64_t row, std::uint64_t column)
        : _row(row)
        , _column(column)
    {
    }

    RowIndex getRow() const { return _row; }
    ColumnIndex getColumn() const { return _column; }
    void setRow(RowIndex row) { _row = row; }
    void setColumn(ColumnIndex column) { _column = column; }

    friend bool operator==(AddressInTable const& a, AddressInTable const& b)
    {
        return a._row == b._row && a._column == b._column;
    }
    friend bool operator!=(AddressInTable const& a, AddressInTable const& b) { return !(a == b); }
    friend std::size_t hash_value(AddressInTable const& item)
    {
        // hash_combine depends on the order of its calls, so cells (1,2) and (2,1) normally get
        // different hashes.
        std::size_t seed = 0;
        boost::hash_combine(seed, item._row.get());
        boost::hash_combine(seed, item._column.get());
        return seed;
    }
    friend std::ostream& operator<<(std::ostream& stream, AddressInTable const& item)
    {
        return stream << "T(" << item._row.get() << ',' << item._column.get() << ')';
    }

private:
    RowIndex _row;
    ColumnIndex _column;
};

// A member of a keyed collection, named by its key.
class AddressInMap
{
public:
    explicit AddressInMap(SharedConstPtr<MapKey> key)
        : _key(std::move(key))
    {
    }
    // A null key breaks the precondition that the checked pointer tests on construction.
    explicit AddressInMap(std::shared_ptr<MapKey const> key)
        : _key(std::move(key))
    {
    }

    MapKey const& getKey() const { return *_key; }
    SharedConstPtr<MapKey> const& getKeyPtr() const { return _key; }
    // False only for an item that was moved from.
    bool hasKey() const noexcept { return !_key.isEmpty(); }

    friend bool operator==(AddressInMap const& a, AddressInMap const& b)
    {
        // Items that share one key object match on the pointer alone, without a virtual call. This
        // also makes two moved-from items equal; when just one is empty, the dereference fails the
        // checked pointer's test.
        return a._key == b._key || a._key->equals(*b._key);
    }
    friend bool operator!=(AddressInMap const& a, AddressInMap const& b) { return !(a == b); }
    // Has to agree with MapKey::equals: equal keys must return equal hashes.
    friend std::size_t hash_value(AddressInMap const& item) { return static_cast<std::size_t>(item._key->getHash()); }
    friend std::ostream& operator<<(std::ostream& stream, AddressInMap const& item)
    {
        stream << "M(";
        item._key->print(stream);
        return stream << ')';
    }

private:
    // Copies of an item share this key object instead of cloning it, which works because the key
    // is const through this pointer.
    SharedConstPtr<MapKey> _key;
};

// The single child of one node type (a collection inside a node, the
// character list of a run, ...).
template <typename NodeType>
class FixedNodeAddress
{
public:
    explicit FixedNodeAddress(NodeType nodeType)
        : _nodeType(nodeType)
    {
    }

    NodeType getNodeType() const { return _nodeType; }

    friend bool operator==(FixedNodeAddress const& a, FixedNodeAddress const& b) { return a._nodeType == b._nodeType; }
    friend bool operator!=(FixedNodeAddress const& a, FixedNodeAddress const& b) { return !(a == b); }
    friend std::size_t hash_value(FixedNodeAddress const& item) { return static_cast<std::size_t>(item._nodeType); }
    friend std::ostream& operator<<(std::ostream& stream, FixedNodeAddress const& item)
    {
        // The cast makes a scoped or character-based enumeration print as a number: value 7 gives
        // F7.
        return stream << 'F' << static_cast<std::uint64_t>(item._nodeType);
    }

private:
    NodeType _nodeType;
};
} // namespace NodeAddressing
} // namespace Vorn
