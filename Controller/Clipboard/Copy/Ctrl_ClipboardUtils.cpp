#include "Controller/Clipboard/Copy/Ctrl_ClipboardUtils.h"

#include "DOM/Public/DOM_ForEachUnnamedStyle.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <vector>

namespace Vorn
{
namespace Controller
{
namespace
{
// The chains of named styles of one family (text or table) that start at an
// identifier. Depth first, a style before its parent's chain and that before
// its next-paragraph style's chain; a stack instead of recursion, so that a
// long chain cannot exhaust the call stack.
template <typename Named, typename Next>
void saveChain(DOM::UUIDContainer<Named>& target, DOM::UUIDContainer<Named> const& source, UUID const& start,
               Next nextOf)
{
    // Most styles name no parent, or one saved already: no walk for them.
    if (start.isNil() || target.contains(start))
        return;
    std::vector<UUID> pending{start};
    while (!pending.empty())
    {
        UUID const uuid = pending.back();
        pending.pop_back();
        // The nil identifier names no style, even in a source that holds one
        // under it.
        if (uuid.isNil() || target.contains(uuid))
            continue;
        Named const* style = source.find(uuid);
        if (style == nullptr)
            continue;
        target.insert(*style);
        nextOf(*style, pending);
    }
}

void saveTextChain(DOM::Styles& target, UUID const& uuid, DOM::Styles const& source)
{
    saveChain(target.getTextStyles(), source.getTextStyles(), uuid,
              [](DOM::NamedTextStyle const& style, std::vector<UUID>& pending) {
                  // Pushed in reverse: the parent's chain is walked first.
                  pending.push_back(style.getNextParagraphStyleUUID());
                  pending.push_back(style.getParentUUID().get());
              });
}

void saveTableChain(DOM::Styles& target, UUID const& uuid, DOM::Styles const& source)
{
    saveChain(target.getTableStyles(), source.getTableStyles(), uuid,
              [](DOM::NamedTableStyle const& style, std::vector<UUID>& pending) {
                  pending.push_back(style.getParentUUID().get());
              });
}

UUID const& parentOf(UUID const& uuid) { return uuid; }
template <typename Tag>
UUID const& parentOf(TaggedValue<UUID, Tag> const& uuid)
{
    return uuid.get();
}

void saveChainsOf(DOM::Styles& target, DOM::ParagraphStyle const& style, DOM::Styles const& source)
{
    saveTextChain(target, style.getParentUUID().get(), source);
    if (style.getTrackedParent())
        saveTextChain(target, style.getTrackedParent()->getValue(), source);
}

// A run style's tracked parent is the parent it had before a tracked change;
// only paragraph styles bring theirs.
void saveChainsOf(DOM::Styles& target, DOM::RunStyle const& style, DOM::Styles const& source)
{
    saveTextChain(target, style.getParentUUID().get(), source);
}

void saveChainsOf(DOM::Styles& target, DOM::NamedTextStyle const& style, DOM::Styles const& source)
{
    saveTextChain(target, style.getParentUUID().get(), source);
    saveTextChain(target, style.getNextParagraphStyleUUID(), source);
}

template <typename Style>
void saveChainsOf(DOM::Styles& target, Style const& style, DOM::Styles const& source)
{
    saveTableChain(target, parentOf(style.getParentUUID()), source);
}

// Driven by the style walk: each style of the blocks, and the default cell
// style a row or column style holds right after that style.
class SaveRelatedStylesVisitor
{
public:
    SaveRelatedStylesVisitor(DOM::Styles& target, DOM::Styles const& source)
        : _target(target)
        , _source(source)
    {
    }

    template <typename Style>
    void operator()(DOM::SharedStylePtr<Style> const& style)
    {
        if (isDone(style.get()))
            return;
        saveRelatedStyles(_target, DOM::derefSharedStyle(style), _source);
    }

    template <typename Props>
    void operator()(DOM::SharedStylePtr<DOM::RowColumnStyle<Props>> const& style)
    {
        if (isDone(style.get()))
            return;
        auto const& line = DOM::derefSharedStyle(style);
        saveRelatedStyles(_target, line, _source);
        saveRelatedStyles(_target, DOM::derefSharedStyle(line.getSharedCellStyle()), _source);
    }

private:
    // No style (the empty one names no parent), or the shared style just
    // saved again: cells and runs side by side mostly share theirs.
    bool isDone(void const* style)
    {
        if (style == nullptr || style == _last)
            return true;
        _last = style;
        return false;
    }

    DOM::Styles& _target;
    DOM::Styles const& _source;
    void const* _last = nullptr;
};
} // namespace

template <typename Style>
void saveRelatedStyles(DOM::Styles& target, Style const& style, DOM::Styles const& source)
{
    saveChainsOf(target, style, source);
}

template void saveRelatedStyles(DOM::Styles&, DOM::ParagraphStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::RunStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::NamedTextStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::TableStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::RowStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::ColumnStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::CellStyle const&, DOM::Styles const&);
template void saveRelatedStyles(DOM::Styles&, DOM::NamedTableStyle const&, DOM::Styles const&);

void saveRelatedStyles(DOM::Styles& target, ReadonlyVector<DOM::BlockVector> const& blocks, DOM::Styles const& source)
{
    target.setDefaultRunProps(source.getDefaultRunProps());
    target.setDefaultParaProps(source.getDefaultParaProps());

    UUID const& paragraphStyle = source.getDefaultParagraphStyleUUID();
    if (!paragraphStyle.isNil() && source.getTextStyles().contains(paragraphStyle))
    {
        saveTextChain(target, paragraphStyle, source);
        target.setDefaultParagraphStyleUUID(paragraphStyle);
    }
    UUID const& cellStyle = source.getDefaultCellStyleUUID();
    if (!cellStyle.isNil() && source.getTableStyles().contains(cellStyle))
    {
        saveTableChain(target, cellStyle, source);
        target.setDefaultCellStyleUUID(cellStyle);
    }
    UUID const& tableStyle = source.getDefaultTableStyleUUID();
    if (!tableStyle.isNil() && source.getTableStyles().contains(tableStyle))
    {
        saveTableChain(target, tableStyle, source);
        target.setDefaultTableStyleUUID(tableStyle);
    }

    SaveRelatedStylesVisitor visitor(target, source);
    DOM::Utils::forEachUnnamedStyle(blocks, visitor);
}
} // namespace Controller
} // namespace Vorn
