#pragma once

#include "CollaborationUtils/Public/CU_TombstonesStorage.h"
#include "DOM/Public/DOM_Block.h"
#include "Utils/Public/Compare/DeepCompare.h"
#include "Utils/Public/Compare/DeepCopy.h"

#include <memory>
#include <utility>

namespace Vorn
{
namespace DOM
{
// Data another library derives from one text and keeps with it (an index of
// its plane, say), so that it lives exactly as long as the text.
class TextWithTombstonesCache
{
public:
    virtual ~TextWithTombstonesCache() = default;
};

// One text body: its live blocks, and which elements of its flat plane of
// text elements are live and which are tombstones. The two are changed
// together by whoever edits the body.
class TextWithTombstones
{
public:
    TextWithTombstones() = default;
    TextWithTombstones(BlockVector blocks, CollaborationUtils::TombstonesStorage tombstones)
        : _blocks(std::move(blocks))
        , _tombstones(std::move(tombstones))
    {
    }

    // A copy starts without the derived data of its source.
    TextWithTombstones(TextWithTombstones const& other)
        : _blocks(deepCopyImpl(other._blocks))
        , _tombstones(other._tombstones)
    {
    }
    TextWithTombstones(TextWithTombstones&&) noexcept = default;
    TextWithTombstones& operator=(TextWithTombstones const& other)
    {
        if (this != &other)
            *this = TextWithTombstones(other);
        return *this;
    }
    TextWithTombstones& operator=(TextWithTombstones&&) noexcept = default;
    ~TextWithTombstones() = default;

    BlockVector const& getBlocks() const { return _blocks; }
    BlockVector& getBlocks() { return _blocks; }
    CollaborationUtils::TombstonesStorage const& getTombstones() const { return _tombstones; }
    CollaborationUtils::TombstonesStorage& getTombstones() { return _tombstones; }

    // Derived data is not part of the text: it is kept on const texts too,
    // and equality and copies ignore it.
    TextWithTombstonesCache* getCache() const { return _cache.get(); }
    void setCache(std::unique_ptr<TextWithTombstonesCache> cache) const { _cache = std::move(cache); }

    friend bool operator==(TextWithTombstones const& a, TextWithTombstones const& b)
    {
        return ComparisonDetails::areVectorsDeeplyEqual(a._blocks, b._blocks) && a._tombstones == b._tombstones;
    }
    friend bool operator!=(TextWithTombstones const& a, TextWithTombstones const& b) { return !(a == b); }

private:
    BlockVector _blocks;
    CollaborationUtils::TombstonesStorage _tombstones;
    mutable std::unique_ptr<TextWithTombstonesCache> _cache;
};
} // namespace DOM
} // namespace Vorn
