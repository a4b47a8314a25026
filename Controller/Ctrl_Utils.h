#pragma once

// Functions the translator's action families share: address shapes of
// character ranges and same-level ranges; questions about tables, worksheets,
// formulas and cell content that the table, worksheet, autofill, chart,
// clipboard and formatting actions ask.
// None of them changes the document (removeNoteUUIDInCellIfNeeded edits a
// detached cell).

#include "Adapter/Public/Adp_CharIterator.h"
#include "CollaborationUtils/Public/CU_IndexTags.h"
#include "Controller/Collaboration/Ctrl_NodeIteratorRange.h"
#include "Controller/Ctrl_AddressRange.h"
#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Formula.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_TableCellInfo.h"
#include "DOM/Public/DOM_TableFilterInfo.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "FormulaModel/Public/FM_FormulaValue.h"
#include "OfficeUtils/Public/OU_LocaleContext.h"
#include "OfficeUtils/Public/OU_TextWithCellProps.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/Geometry/Geometry.h"
#include "Utils/Public/Numbers.h"
#include "Utils/Public/TableIndices/CellIndex.h"
#include "Utils/Public/TableIndices/TableRange.h"
#include "Utils/Public/UUID/UUID.h"

#include <boost/optional.hpp>
#include <boost/variant.hpp>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Vorn
{
namespace DOM
{
class SharedObjectFactory;
struct Hyperlink;
} // namespace DOM

namespace Controller
{
// Tables and worksheets.

// Decides whether one data row of a filter range is shown: the row's cells
// (a merged cell in every position it covers), the range and the filter.
using TableFilterPredicate = std::function<bool(std::vector<DOM::CellInfo> const& row,
                                                TableRange const& filterRange, DOM::TableFilter const& filter)>;

// One flag per data row of the table's filter range (its first row holds the
// filter buttons), true for a row shown: every row without a filter,
// otherwise what the predicate says. The table must have filter info
// ("opt"); an empty predicate with a filter throws std::bad_function_call.
std::vector<bool> runTableFilter(DOM::Table const& table, DOM::TableFilter const* filter,
                                 TableFilterPredicate const& predicate);

// The worksheet with the UUID; null when none has it or the document is not
// a workbook.
DOM::Table const* getWorksheetByUUID(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                     UUID const& uuid);
// The table of a workbook with the UUID; null for none ("plainPtr" when the
// document is not a workbook).
DOM::Table const* getTableByUUID(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                 boost::optional<UUID> const& uuid);
// The requested worksheet when it is visible, else the next visible one to
// its right, else the nearest visible one to its left; none when all are
// hidden.
boost::optional<CollaborationUtils::IndexExcludingTombstones>
getNearestVisibleWorksheetIndex(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                CollaborationUtils::IndexExcludingTombstones index);
UUID getWorksheetUUIDByIndex(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                             CollaborationUtils::IndexExcludingTombstones index);
// By an index that counts removed worksheets too, as the host keeps them.
UUID getWorksheetUUIDByIndex(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                             CollaborationUtils::IndexIncludingTombstones index);
// A table without table props is visible; a block that is no table throws
// std::bad_cast.
bool isTableVisible(DOM::Block const& block);

// Whether the position lies in an outermost table cell that holds nothing:
// no cell object, or a cell without live blocks. Pivot-table cells and
// positions outside tables are never empty.
bool isCellEmpty(Adapter::EditorCharIterator const& position);
bool isCellEmpty(RTE::CharIterator const& position);

// The paragraph's first run when it is exactly a text run; null otherwise.
DOM::TextRun* getFirstRunAsTextRun(DOM::Paragraph& paragraph);

// A cell of the range belongs to a pivot table, or a merged area meets the
// range without lying inside it.
bool isMergedRangeNotFullyCoveredOrContainsPivot(DOM::Table const& table, TableRange const& range);

// A cell may be pasted at the index unless its merged area would straddle
// the border of the filter range.
bool isAllowedPasteCellToFilteredRange(boost::optional<DOM::TableFilterInfo> const& filterInfo, DOM::Cell const& cell,
                                       CellIndex const& index);

// The size scaled down, keeping its proportions, to fit the maximum; a size
// that fits is unchanged.
Size2D<float> getScaledSizeForMaxSize(Size2D<float> const& size, Size2D<float> const& maximum);

// The chart of the frame at the native address; "plainPtr" when the frame
// shows none.
DOM::ChartSpace const& getChartSpace(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                     DOM::NativeNodeAddress const& frame);

// Drops the cell's note reference, when it has one, from its style.
void removeNoteUUIDInCellIfNeeded(DOM::Cell& cell, DOM::SharedObjectFactory const& factory);

// The address of the cell at (row, column) below the table address.
DOM::NativeNodeAddress makeCellAddress(DOM::NativeNodeAddress table, unsigned long row, unsigned long column);

// The addresses of the first and the last cell of the range below the table
// address.
std::pair<DOM::NativeNodeAddress, DOM::NativeNodeAddress> makeTableRangeAddress(DOM::NativeNodeAddress const& table,
                                                                                TableRange range);

// Formula references.

// Some reference of the formula names the table by UUID.
bool hasReferenceToTable(DOM::Formula const& formula, UUID const& table);
// A copy of the formula whose references to the old table by UUID name the
// new one; references by text and to other tables stay.
DOM::Formula replaceReferenceToTable(DOM::Formula const& formula, UUID const& oldTable, UUID const& newTable);

// Cell content.

struct CellContentWithProps
{
    // One block when made here; none for an empty cell.
    std::vector<std::unique_ptr<DOM::Block>> blocks;
    boost::optional<std::shared_ptr<DOM::CellFormat const>> format;
};

// What a formula evaluated to (empty, number, string, boolean or error).
using FormulaResult = FormulaModel::FormulaValue;

// An error or a boolean as a value field, with the hyperlink.
CellContentWithProps makeCellContentWithProps(boost::variant<DOM::FormulaErrorType, bool> const& value,
                                              boost::optional<std::shared_ptr<DOM::CellFormat const>> format,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink);
// A number as a value field with the hyperlink; a text as one paragraph of
// one text run, without the hyperlink. The text must not be empty
// ("!text.empty()").
CellContentWithProps makeCellContentWithProps(boost::variant<std::string, FloatNumber> value,
                                              boost::optional<std::shared_ptr<DOM::CellFormat const>> format,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink);
// The text with its format (set also when null); an empty text gives a cell
// without blocks.
CellContentWithProps makeCellContentWithProps(OfficeUtils::TextWithCellProps const& text,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink);
// The value as text or number in the locale, with the format the value
// implies (always set); a result that reads as "" gives a cell without
// blocks.
CellContentWithProps makeCellContentWithProps(FormulaResult const& value, OfficeUtils::LocaleContext const& locale,
                                              std::shared_ptr<DOM::Hyperlink const> hyperlink);

// Addresses and ranges (Ctrl_UtilsAddresses.cpp).
// Neither address goes down to a run: both name blocks (or block lists).
bool areBlockLevelAddresses(DOM::NativeNodeAddress const& a, DOM::NativeNodeAddress const& b);

// Whether every address of the range (its last one when set) lies in a root
// block list: the body, a header or a footer.
bool isRangeInRootBlocks(AddressRange const& range);

// The address of the character at a position, down to its byte; a position
// on a cell itself (an empty cell) names the cell's first block.
DOM::NativeNodeAddress makeCharPositionAddress(RTE::CharIterator const& it);

// The addresses of a character range: its begin, its end, and for a range
// that is not empty its last character (the one before the end).
AddressRange makeAddressRange(RTE::CharRange const& range);

// Whether the address lies in a table cell that holds a formula or a value
// rather than text.
bool isInCellWithData(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                      DOM::NativeNodeAddress const& address);
// The address lies in a position of a table that holds no cell object (the
// cells of new rows and columns): there is no text there to walk or change.
bool isInMissingCell(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                     DOM::NativeNodeAddress const& address);

// The document of a text document, a presentation or a workbook; a bare
// block list has none, which is fatal.
DOM::Document const& getDocument(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);

// The range with its two ends in one block list, ends lifted out of tables
// that the range covers from their start or to their end; none when the
// range cannot be brought to one level. The end of the result names the last
// element inside the range (not the position after it).
boost::optional<NodeIteratorRange> getSameLevelRange(NodeIteratorRange const& range);
// The document's track-changes switch; a bare block list has none (off).
bool tracksChanges(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter);
} // namespace Controller
} // namespace Vorn
