#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/FixedVector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Vorn
{
namespace DOM
{
class BlockVisitor
{
public:
    virtual ~BlockVisitor() = default;
    virtual void visit(Paragraph const& block) = 0;
    virtual void visit(Table const& block) = 0;
    virtual void visit(SectionTag const& block) = 0;
    virtual void visit(Shape const& block) = 0;
    virtual void visit(FieldBlock const& block) = 0;
};

// The concrete class of a block: asking which class a block is costs one
// compare (see cast<> in Utils/Public/Cast).
enum class BlockKind : std::uint8_t
{
    Paragraph,
    Table,
    SectionTag,
    Shape,
    FieldBlock,
};

// An element of a block list: paragraph, table, section tag, shape or field.
class Block : public Clonable<Block>
{
public:
    ~Block() override = default;

    BlockKind getKind() const { return _kind; }

    virtual void accept(BlockVisitor& visitor) const = 0;

    // Blocks are equal when they are of the same class and that class's
    // equality holds; contents compare deeply.
    friend bool operator==(Block const& a, Block const& b);
    friend bool operator!=(Block const& a, Block const& b) { return !(a == b); }

protected:
    // Each concrete class passes its own ClassKind.
    explicit Block(BlockKind kind)
        : _kind(kind)
    {
    }
    Block(Block const&) = default;
    // Assigned from a block of the same class only, so the kind stays.
    Block& operator=(Block const&) = default;

    // Called with a block of the same class only.
    virtual bool isEqualTo(Block const& other) const = 0;

private:
    BlockKind _kind;
};

using BlockVector = std::vector<std::unique_ptr<Block>>;
// Blocks changed in place by a walk that must not add or remove any.
using BlocksFixedWrapper = FixedVector<BlockVector>;

// One process-wide empty block list, for walks that start where there are
// no blocks yet. Never modified.
BlockVector const& getEmptyBlocks();
} // namespace DOM
} // namespace Vorn
