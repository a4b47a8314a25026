/*
 * Writes and reads cereal archives as JSON through RapidJSON. The output side keeps a stack of
 * open nodes and delays each opening bracket until the first member arrives, so that a node can
 * still become an array; finish closes the root. The input side parses the whole text into a
 * document first and then walks it with a stack of cursors, one per open node, which advance as
 * values are taken. A name set beforehand becomes the key of the next object member on output and
 * selects the member to read on input. Shared objects and polymorphic types are written as
 * numbers, whose top bit marks the first appearance.
 */
#include "Serialization/Public/Ser_JSONArchives.h"

#include <cereal/external/base64.hpp>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <exception>
#include <functional>
#include <istream>
#include <iterator>
#include <map>
#include <ostream>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vorn
{
namespace Serialization
{
namespace
{
// RapidJSON output stream that collects the text in chunks, so the writer
// does not call the std::ostream once per character; or that writes it
// straight into a string. The writer reserves before each value and then
// puts without a check per character (PutReserve and PutUnsafe below).
class ChunkedOStream
{
public:
    using Ch = char;

    // The buffer has its full size from the start; itsSize tells how much of it is filled.
    explicit ChunkedOStream(std::ostream& stream) : itsStream(&stream), itsText(&itsBuffer) { itsBuffer.resize(chunkSize); }
    // Writing continues behind what the string already holds.
    explicit ChunkedOStream(std::string& text) : itsText(&text), itsSize(text.size()) {}
    ChunkedOStream(ChunkedOStream const&) = delete;
    ChunkedOStream& operator=(ChunkedOStream const&) = delete;
    // A string keeps what was written; the reserve past it goes.
    ~ChunkedOStream()
    {
        if (itsStream == nullptr)
            itsText->resize(itsSize);
    }

    void Put(char c)
    {
        Reserve(1);
        PutUnsafe(c);
    }
    void Reserve(std::size_t count)
    {
        // itsSize never exceeds the text's size, so the difference is the free room and cannot
        // wrap around.
        if (itsText->size() - itsSize < count)
            grow(count);
    }
    void PutUnsafe(char c) { (*itsText)[itsSize++] = c; }
    void PutUnsafe(char const* text, std::size_t length)
    {
        // Room for length bytes must have been reserved before; nothing is checked here.
        std::memcpy(&(*itsText)[itsSize], text, length);
        itsSize += length;
    }
    void Flush()
    {
        if (itsStream == nullptr)
        {
            // Cuts the unused reserve off, so the string is exact after a flush; the next Put has
            // to grow it again.
            itsText->resize(itsSize);
            return;
        }
        itsStream->write(itsBuffer.data(), static_cast<std::streamsize>(itsSize));
        itsSize = 0;
    }

private:
    void grow(std::size_t count)
    {
        if (itsStream != nullptr)
        {
            // Flushing empties the buffer, so it has to grow only for a single request larger than
            // itself: a plain text of 70000 bytes asks for 70002 with its quotes, more than the
            // 65536 of a chunk.
            Flush();
            if (count > itsBuffer.size())
                itsBuffer.resize(count);
            return;
        }
        // Doubling keeps the number of reallocations low for many small values. An empty string
        // asked for 1 byte grows to 256; one of 256 bytes with 250 written, asked for 300, grows
        // to 550, since doubling to 512 would not do.
        itsText->resize(std::max({itsText->size() * 2, itsSize + count, std::size_t{256}}));
    }

    static constexpr std::size_t chunkSize = 1 << 16;
    // Null when the target is a string; the other methods tell the two modes apart by it.
    std::ostream* itsStream = nullptr;
    std::string itsBuffer;
    std::string* itsText;
    // The bytes of *itsText written; the rest is reserve.
    std::size_t itsSize = 0;
};

// RapidJSON's writer finds this overload and the next by argument-dependent lookup. They win over
// its generic templates, of which the reserving one does nothing and the other calls Put.
inline void PutReserve(ChunkedOStream& stream, std::size_t count)
{
    stream.Reserve(count);
}
inline void PutUnsafe(ChunkedOStream& stream, char c)
{
    stream.PutUnsafe(c);
}

using BaseWriter = rapidjson::Writer<ChunkedOStream, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
                                     rapidjson::kWriteNanAndInfFlag>;

// RapidJSON's writer, but a string without a character to escape (every
// member name, most texts) is copied whole instead of character by
// character through the escape table. The bytes are the same.
class Writer : public BaseWriter
{
public:
    explicit Writer(ChunkedOStream& stream) : BaseWriter(stream) {}

    // Hides the base function, which is not virtual: a call through a BaseWriter reference would
    // bypass the fast path but write the same text.
    bool String(char const* text, rapidjson::SizeType length)
    {
        if (needsEscape(text, length))
            return BaseWriter::String(text, length);
        // Prefix must come before the quote: it writes the comma or colon due here and counts the
        // value at its level.
        Prefix(rapidjson::kStringType);
        os_->Reserve(length + 2);
        os_->PutUnsafe('"');
        os_->PutUnsafe(text, length);
        os_->PutUnsafe('"');
        // Flushes the stream when this value was the root.
        return EndValue(true);
    }
    bool String(char const* text) { return String(text, static_cast<rapidjson::SizeType>(std::strlen(text))); }
    // A name is a string like any other to RapidJSON: within an object, Prefix takes values at
    // even positions for names and at odd ones for their values, and picks comma or colon by that.
    bool Key(char const* text, rapidjson::SizeType length) { return String(text, length); }
    bool Key(char const* text) { return String(text); }

private:
    // What the escape table of the base writer changes: control characters,
    // the quote and the backslash.
    static bool needsEscape(char const* text, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i)
        {
            // Where char is signed, the bytes of a multi-byte UTF-8 character are negative and
            // would pass for control characters without the cast; 0xC3 would be -61.
            auto const c = static_cast<unsigned char>(text[i]);
            if (c < 0x20 || c == '"' || c == '\\')
                return true;
        }
        return false;
    }
};

// The Start states mean that the bracket is not written yet, the In states that it is and that
// members may follow.
enum class NodeType
{
    StartObject,
    InObject,
    StartArray,
    InArray
};

// Ends a node; one that got no member is an empty object or array.
void close(Writer& writer, NodeType node)
{
    switch (node)
    {
    // Nothing is written yet for such a node, so the bracket is opened here and closed by the next
    // case, which gives {} or, for an array, [].
    case NodeType::StartObject: writer.StartObject(); [[fallthrough]];
    case NodeType::InObject: writer.EndObject(); break;
    case NodeType::StartArray: writer.StartArray(); [[fallthrough]];
    case NodeType::InArray: writer.EndArray(); break;
    }
}

std::string describe(rapidjson::Value const& value)
{
    switch (value.GetType())
    {
    case rapidjson::kNullType: return "null";
    case rapidjson::kFalseType:
    case rapidjson::kTrueType: return "a boolean";
    case rapidjson::kObjectType: return "an object";
    case rapidjson::kArrayType: return "an array";
    case rapidjson::kStringType: return "a string";
    // The number goes through double, so 3 reads "the number 3.000000" and large integers may be
    // rounded; the text serves error messages only.
    case rapidjson::kNumberType: return "the number " + std::to_string(value.GetDouble());
    }
    return "a value";
}
} // namespace

// ---------------------------------------------------------------- output

struct JSONOutputArchive::Impl
{
    template <typename Target>
    explicit Impl(Target& target) : itsStream(target), itsWriter(itsStream)
    {
        // The root counts as an open node from the start, so both stacks hold one entry when all
        // started nodes are finished.
        itsNameCounters.push_back(0);
        itsNodes.push_back(NodeType::StartObject);
    }

    // An object and its first member can lie at one address. With the type in the key they still
    // get separate ids.
    struct SharedKey
    {
        void const* address;
        std::type_index type;
        bool operator<(SharedKey const& other) const
        {
            // std::less orders pointers to unrelated objects consistently, which the plain
            // operator does not promise.
            return address != other.address ? std::less<void const*>()(address, other.address) : type < other.type;
        }
    };

    // Declared before the writer, which keeps a pointer to it: it must be built first and
    // destroyed last.
    ChunkedOStream itsStream;
    Writer itsWriter;
    // Only the pointer is kept, so the name must stay valid until writeName has used it.
    char const* itsNextName = nullptr;
    std::vector<std::uint32_t> itsNameCounters;
    std::vector<NodeType> itsNodes;
    bool itsFinished = false;
    // Taken at construction, so that an archive built and destroyed inside a destructor during
    // unwinding still finishes: 1 is not more than 1.
    int itsUncaughtExceptions = std::uncaught_exceptions();

    std::map<SharedKey, std::uint32_t> itsSharedIds;
    // Keeps the objects alive as long as the archive. Otherwise a freed address could be given to
    // a new object, which would then be written as a reference to the old one.
    std::vector<std::shared_ptr<void const>> itsSharedObjects;
    std::uint32_t itsNextSharedId = 1;
    std::unordered_map<std::string, std::uint32_t> itsPolymorphicIds;
    std::uint32_t itsNextPolymorphicId = 1;
};

JSONOutputArchive::JSONOutputArchive(std::ostream& stream)
    : cereal::OutputArchive<JSONOutputArchive>(this), itsImpl(std::make_unique<Impl>(stream))
{
}

JSONOutputArchive::JSONOutputArchive(std::string& text)
    : cereal::OutputArchive<JSONOutputArchive>(this), itsImpl(std::make_unique<Impl>(text))
{
}

JSONOutputArchive::~JSONOutputArchive() noexcept
{
    // While an exception unwinds, the text is unfinished and the writer may
    // be inside a member: write nothing more.
    if (std::uncaught_exceptions() > itsImpl->itsUncaughtExceptions)
        return;
    try
    {
        // finish may throw, and nothing may leave a destructor. A caller that wants to learn of a
        // failure has to call finish itself.
        finish();
    }
    catch (...)
    {
    }
}

void JSONOutputArchive::finish()
{
    Impl& impl = *itsImpl;
    if (impl.itsFinished)
        return;
    // Set before the check below, so that after an exception the destructor's call returns at once
    // instead of trying again.
    impl.itsFinished = true;
    if (impl.itsNodes.size() != 1)
        throw cereal::Exception("JSON output archive finished inside an unfinished node");
    // A root without members has no bracket yet and becomes {}.
    close(impl.itsWriter, impl.itsNodes.back());
    // The writer flushes when the root ends; this covers a root left open.
    impl.itsStream.Flush();
}

void JSONOutputArchive::saveBinaryValue(void const* data, std::size_t size, char const* name)
{
    setNextName(name);
    writeName();
    // JSON has no binary type, so the bytes become base64 text, four characters for each three
    // bytes begun: 5 bytes give 8 characters.
    saveValue(cereal::base64::encode(static_cast<unsigned char const*>(data), size));
}

void JSONOutputArchive::startNode()
{
    // The name belongs to the enclosing node, so it is written before the new node is pushed. The
    // new node's own bracket waits for its first member or its end, which leaves makeArray time to
    // change the kind.
    writeName();
    itsImpl->itsNodes.push_back(NodeType::StartObject);
    itsImpl->itsNameCounters.push_back(0);
}

void JSONOutputArchive::finishNode()
{
    Impl& impl = *itsImpl;
    close(impl.itsWriter, impl.itsNodes.back());
    impl.itsNodes.pop_back();
    impl.itsNameCounters.pop_back();
}

void JSONOutputArchive::setNextName(char const* name)
{
    itsImpl->itsNextName = name;
}

void JSONOutputArchive::writeName()
{
    Impl& impl = *itsImpl;
    if (impl.itsFinished)
        throw cereal::Exception("JSON output archive written after it was finished");
    // Opens the node's bracket if it is still due, then writes the key. Each value and each child
    // node must pass here first, even in an array, where no key follows.
    NodeType& node = impl.itsNodes.back();
    if (node == NodeType::StartArray)
    {
        impl.itsWriter.StartArray();
        node = NodeType::InArray;
    }
    else if (node == NodeType::StartObject)
    {
        impl.itsWriter.StartObject();
        node = NodeType::InObject;
    }
    if (node == NodeType::InArray)
        return;
    if (impl.itsNextName == nullptr)
    {
        char name[16] = "value";
        // The counter advances for unnamed members only: an unnamed, a named "x" and another
        // unnamed member get the keys value0, x and value1. Five letters and at most ten digits
        // fit into the 16 bytes; no NUL is added, hence the explicit length.
        char* const end = std::to_chars(name + 5, name + sizeof name, impl.itsNameCounters.back()++).ptr;
        impl.itsWriter.Key(name, static_cast<rapidjson::SizeType>(end - name));
    }
    else
    {
        impl.itsWriter.Key(impl.itsNextName);
        impl.itsNextName = nullptr;
    }
}

void JSONOutputArchive::makeArray()
{
    // Must be called before the node's first member is written, while its bracket is still open to
    // choice.
    itsImpl->itsNodes.back() = NodeType::StartArray;
}

// The saveValue overloads write the bare value. writeName must have run before, to open the node
// and, in an object, to put the key.
void JSONOutputArchive::saveValue(bool value)
{
    itsImpl->itsWriter.Bool(value);
}
void JSONOutputArchive::saveValue(int value)
{
    itsImpl->itsWriter.Int(value);
}
void JSONOutputArchive::saveValue(unsigned value)
{
    itsImpl->itsWriter.Uint(value);
}
void JSONOutputArchive::saveValue(std::int64_t value)
{
    itsImpl->itsWriter.Int64(value);
}
void JSONOutputArchive::saveValue(std::uint64_t value)
{
    itsImpl->itsWriter.Uint64(value);
}
void JSONOutputArchive::saveValue(double value)
{
    // NaN and the infinities come out as the bare words NaN and Infinity, which strict JSON
    // parsers reject; the input archive's parse flags admit them.
    itsImpl->itsWriter.Double(value);
}
void JSONOutputArchive::saveValue(std::string const& value)
{
    // RapidJSON counts lengths in SizeType, by default 32 bits wide; the cast below would silently
    // cut a larger length.
    if (value.size() > std::numeric_limits<rapidjson::SizeType>::max())
        throw cereal::Exception("string too long for JSON output");
    itsImpl->itsWriter.String(value.data(), static_cast<rapidjson::SizeType>(value.size()));
}
void JSONOutputArchive::saveValue(char const* value)
{
    itsImpl->itsWriter.String(value);
}
void JSONOutputArchive::saveValue(std::nullptr_t)
{
    itsImpl->itsWriter.Null();
}

std::uint32_t JSONOutputArchive::registerSharedObject(std::shared_ptr<void const> pointer, std::type_info const& type)
{
    Impl& impl = *itsImpl;
    // The id 0 is kept for the null pointer; the counter starts at 1.
    if (!pointer)
        return 0;
    // Tries the next free id, which counts as used only if the object is new. The first object
    // gets 0x80000001, meaning that its content follows; when it comes again it gets plain 1, and
    // the next new object 0x80000002.
    auto const found = impl.itsSharedIds.emplace(Impl::SharedKey{pointer.get(), std::type_index(type)}, impl.itsNextSharedId);
    if (!found.second)
        return found.first->second;
    impl.itsSharedObjects.push_back(std::move(pointer));
    return impl.itsNextSharedId++ | cereal::detail::msb_32bit;
}

std::uint32_t JSONOutputArchive::registerPolymorphicType(char const* name)
{
    Impl& impl = *itsImpl;
    // Works as for shared objects, but with a counter of its own, so a type and an object may both
    // have the number 1.
    auto const found = impl.itsPolymorphicIds.emplace(name, impl.itsNextPolymorphicId);
    if (!found.second)
        return found.first->second;
    return impl.itsNextPolymorphicId++ | cereal::detail::msb_32bit;
}

// ---------------------------------------------------------------- input

namespace
{
// The members of an object or the elements of an array, read in order.
class Cursor
{
public:
    explicit Cursor(rapidjson::Value const& node)
    {
        if (node.IsObject())
        {
            itsMembers = node.MemberBegin();
            itsSize = node.MemberCount();
        }
        else if (node.IsArray())
        {
            // RapidJSON may give a null pointer for an empty array. It then passes for an object
            // without members, which makes no difference, as there is nothing to read in either.
            itsElements = node.Begin();
            itsSize = node.Size();
        }
        else
            throw cereal::Exception("JSON value is " + describe(node) + " where an object or an array was expected");
    }

    rapidjson::Value const& value() const
    {
        if (itsIndex >= itsSize)
            throw cereal::Exception("JSON input has no more values here");
        return itsElements ? itsElements[itsIndex] : itsMembers[itsIndex].value;
    }

    bool hasName(char const* name, std::size_t length) const
    {
        if (itsElements || itsIndex >= itsSize)
            return false;
        auto const& key = itsMembers[itsIndex].name;
        // The lengths are compared first, so memcmp stays inside the key and "ab" does not match
        // "abc".
        return key.GetStringLength() == length && std::memcmp(key.GetString(), name, length) == 0;
    }

    // A look at the member under the cursor without moving it; null in an array or behind the last
    // member.
    char const* name() const
    {
        if (itsElements || itsIndex >= itsSize)
            return nullptr;
        return itsMembers[itsIndex].name.GetString();
    }

    void moveTo(char const* name, std::size_t length)
    {
        // Searches from the first member, so members may be loaded in another order than they are
        // stored, at a linear cost. Reading goes on behind the member found: in {a, b, c}, a load
        // of b by name is followed by c. An array has no names, so a named read in one ends in the
        // exception.
        if (!itsElements)
            for (std::size_t index = 0; index != itsSize; ++index)
            {
                auto const& key = itsMembers[index].name;
                if (key.GetStringLength() == length && std::memcmp(key.GetString(), name, length) == 0)
                {
                    itsIndex = index;
                    return;
                }
            }
        throw cereal::Exception("JSON member \"" + std::string(name, length) + "\" not found");
    }

    void next() { ++itsIndex; }

private:
    rapidjson::Value::ConstMemberIterator itsMembers{};
    // Null for an object; the other methods tell the two kinds apart by it.
    rapidjson::Value const* itsElements = nullptr;
    std::size_t itsSize = 0;
    std::size_t itsIndex = 0;
};

// Forwards the reader's events to the document and stops it at nesting
// deeper than the limit, before the document holds any of it.
class DepthLimitedHandler
{
public:
    explicit DepthLimitedHandler(rapidjson::Document& document) : itsDocument(document) {}

    bool Null() { return itsDocument.Null(); }
    bool Bool(bool value) { return itsDocument.Bool(value); }
    bool Int(int value) { return itsDocument.Int(value); }
    bool Uint(unsigned value) { return itsDocument.Uint(value); }
    bool Int64(std::int64_t value) { return itsDocument.Int64(value); }
    bool Uint64(std::uint64_t value) { return itsDocument.Uint64(value); }
    bool Double(double value) { return itsDocument.Double(value); }
    // The reader calls this only when told to deliver numbers as strings, which parseFlags does
    // not do.
    bool RawNumber(char const* text, rapidjson::SizeType length, bool copy)
    {
        return itsDocument.RawNumber(text, length, copy);
    }
    // Strings parsed in place arrive with copy false, so the document stores pointers into the
    // text.
    bool String(char const* text, rapidjson::SizeType length, bool copy) { return itsDocument.String(text, length, copy); }
    bool Key(char const* text, rapidjson::SizeType length, bool copy) { return itsDocument.Key(text, length, copy); }
    bool StartObject() { return enter() && itsDocument.StartObject(); }
    bool EndObject(rapidjson::SizeType count)
    {
        --itsDepth;
        return itsDocument.EndObject(count);
    }
    bool StartArray() { return enter() && itsDocument.StartArray(); }
    bool EndArray(rapidjson::SizeType count)
    {
        --itsDepth;
        return itsDocument.EndArray(count);
    }

    // Lets the caller tell this stop from others; the reader reports it merely as a parse that was
    // terminated.
    bool tooDeep() const { return itsTooDeep; }

private:
    bool enter()
    {
        // As many open levels as maxDepth pass and the next one fails. The false result makes the
        // reader stop at once.
        if (++itsDepth > JSONInputArchive::maxDepth)
            itsTooDeep = true;
        return !itsTooDeep;
    }

    rapidjson::Document& itsDocument;
    std::size_t itsDepth = 0;
    bool itsTooDeep = false;
};

// In place: strings are decoded inside the archive's copy of the text, which
// the document then points into, instead of being copied twice.
constexpr unsigned parseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseNanAndInfFlag |
                                rapidjson::kParseFullPrecisionFlag | rapidjson::kParseInsituFlag;
} // namespace

struct JSONInputArchive::Impl
{
    Impl(char const* data, std::size_t size) : itsText(data, size)
    {
        // The copy ends in a NUL, where the reader stops as at any other.
        rapidjson::InsituStringStream stream(&itsText[0]);
        DepthLimitedHandler handler(itsDocument);
        rapidjson::ParseResult result;
        // Populate hands over the document as the handler, but the events must pass the depth
        // check first. The parameter is therefore ignored and the handler, which forwards to the
        // same document, takes its place.
        auto generate = [&](rapidjson::Document&) {
            rapidjson::Reader reader;
            // The iterative flag keeps the nesting on the reader's own heap stack instead of the
            // call stack.
            result = reader.Parse<parseFlags>(stream, handler);
            return !result.IsError();
        };
        // Takes the root value over only if generate returned true.
        itsDocument.Populate(generate);
        // Asked before the general error, whose message would not mention the depth.
        if (handler.tooDeep())
            throw cereal::Exception("JSON input nested deeper than " + std::to_string(maxDepth) + " levels");
        if (result.IsError())
            throw cereal::Exception(std::string("JSON parse error: ") + rapidjson::GetParseError_En(result.Code()) +
                                    " (at byte " + std::to_string(result.Offset()) + ")");
        // The reader takes a NUL byte for the end of the text; whatever
        // follows one is still text after the root.
        if (stream.Tell() != size)
            throw cereal::Exception("JSON input continues after the root value (at byte " +
                                    std::to_string(stream.Tell()) + ")");
        // The root must be an object or an array; for a bare 5 the cursor throws.
        itsCursors.emplace_back(itsDocument);
    }

    // The value a load or a node start reads: found by the pending name, if any.
    rapidjson::Value const& current()
    {
        char const* const name = itsNextName;
        // Cleared before the lookup, so a name that is not found does not stick to the next load.
        itsNextName = nullptr;
        Cursor& cursor = itsCursors.back();
        if (name)
        {
            std::size_t const length = std::strlen(name);
            // Members read in stored order match here at once, without a search.
            if (!cursor.hasName(name, length))
                cursor.moveTo(name, length);
        }
        return cursor.value();
    }

    template <typename Check>
    rapidjson::Value const& take(Check check, char const* kind)
    {
        rapidjson::Value const& value = current();
        // The cursor passes the value only after the check, so after a wrong type it still stands
        // on that value.
        if (!(value.*check)())
            throw cereal::Exception("JSON value is " + describe(value) + " where " + kind + " was expected");
        itsCursors.back().next();
        return value;
    }

    // The document's strings lie in it.
    std::string itsText;
    rapidjson::Document itsDocument;
    std::vector<Cursor> itsCursors;
    char const* itsNextName = nullptr;

    // The pointer has lost its type, so the type it was recorded with is kept beside it for the
    // check on recall.
    struct SharedObject
    {
        std::shared_ptr<void> pointer;
        std::type_index type;
    };
    std::unordered_map<std::uint32_t, SharedObject> itsSharedObjects;
};

JSONInputArchive::JSONInputArchive(std::istream& stream) : cereal::InputArchive<JSONInputArchive>(this)
{
    // The archive reads the rest of the stream; it must outlive the archive
    // only as long as this constructor runs.
    std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // If parsing throws, the constructor fails and no archive exists.
    auto impl = std::make_unique<Impl>(text.data(), text.size());
    itsImpl = std::move(impl);
}

// The text is copied, so the caller's buffer need not outlive the constructor.
JSONInputArchive::JSONInputArchive(char const* data, std::size_t size)
    : cereal::InputArchive<JSONInputArchive>(this), itsImpl(std::make_unique<Impl>(data, size))
{
}

JSONInputArchive::~JSONInputArchive() noexcept = default;

void JSONInputArchive::loadBinaryValue(void* data, std::size_t size, char const* name)
{
    itsImpl->itsNextName = name;
    std::string encoded;
    loadValue(encoded);
    std::string const decoded = cereal::base64::decode(encoded);
    // Checked before anything is copied: data has room for exactly size bytes and stays untouched
    // on a mismatch.
    if (decoded.size() != size)
        throw cereal::Exception("decoded binary data size does not match the size expected");
    std::memcpy(data, decoded.data(), decoded.size());
}

void JSONInputArchive::startNode()
{
    // The parent's cursor stays on the node until finishNode moves it on; loadSize relies on that.
    rapidjson::Value const& node = itsImpl->current();
    itsImpl->itsCursors.emplace_back(node);
}

void JSONInputArchive::finishNode()
{
    // The root's cursor is never popped, so the other methods find at least one.
    if (itsImpl->itsCursors.size() < 2)
        throw cereal::Exception("JSON input archive finished a node it did not start");
    itsImpl->itsCursors.pop_back();
    itsImpl->itsCursors.back().next();
}

char const* JSONInputArchive::getNodeName() const
{
    return itsImpl->itsCursors.back().name();
}

void JSONInputArchive::setNextName(char const* name)
{
    // Only the pointer is kept; the name must live until the next load or startNode consumes it.
    itsImpl->itsNextName = name;
}

void JSONInputArchive::loadInt32(std::int32_t& value)
{
    // The check covers the range as well as the kind: 3000000000 fails here but passes as
    // unsigned, and 3.0 fails as it was parsed as a double.
    value = itsImpl->take(&rapidjson::Value::IsInt, "a signed 32-bit integer").GetInt();
}
void JSONInputArchive::loadUint32(std::uint32_t& value)
{
    value = itsImpl->take(&rapidjson::Value::IsUint, "an unsigned 32-bit integer").GetUint();
}
void JSONInputArchive::loadValue(bool& value)
{
    value = itsImpl->take(&rapidjson::Value::IsBool, "a boolean").GetBool();
}
void JSONInputArchive::loadValue(std::int64_t& value)
{
    value = itsImpl->take(&rapidjson::Value::IsInt64, "a signed 64-bit integer").GetInt64();
}
void JSONInputArchive::loadValue(std::uint64_t& value)
{
    value = itsImpl->take(&rapidjson::Value::IsUint64, "an unsigned 64-bit integer").GetUint64();
}
void JSONInputArchive::loadValue(float& value)
{
    // Unlike the integer loads, this accepts any number, so a stored 3 is read as 3.0.
    value = static_cast<float>(itsImpl->take(&rapidjson::Value::IsNumber, "a number").GetDouble());
}
void JSONInputArchive::loadValue(double& value)
{
    value = itsImpl->take(&rapidjson::Value::IsNumber, "a number").GetDouble();
}
void JSONInputArchive::loadValue(std::string& value)
{
    rapidjson::Value const& text = itsImpl->take(&rapidjson::Value::IsString, "a string");
    // The explicit length preserves NUL characters inside the text.
    value.assign(text.GetString(), text.GetStringLength());
}
void JSONInputArchive::loadValue(std::nullptr_t&)
{
    itsImpl->take(&rapidjson::Value::IsNull, "null");
}

void JSONInputArchive::loadSize(cereal::size_type& size)
{
    auto const& cursors = itsImpl->itsCursors;
    // Called after startNode, when the last cursor already walks the elements. The array itself is
    // what the cursor below it still points at, with three cursors the one at index 1; the root
    // has none below, so there it is the document.
    rapidjson::Value const& node = cursors.size() == 1 ? itsImpl->itsDocument : cursors[cursors.size() - 2].value();
    if (!node.IsArray())
        throw cereal::Exception("JSON value is " + describe(node) + " where an array was expected");
    size = node.Size();
}

namespace
{
template <typename Number, typename Convert>
void convertText(std::string const& text, Number& value, Convert convert)
{
    try
    {
        std::size_t used = 0;
        value = convert(text, &used);
        // Refuses text left over: "12abc" converts to 12 but uses 2 of 5 characters. value has
        // been assigned by then, so it may be changed although an exception follows.
        if (used != text.size())
            throw std::invalid_argument(text);
    }
    catch (std::logic_error const&)
    {
        throw cereal::Exception("JSON string \"" + text + "\" is not a number of the kind expected");
    }
}
} // namespace

void JSONInputArchive::textToNumber(std::string const& text, long long& value)
{
    convertText(text, value, [](std::string const& t, std::size_t* used) { return std::stoll(t, used); });
}
void JSONInputArchive::textToNumber(std::string const& text, unsigned long long& value)
{
    // stoull accepts a sign and wraps a negative number around.
    if (text.find('-') != std::string::npos)
        throw cereal::Exception("JSON string \"" + text + "\" is not an unsigned number");
    convertText(text, value, [](std::string const& t, std::size_t* used) { return std::stoull(t, used); });
}
void JSONInputArchive::textToNumber(std::string const& text, long double& value)
{
    // stold also takes words such as inf and nan, and expects the decimal point of the current C
    // locale.
    convertText(text, value, [](std::string const& t, std::size_t* used) { return std::stold(t, used); });
}

void JSONInputArchive::recordSharedObject(std::uint32_t id, std::shared_ptr<void> pointer, std::type_info const& type)
{
    // Drops the mark of the first appearance: 0x80000001 is stored under 1, the number later
    // references carry. An id recorded twice keeps the later object.
    std::uint32_t const number = id & ~cereal::detail::msb_32bit;
    itsImpl->itsSharedObjects.insert_or_assign(number, Impl::SharedObject{std::move(pointer), std::type_index(type)});
}

std::shared_ptr<void> JSONInputArchive::recalledSharedObject(std::uint32_t id, std::type_info const& type)
{
    if (id == 0)
        return nullptr;
    // Expects the id without the top bit, as references to an object already read have it.
    auto const found = itsImpl->itsSharedObjects.find(id);
    if (found == itsImpl->itsSharedObjects.end())
        throw cereal::Exception("JSON shared pointer id " + std::to_string(id) + " was never read before");
    // The types must be identical, a base class is not enough: the caller gets an untyped pointer,
    // and casting it to another type would be undefined.
    if (found->second.type != std::type_index(type))
        throw cereal::Exception("JSON shared pointer id " + std::to_string(id) + " was read as " +
                                cereal::util::demangle(found->second.type.name()) + ", not as " +
                                cereal::util::demangle(type.name()));
    return found->second.pointer;
}

namespace Detail
{
void checkPolymorphicRelation(std::type_info const& base, std::type_info const& derived, char const* name)
{
    // Asks cereal's registry for a known cast between the two types. The variant that reports a
    // missing relation instead of throwing is used so that the message can name the type from the
    // input.
    if (!cereal::detail::PolymorphicCasters::lookup_if_exists(std::type_index(base), std::type_index(derived)).first)
        throw cereal::Exception("JSON polymorphic type \"" + std::string(name) + "\" is not registered as derived from " +
                                cereal::util::demangle(base.name()));
}
} // namespace Detail
} // namespace Serialization
} // namespace Vorn
