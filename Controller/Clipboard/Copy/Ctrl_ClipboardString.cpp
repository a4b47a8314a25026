// The clipboard string: a version header, then the content as compact JSON
// (the root object's one member "value0"). The member names are the
// content's and its records' own, so renaming one changes the string.

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Copy/Ctrl_PlainTextGenerator.h"

#include "DOM/Public/DOM_HierarchyVisitor.h"
#include "DOM/Public/DOM_Serialization.h"
#include "DOM/Public/DOM_Table.h"
#include "Serialization/Public/Ser_JSONArchives.h"
#include "Utils/Public/Serialization/SerializationForms.h"
#include "Utils/Public/Serialization/UtilsSerialization.h"
#include "Versioning/Public/Ver_CoreVersion.h"

#include <cereal/types/memory.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/unordered_map.hpp>
#include <cereal/types/vector.hpp>

#include <boost/iostreams/device/array.hpp>
#include <boost/iostreams/stream.hpp>

#include <algorithm>
#include <sstream>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// The parts of a version a string must share with the reader's.
Versioning::VersionMask const clipboardVersionMask = 17;

enum class Header
{
    Compatible,
    Incompatible,
    Unreadable,
};

Header readHeader(std::istream& stream)
{
    boost::optional<Versioning::CoreVersion> version;
    try
    {
        version = Versioning::CoreVersion::load(stream, clipboardVersionMask);
    }
    catch (Versioning::VersionConversionError const&)
    {
        return Header::Unreadable;
    }
    try
    {
        return version->isCompatible(Versioning::CoreVersion::getCurrent(), clipboardVersionMask)
                   ? Header::Compatible
                   : Header::Incompatible;
    }
    catch (Versioning::VersionConversionError const&)
    {
        return Header::Incompatible;
    }
}

// A hash map's entries are written in the order of their keys, so that one
// content always gives one string, whatever order its map was filled in.
// Reading takes any order.
template <typename Map> struct InKeyOrder
{
    Map& map;

    template <typename Archive> void save(Archive& archive) const
    {
        std::vector<typename Map::const_pointer> entries;
        entries.reserve(map.size());
        for (auto const& entry : map)
            entries.push_back(&entry);
        std::sort(entries.begin(), entries.end(), [](auto a, auto b) { return a->first < b->first; });
        archive(cereal::make_size_tag(static_cast<cereal::size_type>(entries.size())));
        for (auto const* entry : entries)
            archive(cereal::make_map_item(entry->first, entry->second));
    }

    // A key met again keeps its first entry.
    template <typename Archive> void load(Archive& archive)
    {
        cereal::size_type size = 0;
        archive(cereal::make_size_tag(size));
        map.clear();
        for (cereal::size_type i = 0; i < size; ++i)
        {
            typename Map::key_type key;
            typename Map::mapped_type value;
            archive(cereal::make_map_item(key, value));
            map.emplace(std::move(key), std::move(value));
        }
    }
};

template <typename Map> InKeyOrder<Map> inKeyOrder(Map& map)
{
    return InKeyOrder<Map>{map};
}

template <typename Archive> void archiveMembers(Archive& archive, Content::MediaData& data)
{
    archive(cereal::make_nvp("externalFullURL", data.externalFullURL),
            cereal::make_nvp("binaryArrayIndex", data.binaryArrayIndex));
}

template <typename Archive> void archiveMembers(Archive& archive, Content::FormulaData& data)
{
    archive(cereal::make_nvp("index", data.index), cereal::make_nvp("formula", data.formula));
}

template <typename Archive> void archiveMembers(Archive& archive, Content::ArrayFormulaData& data)
{
    archive(cereal::make_nvp("formula", data.formula), cereal::make_nvp("startIdx", data.startIdx),
            cereal::make_nvp("lastIdx", data.lastIdx));
}

// The smallest size among the tables of one identifier: a record must fit
// every table it may be pasted with.
struct TableSize
{
    unsigned long rows = 0;
    unsigned long columns = 0;
};

std::unordered_map<UUID, TableSize> tableSizes(Content::Blocks const& blocks)
{
    std::unordered_map<UUID, TableSize> sizes;
    // The walk only reads.
    DOM::applyFunctorHierarchyVisitor(
        const_cast<Content::Blocks&>(blocks),
        [&sizes](DOM::Table const& table)
        {
            TableSize const size{table.getLiveRowsCount().get(), table.getLiveColsCount().get()};
            auto const inserted = sizes.emplace(table.getUUID(), size);
            if (!inserted.second)
            {
                inserted.first->second.rows = std::min(inserted.first->second.rows, size.rows);
                inserted.first->second.columns = std::min(inserted.first->second.columns, size.columns);
            }
            return false;
        },
        [](auto const&) { return false; });
    return sizes;
}

bool inside(CellIndex const& index, TableSize const& size)
{
    return index.row < size.rows && index.column < size.columns;
}

bool fits(Content::VerbatimData const& data, TableSize const& size)
{
    auto const valueInside = [&size](Content::ValueData const& value) { return inside(value.index, size); };
    auto const formulaInside = [&size](Content::FormulaData const& formula) { return inside(formula.index, size); };
    auto const arrayInside = [&size](Content::ArrayFormulaData const& array)
    {
        return inside(array.startIdx, size) && inside(array.lastIdx, size) &&
               array.startIdx.row <= array.lastIdx.row && array.startIdx.column <= array.lastIdx.column;
    };
    return std::all_of(data.valueBlocks.begin(), data.valueBlocks.end(), valueInside) &&
           std::all_of(data.formulaValueBlocks.begin(), data.formulaValueBlocks.end(), valueInside) &&
           std::all_of(data.formulas.begin(), data.formulas.end(), formulaInside) &&
           std::all_of(data.arrayFormulas.begin(), data.arrayFormulas.end(), arrayInside);
}

// The readers tell their refusals apart only by their texts; the first
// entry a text holds names the reason, anything else is a value of the
// wrong kind.
StringRefusal refusalOf(cereal::Exception const& error)
{
    static std::pair<char const*, StringRefusal> const reasons[] = {
        {"JSON input nested deeper than", StringRefusal::NestingTooDeep},
        {"JSON parse error", StringRefusal::MalformedJSON},
        {"JSON input continues after the root value", StringRefusal::MalformedJSON},
        {"JSON member \"", StringRefusal::MissingMember},
        {"JSON input has no more values here", StringRefusal::MissingMember},
        {"polymorphic type", StringRefusal::UnknownBlockClass},
        {"Could not find type id", StringRefusal::UnknownBlockClass},
        {"null element in", StringRefusal::NullEntry},
    };
    std::string const text = error.what();
    for (auto const& reason : reasons)
        if (text.find(reason.first) != std::string::npos)
            return reason.second;
    return StringRefusal::WrongKind;
}

template <typename Pointers> bool holdsNull(Pointers const& pointers)
{
    return std::any_of(pointers.begin(), pointers.end(), [](auto const& pointer) { return !pointer; });
}
} // namespace

void Content::MediaData::serialize(Serialization::JSONOutputArchive& archive)
{
    archiveMembers(archive, *this);
}

void Content::MediaData::serialize(Serialization::JSONInputArchive& archive)
{
    archiveMembers(archive, *this);
}

void Content::FormulaData::serialize(Serialization::JSONOutputArchive& archive)
{
    archiveMembers(archive, *this);
}

void Content::FormulaData::serialize(Serialization::JSONInputArchive& archive)
{
    archiveMembers(archive, *this);
}

void Content::ArrayFormulaData::serialize(Serialization::JSONOutputArchive& archive)
{
    archiveMembers(archive, *this);
}

void Content::ArrayFormulaData::serialize(Serialization::JSONInputArchive& archive)
{
    archiveMembers(archive, *this);
}

template <typename Archive> void Content::ValueData::serializeMembers(Archive& archive)
{
    archive(CEREAL_NVP(index));
    SerializationForms::member(archive, "value", value);
}

void Content::ValueData::serialize(Serialization::JSONOutputArchive& archive)
{
    serializeMembers(archive);
}

void Content::ValueData::serialize(Serialization::JSONInputArchive& archive)
{
    serializeMembers(archive);
}

template <typename Archive> void Content::VerbatimData::serializeMembers(Archive& archive)
{
    archive(CEREAL_NVP(valueBlocks), CEREAL_NVP(formulaValueBlocks), CEREAL_NVP(formulas), CEREAL_NVP(arrayFormulas));
}

void Content::VerbatimData::serialize(Serialization::JSONOutputArchive& archive)
{
    serializeMembers(archive);
}

void Content::VerbatimData::serialize(Serialization::JSONInputArchive& archive)
{
    serializeMembers(archive);
}

template <typename Archive> void Content::FieldValues::serializeMembers(Archive& archive)
{
    archive(CEREAL_NVP(fieldBlockValues), CEREAL_NVP(fieldRunValues));
}

void Content::FieldValues::serialize(Serialization::JSONOutputArchive& archive)
{
    serializeMembers(archive);
}

void Content::FieldValues::serialize(Serialization::JSONInputArchive& archive)
{
    serializeMembers(archive);
}

template <typename Archive> void Content::serializeMembers(Archive& archive)
{
    archive(CEREAL_NVP(_copiedBlocks), CEREAL_NVP(_savedStyles),
            cereal::make_nvp("_verbatimCellsContent", inKeyOrder(_verbatimCellsContent)),
            CEREAL_NVP(_editingSessionID), CEREAL_NVP(_joinLastParaOnPaste), CEREAL_NVP(_copiedFrames),
            CEREAL_NVP(_copiedNotes), cereal::make_nvp("_mediaDataMap", inKeyOrder(_mediaDataMap)),
            CEREAL_NVP(_copiedLists), CEREAL_NVP(_fieldsData));
}

void Content::serialize(Serialization::JSONOutputArchive& archive)
{
    serializeMembers(archive);
}

void Content::serialize(Serialization::JSONInputArchive& archive)
{
    serializeMembers(archive);
}

void Content::saveVersion(std::ostream& stream)
{
    Versioning::CoreVersion::getCurrent().save(stream, clipboardVersionMask);
}

bool Content::checkVersion(std::istream& stream)
{
    return readHeader(stream) == Header::Compatible;
}

std::string Content::toString() const
{
    std::ostringstream header(std::ios::out | std::ios::binary);
    saveVersion(header);
    std::string text = header.str();
    {
        Serialization::JSONOutputArchive archive(text);
        archive(*this);
    }
    return text;
}

boost::optional<Content> Content::fromString(boost::string_ref text)
{
    return readFromString(text).content;
}

StringReadResult Content::readFromString(boost::string_ref text)
{
    StringReadResult result;
    boost::iostreams::stream<boost::iostreams::array_source> stream(text.data(), text.size());
    switch (readHeader(stream))
    {
    case Header::Unreadable:
        result.refusal = StringRefusal::UnreadableHeader;
        return result;
    case Header::Incompatible:
        result.refusal = StringRefusal::IncompatibleVersion;
        return result;
    case Header::Compatible:
        break;
    }
    try
    {
        // The archive reads the bytes after the header where they lie.
        std::streamoff const header = stream.tellg();
        if (header < 0 || static_cast<std::size_t>(header) > text.size())
            throw cereal::Exception("JSON parse error: the header's end is unknown");
        Serialization::JSONInputArchive archive(text.data() + header, text.size() - static_cast<std::size_t>(header));
        Content content;
        archive(content);
        if (boost::optional<StringRefusal> const refusal = content.findUnpastable())
        {
            result.refusal = *refusal;
            return result;
        }
        result.content = std::move(content);
    }
    catch (cereal::Exception const& error)
    {
        result.refusal = refusalOf(error);
    }
    return result;
}

boost::optional<StringRefusal> Content::findUnpastable() const
{
    // Every later step of a paste takes these entries as objects. The block
    // lists inside (cells, notes, shapes) refuse null entries as they read.
    bool nullEntry = holdsNull(_copiedBlocks) || holdsNull(_copiedFrames);
    for (Blocks const& blocks : _fieldsData.fieldBlockValues)
        nullEntry = nullEntry || holdsNull(blocks);
    if (nullEntry)
        return StringRefusal::NullEntry;

    // The plain text of a content gives each field the next stored value, and
    // a copy stores one for every field it meets.
    PlainTextGenerator fields(_fieldsData, PlainTextGenerator::MissingValue::Count);
    fields.walk(_copiedBlocks);
    if (fields.getFieldsWithoutValue() != 0)
        return StringRefusal::FieldWithoutValue;

    // A paste grows its target to the positions of the records it meets, so
    // every record has to lie in the table it belongs to. A copy keys records
    // by the identifiers of tables it holds; a record for another table could
    // not be checked at all.
    if (_verbatimCellsContent.empty())
        return boost::none;
    std::unordered_map<UUID, TableSize> const sizes = tableSizes(_copiedBlocks);
    for (auto const& entry : _verbatimCellsContent)
    {
        auto const size = sizes.find(entry.first);
        if (size == sizes.end() || !fits(entry.second, size->second))
            return StringRefusal::RecordOutsideTable;
    }
    return boost::none;
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
