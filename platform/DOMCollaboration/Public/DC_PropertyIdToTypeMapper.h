/*
 * Ties each PropertyId to the C++ type of its value at compile time, with no run-time table or
 * code. The empty primary template covers identifiers that have no mapping, and one specialization
 * per mapped identifier supplies a Type. Code that knows the identifier as a constant reads that
 * Type through PropertyType, so a new property needs both an enumerator and a mapping here before
 * PropertyType can name its value.
 */
#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_PivotTable.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Records.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOM/Public/DOM_TextWithTombstones.h"
#include "DOM/Public/DOM_TrackChanges.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/optional.hpp>

#include <memory>
#include <string>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
// The value type a property carries in set-property operations. An
// identifier without a mapping has no Type, so it cannot be set by mistake.
template <PropertyId P>
struct PropertyIdToTypeMapper
{
};

// The type is taken as variadic arguments so that one with a comma between its template arguments
// would still arrive whole. The expansion ends with its own semicolon, so the uses below take
// none. Mapping the same Id twice fails to compile as a redefinition.
#define VORN_MAP_PROPERTY(Id, ...)                 \
    template <>                                    \
    struct PropertyIdToTypeMapper<PropertyId::Id> \
    {                                              \
        using Type = __VA_ARGS__;                  \
    };

// This line makes PropertyType<PropertyId::CellBlocks> the type DOM::TextWithTombstones. The
// mapping runs one way only: RunProps and ParagraphRunProps share a type, so a value's type does
// not tell which property it belongs to. Copying a shared_ptr to const shares the object, so a
// change needs a new object. ChartSpace, CommentBlocks and NoteBlocks own their contents through
// unique_ptr, so generic code over these types must move such values or clone them explicitly.
VORN_MAP_PROPERTY(CellBlocks, DOM::TextWithTombstones)
VORN_MAP_PROPERTY(RunProps, std::shared_ptr<DOM::RunProps const>)
VORN_MAP_PROPERTY(TrackedRunProps, std::shared_ptr<DOM::TrackedRunProps const>)
VORN_MAP_PROPERTY(TrackedAction, std::shared_ptr<DOM::TrackedAction const>)
VORN_MAP_PROPERTY(ParaProps, std::shared_ptr<DOM::ParaProps const>)
VORN_MAP_PROPERTY(TrackedParaProps, std::shared_ptr<DOM::TrackedParaProps const>)
VORN_MAP_PROPERTY(ParagraphRunProps, std::shared_ptr<DOM::RunProps const>)
VORN_MAP_PROPERTY(NumberingRef, boost::optional<DOM::NumberingRef>)
VORN_MAP_PROPERTY(ParentUUID, UUID)
VORN_MAP_PROPERTY(TrackedParent, std::shared_ptr<DOM::TrackedParent const>)
VORN_MAP_PROPERTY(CellStyle, DOM::SharedStylePtr<DOM::CellStyle>)
VORN_MAP_PROPERTY(CellMergeProps, DOM::CellMergeProps)
VORN_MAP_PROPERTY(RowStyle, DOM::SharedStylePtr<DOM::RowStyle>)
VORN_MAP_PROPERTY(ColumnStyle, DOM::SharedStylePtr<DOM::ColumnStyle>)
VORN_MAP_PROPERTY(NextHeaderFooterUUID, UUID)
VORN_MAP_PROPERTY(HeaderPageNumber, boost::optional<DOM::PageNumber>)
VORN_MAP_PROPERTY(FooterPageNumber, boost::optional<DOM::PageNumber>)
VORN_MAP_PROPERTY(PageProps, std::shared_ptr<DOM::PageProps const>)
VORN_MAP_PROPERTY(FrameExtent, boost::optional<Size2D<float>>)
VORN_MAP_PROPERTY(TrackChanges, bool)
VORN_MAP_PROPERTY(SectionProps, DOM::SectionProps)
VORN_MAP_PROPERTY(Hyperlink, std::shared_ptr<DOM::Hyperlink const>)
VORN_MAP_PROPERTY(TableFilterInfo, boost::optional<DOM::TableFilterInfo>)
VORN_MAP_PROPERTY(FrameAnchor, DOM::FrameAnchor)
VORN_MAP_PROPERTY(TableName, std::string)
VORN_MAP_PROPERTY(TableProps, std::shared_ptr<DOM::TableProps const>)
VORN_MAP_PROPERTY(ChartSpace, std::unique_ptr<DOM::ChartSpace>)
VORN_MAP_PROPERTY(CommentUUIDs, std::vector<UUID>)
VORN_MAP_PROPERTY(CommentBlocks, std::vector<std::unique_ptr<DOM::Block>>)
VORN_MAP_PROPERTY(NextCommentUUID, UUID)
VORN_MAP_PROPERTY(CommentResolved, bool)
VORN_MAP_PROPERTY(FieldInfo, DOM::FieldInfo)
VORN_MAP_PROPERTY(NoteBlocks, std::vector<std::unique_ptr<DOM::Block>>)
VORN_MAP_PROPERTY(NoteExtent, boost::optional<Size2D<float>>)
VORN_MAP_PROPERTY(TimeZone, DOM::TimeZone)
VORN_MAP_PROPERTY(HeaderRowsCols, boost::optional<DOM::HeaderRowsCols>)
VORN_MAP_PROPERTY(TableSettings, DOM::TableSettings)
VORN_MAP_PROPERTY(TableSize, CellIndex)
VORN_MAP_PROPERTY(PivotTable, boost::optional<DOM::PivotTable>)
VORN_MAP_PROPERTY(StopConditionalFormatCalculation, bool)

#undef VORN_MAP_PROPERTY

template <PropertyId P>
using PropertyType = typename PropertyIdToTypeMapper<P>::Type;
} // namespace DOMCollaboration
} // namespace Vorn
