#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Assert/Assert.h"

#include <string>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
// The plain text of copied blocks, walked depth first: runs as their text (a
// tab as "\t", any break as "\n", pictures, bookmarks and anchors as
// nothing), a paragraph or section tag ended by "\n", a table row by row with
// its cells separated by "\t" and each row ended by "\n", a shape as the
// text inside it. Fields are not computed: every field run and field block
// takes the next of the values stored for it, in the order the walk meets
// them, inside other fields' values, shapes and cells too.
class PlainTextGenerator final : private DOM::BlockVisitor, private DOM::RunVisitor
{
public:
    // What a field met after its values are used up does: a copy stores a
    // value for every field, so running out is a fault of the content
    // (Fail); a content read from outside is checked with Count first.
    enum class MissingValue
    {
        Fail,
        Count,
    };

    explicit PlainTextGenerator(Content::FieldValues const& fieldsData, MissingValue missing = MissingValue::Fail);
    PlainTextGenerator(PlainTextGenerator const&) = delete;
    PlainTextGenerator& operator=(PlainTextGenerator const&) = delete;
    ~PlainTextGenerator() override;

    void walk(Content::Blocks const& blocks);
    // The text so far; with joinLastLine, without its final line feed, since
    // that paragraph is to run on into the one it is pasted into.
    std::string takeText(bool joinLastLine);
    // Fields met without a value left for them (MissingValue::Count).
    std::size_t getFieldsWithoutValue() const { return _fieldsWithoutValue; }

private:
    // Whether the field met has a value left; one without is a fault of the
    // content (Fail) or counted (Count).
    bool hasValueLeft(bool valueLeft, AssertSite const& site, char const* condition);

    void visit(DOM::Paragraph const& paragraph) override;
    void visit(DOM::Table const& table) override;
    void visit(DOM::SectionTag const& tag) override;
    void visit(DOM::Shape const& shape) override;
    void visit(DOM::FieldBlock const& field) override;

    void visit(DOM::TextRun const& run) override;
    void visit(DOM::TabRun const& run) override;
    void visit(DOM::BreakRun const& run) override;
    void visit(DOM::DrawingRun const& run) override;
    void visit(DOM::BookmarkRun const& run) override;
    void visit(DOM::FieldRun const& run) override;
    void visit(DOM::AnchorRun const& run) override;

    Content::FieldValues const& _fieldsData;
    std::vector<Content::Blocks>::const_iterator _fieldBlockIt;
    std::vector<std::string>::const_iterator _fieldRunIt;
    std::string _text;
    MissingValue const _missing;
    std::size_t _fieldsWithoutValue = 0;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
