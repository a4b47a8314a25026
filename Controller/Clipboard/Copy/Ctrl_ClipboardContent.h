#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/utility/string_ref.hpp>
#include <boost/variant.hpp>

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vorn
{
namespace Serialization
{
class JSONOutputArchive;
class JSONInputArchive;
} // namespace Serialization

namespace Controller
{
namespace Clipboard
{
// Why a clipboard string was refused.
enum class StringRefusal
{
    // A header of another version, which the reader does not try to read past.
    IncompatibleVersion,
    // The bytes do not begin with a version header.
    UnreadableHeader,
    // Not one JSON value after the header: a syntax error, nothing, or more text after it.
    MalformedJSON,
    // Nested deeper than the reader goes.
    NestingTooDeep,
    MissingMember,
    // A value of another kind than its place takes (a string for a number, a
    // number out of range, a variant index it does not have, ...).
    WrongKind,
    // A block class that was never named, or a name no class is registered under.
    UnknownBlockClass,
    // A null entry among the blocks, the frames, a note's blocks or the field values.
    NullEntry,
    // A verbatim record outside its table, for a table the content does not
    // hold, or an array range that ends before it starts.
    RecordOutsideTable,
    // A field run or field block without a stored value for it.
    FieldWithoutValue,
};

struct StringReadResult;

// What one copy takes out of a document and one paste puts back: the copied
// blocks or frames with what they need away from their document (the styles
// they refer to, their lists, the notes of their cells, the media they show,
// the exact data of copied cells, the values of their fields), the editing
// session that made them, and whether the last copied paragraph joins the
// text after the paste position. It owns its blocks and frames, so it is
// moved, never copied.
class Content
{
public:
    using Blocks = std::vector<std::unique_ptr<DOM::Block>>;
    using Frames = std::vector<std::unique_ptr<DOM::Frame>>;

    // One cell value: a number, an error or a boolean.
    using Value = boost::variant<DOM::BlockValue<FloatNumber>, DOM::BlockValue<DOM::FormulaErrorType>,
                                 DOM::BlockValue<bool>>;

    // Positions in these records are cells of the copied table, counted from
    // its top-left cell.
    struct ValueData
    {
        CellIndex index;
        Value value;

        ValueData() = default;
        ValueData(CellIndex index_, Value value_)
            : index(index_)
            , value(std::move(value_))
        {
        }

        friend bool operator==(ValueData const& a, ValueData const& b)
        {
            return a.index == b.index && a.value == b.value;
        }
        friend bool operator!=(ValueData const& a, ValueData const& b) { return !(a == b); }

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
        template <typename Archive> void serializeMembers(Archive& archive);
    };

    // A formula as text, written in the English locale relative to its cell.
    struct FormulaData
    {
        CellIndex index;
        std::string formula;

        FormulaData() = default;
        FormulaData(CellIndex index_, std::string formula_)
            : index(index_)
            , formula(std::move(formula_))
        {
        }

        friend bool operator==(FormulaData const& a, FormulaData const& b)
        {
            return a.index == b.index && a.formula == b.formula;
        }
        friend bool operator!=(FormulaData const& a, FormulaData const& b) { return !(a == b); }

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
    };

    // An array formula and the first and last cells of what it fills.
    struct ArrayFormulaData
    {
        std::string formula;
        CellIndex startIdx;
        CellIndex lastIdx;

        ArrayFormulaData() = default;
        ArrayFormulaData(std::string formula_, CellIndex index)
            : formula(std::move(formula_))
            , startIdx(index)
            , lastIdx(index)
        {
        }

        friend bool operator==(ArrayFormulaData const& a, ArrayFormulaData const& b)
        {
            return a.formula == b.formula && a.startIdx == b.startIdx && a.lastIdx == b.lastIdx;
        }
        friend bool operator!=(ArrayFormulaData const& a, ArrayFormulaData const& b) { return !(a == b); }

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
    };

    // What the clipboard table's cells do not hold of one copied table.
    struct VerbatimData
    {
        std::vector<ValueData> valueBlocks;
        // Last computed values of formula cells; copies record those in
        // valueBlocks, so this stays empty for them.
        std::vector<ValueData> formulaValueBlocks;
        std::vector<FormulaData> formulas;
        std::vector<ArrayFormulaData> arrayFormulas;

        friend bool operator==(VerbatimData const& a, VerbatimData const& b)
        {
            return a.valueBlocks == b.valueBlocks && a.formulaValueBlocks == b.formulaValueBlocks &&
                   a.formulas == b.formulas && a.arrayFormulas == b.arrayFormulas;
        }
        friend bool operator!=(VerbatimData const& a, VerbatimData const& b) { return !(a == b); }

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
        template <typename Archive> void serializeMembers(Archive& archive);
    };

    // The values fields showed, in the order a walk of the content meets
    // them: one block list per field block, one text per field run.
    struct FieldValues
    {
        std::vector<Blocks> fieldBlockValues;
        std::vector<std::string> fieldRunValues;

        FieldValues() = default;
        FieldValues(FieldValues&&) noexcept = default;
        FieldValues& operator=(FieldValues&&) noexcept = default;
        FieldValues(FieldValues const&) = delete;
        FieldValues& operator=(FieldValues const&) = delete;

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
        template <typename Archive> void serializeMembers(Archive& archive);
    };

    // Where one medium's bytes are: the storage's address for it, and its
    // position among the media the clipboard data carries.
    struct MediaData
    {
        std::string externalFullURL;
        std::size_t binaryArrayIndex = 0;

        MediaData() = default;
        MediaData(std::string url, std::size_t index)
            : externalFullURL(std::move(url))
            , binaryArrayIndex(index)
        {
        }

        friend bool operator==(MediaData const& a, MediaData const& b)
        {
            return a.externalFullURL == b.externalFullURL && a.binaryArrayIndex == b.binaryArrayIndex;
        }
        friend bool operator!=(MediaData const& a, MediaData const& b) { return !(a == b); }

        void serialize(Serialization::JSONOutputArchive& archive);
        void serialize(Serialization::JSONInputArchive& archive);
    };

    using Notes = DOM::UUIDContainer<DOM::Note>;
    using VerbatimMap = std::unordered_map<UUID, VerbatimData>;
    using MediaDataMap = std::unordered_map<std::string, MediaData>;
    // Formulas found in pasted text, per pasted table, parsed once the table
    // has its destination.
    using TablePtrToFormulaDatasetMap = std::unordered_map<DOM::Table const*, std::vector<FormulaData>>;
    using Lists = std::vector<DOM::NumberedList>;

    explicit Content(Blocks blocks);
    Content(Blocks blocks, bool joinLastParaOnPaste);
    Content(Blocks blocks, UUID const& editingSessionID, bool joinLastParaOnPaste);
    // Frames only.
    Content(Frames frames, UUID const& editingSessionID);
    // What a copy gathered. Every argument taken by value is moved from; the
    // styles the blocks need away from their document are saved from
    // documentStyles (saveRelatedStyles), last.
    Content(Blocks blocks, Notes notes, UUID const& editingSessionID, DOM::Styles const& documentStyles,
            VerbatimMap verbatimCellsContent, MediaDataMap mediaDataMap, Lists lists, FieldValues&& fieldValues,
            bool joinLastParaOnPaste);
    Content(Content&&) noexcept;
    Content& operator=(Content&&) noexcept;
    Content(Content const&) = delete;
    Content& operator=(Content const&) = delete;
    ~Content();

    Blocks& getBlocks() { return _copiedBlocks; }
    Blocks const& getBlocks() const { return _copiedBlocks; }
    Frames& getFrames() { return _copiedFrames; }
    Frames const& getFrames() const { return _copiedFrames; }
    DOM::Styles const& getStyles() const { return _savedStyles; }
    Notes& getNotes() { return _copiedNotes; }
    Notes const& getNotes() const { return _copiedNotes; }
    VerbatimMap& getVerbatimContent() { return _verbatimCellsContent; }
    // Writable: frame content gets its media after it is made.
    MediaDataMap& getMediaDataMap() { return _mediaDataMap; }
    Lists& getLists() { return _copiedLists; }
    Lists const& getLists() const { return _copiedLists; }
    // The null UUID when the producer gave none.
    UUID const& getEditingSessionID() const { return _editingSessionID; }
    // Set when the copy stops inside its last paragraph, before its mark.
    bool shouldJoinLastParaOnPaste() const { return _joinLastParaOnPaste; }

    // Each leaves the member empty and usable; a second take gives nothing.
    Frames takeFrames();
    Notes takeNotes();
    VerbatimMap takeVerbatimContent();
    MediaDataMap takeMediaDataMap();
    Lists takeLists();

    // The clipboard string: the version header, then the content as compact
    // JSON. Throws cereal::Exception for a block class not registered for JSON.
    std::string toString() const;
    // None for every string readFromString refuses.
    static boost::optional<Content> fromString(boost::string_ref text);
    // The content, or why the string is refused. The string ends at its
    // length: a NUL byte inside it is data.
    static StringReadResult readFromString(boost::string_ref text);
    static void saveVersion(std::ostream& stream);
    // Reads the header alone, leaving the stream after it: whether the
    // string comes from a version this one can paste.
    static bool checkVersion(std::istream& stream);

    void serialize(Serialization::JSONOutputArchive& archive);
    void serialize(Serialization::JSONInputArchive& archive);

    // Before a paste: every style of the blocks whose parent the target
    // styles lack takes in the props of its ancestors found in the saved
    // styles and names the nearest ancestor the target has, or no parent. The
    // lists are the target's, after the blocks' list tags were remapped to
    // them; the target styles are only read.
    static void applySavedParentStylesIfNeeded(Blocks& blocks, Lists const& lists, DOM::Styles const& savedStyles,
                                               DOM::Styles const& targetStyles,
                                               DOM::SharedObjectFactory const& factory);
    // The same over the content's own blocks and saved styles.
    void applySavedParentStylesIfNeeded(Lists const& lists, DOM::Styles const& targetStyles,
                                        DOM::SharedObjectFactory const& factory);

    // The copied blocks as plain text (PlainTextGenerator), fields as their
    // stored values; with the join flag, without the final line feed.
    std::string toPlainText() const;

private:
    // Reading starts from an empty content that no one else gets to see.
    Content() = default;

    template <typename Archive> void serializeMembers(Archive& archive);
    // What makes a content read from a string unfit to paste, if anything.
    boost::optional<StringRefusal> findUnpastable() const;

    Blocks _copiedBlocks;
    Frames _copiedFrames;
    DOM::Styles _savedStyles;
    Notes _copiedNotes;
    VerbatimMap _verbatimCellsContent;
    MediaDataMap _mediaDataMap;
    Lists _copiedLists;
    FieldValues _fieldsData;
    UUID _editingSessionID;
    bool _joinLastParaOnPaste = false;
};

// A content read from a clipboard string, or why there is none.
struct StringReadResult
{
    boost::optional<Content> content;
    // Meaningful only without a content.
    StringRefusal refusal = StringRefusal::MalformedJSON;

    explicit operator bool() const { return content.is_initialized(); }
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
