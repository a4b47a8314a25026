/*
 * Turns requests to change table rows and columns into operation generators. One set of templates
 * serves both kinds of line, with Line<Tag> supplying what differs. The calls that edit props hand
 * an update function and a set of indices to executeRowColumnUpdate, which has the
 * updateRowColumnProps template collect the changes in a sink and then executes what the sink
 * holds. The table is only read while changes are collected, so each line is judged by its state
 * before the action. New styles go through createSharedStyle before they are put into a change.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Callable/CallableRef.h"
#include "Utils/Public/Ptr/PtrUtils.h"
#include "Utils/Public/TaggedValue/TaggedValue.h"

#include <boost/range/irange.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

namespace Vorn
{
namespace Controller
{
namespace
{
using CellCollectionAdapter =
    DOMCollaboration::GenericCellCollectionNodeAdapter<DOM::NativeNodeAddressTag, DOM::NativeDOMNodeType, true>;
using RowTag = RowOrColumnTag<RowOrColumn::Row>;
using ColumnTag = RowOrColumnTag<RowOrColumn::Column>;

// Outline levels run from 0 (not grouped) to this.
constexpr std::uint8_t maxGroupingLevel = 7;

// What differs between rows and columns.
template <typename Tag>
struct Line;

// Both specializations need the same member names, as the templates below reach rows and columns
// only through them. A line index has to be below liveCount, and defaultStyle is what a line
// without a style of its own reads.
template <>
struct Line<RowTag>
{
    using Style = DOM::RowStyle;
    using Index = RowIndex;
    static constexpr DOMCollaboration::PropertyId property = DOMCollaboration::PropertyId::RowStyle;
    // Given to doFailAssert as the text of the failed check, so it has to say the same as the
    // comparison with liveCount.
    static constexpr char const* indexCondition = "rowIndex < tableInfo.table.getLiveRowsCount().get()";
    static unsigned long liveCount(DOM::Table const& table) { return table.getLiveRowsCount().get(); }
    static DOM::SharedStylePtr<Style> const& defaultStyle(DOM::Table const& table)
    {
        return table.getSharedDefaultRowStyle();
    }
};

template <>
struct Line<ColumnTag>
{
    using Style = DOM::ColumnStyle;
    using Index = ColumnIndex;
    static constexpr DOMCollaboration::PropertyId property = DOMCollaboration::PropertyId::ColumnStyle;
    static constexpr char const* indexCondition = "columnIndex < tableInfo.table.getLiveColsCount().get()";
    static unsigned long liveCount(DOM::Table const& table) { return table.getLiveColsCount().get(); }
    static DOM::SharedStylePtr<Style> const& defaultStyle(DOM::Table const& table)
    {
        return table.getSharedDefaultColumnStyle();
    }
};

template <typename Tag>
using Props = ActionTranslator::RowColumnProps<Tag>;
template <typename Tag>
using PropsPtr = std::shared_ptr<Props<Tag>>;
template <typename Tag>
using CurrentProps = std::shared_ptr<Props<Tag> const>;
// An update gets the props of a line, which can be null, and returns the new ones, or null to
// leave the line as it is. The props it gets are const and can belong to a style that many lines
// share, so a change has to be made on a copy.
template <typename Tag>
using UpdateSignature = PropsPtr<Tag>(CurrentProps<Tag> const&);

// The table whose cells the address names: the innermost one on its path,
// so that a nested table's lines are read where they are written.
DOM::Table const& tableOfCellCollection(DOMCollaboration::DocumentAdapterWithNodeAdapter const& adapter,
                                        DOM::NativeNodeAddress const& cellCollection)
{
    // A nesting of 2 asks getTable for level 1, and a nesting of 1 for level 0. A nesting of 0
    // also asks for level 0, because subtracting from an unsigned 0 would wrap to a huge level.
    std::size_t const nesting = getParaLevel(cellCollection);
    return derefPtr(getTable(adapter, cellCollection, nesting > 0 ? nesting - 1 : 0));
}

// Replaces the whole style of one line, while the props updates keep what they do not set. The
// generators go into the caller's sink and nothing is executed here. The address must not be empty
// and the index must name a live line.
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
    // With 3 live lines, index 2 passes and index 3 fails. The failure is raised by hand because
    // its text depends on the tag.
    if (index >= Of::liveCount(table))
        doFailAssert(__FILE__, __LINE__, Of::indexCondition);
    // The line's present shared style goes along as the old value, beside a shared style made from
    // a copy of the given one.
    OperationsFactory::addUpdateColumnRowStyleOpGenerators<Of::property>(
        address, index, table.getSharedStyle(typename Of::Index(index)),
        translator.createSharedStyle(typename Of::Style(derefPtr(style.get()))), sink);
}

// Null stays null, so a caller that sets a member on the copy has to rule out null props first.
template <typename Tag>
PropsPtr<Tag> copyOf(CurrentProps<Tag> const& props)
{
    return props ? std::make_shared<Props<Tag>>(*props) : nullptr;
}

// The members set in the given props laid over a copy of the current ones.
template <typename Tag>
PropsPtr<Tag> mergedProps(CurrentProps<Tag> const& current, CurrentProps<Tag> const& given)
{
    // The override is done on a copy, since the current props may be in use by other lines.
    PropsPtr<Tag> result = copyOf<Tag>(current);
    DOM::override(result, given);
    return result;
}

// One level deeper, up to maxGroupingLevel. Props without a level count as level 0 and get 1, and
// level 6 gets 7. Level 7 gives null, so that line stays as it is while the others in the range
// still move.
template <typename Tag>
PropsPtr<Tag> raisedProps(CurrentProps<Tag> const& current)
{
    if (!current)
    {
        auto result = std::make_shared<Props<Tag>>();
        result->setGroupingLevel(std::uint8_t(1));
        return result;
    }
    std::uint8_t const level = current->getGroupingLevel().value_or(0);
    if (level >= maxGroupingLevel)
        return nullptr;
    PropsPtr<Tag> result = copyOf<Tag>(current);
    // The sum is an int. The cast back loses nothing, as the level is below 7 here.
    result->setGroupingLevel(std::uint8_t(level + 1));
    return result;
}

// One level up: 3 becomes 2, and 1 becomes 0, which is stored as a level of 0 and not as an unset
// one. Lines without props, without a level or at level 0 give null, which also keeps the unsigned
// level from wrapping.
template <typename Tag>
PropsPtr<Tag> loweredProps(CurrentProps<Tag> const& current)
{
    if (!current || current->getGroupingLevel().value_or(0) == 0)
        return nullptr;
    PropsPtr<Tag> result = copyOf<Tag>(current);
    // The check above lets through only a level that is set and above 0, so the optional can be
    // dereferenced.
    result->setGroupingLevel(std::uint8_t(*current->getGroupingLevel() - 1));
    return result;
}

// Lines deeper than the level are hidden, all others shown: an outline view
// does not know what else hid a line.
template <typename Tag>
PropsPtr<Tag> collapsedProps(CurrentProps<Tag> const& current, std::size_t level)
{
    // Without props a line is neither grouped nor hidden, so there is nothing to change.
    if (!current)
        return nullptr;
    auto const& grouping = current->getGroupingLevel();
    bool hidden = false;
    // With level 1, a line at level 2 becomes hidden, while a line at level 1 or without a level
    // has to be visible. If such a line is not hidden already, null spares it a change.
    if (grouping && std::size_t(*grouping) > level)
        hidden = true;
    else if (!current->isHidden().value_or(false))
        return nullptr;
    PropsPtr<Tag> result = copyOf<Tag>(current);
    result->setHidden(hidden);
    return result;
}

// The new styles of one engine run by the style they were made from. An
// update is a function of the props alone, so lines that read equal styles
// get the same new one, made and interned once: a filter or an outline over
// thousands of lines that share a few styles makes a few. Only a handful are
// kept, as a run meets few distinct styles and comparing must stay cheap.
template <typename Style>
class MadeStyles
{
public:
    using Ptr = DOM::SharedStylePtr<Style>;

    // The style made from one equal to read, or null when there is none.
    Ptr const* find(Ptr const& read) const
    {
        // The result points at the stored entry. A null result means the style has not been met,
        // while a pointer to a null style means the update is known to change nothing, so callers
        // must tell the two apart. This first pass compares the shared pointers themselves, which
        // needs no dereference and so also works for a null one.
        for (Made const& made : _made)
            if (made.from == read)
                return &made.to;
        // Only when no pointer matches are the styles compared by value, with null ruled out on
        // both sides before the dereference.
        for (Made const& made : _made)
            if (read && made.from && *made.from == *read)
                return &made.to;
        return nullptr;
    }

    // A null made style means the update leaves lines reading from as they are.
    Ptr const& remember(Ptr const& from, Ptr made)
    {
        // With four entries kept, a fifth style pushes out the first one stored, however recently
        // it was found. A style pushed out is simply made again when met. Erasing and appending
        // can move the entries, so what find and remember return holds only until the next call of
        // remember.
        if (_made.size() == kept)
            _made.erase(_made.begin());
        _made.push_back({from, std::move(made)});
        return _made.back().to;
    }

private:
    static constexpr std::size_t kept = 4;
    struct Made
    {
        Ptr from;
        Ptr to;
    };
    std::vector<Made> _made;
};

// Runs the callback over the range as one action.
template <typename Tag, typename Range, typename Callback>
void executeRowColumnUpdate(ActionTranslator& translator, DOM::NativeNodeAddress const& cellCollection,
                            Range const& indices, Callback callback)
{
    StoreToVectorOperationGeneratorsSink sink;
    // The callback is a parameter held by value, so it lives until the update has been used for
    // the last time.
    auto const update = makeCallableRef<UpdateSignature<Tag>>(callback);
    translator.updateRowColumnProps<Tag>(cellCollection, indices, update, sink);
    translator.executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
}

// [begin, end); an end before the begin names no line.
template <typename Tag>
boost::integer_range<std::size_t> lineRange(TaggedValue<std::size_t, Tag> begin, TaggedValue<std::size_t, Tag> end)
{
    // For begin 5 and end 3 this gives the empty range from 5 to 5, since boost::irange requires
    // that its first bound is not above its last.
    return boost::irange(begin.get(), std::max(begin.get(), end.get()));
}
} // namespace

// Takes the style each line reads, finds or makes the new style for it, and hands all changes to
// the factory in one call. When rows 2, 3 and 4 read the same style, the update runs for row 2 and
// the other two take its result. The caller decides when the sink is executed.
template <typename Tag, typename Range>
void ActionTranslator::updateRowColumnProps(NativeAddress const& cellCollection, Range const& indices,
                                            RowColumnPropsUpdate<Tag> const& update, OperationGeneratorsSink& sink)
{
    using Of = Line<Tag>;
    DOM::Table const& table = tableOfCellCollection(*getAdapter(), cellCollection);
    auto const& defaultStyle = Of::defaultStyle(table);
    // Compared with the count: a table without lines has no largest index.
    unsigned long const liveCount = Of::liveCount(table);
    std::vector<OperationsFactory::LineStyleChange<Of::property>> changes;
    // This is an upper bound, as lines the update leaves alone add no change.
    changes.reserve(static_cast<std::size_t>(std::distance(std::begin(indices), std::end(indices))));
    MadeStyles<typename Of::Style> made;
    for (std::size_t const index : indices)
    {
        if (index >= liveCount)
            doFailAssert(__FILE__, __LINE__, "index <= maxRowColIndex");
        // A line without a style of its own reads the default one. Both are needed: the style read
        // decides the new style, while the line's own one, null or not, goes into the change
        // beside it.
        auto const& own = table.getSharedStyle(typename Of::Index(index));
        auto const& read = own ? own : defaultStyle;
        auto const* newStyle = made.find(read);
        if (newStyle == nullptr)
        {
            // Starting from the whole style keeps whatever it holds besides the props. A line with
            // neither an own nor a default style starts from an empty one.
            typename Of::Style style = read ? read->get() : typename Of::Style();
            PropsPtr<Tag> props = update(style.getProps());
            DOM::SharedStylePtr<typename Of::Style> interned;
            if (props)
            {
                style.setProps(std::move(props));
                interned = createSharedStyle(std::move(style));
            }
            // A null style is remembered too, so that the update is not run again for the next
            // line that reads this style. The pointer is used up before the next call of remember
            // could move the entry.
            newStyle = &made.remember(read, std::move(interned));
        }
        if (*newStyle)
            changes.push_back({index, own, *newStyle});
    }
    OperationsFactory::addUpdateColumnRowStylesOpGenerators<Of::property>(cellCollection, std::move(changes), sink);
}

// Members that the given props leave unset keep the value each row has. Capturing by reference is
// enough, as the update runs before this call returns.
void ActionTranslator::updateRowColumnProps(NativeAddress const& cellCollection,
                                            std::vector<std::size_t> const& indices,
                                            std::shared_ptr<DOM::RowProps const> props)
{
    executeRowColumnUpdate<RowTag>(*this, cellCollection, indices,
                                   [&](CurrentProps<RowTag> const& current) { return mergedProps<RowTag>(current, props); });
}

void ActionTranslator::updateRowColumnProps(NativeAddress const& cellCollection,
                                            std::vector<std::size_t> const& indices,
                                            std::shared_ptr<DOM::ColumnProps const> props)
{
    executeRowColumnUpdate<ColumnTag>(
        *this, cellCollection, indices,
        [&](CurrentProps<ColumnTag> const& current) { return mergedProps<ColumnTag>(current, props); });
}

template <typename Tag>
void ActionTranslator::increaseGroupingLevel(NativeAddress const& cellCollection, TaggedValue<std::size_t, Tag> begin,
                                             TaggedValue<std::size_t, Tag> end)
{
    executeRowColumnUpdate<Tag>(*this, cellCollection, lineRange(begin, end), &raisedProps<Tag>);
}

template <typename Tag>
void ActionTranslator::decreaseGroupingLevel(NativeAddress const& cellCollection, TaggedValue<std::size_t, Tag> begin,
                                             TaggedValue<std::size_t, Tag> end)
{
    executeRowColumnUpdate<Tag>(*this, cellCollection, lineRange(begin, end), &loweredProps<Tag>);
}

// Goes over all live lines and not just the grouped ones, because a hidden line without a group
// has to be shown again. A table without lines gives an empty range.
template <typename Tag>
void ActionTranslator::collapseRowColumnGroupsInLevel(NativeAddress const& cellCollection, std::size_t level)
{
    DOM::Table const& table = tableOfCellCollection(*getAdapter(), cellCollection);
    executeRowColumnUpdate<Tag>(
        *this, cellCollection, boost::irange<std::size_t>(0, Line<Tag>::liveCount(table)),
        [level](CurrentProps<Tag> const& current) { return collapsedProps<Tag>(current, level); });
}

// Level 0 hides each row that has a grouping level of 1 or more and shows the rest.
void ActionTranslator::focusOnRowGroupsInLevel(NativeAddress const& cellCollection, std::size_t level)
{
    collapseRowColumnGroupsInLevel<RowTag>(cellCollection, level);
}

void ActionTranslator::focusOnColumnGroupsInLevel(NativeAddress const& cellCollection, std::size_t level)
{
    collapseRowColumnGroupsInLevel<ColumnTag>(cellCollection, level);
}

// The template bodies live in this source file, so other files can link only against the instances
// listed here. A further index range type for updateRowColumnProps needs an entry of its own. The
// macro has to be used after the definitions, since an explicit instantiation needs the body.
#define VORN_ROWS_COLUMNS_INSTANTIATE(TAG)                                                                            \
    template void ActionTranslator::updateRowColumnProps<TAG, boost::integer_range<std::size_t>>(                      \
        NativeAddress const&, boost::integer_range<std::size_t> const&, RowColumnPropsUpdate<TAG> const&,             \
        OperationGeneratorsSink&);                                                                                     \
    template void ActionTranslator::updateRowColumnProps<TAG, std::vector<std::size_t>>(                               \
        NativeAddress const&, std::vector<std::size_t> const&, RowColumnPropsUpdate<TAG> const&,                      \
        OperationGeneratorsSink&);                                                                                     \
    template void ActionTranslator::increaseGroupingLevel<TAG>(NativeAddress const&, TaggedValue<std::size_t, TAG>,   \
                                                               TaggedValue<std::size_t, TAG>);                         \
    template void ActionTranslator::decreaseGroupingLevel<TAG>(NativeAddress const&, TaggedValue<std::size_t, TAG>,   \
                                                               TaggedValue<std::size_t, TAG>);                         \
    template void ActionTranslator::collapseRowColumnGroupsInLevel<TAG>(NativeAddress const&, std::size_t);

VORN_ROWS_COLUMNS_INSTANTIATE(RowTag)
VORN_ROWS_COLUMNS_INSTANTIATE(ColumnTag)
#undef VORN_ROWS_COLUMNS_INSTANTIATE

void ActionTranslator::addUpdateRowStyleOpGenerators(NativeAddress const& cellCollection, std::size_t rowIndex,
                                                     std::shared_ptr<DOM::RowStyle const> const& style,
                                                     OperationGeneratorsSink& sink)
{
    addUpdateLineStyleOpGenerators<RowTag>(*this, cellCollection, rowIndex, style, sink);
}

void ActionTranslator::addUpdateColumnStyleOpGenerators(NativeAddress const& cellCollection, std::size_t columnIndex,
                                                        std::shared_ptr<DOM::ColumnStyle const> const& style,
                                                        OperationGeneratorsSink& sink)
{
    addUpdateLineStyleOpGenerators<ColumnTag>(*this, cellCollection, columnIndex, style, sink);
}

// The overloads differ by style type, which lets the templates above call createSharedStyle
// without knowing whether they handle rows or columns.
DOM::SharedStylePtr<DOM::RowStyle> ActionTranslator::createSharedStyle(DOM::RowStyle style)
{
    return getAdapter()->getSharedObjectFactory().create(std::move(style));
}

DOM::SharedStylePtr<DOM::ColumnStyle> ActionTranslator::createSharedStyle(DOM::ColumnStyle style)
{
    return getAdapter()->getSharedObjectFactory().create(std::move(style));
}
} // namespace Controller
} // namespace Vorn
