#pragma once

// The toolkit of the document operation executor's families. Which
// operation class and node type each family applies is written once, in the
// executor's registry (DC_DocumentOperationExecutor.cpp); the families here
// declare the handlers that registry names, grouped by the file that holds
// them. A new kind adds its handler here and one row to the registry.

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Fwd.h"
#include "DOM/Public/DOM_ListWithTombstones.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOMCollaboration/Public/DC_DOMNodeAdapter.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "Utils/Public/Cast/Cast.h"

#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace Vorn
{
namespace DOMCollaboration
{
namespace ExecutorFamilies
{
// The names the families share.
namespace CE = CollaborationEngine;
using O = OperationDOMNodeType;
using P = PropertyId;
using OperationTag = CollaborationEngine::OperationNodeAddressTag;
using Slot = CollaborationUtils::IndexIncludingTombstones;
using Live = CollaborationUtils::IndexExcludingTombstones;
using Range = CollaborationUtils::IndexRange<unsigned long>;
using Observer = ExecutorNotificationObserver;
using Value = CollaborationEngine::DataValue;

struct Context
{
    DocumentAdapterWithNodeAdapter& document;
    std::weak_ptr<ExecutorNotificationObserver> const& observer;
    // Where a handler puts the form its operation applied as, when that is
    // more exact than the operation (none: nobody asks).
    std::unique_ptr<CollaborationEngine::Operation>* appliedForm = nullptr;
};

using Handler = std::unique_ptr<CollaborationEngine::Operation> (*)(Context const&,
                                                                    CollaborationEngine::Operation const&);

// Applies the operation through the registry's handler for its operation
// class and node type and returns what takes it back exactly; refused as not
// supported when no row names it.
std::unique_ptr<CollaborationEngine::Operation> apply(Context const& context,
                                                      CollaborationEngine::Operation const& operation);

// Whether a set-property operation of this node type and property has a
// binding to apply it.
// The range lies in a list of the total given. Its end is begin + count,
// which wraps past the largest index for a hostile count: such a range lies
// nowhere.
template <typename Range>
bool endsWithin(Range const& range, unsigned long total)
{
    return range.getEnd() >= range.getBegin() && range.getEnd() <= total;
}

bool carriesProperty(unsigned long nodeType, PropertyId property);

// ---- Text planes (DC_DocumentOperationExecutor.cpp): list operations of
// node types 34, 35 and 39, and of 4 for a workbook's worksheets.
std::unique_ptr<CollaborationEngine::Operation> insertRemovedSlots(Context const& context,
                                                                  CollaborationEngine::ListInsertOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation> insertIntoText(Context const& context,
                                                               CollaborationEngine::ListInsertOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
removeFromText(Context const& context, CollaborationEngine::ListMarkAsRemovedOperation const& operation);

// ---- Rows and columns with the table size (DC_ExecutorTableLines.cpp)
std::unique_ptr<CollaborationEngine::Operation> applyToRows(Context const& context,
                                                            CollaborationEngine::TableRowOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
applyToColumns(Context const& context, CollaborationEngine::TableColumnOperation const& operation);

// ---- Frame and conditional-format lists and moves (DC_ExecutorTableLists.cpp)
std::unique_ptr<CollaborationEngine::Operation> insertFrames(Context const& context,
                                                             CollaborationEngine::ListInsertOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
removeFrames(Context const& context, CollaborationEngine::ListMarkAsRemovedOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
insertConditionalFormats(Context const& context, CollaborationEngine::ListInsertOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
removeConditionalFormats(Context const& context, CollaborationEngine::ListMarkAsRemovedOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation>
moveConditionalFormat(Context const& context, CollaborationEngine::ListMoveOperation const& operation);

// ---- Worksheets (DC_ExecutorWorksheets.cpp)
std::unique_ptr<CollaborationEngine::Operation>
insertWorksheets(Context const& context, CollaborationEngine::ListInsertOperation const& operation);
std::unique_ptr<CollaborationEngine::Operation> moveWorksheet(Context const& context,
                                                              CollaborationEngine::ListMoveOperation const& operation);

// ---- Keyed collections (DC_ExecutorCollections.cpp), one instance per
// collection node type: header/footer pairs, comments, notes, text styles,
// table styles and scripts.
template <OperationDOMNodeType Collection>
std::unique_ptr<CollaborationEngine::Operation> insertKeyed(Context const& context,
                                                            CollaborationEngine::MapInsertOperation const& operation);
template <OperationDOMNodeType Collection>
std::unique_ptr<CollaborationEngine::Operation> removeKeyed(Context const& context,
                                                            CollaborationEngine::MapRemoveOperation const& operation);

// ---- Properties. Each node kind's properties are a list of bindings
// (DC_ExecutorProperties.h) walked by one routine.
class NodeProperties
{
public:
    virtual ~NodeProperties() = default;
    virtual bool carries(PropertyId property) const = 0;
    // Refused as not supported when the kind carries no such property, as
    // malformed when the address names no node of the kind.
    virtual std::unique_ptr<CollaborationEngine::Operation>
    apply(Context const& context, CollaborationEngine::SetPropertyOperation const& operation) const = 0;
};

// DC_ExecutorProperties.cpp
NodeProperties const& paragraphProperties();
NodeProperties const& runProperties();
NodeProperties const& documentProperties();
NodeProperties const& sectionProperties();
NodeProperties const& headerFooterPairProperties();
NodeProperties const& commentProperties();
NodeProperties const& noteProperties();
NodeProperties const& textStyleProperties();
NodeProperties const& fieldBlockProperties();
// DC_ExecutorTableProperties.cpp. A frame's extent and anchor arrive with
// the chart node type too, as callers name frames; only the chart node type
// reaches the chart.
NodeProperties const& tableProperties();
NodeProperties const& frameProperties();
NodeProperties const& chartProperties();
NodeProperties const& conditionalFormatProperties();
NodeProperties const& cellProperties();
// A cell property at a live position that holds no cell yet makes the cell.
std::unique_ptr<CollaborationEngine::Operation>
setCellProperty(Context const& context, CollaborationEngine::SetPropertyOperation const& operation);

// An operation of a kind, or a property of a node kind, this document does
// not apply.
[[noreturn]] inline void unsupported(CollaborationEngine::Operation const& operation,
                                     char const* why = "no node of this document applies it")
{
    std::ostringstream message;
    message << "The document cannot apply " << operation << ": " << why;
    throw OperationNotSupportedError(message.str());
}

[[noreturn]] inline void malformed(CollaborationEngine::Operation const& operation, char const* why)
{
    std::ostringstream message;
    message << operation << " does not fit the document: " << why;
    throw MalformedOperationError(message.str());
}

// The operation form of a node adapter kind, writable.
template <template <typename, typename, bool> class Adapter>
using Writable = Adapter<CollaborationEngine::OperationNodeAddressTag, unsigned long, false>;

// The node the operation's address names, as exactly an A (kept alive by
// the holder); malformed when it names nothing or a node of another kind.
template <typename A>
A& open(Context const& context, CollaborationEngine::HierarchicalOperation const& operation,
        std::unique_ptr<OperationNodeAdapter>& holder)
{
    holder = ElementPathUtils::createDOMNodeAdapter(context.document, operation.getAddress());
    auto* adapter = cast<A>(holder.get());
    if (adapter == nullptr)
        malformed(operation, "its address names no node of its kind");
    return *adapter;
}

// Runs the report; an observer that throws has the change taken back first,
// so the operation stays all or nothing.
template <typename Report, typename TakeBack>
void deliver(std::weak_ptr<ExecutorNotificationObserver> const& observer, Report report, TakeBack takeBack)
{
    std::shared_ptr<ExecutorNotificationObserver> const locked = observer.lock();
    if (!locked)
        return;
    try
    {
        report(*locked);
    }
    catch (...)
    {
        takeBack();
        throw;
    }
}

// Whether a value a peer sent holds together as its type requires (values
// of most types always do): no null block or run in a block vector, a text
// whose tombstones count its plane, a merge of at least 1 by 1, a comment or
// note whose blocks hold together.
template <typename T>
bool holdsTogether(T const&)
{
    return true;
}
bool holdsTogether(DOM::BlockVector const& blocks);
bool holdsTogether(DOM::TextWithTombstones const& text);
bool holdsTogether(DOM::CellMergeProps const& merge);
bool holdsTogether(DOM::Comment const& comment);
bool holdsTogether(DOM::Note const& note);

// Sets property P of one node from the operation's new value through read
// and write, reports it with the values before and after, and returns the
// set-property operation that restores the value read. The old value the
// operation carries is not compared with the live one: it is a peer's view.
template <PropertyId P, typename Read, typename Write, typename Report>
std::unique_ptr<CollaborationEngine::Operation>
setProperty(std::weak_ptr<ExecutorNotificationObserver> const& observer,
            CollaborationEngine::SetPropertyOperation const& operation, Read read, Write write, Report report)
{
    namespace CE = CollaborationEngine;
    using T = PropertyType<P>;
    using Value = CE::SimpleDataValue<T>;
    T const* value = CE::getSimpleDataValue<T>(operation.getNewValue());
    if (value == nullptr || CE::getSimpleDataValue<T>(operation.getOldValue()) == nullptr)
        malformed(operation, "its values are not of the property's type");
    if (!holdsTogether(*value))
        malformed(operation, "its value does not hold together");
    auto previous = std::make_unique<Value>(CE::DataValueRules::clone(read()));
    write(CE::DataValueRules::clone(*value));
    deliver(
        observer,
        [&](ExecutorNotificationObserver& target) { report(target, *previous, operation.getNewValue()); },
        [&] { write(CE::DataValueRules::clone(previous->getValue())); });
    return std::make_unique<CE::SetPropertyOperation>(operation.getAddress(), operation.getNodeType(),
                                                      operation.getPropertyId(),
                                                      std::make_unique<Value>(CE::DataValueRules::clone(*value)),
                                                      std::move(previous));
}

// The same for nodes whose reports tell only which property changed.
template <PropertyId P, typename Read, typename Write, typename Report>
std::unique_ptr<CollaborationEngine::Operation>
setPropertyReportingWhich(std::weak_ptr<ExecutorNotificationObserver> const& observer,
                          CollaborationEngine::SetPropertyOperation const& operation, Read read, Write write,
                          Report const& report)
{
    return setProperty<P>(observer, operation, read, write,
                          [&report](ExecutorNotificationObserver& target, CollaborationEngine::DataValue const&,
                                    CollaborationEngine::DataValue const&) { report(target); });
}

// What takes back an operation that changed nothing.
inline std::unique_ptr<CollaborationEngine::Operation> nothingToTakeBack()
{
    return std::make_unique<CollaborationEngine::CompositeOperation>();
}

// Takes the slot out of a list of atoms and puts it back at slot + offset of
// the list without it; taken back by the opposite move. A removed slot moves
// as a tombstone: a collaborator moved the member while another removed it.
template <typename T, typename Report>
std::unique_ptr<CollaborationEngine::Operation>
move(Context const& context, CollaborationEngine::ListMoveOperation const& operation,
     std::vector<std::unique_ptr<T>>& elements, CollaborationUtils::TombstonesStorage& slots, Report report)
{
    using Slot = CollaborationUtils::IndexIncludingTombstones;
    using Live = CollaborationUtils::IndexExcludingTombstones;
    unsigned long const from = operation.getIndex();
    // Checked before any signed arithmetic: an index past the largest signed value would overflow.
    if (!(from < slots.getTotalCount()))
        malformed(operation, "it moves no member");
    long const target = static_cast<long>(from) + operation.getOffset();
    if (target < 0 || !(static_cast<unsigned long>(target) < slots.getTotalCount()))
        malformed(operation, "it moves beyond the list");
    Slot const to(static_cast<unsigned long>(target));
    auto opposite = std::make_unique<CollaborationEngine::ListMoveOperation>(
        operation.getAddress(), operation.getNodeType(), to.get(), static_cast<int>(static_cast<long>(from) - target));
    if (slots.isRemoved(Slot(from)))
    {
        // Nobody sees a tombstone, so nobody is told.
        slots.erase(CollaborationUtils::IndexRange<unsigned long>(from, 1));
        slots.insert(to, 1);
        slots.markAsRemoved(CollaborationUtils::IndexRange<unsigned long>(to.get(), 1));
        return opposite;
    }
    Live const liveFrom = slots.convertToLiveIndex(Slot(from));
    DOM::ListWithTombstones::move(elements, slots, Slot(from), to);
    Live const liveTo = slots.convertToLiveIndex(to);
    auto const address = ElementPathUtils::convertNodeAddress(context.document, operation.getAddress());
    deliver(
        context.observer, [&](ExecutorNotificationObserver& observer) { report(observer, address, liveFrom, liveTo); },
        [&] { DOM::ListWithTombstones::move(elements, slots, to, Slot(from)); });
    return opposite;
}

// A style equal to the default one is kept as none, so that taking a change
// back gives the node the style pointer state it had.
template <typename Style>
DOM::SharedStylePtr<Style> share(DocumentAdapterWithNodeAdapter const& document, Style style)
{
    if (style == Style())
        return nullptr;
    return document.getSharedObjectFactory().create(std::move(style));
}
} // namespace ExecutorFamilies
} // namespace DOMCollaboration
} // namespace Vorn
