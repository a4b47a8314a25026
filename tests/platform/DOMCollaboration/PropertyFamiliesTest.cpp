/*
 * Sets single properties on the nodes of one small document and checks the new value, the report
 * to the observer, undo and redo, and the refusal of operations that do not fit. document() builds
 * the text afresh on each call, with keys that keys() holds for the whole run, and changes() lists
 * changes whose old values are those of that text. A Change keeps a native address, which step()
 * converts once it is given an adapter, while setOperation takes address, type and values as they
 * are, so that they may disagree. The block numbers in the address constants, the fixture's values
 * and the old values in changes() have to be edited together.
 */
#include "Support/FormulaLiterals.h"
#include "platform/DOMCollaboration/FamiliesFixture.h"
#include "platform/DOMCollaboration/TextFixtures.h"

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace FamilyTest;
using DCTest::blockAt;
using DCTest::blocks;
using DCTest::paragraph;
using DCTest::textRun;
using DOM::NodeAddressUtils::makeAddress;
using Vorn::UUID;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInMap;
using Vorn::NodeAddressing::AddressInTable;
using N = DOM::NativeDOMNodeType;
using O = DC::OperationDOMNodeType;
using P = DC::PropertyId;
using Strings = std::vector<std::string>;
using TextEngine = Engine<DC::TextDocumentAdapter>;

// The keys of the fixture's keyed members.
struct Keys
{
    UUID pair = UUID::generate();
    UUID comment = UUID::generate();
    UUID note = UUID::generate();
    UUID style = UUID::generate();
    // No member of the fixture has this key. It serves as a new value that differs from the old
    // one, and as the address of a comment that is not there.
    UUID other = UUID::generate();
};

// The keys are random but made once, so separate documents and the address constants agree on
// them. The static inside the function is made at the first call, which matters because the
// constants below call this before main begins.
Keys const& keys()
{
    static Keys const instance;
    return instance;
}

AddressInMap key(UUID const& uuid)
{
    return AddressInMap(std::make_shared<Vorn::NodeAddressing::UUIDMapKey const>(uuid));
}

template <typename T>
std::shared_ptr<T const> shared(T value)
{
    return std::make_shared<T const>(std::move(value));
}

// Each call makes a new object, so an expected value and the one in the document are equal by
// content and not by pointer.
std::shared_ptr<DOM::PageProps const> pageWidth(float width)
{
    DOM::PageProps props;
    props.setWidth(width);
    return shared(props);
}

std::shared_ptr<DOM::Hyperlink const> link(std::string url)
{
    return shared(DOM::Hyperlink{std::move(url), "", ""});
}

DOM::BlockVector text(std::string content)
{
    return blocks(paragraph(textRun(std::move(content))));
}

// Native addresses of the fixture's nodes.
Native const documentProps = makeAddress(N::DocumentProperties);
// These numbers follow the order in which document() lists its blocks: 0 a paragraph, 1 the
// section tag, 2 the field block, 3 the table, 4 a paragraph. A block added in front of them
// shifts these constants as well as the at() calls of the readers.
Native const section = blockAt(1);
Native const field = blockAt(2);
// The field block that is the only block of the cell of the table at block 3.
Native const nestedField =
    makeAddress(blockAt(3), N::CellCollection, AddressInTable(0, 0), N::BlockCollection, AddressInList(0));
// Members of the keyed collections are addressed by key, so their order of insertion does not
// matter here.
Native const pair = makeAddress(N::HeaderFooterCollection, key(keys().pair));
Native const comment = makeAddress(N::CommentCollection, key(keys().comment));
Native const note = makeAddress(N::NoteCollection, key(keys().note));
Native const style = makeAddress(N::NamedTextStyleCollection, key(keys().style));

// A text with a section tag, a field block with a hyperlink and a table whose
// cell is a field block, and one member of each keyed collection.
std::shared_ptr<DOM::Document> document()
{
    // The hyperlink is the one thing set in this style. The test that unlinks the field block
    // relies on it: with the link gone, nothing is left in the style.
    DOM::RunStyle linked;
    linked.setHyperlink(link("https://a.example"));
    // The cell is filled before the table is moved into the list of blocks, since the pointer is
    // empty after that.
    auto cell = std::make_unique<DOM::Table>(1, 1);
    auto value = std::make_unique<DOM::FieldBlock>(DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(2)});
    cell->setCell(0, 0, std::make_unique<DOM::Cell>(DC::Utils::makeTextWithTombstones(blocks(std::move(value)))));
    auto result = DCTest::textDocument(blocks(
        paragraph(textRun("a")), std::make_unique<DOM::SectionTag>(DOM::SectionProps{pageWidth(100), UUID()}),
        std::make_unique<DOM::FieldBlock>(VornTest::numberFormula(1), DCTest::factory().create(linked)), std::move(cell),
        paragraph(textRun("b"))));

    // From here on the values are old values that changes() repeats, such as the offset of 60 and
    // the footer's page number 1 in lower-case roman. What is left unset is expected there as
    // none, null or false.
    result->getProps().timeZone = DOM::TimeZone{60};
    DOM::HeaderFooterPair headerFooter(keys().pair);
    headerFooter.setFooterPageNumber(DOM::PageNumber{1ul, DOM::PageNumberFormat::LowerRoman});
    result->getHeadersFooters().insert(std::move(headerFooter));
    DOM::Comment remark(keys().comment);
    remark.setBlocks(text("c"));
    result->getComments().insert(std::move(remark));
    result->getNotes().insert(DOM::Note(keys().note, text("n")));
    // The style gets paragraph properties but no run properties, so one change replaces a value
    // and another sets one where there was none.
    DOM::ParaProps keep;
    keep.setKeepWithNext(true);
    DOM::ParagraphStyle heading;
    heading.setParaProps(shared(keep));
    result->getStyles().getTextStyles().insert(DOM::NamedTextStyle(keys().style, "Heading", heading));
    return result;
}

// The cast to a reference throws if block 2 is of another type, so a fixture in the wrong order
// fails here and is not read as something else.
DOM::FieldBlock const& fieldOf(DOM::Document const& document)
{
    return dynamic_cast<DOM::FieldBlock const&>(*document.getMainText().getBlocks().at(2));
}

// Takes the same path as nestedField: block 3, cell (0, 0), block 0 of the cell's own text.
DOM::FieldBlock const& nestedFieldOf(DOM::Document const& document)
{
    auto const& table = dynamic_cast<DOM::Table const&>(*document.getMainText().getBlocks().at(3));
    return dynamic_cast<DOM::FieldBlock const&>(*table.getCell(0, 0)->getTextWithTombstones().getBlocks().at(0));
}

// Builds the line the recorder is expected to write: what, where, then " P" and the property's
// number. Nothing is put between what and where, so callers that name a place end what with a
// space, and the document properties pass an empty place. Sections, pairs and field blocks are
// named by native address, but comments, notes and text styles by their bare key.
template <typename Where>
std::string reported(char const* what, Where const& where, P property)
{
    std::ostringstream line;
    line << what << where << " P" << static_cast<int>(property);
    return line.str();
}

// One property change as the controller makes it: a native address and node
// type, converted when the operation is built, and the values before and
// after, the one before being what the fixture holds.
struct Change
{
    std::string name;
    Native address;
    N nodeType;
    P property;
    // Shared so that a Change can be copied into the function made by step(); the operations get
    // clones of their own.
    std::shared_ptr<CE::DataValue const> before;
    std::shared_ptr<CE::DataValue const> after;
    // The value the node holds now.
    std::function<std::unique_ptr<CE::DataValue>(DOM::Document const&)> live;
    // The same line is expected for the change, its undo and its redo, since it names the place
    // and the property but not the value.
    std::string report;

    // The function returned holds a copy of the whole Change and so does not depend on the one it
    // was made from. The address is converted against the document the function is given, because
    // plane positions depend on the text: the section is block 1, but comes at 4, after the Block,
    // Run, 'a' and mark of the first paragraph. The values are cloned at each call, so one step
    // can build its operation more than once.
    Step step() const
    {
        Change const copy = *this;
        return [copy](DC::DocumentAdapterWithNodeAdapter const& document)
        {
            return CE::SetPropertyOperation::makeNewSetPropertyOperation(
                DC::ElementPathUtils::convertNodeAddress(document, copy.address),
                DC::toUnderlying(DC::ElementPathUtils::getCorrespondingNodeType(copy.nodeType)), copy.property,
                copy.before->cloneUnique(), copy.after->cloneUnique());
        };
    }
};

// The property fixes the type of both values and of the reader's result, so a value of the wrong
// type does not compile here. Tests that need such a value go through setOperation.
template <P Id>
Change change(std::string name, Native const& address, N nodeType, DC::PropertyType<Id> before,
              DC::PropertyType<Id> after, std::function<DC::PropertyType<Id>(DOM::Document const&)> read,
              std::string report)
{
    using Value = CE::SimpleDataValue<DC::PropertyType<Id>>;
    // The members are filled by position, so this order has to match their order in Change. The
    // live value is wrapped in the same type as the other two, which lets isEqual compare like
    // with like.
    return Change{std::move(name),
                  address,
                  nodeType,
                  Id,
                  std::make_shared<Value>(std::move(before)),
                  std::make_shared<Value>(std::move(after)),
                  [read](DOM::Document const& document) -> std::unique_ptr<CE::DataValue>
                  { return std::make_unique<Value>(read(document)); },
                  std::move(report)};
}

// To add a change, give it the value document() holds as its old one; the first check of the main
// test fails otherwise. The address and node type are native ones, and the report has to name the
// node in the form used for its kind.
std::vector<Change> changes()
{
    Keys const& k = keys();
    // The readers below use what find gives without asking whether it is there, so the key must
    // belong to a member that document() inserts and that the change leaves in place.
    auto const pairOf = [](DOM::Document const& d) -> DOM::HeaderFooterPair const&
    { return *d.getHeadersFooters().find(keys().pair); };
    auto const commentOf = [](DOM::Document const& d) -> DOM::Comment const&
    { return *d.getComments().find(keys().comment); };
    auto const noteOf = [](DOM::Document const& d) -> DOM::Note const& { return *d.getNotes().find(keys().note); };
    auto const styleOf = [](DOM::Document const& d) -> DOM::NamedTextStyle const&
    { return *d.getStyles().getTextStyles().find(keys().style); };
    auto const sectionOf = [](DOM::Document const& d) -> DOM::SectionTag const&
    { return dynamic_cast<DOM::SectionTag const&>(*d.getMainText().getBlocks().at(1)); };
    // Bold is set on a style that has no run properties yet. The paragraph properties below turn
    // off a flag that the fixture has on, so that change goes from one object to another.
    DOM::RunProps bold;
    bold.setBold(true);
    DOM::ParaProps loose;
    loose.setKeepWithNext(false);

    // The list covers both directions of an optional value: the header's page number goes from
    // none to 3, the footer's from 1 to none. Blocks are replaced by two paragraphs or by an empty
    // list, and are read through a clone because a BlockVector owns its blocks and cannot be
    // copied. The old paragraph properties of the style come from a second document, equal in
    // content but another object. SectionProps and FieldInfo appear twice, since the same property
    // is reached on different nodes: document and section, field block in the text and in a cell.
    return {
        change<P::TrackChanges>(
            "track changes", documentProps, N::DocumentProperties, false, true,
            [](DOM::Document const& d) { return d.getProps().trackChanges; },
            reported("DocumentProps", "", P::TrackChanges)),
        change<P::SectionProps>(
            "default section", documentProps, N::DocumentProperties, DOM::SectionProps{},
            DOM::SectionProps{pageWidth(200), k.pair}, [](DOM::Document const& d)
            { return d.getProps().defaultSectionProps; }, reported("DocumentProps", "", P::SectionProps)),
        change<P::TimeZone>(
            "time zone", documentProps, N::DocumentProperties, DOM::TimeZone{60}, DOM::TimeZone{-120},
            [](DOM::Document const& d) { return d.getProps().timeZone; }, reported("DocumentProps", "", P::TimeZone)),
        change<P::SectionProps>(
            "section", section, N::Section, DOM::SectionProps{pageWidth(100), UUID()},
            DOM::SectionProps{pageWidth(100), k.pair}, [sectionOf](DOM::Document const& d)
            { return sectionOf(d).getProps(); }, reported("SectionProps ", section, P::SectionProps)),
        change<P::NextHeaderFooterUUID>(
            "next pair", pair, N::HeaderFooter, UUID(), k.other,
            [pairOf](DOM::Document const& d) { return pairOf(d).getNextUUID(); },
            reported("PairProps ", pair, P::NextHeaderFooterUUID)),
        change<P::HeaderPageNumber>(
            "header page number", pair, N::HeaderFooter, boost::none,
            boost::optional<DOM::PageNumber>(DOM::PageNumber{3ul, DOM::PageNumberFormat::Decimal}),
            [pairOf](DOM::Document const& d) { return pairOf(d).getHeaderPageNumber(); },
            reported("PairProps ", pair, P::HeaderPageNumber)),
        change<P::FooterPageNumber>(
            "footer page number", pair, N::HeaderFooter,
            boost::optional<DOM::PageNumber>(DOM::PageNumber{1ul, DOM::PageNumberFormat::LowerRoman}), boost::none,
            [pairOf](DOM::Document const& d) { return pairOf(d).getFooterPageNumber(); },
            reported("PairProps ", pair, P::FooterPageNumber)),
        change<P::PageProps>(
            "pair page", pair, N::HeaderFooter, nullptr, pageWidth(300),
            [pairOf](DOM::Document const& d) { return pairOf(d).getPageProps(); },
            reported("PairProps ", pair, P::PageProps)),
        change<P::CommentBlocks>(
            "comment text", comment, N::Comment, text("c"), blocks(paragraph(textRun("d")), paragraph(textRun("e"))),
            [commentOf](DOM::Document const& d) { return CE::DataValueRules::clone(commentOf(d).getBlocks()); },
            reported("CommentProps ", k.comment, P::CommentBlocks)),
        change<P::NextCommentUUID>(
            "reply", comment, N::Comment, UUID(), k.other,
            [commentOf](DOM::Document const& d) { return commentOf(d).getNextCommentUUID(); },
            reported("CommentProps ", k.comment, P::NextCommentUUID)),
        change<P::CommentResolved>(
            "resolved", comment, N::Comment, false, true,
            [commentOf](DOM::Document const& d) { return commentOf(d).isResolved(); },
            reported("CommentProps ", k.comment, P::CommentResolved)),
        change<P::NoteBlocks>(
            "note text", note, N::Note, text("n"), DOM::BlockVector{},
            [noteOf](DOM::Document const& d) { return CE::DataValueRules::clone(noteOf(d).getBlocks()); },
            reported("NoteProps ", k.note, P::NoteBlocks)),
        change<P::NoteExtent>(
            "note extent", note, N::Note, boost::none,
            boost::optional<Vorn::Size2D<float>>(Vorn::Size2D<float>{3.f, 4.f}),
            [noteOf](DOM::Document const& d) { return noteOf(d).getExtent(); },
            reported("NoteProps ", k.note, P::NoteExtent)),
        change<P::RunProps>(
            "style run props", style, N::NamedTextStyle, nullptr, shared(bold),
            [styleOf](DOM::Document const& d) { return styleOf(d).getStyle().getRunProps(); },
            reported("TextStyleProps ", k.style, P::RunProps)),
        change<P::ParaProps>(
            "style para props", style, N::NamedTextStyle, styleOf(*document()).getStyle().getParaProps(),
            shared(loose), [styleOf](DOM::Document const& d) { return styleOf(d).getStyle().getParaProps(); },
            reported("TextStyleProps ", k.style, P::ParaProps)),
        change<P::Hyperlink>(
            "field hyperlink", field, N::FieldBlock, link("https://a.example"), link("https://b.example"),
            [](DOM::Document const& d) { return fieldOf(d).getStyle().getHyperlink(); },
            reported("FieldBlockProps ", field, P::Hyperlink)),
        change<P::CommentUUIDs>(
            "field comments", field, N::FieldBlock, {}, {k.comment, k.other},
            [](DOM::Document const& d) { return fieldOf(d).getStyle().getCommentUUIDs(); },
            reported("FieldBlockProps ", field, P::CommentUUIDs)),
        change<P::FieldInfo>(
            "field info", field, N::FieldBlock, VornTest::numberFormula(1), DOM::BlockValue<bool>{true},
            [](DOM::Document const& d) { return fieldOf(d).getFieldInfo(); },
            reported("FieldBlockProps ", field, P::FieldInfo)),
        change<P::FieldInfo>(
            "field in a cell", nestedField, N::FieldBlock, DOM::BlockValue<Vorn::FloatNumber>{Vorn::FloatNumber(2)},
            VornTest::cellFormula(1, 0), [](DOM::Document const& d) { return nestedFieldOf(d).getFieldInfo(); },
            reported("FieldBlockProps ", nestedField, P::FieldInfo)),
    };
}

// Takes the operation's own address and node type without converting or comparing them, so a type
// that does not fit the address gets as far as the engine.
std::shared_ptr<CE::Operation const> setOperation(CE::OperationNodeAddress address, O nodeType, P property,
                                                  std::unique_ptr<CE::DataValue> before,
                                                  std::unique_ptr<CE::DataValue> after)
{
    return CE::SetPropertyOperation::makeNewSetPropertyOperation(std::move(address), DC::toUnderlying(nodeType),
                                                                 property, std::move(before), std::move(after));
}

// The type held is the one deduced from the argument: value(0) holds an int and value(false) a
// bool. Callers therefore spell out the type where it matters, as in
// value(DOM::FieldInfo(DOM::Formula{})), which would otherwise hold a Formula, or with a typed
// empty shared_ptr, where a bare nullptr would give a type of its own.
template <typename T>
std::unique_ptr<CE::DataValue> value(T held)
{
    return std::make_unique<CE::SimpleDataValue<T>>(std::move(held));
}

// Built from collection and key without looking at a document, so it can also name a member that
// does not exist or a key from another collection.
CE::OperationNodeAddress operationAddress(O collection, UUID const& uuid)
{
    CE::OperationNodeAddress result{CE::OperationFixedNodeAddress(DC::toUnderlying(collection))};
    result.appendItems(key(uuid));
    return result;
}

// The result holds plane positions and so fits the text as it is at the time of the call. The
// tests below build all their operations first and can use them one after another because a
// refused operation leaves the text alone.
CE::OperationNodeAddress operationAddressOf(TextEngine const& engine, Native const& address)
{
    return DC::ElementPathUtils::convertNodeAddress(*engine.adapter, address);
}
} // namespace

TEST(ExecutorPropertyFamilies, EachPropertyIsSetReportedAndTakenBackExactly)
{
    for (Change const& c : changes())
    {
        SCOPED_TRACE(c.name);
        // A new engine for each change keeps the events and the undo history to that one change.
        TextEngine engine(document());
        // A full copy, not a reference, because the engine goes on to change its own document.
        DOM::Document const before = *engine.document;
        // Checks that the list and the fixture agree. Without it a wrong old value would show up
        // later and look like a fault in undo.
        ASSERT_TRUE(c.live(before)->isEqual(*c.before));
        engine.run({c.step()});
        EXPECT_TRUE(c.live(*engine.document)->isEqual(*c.after));
        // Compares whole documents, so a change that the reader sees but the document's equality
        // overlooks fails here. The comparisons with before in the other tests would prove little
        // if equality missed the property.
        EXPECT_FALSE(*engine.document == before);
        EXPECT_EQ(engine.recorder->events, Strings{c.report});
        // Undo and redo each add one report, which is why three are expected below after the
        // single one above.
        engine.expectUndoAndRedoExact(before, 1);
        // Undo and redo travel the same path and report the same change.
        EXPECT_EQ(engine.recorder->events, (Strings{c.report, c.report, c.report}));
    }
}

// The observer is told while the change is under way, so an exception from it has to take the
// change back as well. The test looks at both traces a half-done change could leave: the document
// itself and a step in the undo history.
TEST(ExecutorPropertyFamilies, AnObserverThatThrowsLeavesTheDocumentAsItWas)
{
    for (Change const& c : changes())
    {
        SCOPED_TRACE(c.name);
        TextEngine engine(document());
        DOM::Document const before = *engine.document;
        // Set before the run, so that the report of this change is the one that throws. The
        // exception has to come out of run and not be swallowed on the way.
        engine.recorder->throwNext = true;
        EXPECT_THROW(engine.run({c.step()}), std::runtime_error);
        EXPECT_TRUE(*engine.document == before);
        EXPECT_FALSE(engine.server->canUndo());
    }
}

// A style with nothing in it is stored as no style at all. Taking away the hyperlink, the one
// property set, must leave a null pointer and not an empty style object, and undo has to make the
// style again from the old value.
TEST(ExecutorPropertyFamilies, AFieldBlockWhoseRunStyleEmptiesKeepsNoStyleAndGetsItsStyleBack)
{
    TextEngine engine(document());
    DOM::Document const before = *engine.document;
    // The report is left empty because this test does not look at the recorder's events.
    engine.run({change<P::Hyperlink>("unlink", field, N::FieldBlock, link("https://a.example"), nullptr,
                                     [](DOM::Document const& d) { return fieldOf(d).getStyle().getHyperlink(); }, "")
                    .step()});
    EXPECT_FALSE(fieldOf(*engine.document).getSharedStyle());
    ASSERT_TRUE(engine.server->undo());
    // An assertion that ends the test, because the next line follows the hyperlink of this style
    // and could not do so without one.
    ASSERT_TRUE(fieldOf(*engine.document).getSharedStyle());
    EXPECT_EQ(*fieldOf(*engine.document).getStyle().getHyperlink(), *link("https://a.example"));
    EXPECT_TRUE(*engine.document == before);
}

// All cases share one engine, which works because each must leave the document equal to before;
// this is checked after each case, so the one that breaks it is named by the trace.
TEST(ExecutorPropertyFamilies, MalformedOperationsChangeNothing)
{
    TextEngine engine(document());
    DOM::Document const before = *engine.document;
    Keys const& k = keys();
    struct Case
    {
        char const* name;
        std::shared_ptr<CE::Operation const> operation;
    };
    // The cases go wrong in three ways. The first names a comment that is not there. The next six
    // point at something that is not of the given node type, such as a note's address with the
    // type Comment, or a section's key in the wrong collection in the case of the text style. The
    // last three have a fitting address and type but a value of the wrong type; the old value is
    // checked as well as the new one, as value(0) for a time zone shows.
    std::vector<Case> const cases{
        {"a comment that is not there",
         setOperation(operationAddress(O::CommentCollection, k.other), O::Comment, P::CommentResolved, value(false),
                      value(true))},
        {"a note taken for a comment",
         setOperation(operationAddress(O::NoteCollection, k.note), O::Comment, P::CommentResolved, value(false),
                      value(true))},
        {"a paragraph taken for a section",
         setOperation(operationAddressOf(engine, blockAt(0)), O::Section, P::SectionProps, value(DOM::SectionProps{}),
                      value(DOM::SectionProps{}))},
        {"a section taken for a field block",
         setOperation(operationAddressOf(engine, section), O::FieldBlock, P::FieldInfo,
                      value(DOM::FieldInfo(DOM::Formula{})), value(DOM::FieldInfo(VornTest::numberFormula(2))))},
        {"a header taken for its pair",
         setOperation(operationAddressOf(engine, makeAddress(pair, N::Header)), O::HeaderFooterPair,
                      P::NextHeaderFooterUUID, value(UUID()), value(k.other))},
        {"the comments taken for the document properties",
         setOperation(CE::OperationNodeAddress{CE::OperationFixedNodeAddress(DC::toUnderlying(O::CommentCollection))},
                      O::DocumentProps, P::TrackChanges, value(false), value(true))},
        {"a comment taken for a text style",
         setOperation(operationAddress(O::TextStyleCollection, k.comment), O::TextStyle, P::RunProps,
                      value(std::shared_ptr<DOM::RunProps const>()), value(std::shared_ptr<DOM::RunProps const>()))},
        {"a new value of another type",
         setOperation(operationAddressOf(engine, comment), O::Comment, P::CommentResolved, value(false),
                      value(k.other))},
        {"an old value of another type",
         setOperation(operationAddressOf(engine, documentProps), O::DocumentProps, P::TimeZone, value(0),
                      value(DOM::TimeZone{30}))},
        {"a formula as text",
         setOperation(operationAddressOf(engine, field), O::FieldBlock, P::FieldInfo, value(std::string("=1")),
                      value(std::string("=2")))},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(engine.run({fixed(c.operation)}), DC::MalformedOperationError);
        EXPECT_TRUE(*engine.document == before);
    }
    // Asked once after all cases: a report or an undo step left by any of them would still be
    // there.
    EXPECT_TRUE(engine.recorder->events.empty());
    EXPECT_FALSE(engine.server->canUndo());
}

// Here address, node type and value type agree with each other, but the node has no such property:
// resolved is a bool, yet it belongs to a comment and not to a note. Such an operation is well
// formed, so it is refused with an error type of its own, and a change that merges the two errors
// fails one of these tests.
TEST(ExecutorPropertyFamilies, APropertyTheNodeDoesNotCarryIsRefused)
{
    TextEngine engine(document());
    DOM::Document const before = *engine.document;
    struct Case
    {
        char const* name;
        std::shared_ptr<CE::Operation const> operation;
    };
    // The two run property values are both null, so old and new are equal. The operation must be
    // refused all the same, and not pass as one that changes nothing.
    std::vector<Case> const cases{
        {"resolved on a note", setOperation(operationAddressOf(engine, note), O::Note, P::CommentResolved,
                                            value(false), value(true))},
        {"run props on a field block",
         setOperation(operationAddressOf(engine, field), O::FieldBlock, P::RunProps,
                      value(std::shared_ptr<DOM::RunProps const>()), value(std::shared_ptr<DOM::RunProps const>()))},
        {"track changes on a section", setOperation(operationAddressOf(engine, section), O::Section,
                                                    P::TrackChanges, value(false), value(true))},
        {"field info on the document", setOperation(operationAddressOf(engine, documentProps), O::DocumentProps,
                                                    P::FieldInfo, value(DOM::FieldInfo(DOM::Formula{})),
                                                    value(DOM::FieldInfo(VornTest::numberFormula(2))))},
        {"section props on a text style",
         setOperation(operationAddressOf(engine, style), O::TextStyle, P::SectionProps, value(DOM::SectionProps{}),
                      value(DOM::SectionProps{pageWidth(1), UUID()}))},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(engine.run({fixed(c.operation)}), DC::OperationNotSupportedError);
        EXPECT_TRUE(*engine.document == before);
    }
    // The observer must not hear of a refused property, even though the node it was meant for
    // exists.
    EXPECT_TRUE(engine.recorder->events.empty());
}
