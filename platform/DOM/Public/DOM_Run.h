#pragma once

#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "Utils/Public/Clonable/Clonable.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
class RunVisitor
{
public:
    virtual ~RunVisitor() = default;
    virtual void visit(TextRun const& run) = 0;
    virtual void visit(TabRun const& run) = 0;
    virtual void visit(BreakRun const& run) = 0;
    virtual void visit(DrawingRun const& run) = 0;
    virtual void visit(BookmarkRun const& run) = 0;
    virtual void visit(FieldRun const& run) = 0;
    virtual void visit(AnchorRun const& run) = 0;
};

// The concrete class of a run: asking which class a run is costs one compare
// (see cast<> in Utils/Public/Cast).
enum class RunKind : std::uint8_t
{
    Text,
    Tab,
    Break,
    Drawing,
    Bookmark,
    Field,
    Anchor,
};

// A piece of a paragraph. Every run has a run style; a null style is the
// default one.
class Run : public Clonable<Run>
{
public:
    ~Run() override = default;

    RunKind getKind() const { return _kind; }

    SharedStylePtr<RunStyle> const& getSharedStyle() const { return _style; }
    RunStyle const& getStyle() const { return derefSharedStyle(_style); }
    void setSharedStyle(SharedStylePtr<RunStyle> style) { _style = std::move(style); }

    virtual void accept(RunVisitor& visitor) const = 0;

    // Runs are equal when they are of the same class and that class's
    // equality holds.
    friend bool operator==(Run const& a, Run const& b);
    friend bool operator!=(Run const& a, Run const& b) { return !(a == b); }

protected:
    // Each concrete class passes its own ClassKind.
    explicit Run(RunKind kind, SharedStylePtr<RunStyle> style = {})
        : _style(std::move(style))
        , _kind(kind)
    {
    }
    Run(Run const&) = default;
    // Assigned from a run of the same class only, so the kind stays.
    Run& operator=(Run const&) = default;

    bool hasSameStyle(Run const& other) const { return StyleDetails::same(_style, other._style); }

    // Called with a run of the same class only.
    virtual bool isEqualTo(Run const& other) const = 0;

private:
    SharedStylePtr<RunStyle> _style;
    RunKind _kind;
};

using RunVector = std::vector<std::unique_ptr<Run>>;

// UTF-8 text.
class TextRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Text;

    // What a copy of a text run takes over.
    enum class CopyStrategy : int
    {
        StyleOnly = 0,
        All = 1,
    };

    TextRun()
        : Run(ClassKind)
    {
    }
    explicit TextRun(std::string text, SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
        , _text(std::move(text))
    {
    }
    TextRun(TextRun const& other, CopyStrategy strategy)
        : Run(other)
        , _text(strategy == CopyStrategy::All ? other._text : std::string())
        , _startRemoved(strategy == CopyStrategy::All && other._startRemoved)
    {
    }
    TextRun(TextRun const&) = default;
    TextRun& operator=(TextRun const&) = default;

    std::string const& getText() const { return _text; }
    void setText(std::string text) { _text = std::move(text); }
    // Moves the text out; the run is left empty.
    std::string takeText() { return std::exchange(_text, std::string()); }

    // In the flat form of a text a text run is an element that starts it and
    // its bytes. A change applied in several pieces may take away the start
    // before the bytes, and the run stays without it until they follow.
    bool isStartRemoved() const { return _startRemoved; }
    void setStartRemoved(bool removed) { _startRemoved = removed; }

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<TextRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(TextRun const& a, TextRun const& b)
    {
        return a.hasSameStyle(b) && a._text == b._text && a._startRemoved == b._startRemoved;
    }
    friend bool operator!=(TextRun const& a, TextRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<TextRun const&>(other); }

private:
    std::string _text;
    bool _startRemoved = false;
};

class TabRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Tab;

    explicit TabRun(SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
    {
    }
    TabRun(TabRun const&) = default;
    TabRun& operator=(TabRun const&) = default;

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<TabRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(TabRun const& a, TabRun const& b) { return a.hasSameStyle(b); }
    friend bool operator!=(TabRun const& a, TabRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<TabRun const&>(other); }
};

enum class BreakType : std::uint8_t
{
    Line = 0,
    Page = 1,
    Column = 2,
};

class BreakRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Break;

    explicit BreakRun(BreakType type = BreakType::Line, SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
        , _type(type)
    {
    }
    BreakRun(BreakRun const&) = default;
    BreakRun& operator=(BreakRun const&) = default;

    BreakType getType() const { return _type; }
    void setType(BreakType type) { _type = type; }

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<BreakRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(BreakRun const& a, BreakRun const& b) { return a.hasSameStyle(b) && a._type == b._type; }
    friend bool operator!=(BreakRun const& a, BreakRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<BreakRun const&>(other); }

private:
    BreakType _type;
};

// An inline picture or chart: a run that holds a frame with a text anchor.
// The run owns its frame; copies copy it.
class DrawingRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Drawing;

    DrawingRun();
    // A picture of the medium with an inline text anchor.
    DrawingRun(std::string mediaID, boost::optional<Size2D<float>> extent, SharedStylePtr<RunStyle> style = {});
    explicit DrawingRun(Frame frame, SharedStylePtr<RunStyle> style = {});
    DrawingRun(DrawingRun const& other);
    DrawingRun& operator=(DrawingRun const& other);
    ~DrawingRun() override;

    Frame const& getFrame() const { return *_frame; }
    Frame& getFrame() { return *_frame; }
    void setFrame(Frame frame);

    // The frame's medium and extent.
    std::string const& getMediaID() const;
    boost::optional<Size2D<float>> const& getExtent() const;
    void setMediaID(std::string mediaID);
    void setExtent(boost::optional<Size2D<float>> extent);

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<DrawingRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(DrawingRun const& a, DrawingRun const& b);
    friend bool operator!=(DrawingRun const& a, DrawingRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<DrawingRun const&>(other); }

private:
    std::unique_ptr<Frame> _frame;
};

// One end of a bookmarked range.
class BookmarkRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Bookmark;

    BookmarkRun()
        : Run(ClassKind)
    {
    }
    BookmarkRun(std::string name, bool isStart, SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
        , _name(std::move(name))
        , _isStart(isStart)
    {
    }
    BookmarkRun(BookmarkRun const&) = default;
    BookmarkRun& operator=(BookmarkRun const&) = default;

    std::string const& getName() const { return _name; }
    bool isStart() const { return _isStart; }

    void clone(std::unique_ptr<Run>& destination) const override
    {
        destination = std::make_unique<BookmarkRun>(*this);
    }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(BookmarkRun const& a, BookmarkRun const& b)
    {
        return a.hasSameStyle(b) && a._name == b._name && a._isStart == b._isStart;
    }
    friend bool operator!=(BookmarkRun const& a, BookmarkRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<BookmarkRun const&>(other); }

private:
    std::string _name;
    bool _isStart = true;
};

enum class FieldType : std::uint8_t
{
    PageNumber = 0,
    PageCount = 1,
    Date = 2,
    Time = 3,
};

// A value the layout fills in (page number, date ...).
class FieldRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Field;

    explicit FieldRun(FieldType type = FieldType::PageNumber, SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
        , _type(type)
    {
    }
    FieldRun(FieldRun const&) = default;
    FieldRun& operator=(FieldRun const&) = default;

    FieldType getType() const { return _type; }

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<FieldRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(FieldRun const& a, FieldRun const& b) { return a.hasSameStyle(b) && a._type == b._type; }
    friend bool operator!=(FieldRun const& a, FieldRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<FieldRun const&>(other); }

private:
    FieldType _type;
};

// The place in the text where an object kept elsewhere (a note) is anchored.
class AnchorRun final : public Run
{
public:
    static constexpr RunKind ClassKind = RunKind::Anchor;

    AnchorRun()
        : Run(ClassKind)
    {
    }
    explicit AnchorRun(UUID anchoredUUID, SharedStylePtr<RunStyle> style = {})
        : Run(ClassKind, std::move(style))
        , _anchoredUUID(std::move(anchoredUUID))
    {
    }
    AnchorRun(AnchorRun const&) = default;
    AnchorRun& operator=(AnchorRun const&) = default;

    UUID const& getAnchoredUUID() const { return _anchoredUUID; }

    void clone(std::unique_ptr<Run>& destination) const override { destination = std::make_unique<AnchorRun>(*this); }
    using Run::clone;
    void accept(RunVisitor& visitor) const override { visitor.visit(*this); }

    friend bool operator==(AnchorRun const& a, AnchorRun const& b)
    {
        return a.hasSameStyle(b) && a._anchoredUUID == b._anchoredUUID;
    }
    friend bool operator!=(AnchorRun const& a, AnchorRun const& b) { return !(a == b); }

protected:
    bool isEqualTo(Run const& other) const override { return *this == static_cast<AnchorRun const&>(other); }

private:
    UUID _anchoredUUID;
};
} // namespace DOM
} // namespace Vorn
