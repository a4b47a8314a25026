/*
 * Gives cereal its overloads for the utilities' value types, which it finds by argument-dependent
 * lookup in namespace Vorn. Types whose parts can be bound by reference use one serialize for both
 * directions. TableRange and FloatNumber are read through getters and rebuilt through a
 * constructor, so they have a save and load pair that must agree on names and order. The names
 * belong to the stored form: JSON looks fields up by them, while binary archives depend on the
 * order alone.
 */
#pragma once

// cereal serialisation of the utilities' value types, for every cereal
// archive. Readers raise cereal::Exception for anything that does not fit.

#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/Serialization/SerializationForms.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"
#include "Utils/Public/UUID/UUIDSerialization.h"

#include <cereal/cereal.hpp>

namespace Vorn
{
// {"_value": the value}.
template <typename Archive, typename T, typename Tag>
void serialize(Archive& archive, TaggedValue<T, Tag>& value)
{
    SerializationForms::member(archive, "_value", value.get());
}

// Row and column, each as a tagged index.
template <typename Archive>
void serialize(Archive& archive, CellIndex& index)
{
    // Tagged copies make each index a nested object, so row 2 is written as
    // "cellIndices.rowIndex": {"_value": 2}.
    RowIndex row(index.row);
    ColumnIndex column(index.column);
    archive(cereal::make_nvp("cellIndices.rowIndex", row), cereal::make_nvp("cellIndices.colIndex", column));
    // The archive filled only the local copies, so loading has to copy them back; saving leaves
    // index untouched.
    if constexpr (SerializationForms::isLoading<Archive>())
    {
        index.row = row.get();
        index.column = column.get();
    }
}

// The four ends; a range that is empty is refused.
template <typename Archive>
void save(Archive& archive, TableRange const& range)
{
    archive(cereal::make_nvp("_beginRow", range.getBeginRow()),
            cereal::make_nvp("_beginColumn", range.getBeginColumn()),
            cereal::make_nvp("_endRow", range.getEndRow()), cereal::make_nvp("_endColumn", range.getEndColumn()));
}

template <typename Archive>
void load(Archive& archive, TableRange& range)
{
    unsigned long beginRow = 0;
    unsigned long beginColumn = 0;
    unsigned long endRow = 0;
    unsigned long endColumn = 0;
    archive(cereal::make_nvp("_beginRow", beginRow), cereal::make_nvp("_beginColumn", beginColumn),
            cereal::make_nvp("_endRow", endRow), cereal::make_nvp("_endColumn", endColumn));
    // Checked before the constructor runs, so bad stored data is refused as a read error rather
    // than reaching the constructor's VORN_FAIL_AT.
    if (!(beginRow < endRow) || !(beginColumn < endColumn))
        SerializationForms::refuse("empty table range");
    range = TableRange(beginRow, beginColumn, endRow, endColumn);
}

// TableRange has no default constructor, so this supplies a valid one-cell range for load to
// overwrite. The unnamed pointer only selects the overload by type.
inline TableRange makeLoadable(TableRange*) { return TableRange(0, 0, 1, 1); }

// Width and height without names ("value0", "value1").
template <typename Archive, typename T>
void serialize(Archive& archive, Size2D<T>& size)
{
    archive(size.width, size.height);
}

template <typename Archive>
void serialize(Archive& archive, Vec2f& vector)
{
    archive(cereal::make_nvp("x", vector.x), cereal::make_nvp("y", vector.y));
}

template <typename Archive>
void serialize(Archive& archive, Rectf& rect)
{
    archive(cereal::make_nvp("x1", rect.x1), cereal::make_nvp("y1", rect.y1), cereal::make_nvp("x2", rect.x2),
            cereal::make_nvp("y2", rect.y2));
}

template <typename Archive>
void serialize(Archive& archive, ColorA8u& color)
{
    archive(cereal::make_nvp("r", color.r), cereal::make_nvp("g", color.g), cereal::make_nvp("b", color.b),
            cereal::make_nvp("a", color.a));
}

// {"_value": the double}.
template <typename Archive>
void save(Archive& archive, FloatNumber const& number)
{
    archive(cereal::make_nvp("_value", number.getValue()));
}

template <typename Archive>
void load(Archive& archive, FloatNumber& number)
{
    // Read into a local because the number is replaced as a whole, through its constructor.
    double value = 0.0;
    archive(cereal::make_nvp("_value", value));
    number = FloatNumber(value);
}
} // namespace Vorn
