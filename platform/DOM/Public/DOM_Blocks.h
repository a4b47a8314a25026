/*
 * Brings together the block classes and defines section tags, shapes and field blocks. Each of
 * these hands its ClassKind to Block, copies itself in clone and passes itself to the matching
 * visitor overload in accept. Comparing two blocks through the base ends in isEqualTo, which casts
 * down and uses the class's own equality.
 */
#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "Utils/Public/Geometry/Geometry.h"

#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <utility>

// Every kind of block.

namespace Vorn
{
namespace DOM
{
// Ends a section of a text: what follows starts on a new page with the
// section's page layout.
class SectionTag final : public Block
{
public:
    // Must be the BlockKind entry of this very class, since code that asks for the kind casts on
    // the strength of it.
    static constexpr BlockKind ClassKind = BlockKind::SectionTag;

    SectionTag()
        : Block(ClassKind)
    {
    }
    explicit SectionTag(SectionProps props)
        : Block(ClassKind)
        , _props(std::move(props))
    {
    }
    SectionTag(SectionTag const&) = default;
    SectionTag& operator=(SectionTag const&) = default;

    SectionProps const& getProps() const { return _props; }
    void setProps(SectionProps props) { _props = std::move(props); }

    // Whatever the destination held before is destroyed, and the copy has its own props.
    void clone(std::unique_ptr<Block>& destination) const override
    {
        destination = std::make_unique<SectionTag>(*this);
    }
    using Block::clone;
    void accept(BlockVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(SectionTag const& a, SectionTag const& b) { return a._props == b._props; }
    friend bool operator!=(SectionTag const& a, SectionTag const& b) { return !(a == b); }

protected:
    // The unchecked cast relies on the caller having matched the classes first. It also selects
    // the equality of SectionTag; comparing as plain Block would lead straight back here.
    bool isEqualTo(Block const& other) const override { return *this == static_cast<SectionTag const&>(other); }

private:
    SectionProps _props;
};

// A drawn shape; a text box holds a text of its own.
class Shape final : public Block
{
public:
    static constexpr BlockKind ClassKind = BlockKind::Shape;

    Shape()
        : Block(ClassKind)
    {
    }
    // Passing none makes a shape that holds no text, which is not the same as one holding an empty
    // text.
    explicit Shape(boost::optional<TextWithTombstones> text)
        : Block(ClassKind)
        , _text(std::move(text))
    {
    }
    Shape(Shape const&) = default;
    Shape& operator=(Shape const&) = default;

    std::string const& getName() const { return _name; }
    boost::optional<Size2D<float>> const& getExtent() const { return _extent; }
    boost::optional<TextWithTombstones> const& getTextWithTombstones() const { return _text; }
    // Gives access in place, so a caller can edit the text, or add or drop it, without going
    // through the setter.
    boost::optional<TextWithTombstones>& getTextWithTombstones() { return _text; }

    void setName(std::string name) { _name = std::move(name); }
    void setExtent(boost::optional<Size2D<float>> extent) { _extent = extent; }
    void setTextWithTombstones(boost::optional<TextWithTombstones> text) { _text = std::move(text); }

    void clone(std::unique_ptr<Block>& destination) const override { destination = std::make_unique<Shape>(*this); }
    using Block::clone;
    void accept(BlockVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(Shape const& a, Shape const& b)
    {
        // What counts as an equal extent is decided by areSizesEqual, not by comparing the
        // optional floats directly here.
        return a._name == b._name && areSizesEqual(a._extent, b._extent) && a._text == b._text;
    }
    friend bool operator!=(Shape const& a, Shape const& b) { return !(a == b); }

protected:
    bool isEqualTo(Block const& other) const override { return *this == static_cast<Shape const&>(other); }

private:
    std::string _name;
    boost::optional<Size2D<float>> _extent;
    boost::optional<TextWithTombstones> _text;
};

// A computed block: a formula or a value of a cell, or a generated list
// such as a table of contents. Its style carries its hyperlink and comments.
class FieldBlock final : public Block
{
public:
    static constexpr BlockKind ClassKind = BlockKind::FieldBlock;

    FieldBlock()
        : Block(ClassKind)
    {
    }
    // Leaving out the style stores an empty pointer, the same state the default constructor gives.
    explicit FieldBlock(FieldInfo info, SharedStylePtr<RunStyle> style = {})
        : Block(ClassKind)
        , _style(std::move(style))
        , _info(std::move(info))
    {
    }
    FieldBlock(FieldBlock const&) = default;
    FieldBlock& operator=(FieldBlock const&) = default;

    SharedStylePtr<RunStyle> const& getSharedStyle() const { return _style; }
    // The pointer may be empty, so the dereference is left to derefSharedStyle instead of being
    // done here.
    RunStyle const& getStyle() const { return derefSharedStyle(_style); }
    void setSharedStyle(SharedStylePtr<RunStyle> style) { _style = std::move(style); }
    FieldInfo const& getFieldInfo() const { return _info; }
    void setFieldInfo(FieldInfo info) { _info = std::move(info); }
    // The reference belongs to the current style. Copy the pointer if it has to outlive a call to
    // setSharedStyle or setHyperlink.
    std::shared_ptr<Hyperlink const> const& getHyperlink() const { return getStyle().getHyperlink(); }
    // A new style like the current one with that hyperlink; an empty pointer
    // removes it. Meant for blocks not yet in a document.
    void setHyperlink(std::shared_ptr<Hyperlink const> hyperlink)
    {
        // The factory is a temporary made for this call, so the new style does not come from the
        // factory of a document.
        SetToSharedStyleDetails::setToSharedStyleVariadicImpl(SharedObjectFactory(), _style, std::move(hyperlink));
    }

    void clone(std::unique_ptr<Block>& destination) const override
    {
        destination = std::make_unique<FieldBlock>(*this);
    }
    using Block::clone;
    void accept(BlockVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(FieldBlock const& a, FieldBlock const& b)
    {
        return StyleDetails::same(a._style, b._style) && a._info == b._info;
    }
    friend bool operator!=(FieldBlock const& a, FieldBlock const& b) { return !(a == b); }

protected:
    // Both sides are cast to FieldBlock so that its own equality is chosen and the base one is not
    // entered again.
    bool isEqualTo(Block const& other) const override { return *this == static_cast<FieldBlock const&>(other); }

private:
    SharedStylePtr<RunStyle> _style;
    FieldInfo _info;
};
} // namespace DOM
} // namespace Vorn
