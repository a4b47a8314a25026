// The clipboard string: the exact text of small contents and records, the
// order and form of every member, what reading refuses (and why), and that
// every member survives a round trip.

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Support/ClipboardSamples.h"
#include "Utils/Public/Serialization/UtilsSerialization.h"
#include "Versioning/Public/Ver_CoreVersion.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using VornTest::Clipboard::areContentsEqual;
using VornTest::Clipboard::everyMember;
using VornTest::Clipboard::line;
using VornTest::Clipboard::tableOf;
using VornTest::Documents::blocks;

// The next release line, which writes another header.
Versioning::CoreVersion incompatibleVersion()
{
    // Raising the major number alone is enough for `checkVersion` to refuse the header; the other
    // four parts are copied unchanged.
    Versioning::CoreVersion const& current = Versioning::CoreVersion::getCurrent();
    // The sum is computed as an `int`, so the cast brings it back to the 16 bits that the
    // constructor call is given.
    return Versioning::CoreVersion(static_cast<std::uint16_t>(current.getMajor() + 1), current.getMinor(),
                                   current.getPatch(), current.getBuild(), current.getFormat());
}

// Taken from `saveVersion` and not spelled out, so a new version number needs no edit in the
// expected texts.
std::string header()
{
    std::ostringstream stream;
    Content::saveVersion(stream);
    return stream.str();
}

// What follows the header of a content's string.
std::string jsonOf(Content const& content)
{
    std::string const text = content.toString();
    // The expectation does not stop the helper. If `toString` gave fewer characters than the
    // header has, `substr` below would throw `std::out_of_range` and end the test there.
    std::string const expectedHeader = header();
    EXPECT_EQ(text.compare(0, expectedHeader.size(), expectedHeader), 0);
    return text.substr(expectedHeader.size());
}

// One record alone, as the root's only member.
template <typename T> std::string recordJSON(T value)
{
    std::ostringstream stream;
    {
        // The inner scope destroys the archive before the stream is read, so what it writes on its
        // way out, such as the root's closing brace, is part of `text`.
        Serialization::JSONOutputArchive archive(stream);
        archive(value);
    }
    std::string const text = stream.str();
    // A value archived without a name is called `value0`. The prefix is 10 characters long and one
    // closing brace follows the record, so `{"value0":5}` with its 12 characters gives the single
    // character `5`.
    std::string const prefix = "{\"value0\":";
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    return text.substr(prefix.size(), text.size() - prefix.size() - 1);
}

rapidjson::Document parse(std::string const& json)
{
    rapidjson::Document document;
    // Contents may hold NaN and infinities, which plain JSON lacks, so the first flag admits them.
    // Full precision makes a number such as 0.10000000149011612 come back as the same double; with
    // the default fast parsing the last digits could shift, and an edited string would then differ
    // in places the edit did not touch.
    document.Parse<rapidjson::kParseNanAndInfFlag | rapidjson::kParseFullPrecisionFlag>(json.data(), json.size());
    EXPECT_FALSE(document.HasParseError()) << json;
    return document;
}

std::string write(rapidjson::Value const& value)
{
    rapidjson::StringBuffer buffer;
    // The flag answers the one in `parse`: without it the writer gives up at a NaN or an infinity
    // and leaves the text cut short. It is the last template parameter, so the defaults before it
    // have to be spelled out.
    rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                      rapidjson::kWriteNanAndInfFlag>
        writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::vector<std::string> memberNames(rapidjson::Value const& object)
{
    // rapidjson keeps members in the order they were read, so the result can be compared as a
    // sequence to check the writing order. `GetObject` asserts that the value is an object.
    std::vector<std::string> names;
    for (auto const& member : object.GetObject())
        names.emplace_back(member.name.GetString(), member.name.GetStringLength());
    return names;
}

// The string of a content after an edit of its JSON.
std::string edited(Content const& content, std::function<void(rapidjson::Document&)> const& edit)
{
    // The edited JSON gets the current header again, so the version check passes and a refusal can
    // come only from what `edit` changed. Members that are left alone keep their order.
    rapidjson::Document document = parse(jsonOf(content));
    edit(document);
    return header() + write(document);
}

rapidjson::Value& member(rapidjson::Document& document, char const* name)
{
    // The reference points into `document`, so an edit through it changes what is written later.
    // The name must exist: rapidjson asserts on an unknown one.
    return document["value0"][name];
}

Content::ValueData valueAt(unsigned long row, unsigned long column, Content::Value value)
{
    return Content::ValueData(CellIndex(row, column), std::move(value));
}

Content::Value number(double value)
{
    // The floating-point alternative of the value variant, which is written as `"which":0`.
    return DOM::BlockValue<FloatNumber>{FloatNumber(value)};
}

TEST(ClipboardString, RecordsWriteTheirExactText)
{
    // The common start of the value records below, for row 0 and column 1. It leaves the record's
    // brace open, so the expected endings close that one too: `}}}}` closes the inner `_value`,
    // `data`, `value` and the record.
    std::string const index = R"({"index":{"cellIndices.rowIndex":{"_value":0},"cellIndices.colIndex":{"_value":1}},)";
    EXPECT_EQ(recordJSON(valueAt(0, 1, number(2))), index + R"("value":{"which":0,"data":{"_value":{"_value":2.0}}}})");

    // Whole numbers keep a `.0` and zero keeps its sign. Small numbers change to an exponent
    // between 0.000001 and 1e-7, and an exponent has neither a plus sign nor padding. The float
    // 0.1f is widened first, so its text shows the nearest float, 0.10000000149011612, and not
    // 0.1.
    std::pair<double, std::string> const numbers[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {1e21, "1e21"},
        {1e-7, "1e-7"},
        {0.000001, "0.000001"},
        {1.2345e-7, "1.2345e-7"},
        {100.0, "100.0"},
        {12.34, "12.34"},
        {1.5e300, "1.5e300"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
    };
    for (auto const& entry : numbers)
        EXPECT_EQ(recordJSON(valueAt(0, 1, number(entry.first))),
                  index + R"("value":{"which":0,"data":{"_value":{"_value":)" + entry.second + "}}}}")
            << entry.second;

    // `which` is the position of the alternative in the variant: 0 a number, 1 a formula error, 2
    // a bool. Reordering the alternatives would change the meaning of strings already stored. The
    // error below is written as its number, 6, so renumbering that enumeration would do the same.
    EXPECT_EQ(recordJSON(valueAt(0, 1, DOM::BlockValue<bool>{true})),
              index + R"("value":{"which":2,"data":{"_value":true}}})");
    EXPECT_EQ(recordJSON(valueAt(0, 1, DOM::BlockValue<DOM::FormulaErrorType>{DOM::FormulaErrorType::Number})),
              index + R"("value":{"which":1,"data":{"_value":6}}})");

    // Quote and backslash are escaped but the slash is not. Control characters take the short form
    // where JSON has one and otherwise four upper-case hex digits, and UTF-8 bytes pass through
    // unchanged. The expected text is split because `\xc3\xa9` must be real bytes, which a raw
    // literal cannot express. The index is 2^64 - 1, the largest 64-bit `size_t`.
    EXPECT_EQ(recordJSON(Content::MediaData(std::string("a\"b\\c/d\x01\x1f\b\t\n\f\r\xc3\xa9", 16),
                                            std::numeric_limits<std::size_t>::max())),
              R"({"externalFullURL":"a\"b\\c/d\u0001\u001F\b\t\n\f\r)"
              "\xc3\xa9"
              R"(","binaryArrayIndex":18446744073709551615})");
    EXPECT_EQ(recordJSON(Content::FormulaData(CellIndex(3, 4), "=A1")),
              R"({"index":{"cellIndices.rowIndex":{"_value":3},"cellIndices.colIndex":{"_value":4}},"formula":"=A1"})");
    // The constructor takes the start alone, so the end is set separately. Unlike in
    // `FormulaData`, the formula is written before the indices.
    Content::ArrayFormulaData array("{=1}", CellIndex(0, 0));
    array.lastIdx = CellIndex(1, 2);
    EXPECT_EQ(recordJSON(array),
              R"({"formula":"{=1}","startIdx":{"cellIndices.rowIndex":{"_value":0},"cellIndices.colIndex":{"_value":0}},)"
              R"("lastIdx":{"cellIndices.rowIndex":{"_value":1},"cellIndices.colIndex":{"_value":2}}})");
}

TEST(ClipboardString, AnEmptyContentWritesAllTenMembersInOrderWithoutWhiteSpace)
{
    // Empty members are written too, not left out, because reading refuses a content without one
    // of them, as the `_fieldsData` case in `refusedStrings` shows.
    std::string const json = jsonOf(Content(Content::Blocks()));
    EXPECT_EQ(json, R"({"value0":{"_copiedBlocks":[],"_savedStyles":{"_textStyles":{"_collection":[]},"_tableStyles":{"_collection":[]},"_shapeStyles":{"_collection":[]},"_defaultParagraphStyleUUID":{"uuid":"00000000-0000-0000-0000-000000000000"},"_defaultCellStyleUUID":{"uuid":"00000000-0000-0000-0000-000000000000"},"_defaultTableStyleUUID":{"uuid":"00000000-0000-0000-0000-000000000000"},"_hyperlinkStyleUUID":{"uuid":"00000000-0000-0000-0000-000000000000"},"_defaultRunProps":{"hasValue":false},"_defaultParaProps":{"hasValue":false}},"_verbatimCellsContent":[],"_editingSessionID":{"uuid":"00000000-0000-0000-0000-000000000000"},"_joinLastParaOnPaste":false,"_copiedFrames":[],"_copiedNotes":{"_collection":[]},"_mediaDataMap":[],"_copiedLists":[],"_fieldsData":{"fieldBlockValues":[],"fieldRunValues":[]}}})");
    // `front` and `back` are undefined on an empty string, so this one has to stop the test.
    ASSERT_FALSE(json.empty());
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');
    EXPECT_EQ(json.find_first_of(" \t\r\n"), std::string::npos) << json;

    // A mismatch in the long text above does not end the test. The checks from here on then narrow
    // it down to a member name, its order or its value.
    rapidjson::Document document = parse(json);
    EXPECT_EQ(memberNames(document), std::vector<std::string>{"value0"});
    rapidjson::Value const& content = document["value0"];
    EXPECT_EQ(memberNames(content),
              (std::vector<std::string>{"_copiedBlocks", "_savedStyles", "_verbatimCellsContent", "_editingSessionID",
                                        "_joinLastParaOnPaste", "_copiedFrames", "_copiedNotes", "_mediaDataMap",
                                        "_copiedLists", "_fieldsData"}));
    for (char const* name : {"_copiedBlocks", "_verbatimCellsContent", "_copiedFrames", "_mediaDataMap", "_copiedLists"})
        EXPECT_EQ(write(content[name]), "[]") << name;
    EXPECT_EQ(write(content["_joinLastParaOnPaste"]), "false");
    EXPECT_EQ(write(content["_copiedNotes"]), R"({"_collection":[]})");
    EXPECT_EQ(write(content["_fieldsData"]), R"({"fieldBlockValues":[],"fieldRunValues":[]})");
    // A nil identifier is still an object with a `uuid` member, the same form that a lone record
    // has.
    EXPECT_EQ(write(content["_editingSessionID"]), recordJSON(UUID()));
}

TEST(ClipboardString, BlockClassesAreNamedOncePerString)
{
    // The class ids are shared by the whole string, so what a block carries depends on the blocks
    // written before it. `_copiedBlocks` is the first member written, and it therefore introduces
    // the paragraph class for the field values that come much later.
    Content content = everyMember();
    rapidjson::Document document = parse(jsonOf(content));
    rapidjson::Value const& copied = document["value0"]["_copiedBlocks"];
    // Indexing past the end of a rapidjson array is an assertion failure, so the size must hold
    // before the elements are used.
    ASSERT_EQ(copied.Size(), 4U);
    // Two paragraphs: the first names the class, the second carries its bare id.
    EXPECT_EQ(copied[0]["polymorphic_id"].GetUint(), 2147483649U);
    // The id 2147483649 is 2^31 + 1: the top bit announces that the class name follows, and the
    // rest, 1, is the id that later paragraphs carry bare.
    EXPECT_TRUE(copied[0].HasMember("polymorphic_name"));
    EXPECT_EQ(write(copied[0]["ptr_wrapper"]["valid"]), "1");
    EXPECT_EQ(copied[1]["polymorphic_id"].GetUint(), 1U);
    EXPECT_FALSE(copied[1].HasMember("polymorphic_name"));
    // A paragraph in a field value, later in the string, carries the bare id too.
    rapidjson::Value const& fieldValue = document["value0"]["_fieldsData"]["fieldBlockValues"][0][0];
    EXPECT_EQ(fieldValue["polymorphic_id"].GetUint(), 1U);
    EXPECT_FALSE(fieldValue.HasMember("polymorphic_name"));
    // An empty field value keeps its place as an empty list, and its run text as an empty string,
    // so the entries after it would not move up.
    EXPECT_EQ(write(document["value0"]["_fieldsData"]["fieldBlockValues"][1]), "[]");
    EXPECT_EQ(write(document["value0"]["_fieldsData"]["fieldRunValues"]), R"(["7",""])");
}

TEST(ClipboardString, NotesStandInIdentifierOrderWithTheirExtent)
{
    rapidjson::Document document = parse(jsonOf(everyMember()));
    rapidjson::Value const& notes = document["value0"]["_copiedNotes"]["_collection"];
    ASSERT_EQ(notes.Size(), 2U);
    EXPECT_EQ(write(notes[0]["key"]), recordJSON(UUID::fromString("00000000-0000-0000-0000-0000000000c1").value()));
    // The first member has no name of its own, hence `value0`. The two numbers of the extent below
    // are called `value0` and `value1` for the same reason.
    EXPECT_EQ(memberNames(notes[0]["value"]),
              (std::vector<std::string>{"value0", "_blocks", "_extent", "_alwaysVisible"}));
    EXPECT_EQ(write(notes[0]["value"]["_extent"]), R"({"hasValue":false})");
    EXPECT_EQ(write(notes[1]["value"]["_extent"]),
              R"({"hasValue":true,"value":{"value0":0.10000000149011612,"value1":2.0}})");
}

TEST(ClipboardString, NullEntriesAreWrittenButNotRead)
{
    Content::Blocks withNull = blocks(line("a"));
    // Appends a null block. As blocks are written by class, null has a reserved class id, 0, and
    // neither a name nor a `ptr_wrapper`.
    withNull.emplace_back();
    Content blocksContent(std::move(withNull));
    std::string const blocksJSON = jsonOf(blocksContent);
    EXPECT_NE(blocksJSON.find(R"(,{"polymorphic_id":0}],"_savedStyles")"), std::string::npos) << blocksJSON;

    // Frames are written without a class id, so here null shows as `"valid":0` in the pointer
    // wrapper.
    std::vector<std::unique_ptr<DOM::Frame>> frames;
    frames.emplace_back();
    Content framesContent(std::move(frames), UUID());
    std::string const framesJSON = jsonOf(framesContent);
    EXPECT_NE(framesJSON.find(R"("_copiedFrames":[{"ptr_wrapper":{"valid":0}}])"), std::string::npos) << framesJSON;

    // Pointers, because an initializer list of contents would need copies of them.
    for (Content const* content : {&blocksContent, &framesContent})
    {
        StringReadResult const read = Content::readFromString(content->toString());
        EXPECT_FALSE(read);
        EXPECT_EQ(read.refusal, StringRefusal::NullEntry);
    }
    // A null in a note's blocks or a field value, written by hand.
    std::string const nullInNote =
        edited(everyMember(),
               [](rapidjson::Document& document)
               {
                   // The first block of the second note becomes an object that holds just the id
                   // 0, the form in which a null block is written. `SetObject` drops the old
                   // members first; otherwise the class name and data would stay beside the new
                   // id.
                   rapidjson::Value& noteBlocks = member(document, "_copiedNotes")["_collection"][1]["value"]["_blocks"];
                   noteBlocks[0].SetObject();
                   noteBlocks[0].AddMember("polymorphic_id", 0, document.GetAllocator());
               });
    EXPECT_EQ(Content::readFromString(nullInNote).refusal, StringRefusal::NullEntry);
}

TEST(ClipboardString, EveryMemberSurvivesARoundTrip)
{
    // The two comparisons catch different losses: the first looks at the contents, while the
    // second finds a difference in the text that `areContentsEqual` does not look at.
    for (auto& sample : VornTest::Clipboard::sampleContents())
    {
        std::string const text = sample.second.toString();
        boost::optional<Content> const read = Content::fromString(text);
        ASSERT_TRUE(read) << sample.first;
        EXPECT_TRUE(areContentsEqual(*read, sample.second)) << sample.first;
        EXPECT_EQ(read->toString(), text) << sample.first;
    }
}

TEST(ClipboardString, TheStringEndsAtItsLength)
{
    // A NUL inside a formula is data; bytes past the given length are not read.
    Content::VerbatimMap verbatim;
    // The records are filed under the table's identifier, so the same one goes into the map and
    // into the table. Records for a table that the content does not hold are refused on reading.
    UUID const table = UUID::generate();
    // The explicit length of 6 counts the NUL; without it the string would end after its first
    // three characters.
    verbatim[table].formulas.emplace_back(CellIndex(0, 0), std::string("=\"a\0b\"", 6));
    Content content(blocks(tableOf(1, 1, table)), {}, UUID(), DOM::Styles(), std::move(verbatim), {}, {},
                    Content::FieldValues(), false);
    std::string const text = content.toString();
    EXPECT_NE(text.find(R"("formula":"=\"a\u0000b\"")"), std::string::npos);
    std::string const buffer = text + "trailing";
    // The view ends where the JSON does, although the buffer goes on. Reading on to a terminator
    // would meet `trailing` and refuse the string as malformed.
    boost::optional<Content> read = Content::fromString(boost::string_ref(buffer.data(), text.size()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getVerbatimContent().at(table).formulas.at(0).formula, std::string("=\"a\0b\"", 6));
}

TEST(ClipboardString, OrderAndUnknownMembersDoNotMatterAndRepeatedKeysKeepTheFirst)
{
    Content const content = everyMember();
    std::string const original = content.toString();
    std::string const shuffled = edited(content,
                                        [](rapidjson::Document& document)
                                        {
                                            // Reversing puts `_fieldsData`, whose paragraph
                                            // carries a bare class id, ahead of `_copiedBlocks`,
                                            // where that class is named. Reading must therefore
                                            // take the members in its own order and not in that of
                                            // the text.
                                            rapidjson::Value& object = document["value0"];
                                            rapidjson::Value reversed(rapidjson::kObjectType);
                                            for (auto it = object.MemberEnd(); it != object.MemberBegin();)
                                            {
                                                // The step back comes before the access, because the
                                                // end iterator refers to no member.
                                                --it;
                                                // `AddMember` moves the name and the value out and
                                                // leaves nulls behind. That does no harm, as
                                                // `object` is replaced as a whole afterwards.
                                                reversed.AddMember(it->name, it->value, document.GetAllocator());
                                            }
                                            reversed.AddMember("_somethingNew", 1, document.GetAllocator());
                                            object = reversed;
                                        });
    boost::optional<Content> read = Content::fromString(shuffled);
    ASSERT_TRUE(read);
    // Equal text shows both that the order is restored and that the unknown member is dropped.
    EXPECT_EQ(read->toString(), original);

    std::string const repeated = edited(content,
                                        [](rapidjson::Document& document)
                                        {
                                            rapidjson::Value& media = member(document, "_mediaDataMap");
                                            // A deep copy through the allocator; plain assignment
                                            // in rapidjson would move the first entry out of the
                                            // array.
                                            rapidjson::Value again(media[0], document.GetAllocator());
                                            // The repeat differs from the first entry, 7 against
                                            // 0, so the index found after reading tells which of
                                            // the two was kept.
                                            again["value"]["binaryArrayIndex"] = 7;
                                            media.PushBack(again, document.GetAllocator());
                                        });
    read = Content::fromString(repeated);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->getMediaDataMap().at("m1").binaryArrayIndex, 0U);
    EXPECT_EQ(read->getMediaDataMap().size(), 2U);
}

TEST(ClipboardString, TheHeaderAloneDecidesWhetherAStringCanBePasted)
{
    {
        // The check must consume exactly the header, so that the JSON can be read from the same
        // stream next.
        std::istringstream stream(header() + "rest");
        EXPECT_TRUE(Content::checkVersion(stream));
        std::string rest;
        stream >> rest;
        EXPECT_EQ(rest, "rest");
    }
    {
        std::istringstream stream(header());
        EXPECT_TRUE(Content::checkVersion(stream));
    }
    {
        std::istringstream stream("\x01\xfe!");
        EXPECT_FALSE(Content::checkVersion(stream));
    }
    std::ostringstream other;
    incompatibleVersion().save(other, 17);
    {
        std::istringstream stream(other.str() + "{not json");
        EXPECT_FALSE(Content::checkVersion(stream));
    }
    // The text after the header is not JSON either, yet the version is the reason given: the
    // header is judged before the rest is parsed. A header that cannot be read at all, as in the
    // next two cases, is a different refusal from one of another version.
    EXPECT_EQ(Content::readFromString(other.str() + "{not json").refusal, StringRefusal::IncompatibleVersion);
    EXPECT_EQ(Content::readFromString("\x01\xfe!").refusal, StringRefusal::UnreadableHeader);
    EXPECT_EQ(Content::readFromString("").refusal, StringRefusal::UnreadableHeader);
}

// A string that reading must turn down, complete with whatever header it has, and the reason
// expected. `what` labels failures and is not owned, so it has to be a string literal.
struct Refused
{
    char const* what;
    std::string text;
    StringRefusal refusal;
};

std::string replaced(std::string text, std::string const& from, std::string const& to)
{
    // Replaces the first occurrence alone. If `from` is not found, say after a change of the
    // format, the failure names it here, because the unchanged string could be read and would fail
    // later with a less helpful message.
    std::size_t const at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::vector<Refused> refusedStrings()
{
    // The entries start from this readable string or from its bare header and spoil one thing, so
    // the expected reason is the one that applies. `WriteFuzzSeeds` numbers its files by position
    // in the list, so an entry put in the middle renames the seeds after it.
    Content const content = everyMember();
    std::string const text = content.toString();
    std::string const head = header();
    auto const edit = [&content](std::function<void(rapidjson::Document&)> const& change)
    { return edited(content, change); };
    auto const setMember = [](char const* name, char const* json)
    {
        // The returned function outlives this call, so it captures the two pointers by value. They
        // stay valid because the callers pass literals.
        return [name, json](rapidjson::Document& document)
        {
            // Parses with the target's allocator, so the new value's memory belongs to the
            // document that receives it.
            rapidjson::Document value(&document.GetAllocator());
            value.Parse(json);
            member(document, name).CopyFrom(value, document.GetAllocator());
        };
    };
    // The return type is written out because a deduced one would drop the reference, and a
    // rapidjson value cannot be copied.
    auto const firstValue = [](rapidjson::Document& document) -> rapidjson::Value&
    { return member(document, "_verbatimCellsContent")[0]["value"]; };
    // Includes the member name so that the replacement hits the first copied block. Its id is
    // swapped for 1073741824, which is 2^30: the top bit that announces a name is then clear and
    // the one below it is set.
    std::string const firstBlock = R"("_copiedBlocks":[{"polymorphic_id":2147483649,)";

    // Wrong numbers and kinds are put into the text directly, while structural changes go through
    // the parsed document. In `which 3` the number is one past the three alternatives 0 to 2. The
    // last entry removes the third block, a table, but leaves its records in place.
    return {
        {"no _fieldsData", edit([](rapidjson::Document& d) { d["value0"].RemoveMember("_fieldsData"); }),
         StringRefusal::MissingMember},
        {"no index", edit([&](rapidjson::Document& d) { firstValue(d)["valueBlocks"][0].RemoveMember("index"); }),
         StringRefusal::MissingMember},
        {"which 3", replaced(text, R"("which":0)", R"("which":3)"), StringRefusal::WrongKind},
        {"which -1", replaced(text, R"("which":0)", R"("which":-1)"), StringRefusal::WrongKind},
        {"which 1.5", replaced(text, R"("which":0)", R"("which":1.5)"), StringRefusal::WrongKind},
        {"binaryArrayIndex -1", replaced(text, R"("binaryArrayIndex":0)", R"("binaryArrayIndex":-1)"),
         StringRefusal::WrongKind},
        {"binaryArrayIndex 1.5", replaced(text, R"("binaryArrayIndex":0)", R"("binaryArrayIndex":1.5)"),
         StringRefusal::WrongKind},
        {"binaryArrayIndex text", replaced(text, R"("binaryArrayIndex":0)", R"("binaryArrayIndex":"0")"),
         StringRefusal::WrongKind},
        {"flag as number", replaced(text, R"("_joinLastParaOnPaste":true)", R"("_joinLastParaOnPaste":1)"),
         StringRefusal::WrongKind},
        {"record as an array", edit(setMember("_fieldsData", "[]")), StringRefusal::MissingMember},
        {"content as number", head + R"({"value0":5})", StringRefusal::WrongKind},
        {"root a string", head + R"("value0")", StringRefusal::WrongKind},
        {"polymorphic id with bit 30",
         replaced(text, firstBlock, R"("_copiedBlocks":[{"polymorphic_id":1073741824,)"),
         StringRefusal::UnknownBlockClass},
        {"id never recorded",
         edit(setMember("_copiedBlocks", R"([{"polymorphic_id":5,"ptr_wrapper":{"valid":1,"data":{}}}])")),
         StringRefusal::UnknownBlockClass},
        {"unregistered name",
         edit(setMember("_copiedBlocks", R"([{"polymorphic_id":2147483649,"polymorphic_name":"NoSuchBlock",)"
                                         R"("ptr_wrapper":{"valid":1,"data":{}}}])")),
         StringRefusal::UnknownBlockClass},
        {"trailing text", text + "x", StringRefusal::MalformedJSON},
        {"a second root", text + "{}", StringRefusal::MalformedJSON},
        {"cut off", text.substr(0, text.size() - 3), StringRefusal::MalformedJSON},
        {"nothing after the header", head, StringRefusal::MalformedJSON},
        {"white space after the header", head + " \n", StringRefusal::MalformedJSON},
        {"deep nesting", head + R"({"value0":)" + std::string(100000, '['), StringRefusal::NestingTooDeep},
        {"value outside its table",
         edit([&](rapidjson::Document& d)
              { firstValue(d)["valueBlocks"][0]["index"]["cellIndices.rowIndex"]["_value"] = 2; }),
         StringRefusal::RecordOutsideTable},
        {"formula outside its table",
         edit([&](rapidjson::Document& d)
              { firstValue(d)["formulas"][0]["index"]["cellIndices.colIndex"]["_value"] = 3; }),
         StringRefusal::RecordOutsideTable},
        {"array range ending before it starts",
         edit([&](rapidjson::Document& d)
              { firstValue(d)["arrayFormulas"][0]["startIdx"]["cellIndices.colIndex"]["_value"] = 2;
                // Both ends are set, the start to column 2 and the end to column 1, so the range
                // runs backwards whatever columns the sample uses.
                firstValue(d)["arrayFormulas"][0]["lastIdx"]["cellIndices.colIndex"]["_value"] = 1; }),
         StringRefusal::RecordOutsideTable},
        {"a field block without its value",
         edit([](rapidjson::Document& d) { d["value0"]["_fieldsData"]["fieldBlockValues"].Clear(); }),
         StringRefusal::FieldWithoutValue},
        {"records of a table not held",
         edit([&](rapidjson::Document& d)
              { d["value0"]["_copiedBlocks"].Erase(d["value0"]["_copiedBlocks"].Begin() + 2); }),
         StringRefusal::RecordOutsideTable},
    };
}

TEST(ClipboardString, ReadingRefusesWhatCannotBePastedAndSaysWhy)
{
    for (Refused const& entry : refusedStrings())
    {
        // Declared outside the macro because the checks after it need the result. Refusal is
        // reported through the result and not by an exception, even for the 100000 nested arrays.
        StringReadResult read;
        ASSERT_NO_THROW(read = Content::readFromString(entry.text)) << entry.what;
        EXPECT_FALSE(read) << entry.what;
        EXPECT_EQ(read.refusal, entry.refusal) << entry.what;
        EXPECT_FALSE(Content::fromString(entry.text)) << entry.what;
    }
}
} // namespace

// Not a check: with VORN_WRITE_CLIPBOARD_SEEDS naming a folder, writes the
// clipboard string fuzz target's seeds there (fuzz/corpus/ClipboardString).
TEST(ClipboardString, WriteFuzzSeeds)
{
    char const* const folder = std::getenv("VORN_WRITE_CLIPBOARD_SEEDS");
    // Skipping returns from the test, so an ordinary run writes nothing and does not count this as
    // passed.
    if (folder == nullptr)
        GTEST_SKIP() << "VORN_WRITE_CLIPBOARD_SEEDS is not set";
    auto const seed = [folder](std::string const& name, std::string const& text)
    {
        // Larger inputs are left out without a message; the deep nesting entry, with its 100000
        // brackets, is one of them.
        if (text.size() > 16384)
            return;
        // Binary mode keeps the bytes as they are on platforms that translate line ends. The
        // folder must exist already, as a file stream does not create it.
        std::ofstream(std::string(folder) + "/" + name, std::ios::binary) << text;
    };
    std::ostringstream other;
    incompatibleVersion().save(other, 17);
    for (auto const& sample : VornTest::Clipboard::sampleContents())
    {
        std::string const text = sample.second.toString();
        // Without its header the JSON serves twice: bare, and behind the header of another
        // version. The whole string and its first half complete the four seeds of a sample.
        std::string const json = text.substr(header().size());
        seed(sample.first, text);
        seed(sample.first + "-no-header", json);
        seed(sample.first + "-other-version", other.str() + json);
        seed(sample.first + "-cut", text.substr(0, text.size() / 2));
    }
    std::vector<Refused> const refused = refusedStrings();
    for (std::size_t i = 0; i < refused.size(); ++i)
        seed("refused-" + std::to_string(i), refused[i].text);
}
