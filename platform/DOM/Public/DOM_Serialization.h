/*
 * Turns the document model into named archive members and back, with one set of templates defining
 * the stored form for both directions. Classes with setters or open members are read in place;
 * others are read into locals and rebuilt through a constructor. Formula trees, table filters,
 * chart kinds and tombstones pass through small helper structs that hold the source while saving
 * and the result while loading. Member order matters: archives that ignore names, such as cereal's
 * binary ones, rely on both directions visiting members alike. Checks on loaded data come after
 * the reads they depend on.
 */
#pragma once

// cereal serialisation of the document model, one template per type for
// every cereal archive: cereal's JSON archives and the project's own. The
// JSON forms are described in docs/ARCHITECTURE.md ("The document model in
// JSON"). Blocks and runs are held by base pointer and written in cereal's
// polymorphic form under the names the DOM library registers
// (DOM_SerializationRegistry.cpp); a program that writes or reads them links
// the DOM library, which this header makes sure of.
//
// Readers make new objects (shared styles and records included) and raise
// cereal::Exception, and nothing else, for anything that does not fit the
// model: unknown enumeration values, alternatives or kinds, sizes that do not
// match, and records of a table that lie outside it.

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOM/Public/DOM_UUIDContainer.h"
#include "Utils/Public/Serialization/SerializationForms.h"
#include "Utils/Public/Serialization/UtilsSerialization.h"

#include <cereal/cereal.hpp>
#include <cereal/types/base_class.hpp>
#include <cereal/types/map.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>
#include <cereal/types/string.hpp>
#include <cereal/types/utility.hpp>
#include <cereal/types/vector.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// The registrations of the block and run classes live in the DOM library;
// this keeps them from being dropped by the linker.
CEREAL_FORCE_DYNAMIC_INIT(vorn_dom)

namespace Vorn
{
namespace DOM
{
// The enumerations, by their number of enumerators.
constexpr unsigned enumeratorCount(UnderlineType) { return 5; }
constexpr unsigned enumeratorCount(VerticalTextAlignment) { return 3; }
constexpr unsigned enumeratorCount(ParagraphAlignment) { return 4; }
constexpr unsigned enumeratorCount(TableAlignment) { return 3; }
constexpr unsigned enumeratorCount(PageOrientation) { return 2; }
constexpr unsigned enumeratorCount(CellVerticalAlignment) { return 3; }
constexpr unsigned enumeratorCount(RowHeightRule) { return 3; }
constexpr unsigned enumeratorCount(NamedTextStyleType) { return 2; }
// A count describes the values 0 to count - 1, so it fits enumerations that start at 0 and have no
// gaps. BreakType runs from 0 to 2 and gives 3; FieldType runs from 0 to 3 and gives 4. An
// enumerator added to one of these enumerations needs its count raised here too.
constexpr unsigned enumeratorCount(BreakType) { return 3; }
constexpr unsigned enumeratorCount(FieldType) { return 4; }
constexpr unsigned enumeratorCount(TrackChangesType) { return 2; }
constexpr unsigned enumeratorCount(PageNumberFormat) { return 5; }
constexpr unsigned enumeratorCount(FormulaErrorType) { return 7; }
constexpr unsigned enumeratorCount(AnchorWrapType) { return 5; }
constexpr unsigned enumeratorCount(NumberingFormat) { return 7; }
constexpr unsigned enumeratorCount(NumberedListName) { return 18; }
constexpr unsigned enumeratorCount(PivotAggregation) { return 5; }
constexpr unsigned enumeratorCount(NullaryTableFilterCondition) { return 4; }
constexpr unsigned enumeratorCount(UnaryTableFilterCondition) { return 14; }
constexpr unsigned enumeratorCount(CompositeTableFilterOperator) { return 2; }

namespace FormulaSyntaxTree
{
template <typename Archive>
void serialize(Archive& archive, Axis& axis)
{
    // The members are copied into locals that serve both directions: saving writes the copies,
    // loading overwrites them. cereal casts const away when it saves through a serialize function,
    // so outside the loading branch the axis itself has to stay as it was.
    auto value = axis.getValue();
    unsigned long limit = axis.getLimit();
    bool absolute = axis.isAbsolute();
    SerializationForms::member(archive, "_value", value);
    SerializationForms::member(archive, "_limit", limit);
    SerializationForms::member(archive, "_absolute", absolute);
    // The axis is put together anew by its constructor once all three parts have been read, so it
    // does not exist half-read with a new value and an old limit.
    if constexpr (SerializationForms::isLoading<Archive>())
        axis = Axis(value, limit, absolute);
}

// Gives a reader a starting object to fill. The pointer argument picks the overload by its type
// and is not looked at, so callers can pass a null pointer. The values set here are placeholders
// that the read replaces.
inline Axis makeLoadable(Axis*) { return Axis(0ul, 0); }
} // namespace FormulaSyntaxTree

namespace SerializationDetails
{
using SerializationForms::member;
using SerializationForms::property;
using SerializationForms::refuse;

// The JSON names of the members of the records that list their members
// (members()), in that order.
template <typename Props>
struct MemberNames
{
};
// The names are matched to members() by position. The static_assert in the generic serialize
// compares the two lengths and nothing more, so swapping two names of members with the same type
// still compiles and stores one under the name of the other. A new member has to be added at the
// same place in both lists.
template <>
struct MemberNames<RunProps>
{
    static constexpr std::array<char const*, 9> names{{"_bold", "_italic", "_strikethrough", "_underline",
                                                       "_fontName", "_fontSize", "_color", "_highlightColor",
                                                       "_verticalAlignment"}};
};
template <>
struct MemberNames<ParaProps>
{
    static constexpr std::array<char const*, 10> names{{"_alignment", "_leftIndent", "_rightIndent",
                                                        "_firstLineIndent", "_spacingBefore", "_spacingAfter",
                                                        "_lineSpacing", "_keepWithNext", "_keepLinesTogether",
                                                        "_pageBreakBefore"}};
};
template <>
struct MemberNames<TableProps>
{
    static constexpr std::array<char const*, 4> names{{"_visible", "_width", "_alignment", "_leftIndent"}};
};
template <>
struct MemberNames<PageProps>
{
    static constexpr std::array<char const*, 9> names{{"_width", "_height", "_marginLeft", "_marginRight",
                                                       "_marginTop", "_marginBottom", "_headerDistance",
                                                       "_footerDistance", "_orientation"}};
};
template <>
struct MemberNames<CellProps>
{
    static constexpr std::array<char const*, 5> names{
        {"_backgroundColor", "_verticalAlignment", "_wrapText", "_numberFormat", "_borders"}};
};
template <>
struct MemberNames<NumberingRef>
{
    static constexpr std::array<char const*, 3> names{{"_listTagUUID", "_level", "_numListUUID"}};
};
template <>
struct MemberNames<RowHeightImpl>
{
    static constexpr std::array<char const*, 2> names{{"_value", "_rule"}};
};
// A partial specialisation, so one list of names covers the record for whichever member trait it
// is instantiated with. The stored names therefore do not depend on the trait.
template <MemberTrait Trait>
struct MemberNames<RowPropsImpl<Trait>>
{
    static constexpr std::array<char const*, 4> names{{"_hidden", "_height", "_groupingLevel", "_pageBreakBefore"}};
};
template <MemberTrait Trait>
struct MemberNames<ColumnPropsImpl<Trait>>
{
    static constexpr std::array<char const*, 5> names{
        {"_hidden", "_bestFit", "_width", "_groupingLevel", "_pageBreakBefore"}};
};
template <>
struct MemberNames<BordersProps>
{
    static constexpr std::array<char const*, 8> names{
        {"_top", "_left", "_right", "_bottom", "_horizontal", "_vertical", "_diagonalUp", "_diagonalDown"}};
};
template <>
struct MemberNames<TextAnchor>
{
    static constexpr std::array<char const*, 4> names{
        {"wrapType", "horizontalOffset", "verticalOffset", "allowOverlap"}};
};

template <typename Archive>
constexpr bool isLoading()
{
    return SerializationForms::isLoading<Archive>();
}

// An object whose members a function writes or reads, for forms that are
// not one class's members.
template <typename F>
struct Saver
{
    // The function takes no archive: it captures the one it writes to. save() is const, so the
    // function has to be callable as const, which a lambda without mutable is.
    F write;
    template <typename Archive>
    void save(Archive&) const
    {
        write();
    }
};
template <typename F>
struct Loader
{
    // The counterpart for reading. What is read leaves through the variables the function
    // captured, so these must outlive the archive call; in this header they are locals or members
    // of the calling form.
    F read;
    template <typename Archive>
    void load(Archive&)
    {
        read();
    }
};
template <typename Archive, typename F>
void saveObject(Archive& archive, char const* name, F write)
{
    // Wrapping the function in a named value makes cereal open a nested node under that name, call
    // save() and close the node again. Members written inside the function thus land in the nested
    // object and not beside it.
    archive(cereal::make_nvp(name, Saver<F>{std::move(write)}));
}
template <typename Archive, typename F>
void loadObject(Archive& archive, char const* name, F read)
{
    Loader<F> loader{std::move(read)};
    archive(cereal::make_nvp(name, loader));
}
// The same for an element of an array.
template <typename Archive, typename F>
void saveElement(Archive& archive, F write)
{
    // Without a name the value becomes the next element of the array that is open. The caller must
    // have written a size tag first, as the composite filter does, because the size tag is what
    // makes cereal's JSON archive lay the node out as an array.
    archive(Saver<F>{std::move(write)});
}
template <typename Archive, typename F>
void loadElement(Archive& archive, F read)
{
    Loader<F> loader{std::move(read)};
    archive(loader);
}

// A block list or a run list: an array of elements in cereal's polymorphic
// form. Null elements are written as cereal writes them (id 0), but not
// read: every user of a block or run list takes its elements as objects.
template <typename Archive, typename T>
void pointers(Archive& archive, char const* name, std::vector<std::unique_ptr<T>>& elements)
{
    archive(cereal::make_nvp(name, elements));
    // cereal turns a stored null into an empty pointer without complaint, so the check comes after
    // the whole list has been read. At that point the list already holds the new elements, also
    // when the check raises.
    if (SerializationForms::isLoading<Archive>())
        for (auto const& element : elements)
            if (!element)
                SerializationForms::refuse(std::string("null element in \"") + name + "\"");
}

// The live and removed stretches of a tombstone storage, in order:
// [{"_count": n, "_removed": bool}, ...]; reading refuses empty stretches
// and counts that overflow.
struct TombstonesForm
{
    // A reference, so one form serves both directions: save() reads the storage through it and
    // load() replaces the storage when everything has been read and checked.
    CollaborationUtils::TombstonesStorage& value;

    struct Stretch
    {
        unsigned long count = 0;
        bool removed = false;

        template <typename Archive>
        void serialize(Archive& archive)
        {
            archive(cereal::make_nvp("_count", count), cereal::make_nvp("_removed", removed));
        }
    };

    template <typename Archive>
    void save(Archive& archive) const
    {
        // The storage is written as alternating lengths instead of single flags. With 10 slots of
        // which 2 to 4 and 7 to 9 are live, the result is 2 removed, 3 live, 2 removed, 3 live.
        // "at" is the first slot not yet covered, counted with the tombstones.
        std::vector<Stretch> stretches;
        unsigned long at = 0;
        std::vector<CollaborationUtils::IndexRange<unsigned long>> live;
        // convertRange takes a range counted in live elements and gives back the ranges these
        // occupy when tombstones are counted too. With no live element the conversion is skipped
        // and the list stays empty, so the tail step below writes the whole storage as one removed
        // stretch.
        if (value.getLiveCount() > 0)
            live = value.convertRange(CollaborationUtils::IndexRange<unsigned long>(0, value.getLiveCount()));
        for (auto const& range : live)
        {
            // A gap between the end of the last live range and the start of this one consists of
            // tombstones. Without a gap nothing is added, since load() refuses a stretch of length
            // 0.
            if (range.getBegin() > at)
                stretches.push_back({range.getBegin() - at, true});
            stretches.push_back({range.getCount(), false});
            at = range.getBegin() + range.getCount();
        }
        // Removed slots after the last live range have no range to announce them. In a storage of
        // 6 slots with 0 to 3 live, "at" is 4 here and a removed stretch of 2 is added. An empty
        // storage adds nothing and is written as an empty array.
        if (value.getTotalCount() > at)
            stretches.push_back({value.getTotalCount() - at, true});
        archive(cereal::make_nvp("_stretches", stretches));
    }

    template <typename Archive>
    void load(Archive& archive)
    {
        std::vector<Stretch> stretches;
        archive(cereal::make_nvp("_stretches", stretches));
        CollaborationUtils::TombstonesStorage loaded;
        unsigned long total = 0;
        for (auto const& stretch : stretches)
        {
            // The comparison is made against the room left below the largest unsigned long,
            // because total + count could wrap round and look small. A stretch that brings the
            // total exactly to the largest value still passes.
            if (stretch.count == 0 || stretch.count > ~0ul - total)
                refuse("tombstone stretch of an invalid length");
            // A stretch is first inserted as live slots at the end and then, if need be, marked as
            // removed. Both calls use "total" from before this stretch, so it may be raised only
            // after them. Reading 2 removed and 3 live inserts 2 at 0, marks 0 and 1, then inserts
            // 3 at 2.
            loaded.insert(CollaborationUtils::IndexIncludingTombstones(total), stretch.count);
            if (stretch.removed)
                loaded.markAsRemoved(CollaborationUtils::IndexRange<unsigned long>(total, stretch.count));
            total += stretch.count;
        }
        // The storage is replaced as a whole at the end, so a refused stretch leaves the old one
        // untouched.
        value = std::move(loaded);
    }
};

template <typename Archive>
void tombstones(Archive& archive, char const* name, CollaborationUtils::TombstonesStorage& value)
{
    TombstonesForm form{value};
    archive(cereal::make_nvp(name, form));
}

// The nine expression classes of a formula's syntax tree, as a variant of
// kinds: {"which": kind, "data": the expression's members}. Operands nest.
enum class ExprKind : std::uint8_t
{
    // The value of an enumerator is what "which" stands for, so a new kind belongs at the end; one
    // put in between would shift the meaning of those after it. The count below and the branches
    // of both Kinds::save and Kinds::load have to follow.
    Number = 0,
    String,
    Boolean,
    Label,
    Other,
    CellAddress,
    CellRange,
    Function,
    Operator,
};
constexpr unsigned enumeratorCount(ExprKind) { return 9; }

struct ExprForm;

// Declared ahead because expressions and operands need each other: Kinds::save and Kinds::load
// call this for functions and operators, and its definition works through OperandsForm, which
// holds expressions again. "result" is filled on loading and "saved" is the source on saving; the
// other one is an empty stand-by in each direction.
template <typename Archive>
void operands(Archive& archive, std::vector<FormulaSyntaxTree::ExprPtr>& result,
              std::vector<FormulaSyntaxTree::Expr const*> const& saved);

// A cell address of a syntax tree, on its own.
struct CellAddressForm
{
    // Optional so that a form can exist before its address has been read. save() dereferences it,
    // so for saving it has to be set beforehand; load() sets it.
    boost::optional<FormulaSyntaxTree::CellAddress> value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        auto const& address = *value;
        member(archive, "_row", address.getRowAxis());
        member(archive, "_column", address.getColumnAxis());
        member(archive, "_table", address.getTableAddress());
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        // Placeholders for the two reads below. The table stays unset unless one is read, which
        // keeps an address without a table apart from one that names a table.
        FormulaSyntaxTree::Axis row(0ul, 0);
        FormulaSyntaxTree::Axis column(0ul, 0);
        boost::optional<FormulaSyntaxTree::TableAddress> table;
        member(archive, "_row", row);
        member(archive, "_column", column);
        member(archive, "_table", table);
        value.emplace(row, column, table);
    }
};

// One expression, by pointer: null for a formula without a tree.
struct ExprForm
{
    // Saving uses the first pointer, which is borrowed from the formula, and loading fills the
    // second, which owns the new tree. Keeping both in one struct lets Formula pass the same
    // object to the archive in either direction.
    FormulaSyntaxTree::Expr const* saved = nullptr;
    FormulaSyntaxTree::ExprPtr loaded;

    template <typename Archive>
    void save(Archive& archive) const
    {
        // The flag comes first because the reader decides by it whether a "value" follows at all.
        // A formula without a tree is just the flag set to false.
        archive(cereal::make_nvp("hasValue", saved != nullptr));
        if (saved)
            archive(cereal::make_nvp("value", Kinds{saved, nullptr}));
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        // With the flag false the function returns early and "loaded" stays null, which is how a
        // formula without a tree reaches the Formula constructor.
        bool const hasValue = SerializationForms::readHasValue(archive);
        if (!hasValue)
            return;
        Kinds kinds{nullptr, nullptr};
        archive(cereal::make_nvp("value", kinds));
        loaded = std::move(kinds.loaded);
    }

    // The expression itself without the flag around it. The root goes through ExprForm, which can
    // be null; operands are written as this struct directly, so they have no way to say null.
    // save() dereferences "saved" without a test, which makes a non-null pointer its precondition.
    struct Kinds
    {
        FormulaSyntaxTree::Expr const* saved;
        FormulaSyntaxTree::ExprPtr loaded;

        template <typename Archive>
        void save(Archive& archive) const;
        template <typename Archive>
        void load(Archive& archive);
    };
};

template <typename Archive>
void ExprForm::Kinds::save(Archive& archive) const
{
    namespace FST = FormulaSyntaxTree;
    FST::Expr const& expr = *saved;
    // Brings all kinds into the same shape, "which" followed by "data". The kind has to be written
    // first, because load() must know it before it can tell which members "data" holds.
    auto writeData = [&](ExprKind kind, auto const& write) {
        member(archive, "which", kind);
        saveObject(archive, "data", write);
    };
    // The class is found by trying one cast after another, and the first that succeeds decides.
    // Should one expression class ever derive from another, the derived one has to be tried first,
    // or it would be written as its base. An expression that fits no branch raises an exception
    // and is not written as something else.
    if (auto const* number = dynamic_cast<FST::Number const*>(&expr))
        writeData(ExprKind::Number, [&] { member(archive, "_value", number->getValue()); });
    else if (auto const* string = dynamic_cast<FST::String const*>(&expr))
        writeData(ExprKind::String, [&] { member(archive, "_value", string->getValue()); });
    else if (auto const* boolean = dynamic_cast<FST::Boolean const*>(&expr))
        writeData(ExprKind::Boolean, [&] { member(archive, "_value", boolean->getValue()); });
    else if (auto const* label = dynamic_cast<FST::Label const*>(&expr))
        writeData(ExprKind::Label, [&] {
            member(archive, "_name", label->getName());
            member(archive, "_table", label->getTableAddress());
        });
    else if (auto const* other = dynamic_cast<FST::Other const*>(&expr))
        writeData(ExprKind::Other, [&] { member(archive, "_text", other->getText()); });
    else if (auto const* address = dynamic_cast<FST::CellAddress const*>(&expr))
        writeData(ExprKind::CellAddress, [&] { CellAddressForm{*address}.save(archive); });
    else if (auto const* range = dynamic_cast<FST::CellRange const*>(&expr))
        writeData(ExprKind::CellRange, [&] {
            // A range holds two addresses, so each gets a named object of its own. A single
            // address is different: its branch calls save() on the form directly, which puts row,
            // column and table straight into "data" without another level.
            archive(cereal::make_nvp("_first", CellAddressForm{range->getFirst()}),
                    cereal::make_nvp("_second", CellAddressForm{range->getSecond()}));
        });
    else if (auto const* function = dynamic_cast<FST::Function const*>(&expr))
        writeData(ExprKind::Function, [&] {
            member(archive, "_name", function->getName());
            // operands() wants a place for results in both directions. Nothing is read while
            // saving, so an empty vector fills that parameter and stays empty.
            std::vector<FST::ExprPtr> none;
            operands(archive, none, function->getChildren());
        });
    else if (auto const* op = dynamic_cast<FST::Operator const*>(&expr))
        writeData(ExprKind::Operator, [&] {
            member(archive, "_symbol", op->getSymbol());
            std::vector<FST::ExprPtr> none;
            operands(archive, none, op->getChildren());
        });
    else
        throw cereal::Exception("Trying to save an unknown kind of formula expression");
}

template <typename Archive>
void ExprForm::Kinds::load(Archive& archive)
{
    namespace FST = FormulaSyntaxTree;
    ExprKind kind = ExprKind::Number;
    member(archive, "which", kind);
    auto readData = [&](auto const& read) { loadObject(archive, "data", read); };
    // There is no default branch: the switch relies on "which" having been held to the nine known
    // kinds when it was read. In each branch the expression is created inside the lambda, while
    // "data" is open, and leaves through the captured member "loaded".
    switch (kind)
    {
    case ExprKind::Number:
        readData([&] {
            double value = 0.0;
            member(archive, "_value", value);
            loaded = std::make_unique<FST::Number>(value);
        });
        break;
    case ExprKind::String:
        readData([&] {
            std::string value;
            member(archive, "_value", value);
            loaded = std::make_unique<FST::String>(std::move(value));
        });
        break;
    case ExprKind::Boolean:
        readData([&] {
            bool value = false;
            member(archive, "_value", value);
            loaded = std::make_unique<FST::Boolean>(value);
        });
        break;
    case ExprKind::Label:
        readData([&] {
            std::string name;
            boost::optional<FST::TableAddress> table;
            member(archive, "_name", name);
            member(archive, "_table", table);
            loaded = std::make_unique<FST::Label>(std::move(name), std::move(table));
        });
        break;
    case ExprKind::Other:
        readData([&] {
            std::string text;
            member(archive, "_text", text);
            loaded = std::make_unique<FST::Other>(std::move(text));
        });
        break;
    case ExprKind::CellAddress:
        readData([&] {
            CellAddressForm form;
            // Calls the form directly to match the way a single address is saved: its members lie
            // in "data" itself. Handing the form to the archive would look for one more nested
            // object.
            form.load(archive);
            loaded = std::make_unique<FST::CellAddress>(std::move(*form.value));
        });
        break;
    case ExprKind::CellRange:
        readData([&] {
            CellAddressForm first;
            CellAddressForm second;
            // Both addresses are read before the range is built, and the archive call either fills
            // both optionals or raises, so the dereferences below find them set.
            archive(cereal::make_nvp("_first", first), cereal::make_nvp("_second", second));
            loaded = std::make_unique<FST::CellRange>(std::move(*first.value), std::move(*second.value));
        });
        break;
    case ExprKind::Function:
        readData([&] {
            std::string name;
            std::vector<FST::ExprPtr> arguments;
            member(archive, "_name", name);
            // Reading goes down the tree: the operands are complete expressions before the
            // function that owns them is created. The empty list stands in for the source that
            // saving would use.
            operands(archive, arguments, {});
            loaded = std::make_unique<FST::Function>(std::move(name), std::move(arguments));
        });
        break;
    case ExprKind::Operator:
        readData([&] {
            std::string symbol;
            std::vector<FST::ExprPtr> arguments;
            member(archive, "_symbol", symbol);
            operands(archive, arguments, {});
            // The constructor is chosen by the number of operands, as a prefix minus has one and a
            // sum has two. An empty array or three operands match neither constructor and are
            // refused, so an operator does not come out with operands missing.
            if (arguments.size() == 1)
                loaded = std::make_unique<FST::Operator>(std::move(symbol), std::move(arguments[0]));
            else if (arguments.size() == 2)
                loaded = std::make_unique<FST::Operator>(std::move(symbol), std::move(arguments[0]),
                                                         std::move(arguments[1]));
            else
                refuse("an operator takes one or two operands");
        });
        break;
    }
}

// The operands of a function or operator: an array of expressions, none of
// them null.
struct OperandsForm
{
    // The list of sources is copied, but it holds borrowed pointers and no expressions. The
    // results go through a pointer to the caller's vector, which is why operands() can hand the
    // archive a temporary form and still receive what was read.
    std::vector<FormulaSyntaxTree::Expr const*> saved;
    std::vector<FormulaSyntaxTree::ExprPtr>* loaded;

    template <typename Archive>
    void save(Archive& archive) const
    {
        // The size tag makes the node an array and tells the reader how many elements follow, so
        // it has to come before the first of them.
        archive(cereal::make_size_tag(static_cast<cereal::size_type>(saved.size())));
        for (auto const* operand : saved)
            archive(ExprForm::Kinds{operand, nullptr});
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        cereal::size_type count = 0;
        archive(cereal::make_size_tag(count));
        for (cereal::size_type i = 0; i < count; ++i)
        {
            // A fresh form for each operand, so no expression is carried over from the one before.
            // The vector grows as elements are read; the count by itself reserves nothing.
            ExprForm::Kinds kinds{nullptr, nullptr};
            archive(kinds);
            loaded->push_back(std::move(kinds.loaded));
        }
    }
};

template <typename Archive>
void operands(Archive& archive, std::vector<FormulaSyntaxTree::ExprPtr>& result,
              std::vector<FormulaSyntaxTree::Expr const*> const& saved)
{
    archive(cereal::make_nvp("_operands", OperandsForm{saved, &result}));
}

// The filters of a table, as a variant of kinds like the expressions.
enum class TableFilterKindNumber : std::uint8_t
{
    // As with the expressions, the values are the stored form and new kinds go at the end. The
    // count below, writeKind and readKind have to know any kind that is added.
    Values = 0,
    NullaryCondition,
    UnaryCondition,
    Composite,
};
constexpr unsigned enumeratorCount(TableFilterKindNumber) { return 4; }

struct TableFilterForm
{
    // The source is borrowed from the filter information, and the result is owned until
    // TableFilterInfo takes it over. Both are null for a range without a filter, which is stored
    // as the flag alone.
    TableFilter const* saved = nullptr;
    std::unique_ptr<TableFilter> loaded;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_nvp("hasValue", saved != nullptr));
        if (saved)
            saveObject(archive, "value", [&] { writeKind(archive, *saved); });
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        bool const hasValue = SerializationForms::readHasValue(archive);
        if (hasValue)
            loadObject(archive, "value", [&] { loaded = readKind(archive); });
    }

    template <typename Archive>
    static void writeKind(Archive& archive, TableFilter const& filter)
    {
        // The three filters bound to one column share this member. It is written first in their
        // "data", the same place where readKind looks for it.
        auto column = [&](ByColumnTableFilter const& byColumn) {
            member(archive, "_columnIndex", byColumn.getColumnIndex());
        };
        TableFilterKindNumber kind = TableFilterKindNumber::Values;
        if (dynamic_cast<NullaryConditionTableFilter const*>(&filter))
            kind = TableFilterKindNumber::NullaryCondition;
        else if (dynamic_cast<UnaryConditionTableFilter const*>(&filter))
            kind = TableFilterKindNumber::UnaryCondition;
        else if (dynamic_cast<CompositeTableFilter const*>(&filter))
            kind = TableFilterKindNumber::Composite;
        // The kind is worked out before anything is written, since "which" has to stand ahead of
        // "data". The casts inside the lambda then repeat the choice to reach the members of the
        // particular class.
        member(archive, "which", kind);
        saveObject(archive, "data", [&] {
            if (auto const* values = dynamic_cast<ValuesTableFilter const*>(&filter))
            {
                column(*values);
                member(archive, "_shownValues", values->getShownValues());
                member(archive, "_showsBlanks", values->showsBlanks());
            }
            else if (auto const* nullary = dynamic_cast<NullaryConditionTableFilter const*>(&filter))
            {
                column(*nullary);
                member(archive, "_condition", nullary->getCondition());
            }
            else if (auto const* unary = dynamic_cast<UnaryConditionTableFilter const*>(&filter))
            {
                column(*unary);
                member(archive, "_condition", unary->getCondition());
                member(archive, "_operand", unary->getOperand());
            }
            else
            {
                auto const& composite = static_cast<CompositeTableFilter const&>(filter);
                saveObject(archive, "_filters", [&] {
                    // A size tag inside a named object turns that object into an array. A
                    // composite of two filters gives an array with two elements, each with its own
                    // "which" and "data".
                    archive(cereal::make_size_tag(static_cast<cereal::size_type>(composite.getFilters().size())));
                    for (auto const& nested : composite.getFilters())
                    {
                        // A nested filter has no flag for null, unlike the outermost one, so there
                        // is no form in which a null could be stored and read back.
                        if (!nested)
                            throw cereal::Exception("Trying to save a null table filter");
                        // Calls itself for the nested filter, so composites inside composites are
                        // written to whatever depth they have.
                        saveElement(archive, [&] { writeKind(archive, *nested); });
                    }
                });
                member(archive, "_operator", composite.getOperator());
            }
        });
    }

    template <typename Archive>
    static std::unique_ptr<TableFilter> readKind(Archive& archive)
    {
        TableFilterKindNumber kind = TableFilterKindNumber::Values;
        member(archive, "which", kind);
        std::unique_ptr<TableFilter> result;
        // The filter is created inside the lambda while "data" is open and leaves through the
        // captured "result". "kind" must have been read by then, because it decides which members
        // are asked for.
        loadObject(archive, "data", [&] {
            unsigned long columnIndex = 0;
            switch (kind)
            {
            case TableFilterKindNumber::Values:
            {
                std::vector<std::string> shown;
                bool blanks = false;
                member(archive, "_columnIndex", columnIndex);
                member(archive, "_shownValues", shown);
                member(archive, "_showsBlanks", blanks);
                result = std::make_unique<ValuesTableFilter>(columnIndex, std::move(shown), blanks);
                break;
            }
            case TableFilterKindNumber::NullaryCondition:
            {
                NullaryTableFilterCondition condition = NullaryTableFilterCondition::Blank;
                member(archive, "_columnIndex", columnIndex);
                member(archive, "_condition", condition);
                result = std::make_unique<NullaryConditionTableFilter>(columnIndex, condition);
                break;
            }
            case TableFilterKindNumber::UnaryCondition:
            {
                UnaryTableFilterCondition condition = UnaryTableFilterCondition::Equal;
                std::string operand;
                member(archive, "_columnIndex", columnIndex);
                member(archive, "_condition", condition);
                member(archive, "_operand", operand);
                result = std::make_unique<UnaryConditionTableFilter>(columnIndex, condition, std::move(operand));
                break;
            }
            case TableFilterKindNumber::Composite:
            {
                CompositeTableFilter::Filters filters;
                // The counterpart of the array written by writeKind. An element is read
                // completely, with the filters nested in it, before it joins the list, so the list
                // keeps the stored order.
                loadObject(archive, "_filters", [&] {
                    cereal::size_type count = 0;
                    archive(cereal::make_size_tag(count));
                    for (cereal::size_type i = 0; i < count; ++i)
                        loadElement(archive, [&] { filters.push_back(readKind(archive)); });
                });
                CompositeTableFilterOperator op = CompositeTableFilterOperator::All;
                member(archive, "_operator", op);
                result = std::make_unique<CompositeTableFilter>(std::move(filters), op);
                break;
            }
            }
        });
        return result;
    }
};

// The kinds of chart a chart frame's plot area holds, in order. A chart
// travels as its kind alone: its series, axes, legend and title stay behind.
using ChartKinds = std::tuple<BarChart, Bar3DChart, LineChart, Line3DChart, AreaChart, Area3DChart, PieChart,
                              Pie3DChart, ScatterChart, Scatter3DChart>;
// Taken from the tuple, so adding a type there extends both lookups below without further change.
// The position in the tuple is the stored number, which means new kinds go at the end: with ten
// types the valid numbers are 0 to 9.
constexpr std::uint32_t chartKindCount = std::tuple_size<ChartKinds>::value;

template <std::size_t Index = 0>
std::uint32_t chartKindOf(Chart const& chart)
{
    // The recursion over the tuple ends here when no type matched. The test has to be if
    // constexpr, because tuple_element_t with an index past the last type does not compile.
    if constexpr (Index == chartKindCount)
        throw cereal::Exception("Trying to save an unknown kind of chart");
    else
    {
        // The first type whose cast succeeds gives the number, so a LineChart fails at 0 and 1 and
        // returns 2. A class derived from one that stands earlier in the tuple would be given the
        // number of that earlier class.
        if (dynamic_cast<std::tuple_element_t<Index, ChartKinds> const*>(&chart))
            return Index;
        return chartKindOf<Index + 1>(chart);
    }
}

template <std::size_t Index = 0>
std::unique_ptr<Chart> makeChartOfKind(std::uint32_t kind)
{
    // Reached when the number is beyond the last type: kind 10 fails the comparisons for 0 to 9
    // and is refused here with its number in the message.
    if constexpr (Index == chartKindCount)
        refuse("unknown chart kind " + std::to_string(kind));
    else
    {
        // Turns a number known at run time into a type known at compile time by comparing it with
        // one index after another. Kind 2 passes 0 and 1 and creates a LineChart, which comes from
        // its default constructor and so holds nothing of the chart that was saved.
        if (kind == Index)
            return std::make_unique<std::tuple_element_t<Index, ChartKinds>>();
        return makeChartOfKind<Index + 1>(kind);
    }
}

struct ChartSpaceForm
{
    // A reference to the caller's pointer, which lets Frame pass a temporary form and still find
    // the loaded chart space in its own variable.
    std::shared_ptr<ChartSpace const>& value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_nvp("hasValue", bool(value)));
        if (!value)
            return;
        // All kinds are gathered before "value" is written, so a null or unknown chart raises
        // before that object is begun.
        std::vector<std::uint32_t> kinds;
        for (auto const& chart : value->getPlotArea().getCharts())
        {
            if (!chart)
                throw cereal::Exception("Trying to save a null chart");
            kinds.push_back(chartKindOf(*chart));
        }
        saveObject(archive, "value", [&] { archive(cereal::make_nvp("_chartKinds", kinds)); });
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        bool const hasValue = SerializationForms::readHasValue(archive);
        if (!hasValue)
        {
            value.reset();
            return;
        }
        std::vector<std::uint32_t> kinds;
        loadObject(archive, "value", [&] { archive(cereal::make_nvp("_chartKinds", kinds)); });
        // Built through a pointer to a non-const chart space, since the charts have to be added to
        // it. It becomes const when it is handed to the caller's pointer below.
        auto chartSpace = std::make_shared<ChartSpace>();
        for (auto const kind : kinds)
            chartSpace->getPlotArea().getCharts().push_back(makeChartOfKind(kind));
        value = std::move(chartSpace);
    }
};

// The ranges of a conditional format: an array of ranges.
struct RangesForm
{
    // A reference to a vector of the caller, for the same reason as in the chart form: the result
    // arrives there even though the form is a temporary.
    std::vector<TableRange>& value;

    template <typename Archive>
    void save(Archive& archive) const
    {
        archive(cereal::make_size_tag(static_cast<cereal::size_type>(value.size())));
        for (auto const& range : value)
            archive(range);
    }
    template <typename Archive>
    void load(Archive& archive)
    {
        cereal::size_type count = 0;
        archive(cereal::make_size_tag(count));
        // The ranges are collected aside and moved over at the end, so the vector of the caller
        // keeps its old content if one of them cannot be read.
        std::vector<TableRange> loaded;
        for (cereal::size_type i = 0; i < count; ++i)
        {
            // Gives the archive an existing range to read into, as a new one is needed for each
            // element. The null pointer merely selects the overload for TableRange.
            TableRange range = makeLoadable(static_cast<TableRange*>(nullptr));
            archive(range);
            loaded.push_back(range);
        }
        value = std::move(loaded);
    }
};
// What a record read must hold beyond its members' own forms.
template <typename Props>
void checkLoaded(Props const&)
{
}
// A list has levels 0 to 8.
inline void checkLoaded(NumberingRef const& numRef)
{
    // An unset level passes, as it is not a level out of range. The generic overload above accepts
    // any record; this one is preferred for a NumberingRef because it is not a template. With
    // levels 0 to 8 a stored level of 9 is the first to be refused.
    if (numRef.getLevel() && *numRef.getLevel() >= NumberedList::MaxLevels)
        refuse("list level " + std::to_string(*numRef.getLevel()) + " out of range");
}
} // namespace SerializationDetails

// Records that list their members: each member under its name.
template <typename Archive, typename Props,
          typename = decltype(SerializationDetails::MemberNames<Props>::names), typename = decltype(Props::members())>
void serialize(Archive& archive, Props& props)
{
    // The two unnamed template parameters keep this overload to records that have both a list of
    // names and members(). For other types the names cannot be formed, the overload drops out, and
    // a serialize function of their own is used.
    auto const& names = SerializationDetails::MemberNames<Props>::names;
    auto const members = Props::members();
    static_assert(std::tuple_size<std::decay_t<decltype(members)>>::value == std::tuple_size<std::decay_t<decltype(names)>>::value,
                  "every member has a name");
    std::size_t index = 0;
    // Visits the pointers to members one by one. The fold over the comma operator runs from left
    // to right, so index++ gives the first pointer names[0], the second names[1] and so on. For
    // RunProps the first pair has the name "_bold". Passing the pairs as arguments of one call
    // would leave that order open.
    std::apply([&](auto... pointer) { (SerializationForms::member(archive, names[index++], props.*pointer), ...); },
               members);
    // Runs when all members are in place. The call is qualified, so an overload of checkLoaded for
    // another record has to be declared above this template; one declared later would not be found
    // and the generic, empty one would be used.
    if constexpr (SerializationDetails::isLoading<Archive>())
        SerializationDetails::checkLoaded(props);
}

template <typename Archive>
void serialize(Archive& archive, LineProps& props)
{
    using SerializationForms::member;
    member(archive, "dashStyle", props.dashStyle);
    member(archive, "width", props.width);
    member(archive, "color", props.color);
}

template <typename Archive>
void serialize(Archive& archive, Hyperlink& hyperlink)
{
    archive(cereal::make_nvp("url", hyperlink.url), cereal::make_nvp("tooltip", hyperlink.tooltip),
            cereal::make_nvp("target", hyperlink.target));
}

template <typename Archive>
void serialize(Archive& archive, UserInfo& user)
{
    archive(cereal::make_nvp("name", user.name), cereal::make_nvp("initials", user.initials),
            cereal::make_nvp("userId", user.userId));
}

template <typename Archive>
void serialize(Archive& archive, DateTime& date)
{
    archive(cereal::make_nvp("millisecondsSinceEpoch", date.millisecondsSinceEpoch));
}

template <typename Archive>
void serialize(Archive& archive, TrackChangesInfo& info)
{
    SerializationForms::member(archive, "author", info.author);
    SerializationForms::member(archive, "date", info.date);
}

template <typename Archive, typename T>
void serialize(Archive& archive, TrackedObject<T>& tracked)
{
    using SerializationForms::property;
    // The two lambdas give property() a way to read and a way to write the member. decltype(auto)
    // passes on exactly what the getter returns, so a reference stays a reference and is not
    // copied. The setter takes its value by copy and moves it on.
    property(
        archive, "_info", [&]() -> decltype(auto) { return tracked.getInfo(); },
        [&](auto value) { tracked.setInfo(std::move(value)); });
    property(
        archive, "_value", [&]() -> decltype(auto) { return tracked.getValue(); },
        [&](auto value) { tracked.setValue(std::move(value)); });
}

template <typename Archive>
void serialize(Archive& archive, PredefinedStyleName& name)
{
    archive(cereal::make_nvp("id", name.id));
}

template <typename Archive>
void serialize(Archive& archive, CellFormat& format)
{
    // Both parts are read into locals, as the format is rebuilt by a constructor and not changed
    // member by member.
    std::string code = format.getCode();
    boost::optional<std::uint8_t> type = format.getFormatType();
    SerializationForms::member(archive, "_code", code);
    SerializationForms::member(archive, "_formatType", type);
    // The constructor depends on whether a type was stored: with one, both parts are given;
    // without one, the code alone. This keeps a format without a stored type from being given a
    // made-up one here.
    if constexpr (SerializationDetails::isLoading<Archive>())
        format = type ? CellFormat(std::move(code), *type) : CellFormat(std::move(code));
}

// Getter and setter pairs of the classes below.
#define VORN_DOM_PROPERTY(name, object, getter, setter)                                                                \
    SerializationForms::property(                                                                                      \
        archive, name, [&]() -> decltype(auto) { return object.getter(); },                                            \
        [&](auto value) { object.setter(std::move(value)); })

template <typename Archive>
void serialize(Archive& archive, RunStyle& style)
{
    VORN_DOM_PROPERTY("_runProps", style, getRunProps, setRunProps);
    VORN_DOM_PROPERTY("_hyperlink", style, getHyperlink, setHyperlink);
    // The getter gives access to the list itself, so it is written and read in place, without a
    // setter. The properties around it go through getter and setter pairs.
    SerializationForms::member(archive, "_commentUUIDs", style.getCommentUUIDs());
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
    VORN_DOM_PROPERTY("_trackedRunProps", style, getTrackedRunProps, setTrackedRunProps);
    VORN_DOM_PROPERTY("_trackedAction", style, getTrackedAction, setTrackedAction);
    VORN_DOM_PROPERTY("_trackedParent", style, getTrackedParent, setTrackedParent);
}

template <typename Archive>
void serialize(Archive& archive, ParagraphStyle& style)
{
    VORN_DOM_PROPERTY("_paraProps", style, getParaProps, setParaProps);
    VORN_DOM_PROPERTY("_runProps", style, getRunProps, setRunProps);
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
    VORN_DOM_PROPERTY("_trackedParaProps", style, getTrackedParaProps, setTrackedParaProps);
    VORN_DOM_PROPERTY("_trackedParent", style, getTrackedParent, setTrackedParent);
}

template <typename Archive>
void serialize(Archive& archive, CellStyle& style)
{
    VORN_DOM_PROPERTY("_cellProps", style, getCellProps, setCellProps);
    VORN_DOM_PROPERTY("_runProps", style, getRunProps, setRunProps);
    VORN_DOM_PROPERTY("_paraProps", style, getParaProps, setParaProps);
    VORN_DOM_PROPERTY("_noteUUID", style, getNoteUUID, setNoteUUID);
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
}

template <typename Archive>
void serialize(Archive& archive, TableStyle& style)
{
    VORN_DOM_PROPERTY("_paraProps", style, getParaProps, setParaProps);
    VORN_DOM_PROPERTY("_runProps", style, getRunProps, setRunProps);
    VORN_DOM_PROPERTY("_tableProps", style, getTableProps, setTableProps);
    VORN_DOM_PROPERTY("_cellProps", style, getCellProps, setCellProps);
    // The shared style pointers are handed over directly, so the save and load pair for
    // SharedStylePtr below applies to them, null included.
    SerializationForms::member(archive, "_defaultRowStyle", style.getSharedDefaultRowStyle());
    SerializationForms::member(archive, "_defaultColumnStyle", style.getSharedDefaultColumnStyle());
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
}

template <typename Archive, typename Props>
void serialize(Archive& archive, RowColumnStyle<Props>& style)
{
    VORN_DOM_PROPERTY("_cellStyle", style, getSharedCellStyle, setCellStyle);
    VORN_DOM_PROPERTY("_props", style, getProps, setProps);
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
}

// A shared style in the optional form; reading makes a new shared style
// equal to the one written.
template <typename Archive, typename X>
void save(Archive& archive, SharedStylePtr<X> const& style)
{
    // The style is written out in full for each pointer that refers to it. Two runs that share one
    // style store it twice, and nothing in the stored form says that they shared it.
    archive(cereal::make_nvp("hasValue", bool(style)));
    if (style)
        archive(cereal::make_nvp("value", style->get()));
}

template <typename Archive, typename X>
void load(Archive& archive, SharedStylePtr<X>& style)
{
    bool const hasValue = SerializationForms::readHasValue(archive);
    if (!hasValue)
    {
        // Loading can go into an object that already has a style, so a stored null has to clear it
        // and cannot just be skipped.
        style.reset();
        return;
    }
    // A shared style is filled as a plain value first and is shared only when it is complete,
    // because the factory takes over a finished value.
    X value;
    archive(cereal::make_nvp("value", value));
    style = SharedObjectFactory().create(std::move(value));
}

// The styles of lines by live index: {"_entries": [{"key": index, "value":
// style}, ...]}; a null style adds no entry.
template <typename Archive, typename Style>
void save(Archive& archive, SparseStyles<Style> const& styles)
{
    // The entries go out as cereal writes a map, a list of "key" and "value" pairs, so lines
    // without a style take no room. If rows 2 and 40 have styles, there are two entries.
    archive(cereal::make_nvp("_entries", styles.getEntries()));
}

template <typename Archive, typename Style>
void load(Archive& archive, SparseStyles<Style>& styles)
{
    typename SparseStyles<Style>::Entries entries;
    archive(cereal::make_nvp("_entries", entries));
    // Entries are put in one at a time through set() and not taken over as a whole, so the rule
    // about null styles holds for what is read too. The target is replaced at the end, when all
    // entries are in.
    SparseStyles<Style> loaded;
    for (auto& entry : entries)
        loaded.set(entry.first, std::move(entry.second));
    styles = std::move(loaded);
}

template <typename Archive>
void serialize(Archive& archive, NamedTextStyle& style)
{
    // The base comes first, so the UUID stands ahead of the other members and is known when they
    // are read.
    archive(cereal::base_class<UUIDable>(&style));
    VORN_DOM_PROPERTY("_name", style, getName, setName);
    VORN_DOM_PROPERTY("_type", style, getType, setType);
    VORN_DOM_PROPERTY("_style", style, getStyle, setStyle);
    VORN_DOM_PROPERTY("_numRef", style, getNumRef, setNumRef);
    VORN_DOM_PROPERTY("_nextParagraphStyleUUID", style, getNextParagraphStyleUUID, setNextParagraphStyleUUID);
}

template <typename Archive>
void serialize(Archive& archive, TableStyleAreaProps& props)
{
    SerializationForms::member(archive, "cellProps", props.cellProps);
    SerializationForms::member(archive, "runProps", props.runProps);
    SerializationForms::member(archive, "paraProps", props.paraProps);
}

// The areas in the order of TableStyleArea; reading wants all of them.
template <typename Archive>
void serialize(Archive& archive, NamedTableStyle& style)
{
    archive(cereal::base_class<UUIDable>(&style));
    VORN_DOM_PROPERTY("_name", style, getName, setName);
    VORN_DOM_PROPERTY("_parentUUID", style, getParentUUID, setParentUUID);
    VORN_DOM_PROPERTY("_tableProps", style, getTableProps, setTableProps);
    VORN_DOM_PROPERTY("_rowProps", style, getRowProps, setRowProps);
    VORN_DOM_PROPERTY("_colProps", style, getColumnProps, setColumnProps);
    // The areas travel as a plain array without names, so the position alone says which area an
    // element belongs to. The vector is filled before the archive call when saving and starts
    // empty when loading.
    std::vector<TableStyleAreaProps> areas;
    if constexpr (!SerializationDetails::isLoading<Archive>())
        for (std::size_t area = 0; area < NamedTableStyle::AreaCount; ++area)
            areas.push_back(style.getAreaProps(static_cast<TableStyleArea>(area)));
    archive(cereal::make_nvp("_areas", areas));
    if constexpr (SerializationDetails::isLoading<Archive>())
    {
        // This check has to come before the loop below, which indexes the array up to AreaCount
        // and would run past the end of a shorter one. A longer one is refused as well, so no
        // surplus areas are dropped silently.
        if (areas.size() != NamedTableStyle::AreaCount)
            SerializationForms::refuse("a table style has " + std::to_string(NamedTableStyle::AreaCount) + " areas");
        for (std::size_t area = 0; area < NamedTableStyle::AreaCount; ++area)
            style.setAreaProps(static_cast<TableStyleArea>(area), std::move(areas[area]));
    }
}

template <typename Archive>
void serialize(Archive& archive, TextWithTombstones& text)
{
    // Blocks and tombstones are two separate members read in place, one after the other. Their
    // agreement with each other is not tested at this point; the two helpers check just their own
    // part.
    SerializationDetails::pointers(archive, "_blocks", text.getBlocks());
    SerializationDetails::tombstones(archive, "_tombstones", text.getTombstones());
}

template <typename Archive>
void serialize(Archive& archive, NamedShapeStyle& style)
{
    archive(cereal::base_class<UUIDable>(&style));
    std::string name = style.getName();
    SerializationForms::member(archive, "_name", name);
    SerializationForms::member(archive, "_text", style.getTextWithTombstones());
    // The base has been read above, so getUUID() already gives the stored identifier. The text is
    // moved out of the old style into the new one, which is complete before it is assigned back,
    // so the old style can safely be both source and target.
    if constexpr (SerializationDetails::isLoading<Archive>())
        style = NamedShapeStyle(style.getUUID(), std::move(name), std::move(style.getTextWithTombstones()));
}

// {"_collection": [{"key": UUID, "value": element}, ...]} in ascending UUID
// order. Reading keeps the first of two entries with the same key and
// refuses an element whose own UUID is not its key.
template <typename Archive, typename T>
void save(Archive& archive, UUIDContainer<T> const& container)
{
    SerializationDetails::saveObject(archive, "_collection", [&] {
        // Writes by hand what cereal writes for a std::map: a size tag and then items of "key" and
        // "value". That match is what lets load() read the array into a std::map.
        archive(cereal::make_size_tag(static_cast<cereal::size_type>(container.size())));
        for (auto const& entry : container)
            archive(cereal::make_map_item(entry.first, entry.second));
    });
}

template <typename Archive, typename T>
void load(Archive& archive, UUIDContainer<T>& container)
{
    // The detour over a map gives the reader both the key and the element. The container is filled
    // from elements alone, so the key can be compared before it is let go.
    std::map<UUID, T> elements;
    archive(cereal::make_nvp("_collection", elements));
    UUIDContainer<T> loaded;
    for (auto& entry : elements)
    {
        // The container takes an element without a separate key, so a differing key would be lost
        // here and the element would be found under a UUID that the stored form did not name.
        if (entry.second.getUUID() != entry.first)
            SerializationForms::refuse("an element is kept under another UUID than its own");
        loaded.insert(std::move(entry.second));
    }
    container = std::move(loaded);
}

template <typename Archive>
void serialize(Archive& archive, Styles& styles)
{
    SerializationForms::member(archive, "_textStyles", styles.getTextStyles());
    SerializationForms::member(archive, "_tableStyles", styles.getTableStyles());
    SerializationForms::member(archive, "_shapeStyles", styles.getShapeStyles());
    VORN_DOM_PROPERTY("_defaultParagraphStyleUUID", styles, getDefaultParagraphStyleUUID,
                      setDefaultParagraphStyleUUID);
    VORN_DOM_PROPERTY("_defaultCellStyleUUID", styles, getDefaultCellStyleUUID, setDefaultCellStyleUUID);
    VORN_DOM_PROPERTY("_defaultTableStyleUUID", styles, getDefaultTableStyleUUID, setDefaultTableStyleUUID);
    VORN_DOM_PROPERTY("_hyperlinkStyleUUID", styles, getHyperlinkStyleUUID, setHyperlinkStyleUUID);
    VORN_DOM_PROPERTY("_defaultRunProps", styles, getDefaultRunProps, setDefaultRunProps);
    VORN_DOM_PROPERTY("_defaultParaProps", styles, getDefaultParaProps, setDefaultParaProps);
}

// A run's own base: {"_style": its shared style}. For Run itself only.
template <typename Archive, typename T, std::enable_if_t<std::is_same<T, Run>::value, int> = 0>
void serialize(Archive& archive, T& run)
{
    // The condition on T keeps this from matching derived classes. With a plain Run& parameter, a
    // run class lacking a serialize function of its own would convert to its base and store
    // nothing but the style, without any error.
    VORN_DOM_PROPERTY("_style", run, getSharedStyle, setSharedStyle);
}

template <typename Archive>
void serialize(Archive& archive, TextRun& run)
{
    // Writes the part shared by all runs as a nested base object, which leads to the serialize
    // function for Run above. The text and its flag then follow as members of this class.
    archive(cereal::base_class<Run>(&run));
    VORN_DOM_PROPERTY("_text", run, getText, setText);
    VORN_DOM_PROPERTY("_startRemoved", run, isStartRemoved, setStartRemoved);
}

template <typename Archive>
void serialize(Archive& archive, TabRun& run)
{
    archive(cereal::base_class<Run>(&run));
}

template <typename Archive>
void serialize(Archive& archive, BreakRun& run)
{
    archive(cereal::base_class<Run>(&run));
    VORN_DOM_PROPERTY("_type", run, getType, setType);
}

template <typename Archive>
void serialize(Archive& archive, DrawingRun& run)
{
    archive(cereal::base_class<Run>(&run));
    // The frame is read into the one the run already owns, reached by the non-const getter, so no
    // new frame is allocated here.
    SerializationForms::member(archive, "_frame", run.getFrame());
}

template <typename Archive>
void serialize(Archive& archive, BookmarkRun& run)
{
    archive(cereal::base_class<Run>(&run));
    std::string name = run.getName();
    bool isStart = run.isStart();
    SerializationForms::member(archive, "_name", name);
    SerializationForms::member(archive, "_isStart", isStart);
    // The class has no setters for its name and end, so it is rebuilt. The base was read into the
    // old run, and its style has to be passed on explicitly; without that argument the new run
    // would have the null style and the stored one would be lost.
    if constexpr (SerializationDetails::isLoading<Archive>())
        run = BookmarkRun(std::move(name), isStart, run.getSharedStyle());
}

template <typename Archive>
void serialize(Archive& archive, FieldRun& run)
{
    archive(cereal::base_class<Run>(&run));
    FieldType type = run.getType();
    SerializationForms::member(archive, "_type", type);
    // Rebuilt like the bookmark, because the type has a getter but no setter. Reading the base
    // first is what makes the stored style available here.
    if constexpr (SerializationDetails::isLoading<Archive>())
        run = FieldRun(type, run.getSharedStyle());
}

template <typename Archive>
void serialize(Archive& archive, AnchorRun& run)
{
    archive(cereal::base_class<Run>(&run));
    // A copy serves both directions, as the getter gives a const reference. On loading the anchor
    // is rebuilt with this UUID and the style that came with the base.
    UUID anchored = run.getAnchoredUUID();
    SerializationForms::member(archive, "_anchoredUUID", anchored);
    if constexpr (SerializationDetails::isLoading<Archive>())
        run = AnchorRun(anchored, run.getSharedStyle());
}

template <typename Archive>
void serialize(Archive& archive, Paragraph& paragraph)
{
    VORN_DOM_PROPERTY("_style", paragraph, getSharedStyle, setSharedStyle);
    VORN_DOM_PROPERTY("_paraMarkStyle", paragraph, getSharedParaMarkStyle, setSharedParaMarkStyle);
    SerializationDetails::pointers(archive, "_runs", paragraph.getRuns());
    // The getter gives a const reference to the owning pointer. The cast lets a single archive
    // call write it or read into it in place; the paragraph itself is not const here. cereal's
    // form for unique_ptr has room for null, so a paragraph without numbering stays without it.
    std::unique_ptr<NumberingRef>& numRef = const_cast<std::unique_ptr<NumberingRef>&>(paragraph.getNumRef());
    archive(cereal::make_nvp("_numRef", numRef));
    VORN_DOM_PROPERTY("_startRemoved", paragraph, isStartRemoved, setStartRemoved);
    VORN_DOM_PROPERTY("_endRemoved", paragraph, isEndRemoved, setEndRemoved);
}

template <typename Archive>
void serialize(Archive& archive, SectionProps& props)
{
    SerializationForms::member(archive, "pageProps", props.pageProps);
    SerializationForms::member(archive, "headerFooterUUID", props.headerFooterUUID);
    SerializationForms::member(archive, "startingPageNumber", props.startingPageNumber);
}

template <typename Archive>
void serialize(Archive& archive, SectionTag& tag)
{
    VORN_DOM_PROPERTY("_props", tag, getProps, setProps);
}

template <typename Archive>
void serialize(Archive& archive, Shape& shape)
{
    VORN_DOM_PROPERTY("_name", shape, getName, setName);
    VORN_DOM_PROPERTY("_extent", shape, getExtent, setExtent);
    SerializationForms::member(archive, "_text", shape.getTextWithTombstones());
}

template <typename Archive>
void serialize(Archive& archive, Formula& formula)
{
    // The form borrows the tree for saving, and a null tree is allowed. It is a named object
    // because on loading the new tree ends up inside it and is taken from there below.
    SerializationDetails::ExprForm root{formula.getSyntaxTree(), nullptr};
    bool force = formula.isForceFormula();
    auto size = formula.getArrayFormulaSize();
    archive(cereal::make_nvp("_root", root));
    SerializationForms::member(archive, "_forceFormula", force);
    SerializationForms::member(archive, "_arrayFormulaSize", size);
    if constexpr (SerializationDetails::isLoading<Archive>())
    {
        // The formula is replaced first and the size set afterwards, since the size belongs to the
        // new object and is not an argument of the constructor. In the reverse order the
        // assignment would wipe it out.
        formula = Formula(std::move(root.loaded), force);
        formula.setArrayFormulaSize(size);
    }
}


template <typename Archive>
void serialize(Archive& archive, ArrayFormulaShift& shift)
{
    archive(cereal::make_nvp("rowOffset", shift.rowOffset), cereal::make_nvp("columnOffset", shift.columnOffset));
}

template <typename Archive, typename T>
void serialize(Archive& archive, BlockValue<T>& value)
{
    SerializationForms::member(archive, "_value", value.value);
}

template <typename Archive>
void serialize(Archive& archive, TableOfContentsInfo& info)
{
    archive(cereal::make_nvp("maxLevel", info.maxLevel));
}

template <typename Archive>
void serialize(Archive& archive, FieldBlock& block)
{
    VORN_DOM_PROPERTY("_style", block, getSharedStyle, setSharedStyle);
    VORN_DOM_PROPERTY("_info", block, getFieldInfo, setFieldInfo);
}

template <typename Archive>
void serialize(Archive& archive, CellMergeProps& merge)
{
    // The two counts are read into locals and passed to the constructor together, so one new count
    // does not meet the old other one.
    unsigned long rows = merge.getCapturedRowsCount();
    unsigned long columns = merge.getCapturedColsCount();
    archive(cereal::make_nvp("_capturedRows", rows), cereal::make_nvp("_capturedColumns", columns));
    if constexpr (SerializationDetails::isLoading<Archive>())
        merge = CellMergeProps(rows, columns);
}

template <typename Archive>
void serialize(Archive& archive, PivotDataField& field)
{
    SerializationForms::member(archive, "column", field.column);
    SerializationForms::member(archive, "aggregation", field.aggregation);
}

template <typename Archive>
void save(Archive& archive, PivotTableValue const& value)
{
    archive(cereal::make_nvp("_blocks", value.getBlocks()));
}

template <typename Archive>
void load(Archive& archive, PivotTableValue& value)
{
    // The list of blocks is read apart and becomes a new value through the constructor. Saving and
    // loading are separate functions because writing uses the const getter, while reading needs a
    // list of its own to fill.
    BlockVector blocks;
    archive(cereal::make_nvp("_blocks", blocks));
    value = PivotTableValue(std::move(blocks));
}

template <typename Archive>
void serialize(Archive& archive, PivotCache& cache)
{
    archive(cereal::make_nvp("records", cache.records));
}

template <typename Archive>
void serialize(Archive& archive, PivotTable& pivot)
{
    using SerializationForms::member;
    member(archive, "sourceTableUUID", pivot.sourceTableUUID);
    member(archive, "sourceRange", pivot.sourceRange);
    member(archive, "rowFields", pivot.rowFields);
    member(archive, "columnFields", pivot.columnFields);
    member(archive, "dataFields", pivot.dataFields);
    member(archive, "size", pivot.size);
    member(archive, "values", pivot.values);
    member(archive, "cache", pivot.cache);
}

// A pivot table is built from a source UUID and a range, so a reader needs some values to begin
// with. The range of a single cell and the fresh UUID are placeholders that the members
// "sourceTableUUID" and "sourceRange" replace.
inline PivotTable makeLoadable(PivotTable*) { return PivotTable(UUID(), TableRange(0, 0, 1, 1)); }

template <typename Archive>
void serialize(Archive& archive, Cell& cell)
{
    // Through the text's own setter and the const getter, so that a cell held
    // compact stays so when loaded or saved.
    if constexpr (SerializationForms::isLoading<Archive>())
    {
        TextWithTombstones text;
        SerializationForms::member(archive, "_text", text);
        cell.setTextWithTombstones(std::move(text));
    }
    else
    {
        // A copy is written, so the cell is not asked for changeable access to its text, which the
        // rule above is about. The stored form is the same whichever way the cell holds its text.
        TextWithTombstones text = cell.copyTextWithTombstones();
        SerializationForms::member(archive, "_text", text);
    }
    VORN_DOM_PROPERTY("_mergeProps", cell, getMergeProps, setMergeProps);
    VORN_DOM_PROPERTY("_style", cell, getSharedStyle, setSharedStyle);
    VORN_DOM_PROPERTY("_pivotTable", cell, getPivotTable, setPivotTable);
}

template <typename Archive>
void serialize(Archive& archive, AbsoluteAnchor& anchor)
{
    archive(cereal::make_nvp("position", anchor.position));
}

template <typename Archive>
void serialize(Archive& archive, OneCellAnchor& anchor)
{
    archive(cereal::make_nvp("cell", anchor.cell), cereal::make_nvp("offset", anchor.offset));
}

template <typename Archive>
void serialize(Archive& archive, TwoCellAnchor& anchor)
{
    archive(cereal::make_nvp("from", anchor.from), cereal::make_nvp("fromOffset", anchor.fromOffset),
            cereal::make_nvp("to", anchor.to), cereal::make_nvp("toOffset", anchor.toOffset));
}

// The anchor as a variant (text, absolute, one cell, two cells), the extent,
// the picture by its medium's identifier (empty for none) and the chart by
// its kinds.
template <typename Archive>
void serialize(Archive& archive, Frame& frame)
{
    VORN_DOM_PROPERTY("_name", frame, getName, setName);
    VORN_DOM_PROPERTY("_anchor", frame, getAnchor, setAnchor);
    VORN_DOM_PROPERTY("_extent", frame, getExtent, setExtent);
    // The picture and the chart are taken into locals, as they are handed back to the frame by
    // setters after the reads. A picture is stored by its identifier alone.
    std::string mediaID = frame.getMediaID();
    SerializationForms::member(archive, "_mediaID", mediaID);
    std::shared_ptr<ChartSpace const> chartSpace = frame.getChartSpace();
    archive(cereal::make_nvp("_chartSpace", SerializationDetails::ChartSpaceForm{chartSpace}));
    if constexpr (SerializationDetails::isLoading<Archive>())
    {
        // An empty identifier means that no picture was stored, so the setter is left out and the
        // frame is not given a medium with an empty name. The chart setter below is called either
        // way, and a null pointer there means no chart.
        if (!mediaID.empty())
            frame.setMediaID(std::move(mediaID));
        frame.setChartSpace(std::move(chartSpace));
    }
}

template <typename Archive>
void serialize(Archive& archive, ConditionalFormat& format)
{
    // Works on a copy: saving writes it, and loading replaces it and hands it to setRanges() when
    // the other members have been read.
    std::vector<TableRange> ranges = format.getRanges();
    archive(cereal::make_nvp("_ranges", SerializationDetails::RangesForm{ranges}));
    VORN_DOM_PROPERTY("_formula", format, getFormula, setFormula);
    VORN_DOM_PROPERTY("_style", format, getSharedStyle, setSharedStyle);
    VORN_DOM_PROPERTY("_stopCalculation", format, isStopCalculation, setStopCalculation);
    if constexpr (SerializationDetails::isLoading<Archive>())
        format.setRanges(std::move(ranges));
}

template <typename Archive>
void serialize(Archive& archive, TableSettings& settings)
{
    archive(cereal::make_nvp("showZeroValues", settings.showZeroValues),
            cereal::make_nvp("showGridLines", settings.showGridLines));
}

template <typename Archive>
void serialize(Archive& archive, HeaderRowsCols& header)
{
    VORN_DOM_PROPERTY("_beginRow", header, getBeginRowID, setBeginRow);
    VORN_DOM_PROPERTY("_lastRow", header, getLastRowID, setLastRow);
    VORN_DOM_PROPERTY("_beginCol", header, getBeginColID, setBeginCol);
    VORN_DOM_PROPERTY("_lastCol", header, getLastColID, setLastCol);
}

template <typename Archive>
void serialize(Archive& archive, Worksheet& worksheet)
{
    SerializationForms::member(archive, "frozenPane", worksheet.frozenPane);
    SerializationForms::member(archive, "tabColor", worksheet.tabColor);
}

// The filtered range and the filter (a variant of its kinds, nested for a
// composite filter).
template <typename Archive>
void save(Archive& archive, TableFilterInfo const& info)
{
    archive(cereal::make_nvp("_range", info.getFilterRange()));
    archive(cereal::make_nvp("_filter", SerializationDetails::TableFilterForm{info.getFilter(), nullptr}));
}

template <typename Archive>
void load(Archive& archive, TableFilterInfo& info)
{
    // Both parts are read into placeholders first, because the information is built from a range
    // and a filter at once. The filter form is a named object, as the loaded filter is kept inside
    // it until it is moved out.
    TableRange range = makeLoadable(static_cast<TableRange*>(nullptr));
    SerializationDetails::TableFilterForm filter;
    archive(cereal::make_nvp("_range", range));
    archive(cereal::make_nvp("_filter", filter));
    info = TableFilterInfo(range, std::move(filter.loaded));
}

// Starts with a range of one cell and no filter. The load function above replaces the whole
// object, so nothing of this start remains after a successful read.
inline TableFilterInfo makeLoadable(TableFilterInfo*) { return TableFilterInfo(TableRange(0, 0, 1, 1)); }

// A table with everything it holds, its tombstones included, so that it
// reads back equal to what was written. Reading refuses a table whose parts
// disagree on its size, and cells, merges, line styles, header lines or a
// filter that lie outside it.
struct TableSerialization
{
    // Defined below validate(), which it calls at the end of loading. Both work on the members of
    // the table directly and not through its methods, so a change to how the table keeps its rows,
    // cells or slots has to be carried over here.
    template <typename Archive>
    static void serialize(Archive& archive, Table& table);

    static void validate(Table const& table)
    {
        using SerializationForms::refuse;
        // The size of a table is its number of live lines, not the number of slots. With 10 row
        // slots of which 3 are removed, there have to be 7 rows and 7 row identifiers. This test
        // comes first because the loops below index _rows up to that number.
        unsigned long const rows = table._rowTombstones.getLiveCount();
        unsigned long const columns = table._columnTombstones.getLiveCount();
        if (table._rows.size() != rows || table._rowIds.size() != rows || table._columnIds.size() != columns)
            refuse("the rows or columns of a table do not match its size");
        for (unsigned long row = 0; row < rows; ++row)
        {
            auto const& cells = table._rows[row];
            for (std::size_t i = 0; i < cells.size(); ++i)
            {
                unsigned long const column = cells[i].first;
                // Cells of a row have to stand in strictly rising column order, which covers
                // duplicates too. In a table of 3 columns, 0, 2 is accepted, 0, 2, 2 and 2, 0 are
                // refused for their order, and 3 is refused as outside.
                if (column >= columns || (i > 0 && column <= cells[i - 1].first))
                    refuse("a cell of a table lies outside it or comes twice");
                // An entry may lack its cell. Its column has been checked by now, and there is no
                // merge to look at.
                if (!cells[i].second)
                    continue;
                auto const& merge = cells[i].second->getMergeProps();
                // The captured counts exclude the line of the cell itself. In row 3 of 5 rows,
                // rows - row is 2: capturing 1 more row reaches the last one and passes, capturing
                // 2 is refused. Since row and column are already known to lie inside, the
                // subtraction cannot wrap, whereas adding a huge stored count to the row could.
                if (merge.getCapturedRowsCount() >= rows - row ||
                    merge.getCapturedColsCount() >= columns - column)
                    refuse("a merged cell reaches outside its table");
            }
        }
        // Entries are ordered by line, so the last one has the greatest index and testing it
        // covers the rest. The test for empty has to come first, because rbegin() of an empty list
        // must not be dereferenced.
        if (!table._rowStyles.empty() && table._rowStyles.getEntries().rbegin()->first >= rows)
            refuse("a row style lies outside its table");
        if (!table._columnStyles.empty() && table._columnStyles.getEntries().rbegin()->first >= columns)
            refuse("a column style lies outside its table");
        // Frames and conditional formats have slots with tombstones like the rows. The lists hold
        // the live ones, so a list of 2 needs exactly 2 live slots, however many removed ones
        // there are.
        if (table._frames.size() != table._frameTombstones.getLiveCount() ||
            table._conditionalFormats.size() != table._conditionalFormatTombstones.getLiveCount())
            refuse("the frames or conditional formats of a table do not match their slots");
        if (table._filterInfo)
        {
            TableRange const& range = table._filterInfo->getFilterRange();
            // The end of a range lies one past its last line, so an end equal to the number of
            // rows or columns is still inside. A filter over rows 0 to 4 of a table with 5 rows
            // has the end 5 and passes.
            if (range.getEndRow() > rows || range.getEndColumn() > columns)
                refuse("the filter of a table lies outside it");
        }
    }
};

template <typename Archive>
void TableSerialization::serialize(Archive& archive, Table& table)
{
    using SerializationForms::member;
    archive(cereal::base_class<UUIDable>(&table));
    // The rows are written as entries owning their cells, the form the
    // table's store had before it held cells by value.
    if constexpr (SerializationDetails::isLoading<Archive>())
    {
        // The rows are read into a local list first, so the cells the table holds stay in place
        // until the new ones have arrived.
        std::vector<RowData::Cells> rows;
        member(archive, "_rows", rows);
        // The old rows have to give their cells back to the table before the list is cleared. The
        // table holds cells through holdCells() and releaseCells(), so clearing alone would bypass
        // that bookkeeping.
        for (auto const& row : table._rows)
            table.releaseCells(row);
        table._rows.clear();
        table._rows.reserve(rows.size());
        // Passes the ownership of the freshly read cells to the table and stores the row in the
        // form the table uses.
        for (auto& row : rows)
            table._rows.push_back(table.holdCells(std::move(row)));
    }
    else
    {
        struct Held
        {
            // A deleter that does nothing. The pointers below merely borrow cells of the table,
            // and with the usual deleter these cells would be destroyed at the end of the save.
            // cereal writes what a unique_ptr points to, whichever deleter it has, so the stored
            // form matches the one read above.
            void operator()(Cell*) const {}
        };
        std::vector<std::vector<std::pair<unsigned long, std::unique_ptr<Cell, Held>>>> rows(table._rows.size());
        for (std::size_t row = 0; row < rows.size(); ++row)
        {
            rows[row].reserve(table._rows[row].size());
            // Builds a parallel list with the same columns in the same order, but with pointers in
            // place of the held cells. The cells themselves are not copied.
            for (auto const& entry : table._rows[row])
                rows[row].emplace_back(entry.first, Table::mutableCell(entry.second));
        }
        member(archive, "_rows", rows);
    }
    member(archive, "_rowIds", table._rowIds);
    member(archive, "_columnIds", table._columnIds);
    // Tombstones follow the lists they describe. Nothing is compared yet, since the parts of the
    // table are still arriving and could disagree until the last one is read.
    SerializationDetails::tombstones(archive, "_rowTombstones", table._rowTombstones);
    SerializationDetails::tombstones(archive, "_columnTombstones", table._columnTombstones);
    member(archive, "_tableStyle", table._tableStyle);
    member(archive, "_defaultCellStyle", table._defaultCellStyle);
    member(archive, "_defaultRowStyle", table._defaultRowStyle);
    member(archive, "_defaultColumnStyle", table._defaultColumnStyle);
    member(archive, "_rowStyles", table._rowStyles);
    member(archive, "_columnStyles", table._columnStyles);
    member(archive, "_frames", table._frames);
    SerializationDetails::tombstones(archive, "_frameTombstones", table._frameTombstones);
    member(archive, "_conditionalFormats", table._conditionalFormats);
    SerializationDetails::tombstones(archive, "_conditionalFormatTombstones", table._conditionalFormatTombstones);
    member(archive, "_name", table._name);
    member(archive, "_props", table._props);
    member(archive, "_settings", table._settings);
    member(archive, "_headerRowsCols", table._headerRowsCols);
    member(archive, "_worksheet", table._worksheet);
    member(archive, "_filterInfo", table._filterInfo);
    // Needs all members, so it stands after the last read. The table has by then taken over what
    // was read, so when this raises, the caller is left with a table that did not pass and should
    // drop it.
    if constexpr (SerializationDetails::isLoading<Archive>())
        validate(table);
    table.forgetAreaIndexes();
}

template <typename Archive>
void serialize(Archive& archive, Table& table)
{
    // cereal looks for a free function of this name beside the type, so this one merely passes the
    // table on to the struct that works with its members.
    TableSerialization::serialize(archive, table);
}

// The note object of the clipboard: its base, its blocks, its extent and
// whether it is always shown.
template <typename Archive>
void serialize(Archive& archive, Note& note)
{
    archive(cereal::base_class<UUIDable>(&note));
    // Goes through the same helper as the blocks of a text, so a null block is refused when the
    // note is read.
    SerializationDetails::pointers(archive, "_blocks", note.getBlocks());
    VORN_DOM_PROPERTY("_extent", note, getExtent, setExtent);
    VORN_DOM_PROPERTY("_alwaysVisible", note, isAlwaysVisible, setAlwaysVisible);
}

template <typename Archive>
void serialize(Archive& archive, NumberingLevel& level)
{
    using SerializationForms::member;
    member(archive, "format", level.format);
    member(archive, "text", level.text);
    member(archive, "start", level.start);
    member(archive, "paraProps", level.paraProps);
    member(archive, "runProps", level.runProps);
}

// A list has at most NumberedList::MaxLevels levels.
template <typename Archive>
void serialize(Archive& archive, NumberedList& list)
{
    archive(cereal::base_class<UUIDable>(&list));
    // Levels are replaced as a whole through the setter; their position in the list is the level
    // they stand for, which is why a level itself stores no number.
    VORN_DOM_PROPERTY("_levels", list, getLevels, setLevels);
    VORN_DOM_PROPERTY("_name", list, getName, setName);
    // The length is known only when the levels have been read and set, so the list already holds
    // them when this raises. With levels 0 to 8 a list of 9 passes and one of 10 is refused; a
    // shorter or empty list is accepted.
    if (SerializationDetails::isLoading<Archive>() && list.getLevels().size() > NumberedList::MaxLevels)
        SerializationForms::refuse("a numbered list has at most " + std::to_string(NumberedList::MaxLevels) +
                                   " levels");
}

#undef VORN_DOM_PROPERTY
} // namespace DOM
} // namespace Vorn
