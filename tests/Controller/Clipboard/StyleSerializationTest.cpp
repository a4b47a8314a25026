/*
 * Pins down the JSON form of a style snapshot and how strictly it is read back. Exact texts are
 * checked first, then round trips and the sharing of objects, then a complete snapshot whose JSON
 * is edited in one place at a time and must be either refused or accepted with a known result.
 * Most checks are templates run over two pairs of archives, this library's and cereal's, so that
 * both give and take the same forms. The tables of edits also supply the seeds for a fuzz target.
 */
#include "Controller/Clipboard/Ctrl_StyleSerialization.h"

#include "Controller/Clipboard/Ctrl_Style.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Support/StyleSamples.h"

#include <cereal/archives/json.hpp>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace Vorn;
using Vorn::Controller::Style;
namespace Samples = VornTest::StyleSamples;

namespace
{
// The pair used when a helper is called without naming one. Both structs offer the same two names,
// so a check switches archives by its template argument alone.
struct OwnArchives
{
    using Output = Serialization::JSONOutputArchive;
    using Input = Serialization::JSONInputArchive;
};
struct StockArchives
{
    using Output = cereal::JSONOutputArchive;
    using Input = cereal::JSONInputArchive;
};

// The snapshot as the archive's root object.
template <class Archives = OwnArchives>
std::string write(Style const& style)
{
    // The archive works in a scope of its own because the JSON is completed when the archive is
    // destroyed; the text is taken from the stream after that.
    std::ostringstream out;
    {
        typename Archives::Output archive(out);
        // Calling serialize directly puts the snapshot's members at the root; passing the snapshot
        // to the archive would nest them under "value0". The cast is needed because the one
        // serialize function serves reading too and so is not const.
        const_cast<Style&>(style).serialize(archive);
    }
    return out.str();
}

// Reads the root object into the target.
template <class Archives = OwnArchives>
void readInto(Style& target, std::string const& json)
{
    // Reads into an object the caller already has, so that a test can see what a failed read
    // leaves behind.
    std::istringstream in(json);
    typename Archives::Input archive(in);
    target.serialize(archive);
}

template <class Archives = OwnArchives>
Style read(std::string const& json)
{
    // Starts from a default snapshot, so anything found in the result was read from the text.
    Style style;
    readInto<Archives>(style, json);
    return style;
}

rapidjson::Document parse(std::string const& json)
{
    rapidjson::Document document;
    document.Parse(json.c_str(), json.size());
    return document;
}

// Writes without any spaces and keeps the members in their order, so a part of the JSON can be
// compared with a literal however the archive laid it out.
std::string print(rapidjson::Value const& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

// The high bit of an id, set where an object is written with its data and clear where it is only
// referred to. Object 1 is thus 2147483649 the first time and 1 afterwards.
constexpr std::uint32_t firstOccurrence = 0x80000000u;

std::string const nil = R"({"uuid":"00000000-0000-0000-0000-000000000000"})";
// Id 0 stands for a null pointer, so real objects are numbered from 1.
std::string const nullPointer = R"({"ptr_wrapper":{"id":0}})";

TEST(StyleJSON, DefaultSnapshotWritesEveryKeyInItsNullForm)
{
    // Compared as raw text, which fixes the order of the keys and the absence of spaces too. Null
    // has several forms here: a wrapped id, a bare id, a polymorphic id and a "valid" of 0,
    // depending on the kind of member.
    std::string const expected =
        R"({"_name":{"which":0,"data":{}},"_uuid":)" + nil + R"(,"_paraProps":)" + nullPointer +
        R"(,"_runProps":)" + nullPointer + R"(,"_tableProps":)" + nullPointer + R"(,"_rowProps":)" + nullPointer +
        R"(,"_colProps":)" + nullPointer + R"(,"_cellProps":)" + nullPointer +
        R"(,"_cellFormat":{"polymorphic_id":0},"_defaultRowStyle":{"id":0},"_defaultColumnStyle":{"id":0},)"
        R"("_defaultCellStyle":{"id":0},"_hyperlink":)" + nullPointer + R"(,"_trackedParaProps":)" + nullPointer +
        R"(,"_trackedRunProps":)" + nullPointer + R"(,"_trackedParent":)" + nullPointer +
        R"(,"_trackedAction":)" + nullPointer + R"(,"_parentUUID":)" + nil +
        R"(,"_numRef":{"ptr_wrapper":{"valid":0}},"_noteUUID":)" + nil + R"(,"_nextParaStyleUUID":)" + nil + "}";
    EXPECT_EQ(write(Style()), expected);
}

// Para props that are also the value of the tracked record: written once,
// with their data where they first occur, then by number.
TEST(StyleJSON, SharedParaPropsAreWrittenOnceWithTheirChangeInfo)
{
    DOM::ParagraphStyle paragraph;
    paragraph.setParaProps(Samples::paraProps(DOM::ParagraphAlignment::Center));
    // The record is given the very pointer set just above, so the props have to be set first.
    paragraph.setTrackedParaProps(
        std::make_shared<DOM::TrackedParaProps const>(Samples::changeInfo(), paragraph.getParaProps()));
    rapidjson::Document const json = parse(write(Style(paragraph)));

    std::string const absent = R"({"hasValue":false})";
    // The id is the first-occurrence bit plus 1: these props are the first object in the archive.
    // Unset values are written out as absent and not left out.
    EXPECT_EQ(print(json["_paraProps"]),
              R"({"ptr_wrapper":{"id":2147483649,"data":{"_alignment":{"hasValue":true,"value":1},"_leftIndent":)" +
                  absent + R"(,"_rightIndent":)" + absent + R"(,"_firstLineIndent":)" + absent +
                  R"(,"_spacingBefore":)" + absent + R"(,"_spacingAfter":)" + absent + R"(,"_lineSpacing":)" +
                  absent + R"(,"_keepWithNext":)" + absent + R"(,"_keepLinesTogether":)" + absent +
                  R"(,"_pageBreakBefore":)" + absent + "}}}");
    // Each part of the date is wrapped in an object of its own; the offset of the time zone is a
    // plain number.
    auto const field = [](char const* name) { return std::string(R"({"_value":)") + name + "}"; };
    // The record is object 2. Its value is the plain id 1 without data, which points back to the
    // props written above.
    EXPECT_EQ(print(json["_trackedParaProps"]),
              std::string(R"({"ptr_wrapper":{"id":2147483650,"data":{"_info":{"hasValue":true,"value":{)") +
                  R"("_userInfo":{"hasValue":true,"value":{"_name":"Ann","_email":"ann@example.org","_initials":"A"}},)" +
                  R"("_dateTime":{"hasValue":true,"value":{"_year":)" + field("2026") + R"(,"_month":)" +
                  field("12") + R"(,"_day":)" + field("27") + R"(,"_hours":)" + field("15") + R"(,"_minutes":)" +
                  field("30") + R"(,"_seconds":)" + field("0") + R"(,"_timeZone":{"_offset":0}}}}},)" +
                  R"("_value":{"ptr_wrapper":{"id":1}}}}})");

    Style const back = read(write(Style(paragraph)));
    // Compares pointers: after reading, both members hold one and the same object.
    EXPECT_EQ(back.getParaProps(), back.getTrackedParaProps()->getValue());
}

// Row props, a link, a name of the user's and a cell format: the forms this
// library writes itself.
TEST(StyleJSON, RowPropsLinkNameAndFormatInTheirForms)
{
    Style style;
    style.setName(std::string("Heading"));
    style.setRowProps(Samples::rowProps());
    style.setHyperlink(std::make_shared<DOM::Hyperlink const>("https://example.org", "Go", "top"));
    style.setCellFormat(std::make_shared<DOM::CellFormat const>("0.00"));
    rapidjson::Document const json = parse(write(style));

    // Kind 2 is a name given as a string; the default snapshot above has kind 0, no name.
    EXPECT_EQ(print(json["_name"]), R"({"which":2,"data":"Heading"})");
    // Flags have three states: the hidden flag that is set is written as 1, and the page break
    // flag that was never set as -1.
    EXPECT_EQ(print(json["_rowProps"]),
              R"({"ptr_wrapper":{"id":2147483649,"data":{"_isHidden":{"value":1},)"
              R"("_height":{"hasValue":true,"value":{"_value":{"hasValue":true,"value":12.5},)"
              R"("_rule":{"hasValue":true,"value":1}}},"_groupingLevel":{"hasValue":true,"value":2},)"
              R"("_hasPageBreakBefore":{"value":-1}}}})");
    // The tooltip is passed before the anchor when the link is made, but the anchor is written
    // first. The link is object 3 because the cell format comes before it in the snapshot.
    EXPECT_EQ(print(json["_hyperlink"]),
              R"({"ptr_wrapper":{"id":2147483651,"data":{"_url":"https://example.org","_anchor":"top","_tooltip":"Go"}}})");
    // Object 2, between the row props and the link. The ids follow the order in which members are
    // written, not the order in which the test set them.
    EXPECT_EQ(print(json["_cellFormat"]),
              R"({"polymorphic_id":1073741824,"ptr_wrapper":{"id":2147483650,"data":{"_data":{"which":0,)"
              R"("data":{"_code":"0.00","_formatType":{"hasValue":false}}}}}})");
}

// Every kind reads back equal through both pairs of archives, and what
// reads writes the same text again.
template <class Archives>
void checkRoundTrips()
{
    for (auto const& sample : Samples::samples())
    {
        // The text is kept so that the second writing can be compared with it, and so that a
        // failure can show it.
        std::string const written = write<Archives>(sample.second);
        Style const back = read<Archives>(written);
        EXPECT_EQ(back, sample.second) << sample.first << ": " << written;
        // Writing again catches what equality alone could miss, such as a change in how objects
        // are shared or numbered.
        EXPECT_EQ(write<Archives>(back), written) << sample.first;
    }
}

TEST(StyleJSON, EveryKindReadsBackEqualThroughOurArchives) { checkRoundTrips<OwnArchives>(); }

TEST(StyleJSON, EveryKindReadsBackEqualThroughCerealsArchives) { checkRoundTrips<StockArchives>(); }

// Objects a snapshot shares stay shared, and reading makes new ones.
template <class Archives>
void checkSharing()
{
    Style const original = Samples::everything();
    Style const back = read<Archives>(write<Archives>(original));
    // These are comparisons of pointers. Equal but separate copies would fail them.
    EXPECT_EQ(back.getParaProps(), back.getTrackedParaProps()->getValue());
    auto const& cells = back.getSharedDefaultCellStyle();
    // The row style and the column style each refer to a cell style, and both must lead to the
    // same object as the snapshot's own default.
    EXPECT_EQ(back.getSharedDefaultRowStyle()->get().getSharedCellStyle(), cells);
    EXPECT_EQ(back.getSharedDefaultColumnStyle()->get().getSharedCellStyle(), cells);
    // Reading must not hand back the objects of the snapshot that was written.
    EXPECT_NE(cells, original.getSharedDefaultCellStyle());
    EXPECT_NE(back.getParaProps(), original.getParaProps());
}

TEST(StyleJSON, SharedObjectsStaySharedThroughBothArchives)
{
    checkSharing<OwnArchives>();
    checkSharing<StockArchives>();
}

// Two snapshots in one archive: their common default cell style is written
// in full once, and both read it as one new object.
template <class Archives>
void checkTwoSnapshots()
{
    Style first;
    Style second;
    auto const cells = Samples::sharedCellStyle();
    first.setSharedDefaultCellStyle(cells);
    second.setSharedDefaultCellStyle(cells);
    std::ostringstream out;
    {
        typename Archives::Output archive(out);
        // Without names given, the archive calls the two snapshots "value0" and "value1".
        archive(first, second);
    }
    rapidjson::Document const json = parse(out.str());
    auto const& written = json["value0"]["_defaultCellStyle"];
    // The full form carries the style's content in a nested "value0"; a reference would have the
    // id alone.
    ASSERT_TRUE(written.HasMember("value0"));
    EXPECT_TRUE(written["value0"]["ptr_wrapper"]["data"].HasMember("_style"));
    std::uint32_t const id = written["id"].GetUint();
    // The second snapshot refers to the same number with the high bit cleared, so an id of
    // 2147483649 in the first becomes 1 here.
    EXPECT_EQ(print(json["value1"]["_defaultCellStyle"]), "{\"id\":" + std::to_string(id & ~firstOccurrence) + "}");

    std::istringstream in(out.str());
    typename Archives::Input archive(in);
    Style a;
    Style b;
    // Both are read by one call on one archive, because ids have a meaning only within the archive
    // that read their first occurrence.
    archive(a, b);
    EXPECT_EQ(a.getSharedDefaultCellStyle(), b.getSharedDefaultCellStyle());
    // A new object, and, as the next line checks, equal in content to the one written.
    EXPECT_NE(a.getSharedDefaultCellStyle(), cells);
    EXPECT_EQ(a.getSharedDefaultCellStyle()->get(), cells->get());
}

TEST(StyleJSON, ADefaultCellStyleTwoSnapshotsShareIsWrittenOnce)
{
    checkTwoSnapshots<OwnArchives>();
    checkTwoSnapshots<StockArchives>();
}

// ---------------------------------------------------------------- bent input

using Edit = std::function<void(rapidjson::Document&)>;

// Works on a fresh parse each time, so edits never add up: each one meets the unchanged base.
std::string edited(std::string const& json, Edit const& edit)
{
    rapidjson::Document document = parse(json);
    edit(document);
    return print(document);
}

void setTo(rapidjson::Document& document, rapidjson::Value& at, std::string const& json)
{
    // The replacement has its own memory, which ends with this function. Copying it with the
    // document's allocator makes the value live as long as the document it is put into.
    rapidjson::Document replacement;
    replacement.Parse(json.c_str());
    at.CopyFrom(replacement, document.GetAllocator());
}

// Gives the number by which a later member can refer to this object, whether or not the form read
// here is the first occurrence.
std::uint32_t plainId(rapidjson::Value const& pointerForm) { return pointerForm["ptr_wrapper"]["id"].GetUint() & ~firstOccurrence; }

// One edit that must make reading fail; the text names it in the failure message.
struct Refused
{
    char const* what;
    Edit edit;
};

std::vector<Refused> refusedEdits()
{
    // Follows the keys down from the root and replaces what it finds there. The keys must exist in
    // the base, as the lookup does not add them. The path and the text are captured by value
    // because the edit runs long after this call has returned.
    auto set = [](std::vector<char const*> path, std::string json) {
        return [path, json](rapidjson::Document& d) {
            rapidjson::Value* at = &d;
            for (char const* key : path)
                at = &(*at)[key];
            setTo(d, *at, json);
        };
    };
    return {
        {"name kind 3", set({"_name", "which"}, "3")},
        {"name kind -1", set({"_name", "which"}, "-1")},
        {"name kind as a string", set({"_name", "which"}, "\"1\"")},
        {"no name given as a number", set({"_name"}, R"({"which":0,"data":5})")},
        {"string name as a number", set({"_name"}, R"({"which":2,"data":5})")},
        {"run props by the id of para props",
         [](rapidjson::Document& d) {
             // The id is a real one, already read, but it belongs to an object of another type. A
             // reader that trusted the number alone would take para props for run props.
             setTo(d, d["_runProps"], R"({"ptr_wrapper":{"id":)" + std::to_string(plainId(d["_paraProps"])) + "}}");
         }},
        {"cell style by the id of a row style",
         [](rapidjson::Document& d) {
             // The same mix-up for shared styles, whose ids stand directly in the member and not
             // in a wrapper.
             std::uint32_t const row = d["_defaultRowStyle"]["id"].GetUint() & ~firstOccurrence;
             setTo(d, d["_defaultCellStyle"], "{\"id\":" + std::to_string(row) + "}");
         }},
        {"an id never read", set({"_tableProps"}, R"({"ptr_wrapper":{"id":77}})")},
        {"a negative id", set({"_tableProps", "ptr_wrapper", "id"}, "-1")},
        {"an id beyond 32 bits", set({"_tableProps", "ptr_wrapper", "id"}, "4294967296")},
        {"first occurrence without data", set({"_tableProps"}, R"({"ptr_wrapper":{"id":2147483700}})")},
        {"props given as an array", set({"_cellProps"}, "[]")},
        {"a link's URL as a number", set({"_hyperlink", "ptr_wrapper", "data", "_url"}, "1")},
        {"a flag as a boolean", set({"_rowProps", "ptr_wrapper", "data", "_isHidden", "value"}, "true")},
        {"hasValue as a number", set({"_colProps", "ptr_wrapper", "data", "_width", "hasValue"}, "1")},
        {"a height rule naming nothing", set({"_rowProps", "ptr_wrapper", "data", "_height", "value", "_rule", "value"}, "3")},
        {"a change type naming nothing", set({"_trackedAction", "ptr_wrapper", "data", "_value"}, "2")},
        {"a cell format of an unregistered type",
         set({"_cellFormat"}, R"({"polymorphic_id":2147483649,"polymorphic_name":"Other","ptr_wrapper":{}})")},
        {"a cell format by a polymorphic id never named", set({"_cellFormat"}, R"({"polymorphic_id":1})")},
        {"a localised date format",
         set({"_cellFormat", "ptr_wrapper", "data", "_data", "which"}, "1")},
        {"month 13",
         set({"_trackedParent", "ptr_wrapper", "data", "_info", "value", "_dateTime", "value", "_month", "_value"},
             "13")},
        {"30 February",
         [](rapidjson::Document& d) {
             // Each number is within its own range, but no such day exists, so the parts have to
             // be checked together.
             auto& date = d["_trackedParent"]["ptr_wrapper"]["data"]["_info"]["value"]["_dateTime"]["value"];
             date["_month"]["_value"] = 2;
             date["_day"]["_value"] = 30;
         }},
        {"a year before 0 in UTC",
         [](rapidjson::Document& d) {
             // The local date is valid. With an offset of 60 minutes, the midnight hour of 1
             // January in year 0 falls in the year before once turned into UTC.
             auto& date = d["_trackedParent"]["ptr_wrapper"]["data"]["_info"]["value"]["_dateTime"]["value"];
             date["_year"]["_value"] = 0;
             date["_month"]["_value"] = 1;
             date["_day"]["_value"] = 1;
             date["_hours"]["_value"] = 0;
             date["_timeZone"]["_offset"] = 60;
         }},
        {"a numbering ref's valid as a string", set({"_numRef", "ptr_wrapper", "valid"}, "\"1\"")},
        {"a UUID that is not one", set({"_noteUUID", "uuid"}, "\"nope\"")},
        {"a root that is an array", [](rapidjson::Document& d) { d.SetArray(); }},
    };
}

// Refused through either input archive, and the snapshot read into keeps
// what it held.
template <class Archives>
void checkRefusals(std::string const& base)
{
    // What the target holds before each read, and must still hold after it.
    Style const before = Samples::samples()[1].second;
    for (Refused const& entry : refusedEdits())
    {
        std::string const json = edited(base, entry.edit);
        // A new copy for each edit, so one failed read cannot hide or cause another.
        Style target = before;
        EXPECT_THROW(readInto<Archives>(target, json), cereal::Exception) << entry.what << ": " << json;
        // Members ahead of the bent one may have been read without trouble; none of them may show
        // in the target once the read has failed.
        EXPECT_EQ(target, before) << entry.what;
    }
    rapidjson::Document const document = parse(base);
    // Removes the root members one by one. None is optional: leaving out any single one must be
    // refused just like a wrong value.
    for (auto const& member : document.GetObject())
    {
        // The name is taken from the separate parse made above and not from the document being
        // edited, so it stays valid during the removal.
        std::string const json = edited(base, [&](rapidjson::Document& d) { d.RemoveMember(member.name.GetString()); });
        Style target = before;
        EXPECT_THROW(readInto<Archives>(target, json), cereal::Exception) << "without " << member.name.GetString();
        EXPECT_EQ(target, before) << "without " << member.name.GetString();
    }
}

TEST(StyleJSON, BentInputIsRefusedAndLeavesTheSnapshotAsItWas)
{
    std::string const base = write(Samples::everything());
    // Guards the loop over root members: a member added to the snapshot or lost from it shows up
    // here first.
    ASSERT_EQ(parse(base).MemberCount(), 21u);
    // The text from this library's archive is given to both readers, so cereal's is also tested on
    // JSON it did not write.
    checkRefusals<OwnArchives>(base);
    checkRefusals<StockArchives>(base);
}

// An edit that must still be read, with a check of what the odd value turns into.
struct Accepted
{
    char const* what;
    Edit edit;
    std::function<void(Style const&)> check;
};

// Needs a snapshot with row props, as the complete sample has.
BoolOpt hiddenOf(Style const& style) { return style.getRowProps()->isHidden(); }

std::vector<Accepted> acceptedEdits()
{
    // Writes the number straight into the hidden flag, past any check a setter could make.
    auto hidden = [](int value) {
        return [value](rapidjson::Document& d) { d["_rowProps"]["ptr_wrapper"]["data"]["_isHidden"]["value"] = value; };
    };
    // Compares all three states, with none for a flag that is not set.
    auto hiddenIs = [](BoolOpt expected) {
        return [expected](Style const& style) { EXPECT_TRUE(hiddenOf(style) == expected); };
    };
    // Returns a reference into the document it is given, so assigning through it edits that
    // document.
    auto const& date = [](rapidjson::Document& d) -> rapidjson::Value& {
        return d["_trackedParent"]["ptr_wrapper"]["data"]["_info"]["value"]["_dateTime"]["value"];
    };
    // Numbers wider than their field keep the low byte: 257 is 256 + 1 and reads as 1, while 256
    // reads as 0. For a flag, 0 is false, 1 is true and anything else, such as 2 or -1, is not
    // set.
    return {
        {"flag 1", hidden(1), hiddenIs(true)},
        {"flag 0", hidden(0), hiddenIs(false)},
        {"flag -1", hidden(-1), hiddenIs(boost::none)},
        {"flag 2", hidden(2), hiddenIs(boost::none)},
        {"flag 257 (1 in a byte)", hidden(257), hiddenIs(true)},
        {"flag 256 (0 in a byte)", hidden(256), hiddenIs(false)},
        {"predefined name 300 (44 in a byte)",
         [](rapidjson::Document& d) { d["_name"]["data"] = 300; },
         [](Style const& style) { EXPECT_TRUE(style.getName() == Style::Name(DOM::PredefinedStyleName{44})); }},
        {"no name with an array for its data",
         [](rapidjson::Document& d) { setTo(d, d["_name"], R"({"which":0,"data":[1,2]})"); },
         [](Style const& style) { EXPECT_EQ(style.getName().which(), 0); }},
        {"grouping level 258 (2 in a byte)",
         [](rapidjson::Document& d) { d["_rowProps"]["ptr_wrapper"]["data"]["_groupingLevel"]["value"] = 258; },
         [](Style const& style) { EXPECT_TRUE(style.getRowProps()->getGroupingLevel() == std::uint8_t(2)); }},
        {"change type 257 (removed in a byte)",
         [](rapidjson::Document& d) { d["_trackedAction"]["ptr_wrapper"]["data"]["_value"] = 257; },
         [](Style const& style) { EXPECT_EQ(style.getTrackedAction()->getValue(), DOM::TrackChangesType::Removed); }},
        {"a width given as an integer",
         [](rapidjson::Document& d) { d["_colProps"]["ptr_wrapper"]["data"]["_width"]["value"] = 3; },
         [](Style const& style) { EXPECT_TRUE(style.getColumnProps()->getWidth() == 3.0f); }},
        {"a shared style whose valid is 0 in a byte",
         [](rapidjson::Document& d) {
             // The low byte of 256 is 0, so the style counts as null and the member is read as
             // having none.
             d["_defaultColumnStyle"]["value0"]["ptr_wrapper"]["valid"] = 256;
         },
         [](Style const& style) { EXPECT_FALSE(style.getSharedDefaultColumnStyle()); }},
        {"a shared style's second member under another name",
         [](rapidjson::Document& d) { d["_defaultRowStyle"].GetObject().begin()[1].name.SetString("other"); },
         [](Style const& style) { EXPECT_EQ(style, Samples::everything()); }},
        {"a date an hour east of UTC",
         [date](rapidjson::Document& d) {
             // Hour 16 with an offset of 60 minutes is hour 15 in UTC, the moment the sample
             // already holds, so the snapshots compare equal.
             date(d)["_hours"]["_value"] = 16;
             date(d)["_timeZone"]["_offset"] = 60;
         },
         [](Style const& style) { EXPECT_EQ(style, Samples::everything()); }},
        {"a record without change info",
         [](rapidjson::Document& d) { setTo(d, d["_trackedParent"]["ptr_wrapper"]["data"]["_info"], R"({"hasValue":false})"); },
         [](Style const& style) { EXPECT_FALSE(style.getTrackedParent()->getInfo()); }},
        {"members in reverse order and one of another name",
         [](rapidjson::Document& d) {
             // Members are looked up by name, in the reader's own order. An object's full form is
             // therefore still read before the references to it, even when it stands later in the
             // text.
             rapidjson::Value reversed(rapidjson::kObjectType);
             for (auto member = d.MemberEnd(); member != d.MemberBegin();)
             {
                 // The end iterator is one past the last member, so it steps back before it is
                 // used.
                 --member;
                 reversed.AddMember(rapidjson::Value(member->name, d.GetAllocator()),
                                    rapidjson::Value(member->value, d.GetAllocator()), d.GetAllocator());
             }
             // A name the reader does not ask for must be passed over without an error.
             reversed.AddMember("_other", 1, d.GetAllocator());
             // The cast picks the swap for plain values, since the document's own takes another
             // document. The new members use this document's allocator and so remain valid.
             static_cast<rapidjson::Value&>(d).Swap(reversed);
         },
         [](Style const& style) { EXPECT_EQ(style, Samples::everything()); }},
    };
}

template <class Archives>
void checkAccepted(std::string const& base)
{
    for (Accepted const& entry : acceptedEdits())
    {
        std::string const json = edited(base, entry.edit);
        // Starts out as the default, so the value checked must have come from the edited text.
        Style read;
        // Stops at the first edit that is refused, as its check would look at a snapshot that was
        // not read. The message gives the edit and the text.
        ASSERT_NO_THROW(readInto<Archives>(read, json)) << entry.what << ": " << json;
        // The checks are shared lambdas that do not know which edit they serve; this adds its name
        // to their failures.
        SCOPED_TRACE(entry.what);
        entry.check(read);
    }
}

TEST(StyleJSON, NarrowFieldsKeepTheirLowBitsAndFlagsReadAsThreeStates)
{
    std::string const base = write(Samples::everything());
    checkAccepted<OwnArchives>(base);
    checkAccepted<StockArchives>(base);
}

// The record overloads a host may use on their own give the same forms,
// numbered in the archive's one table.
template <class Archives>
void checkRecordOverloads()
{
    // One object written under two names below, to see that the overload for a bare pointer tracks
    // sharing as well.
    auto const props = Samples::runProps(true, 12.0f);
    BoolOpt const flag = false;
    boost::optional<DOM::TrackChangesInfo> const info = Samples::changeInfo();
    std::ostringstream out;
    {
        typename Archives::Output archive(out);
        archive(cereal::make_nvp("a", props), cereal::make_nvp("b", props), cereal::make_nvp("flag", flag),
                cereal::make_nvp("info", info));
    }
    rapidjson::Document const json = parse(out.str());
    // The first name took the full form as object 1, so the second is a plain reference to it.
    EXPECT_EQ(print(json["b"]), R"({"ptr_wrapper":{"id":1}})");
    // False is written as 0, which keeps it apart from the -1 of a flag that is not set.
    EXPECT_EQ(print(json["flag"]), R"({"value":0})");

    std::istringstream in(out.str());
    typename Archives::Input archive(in);
    std::shared_ptr<DOM::RunProps const> a;
    std::shared_ptr<DOM::RunProps const> b;
    // Starts as not set, so reading false has to change it for the check below to pass.
    BoolOpt readFlag;
    boost::optional<DOM::TrackChangesInfo> readInfo;
    archive(cereal::make_nvp("a", a), cereal::make_nvp("b", b), cereal::make_nvp("flag", readFlag),
            cereal::make_nvp("info", readInfo));
    // The same object under both names, and, by the next line, equal in content to the one
    // written.
    EXPECT_EQ(a, b);
    EXPECT_EQ(*a, *props);
    EXPECT_TRUE(readFlag == flag);
    EXPECT_TRUE(readInfo == info);
}

TEST(StyleJSON, RecordOverloadsWriteAndReadTheSnapshotsForms)
{
    checkRecordOverloads<OwnArchives>();
    checkRecordOverloads<StockArchives>();
}

// Not a check: with VORN_WRITE_STYLE_SEEDS naming a folder, writes the style
// JSON fuzz target's seeds there (fuzz/corpus/StyleJSON).
TEST(StyleJSON, WriteFuzzSeeds)
{
    char const* const folder = std::getenv("VORN_WRITE_STYLE_SEEDS");
    // Skipping ends the test here, so an ordinary run writes no files.
    if (folder == nullptr)
        GTEST_SKIP() << "VORN_WRITE_STYLE_SEEDS is not set";
    auto const seed = [folder](std::string const& name, std::string const& text) {
        // The stream is a temporary, closed at the end of the statement. Binary mode keeps the
        // bytes exactly as the archive wrote them.
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << text;
    };
    // Seeds come in three groups: untouched samples under their own names, then the refused edits,
    // then the accepted ones.
    for (auto const& sample : Samples::samples())
        seed(sample.first, write(sample.second));
    std::string const base = write(Samples::everything());
    std::vector<Refused> const refused = refusedEdits();
    // Files are numbered by their position in the table, so inserting an edit in the middle shifts
    // the names of those after it.
    for (std::size_t i = 0; i < refused.size(); ++i)
        seed("refused-" + std::to_string(i), edited(base, refused[i].edit));
    std::vector<Accepted> const accepted = acceptedEdits();
    for (std::size_t i = 0; i < accepted.size(); ++i)
        seed("bent-" + std::to_string(i), edited(base, accepted[i].edit));
}
} // namespace
