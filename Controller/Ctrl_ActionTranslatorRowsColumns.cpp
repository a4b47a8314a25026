#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using CellCollectionAdapter =
    DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;

// What differs between rows and columns.
template <typename Tag>
struct Line;

template <>
struct Line<RowOrColumnTag<RowOrColumn::Row>>
{
    using Style = DOM::RowStyle;
    using Index = RowIndex;
    static constexpr DOMCollaboration::PropertyId property = DOMCollaboration::PropertyId::RowStyle;
    static constexpr char const* indexCondition = "rowIndex < tableInfo.table.getLiveRowsCount().get()";
    static unsigned long liveCount(DOM::Table const& table) { return table.getLiveRowsCount().get(); }
};

template <>
struct Line<RowOrColumnTag<RowOrColumn::Column>>
{
    using Style = DOM::ColumnStyle;
    using Index = ColumnIndex;
    static constexpr DOMCollaboration::PropertyId property = DOMCollaboration::PropertyId::ColumnStyle;
    static constexpr char const* indexCondition = "columnIndex < tableInfo.table.getLiveColsCount().get()";
    static unsigned long liveCount(DOM::Table const& table) { return table.getLiveColsCount().get(); }
};

template <typename Tag>
void addUpdateLineStyleOpGenerators(ActionTranslator& translator, DOM::NativeNodeAddress const& address,
                                    std::size_t index, std::shared_ptr<typename Line<Tag>::Style const> const& style,
                                    OperationGeneratorsSink& sink)
{
    using Of = Line<Tag>;
    VORN_ASSERT(!address.isEmpty());
    DOM::Table const& table =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapter<CellCollectionAdapter>(*translator.getAdapter(),
                                                                                       address)
            .getTable();
    if (index >= Of::liveCount(table))
        doFailAssert(__FILE__, __LINE__, Of::indexCondition);
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<Of::property>(
        address, index, table.getSharedStyle(typename Of::Index(index)),
        translator.createSharedStyle(typename Of::Style(derefPtr(style.get()))), sink);
}
} // namespace

void ActionTranslator::addUpdateRowStyleOpGenerators(NativeAddress const& cellCollection, std::size_t rowIndex,
                                                     std::shared_ptr<DOM::RowStyle const> const& style,
                                                     OperationGeneratorsSink& sink)
{
    addUpdateLineStyleOpGenerators<RowOrColumnTag<RowOrColumn::Row>>(*this, cellCollection, rowIndex, style, sink);
}

void ActionTranslator::addUpdateColumnStyleOpGenerators(NativeAddress const& cellCollection, std::size_t columnIndex,
                                                        std::shared_ptr<DOM::ColumnStyle const> const& style,
                                                        OperationGeneratorsSink& sink)
{
    addUpdateLineStyleOpGenerators<RowOrColumnTag<RowOrColumn::Column>>(*this, cellCollection, columnIndex, style,
                                                                        sink);
}

DOM::SharedStylePtr<DOM::RowStyle> ActionTranslator::createSharedStyle(DOM::RowStyle style)
{
    return _adapter->getSharedObjectFactory().create(std::move(style));
}

DOM::SharedStylePtr<DOM::ColumnStyle> ActionTranslator::createSharedStyle(DOM::ColumnStyle style)
{
    return _adapter->getSharedObjectFactory().create(std::move(style));
}
} // namespace Controller
} // namespace Vorn
