#include "Controller/Clipboard/Ctrl_ClipboardSavedParentStyles.h"

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_ForEachUnnamedStyle.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Styles.h"

#include <algorithm>
#include <memory>
#include <set>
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
// The props a named style lends the styles under it, and those a direct
// style sets itself; a kind holds only some of them.
struct Layers
{
    std::shared_ptr<DOM::ParaProps const> para;
    std::shared_ptr<DOM::RunProps const> run;
    std::shared_ptr<DOM::TableProps const> table;
    std::shared_ptr<DOM::CellProps const> cell;

    // The other's set members win; records are shared or merged into new
    // ones, never changed.
    void layUnder(Layers const& over)
    {
        DOM::override(para, over.para);
        DOM::override(run, over.run);
        DOM::override(table, over.table);
        DOM::override(cell, over.cell);
    }
};

Layers lentBy(DOM::NamedTextStyle const& style)
{
    return {style.getStyle().getParaProps(), style.getStyle().getRunProps(), nullptr, nullptr};
}

// What a named table style gives a whole table.
Layers lentBy(DOM::NamedTableStyle const& style)
{
    auto const& area = style.getAreaProps(DOM::TableStyleArea::WholeTable);
    return {area.paraProps, area.runProps, style.getTableProps(), area.cellProps};
}

// Each kind: the layers it holds, and how the folded ones go back in. What
// the kind does not hold is not read from the named styles either.
Layers ownLayers(DOM::ParagraphStyle const& style) { return {style.getParaProps(), style.getRunProps(), {}, {}}; }
void setLayers(DOM::ParagraphStyle& style, Layers layers)
{
    style.setParaProps(std::move(layers.para));
    style.setRunProps(std::move(layers.run));
}

Layers ownLayers(DOM::RunStyle const& style) { return {nullptr, style.getRunProps(), nullptr, nullptr}; }
void setLayers(DOM::RunStyle& style, Layers layers) { style.setRunProps(std::move(layers.run)); }

Layers ownLayers(DOM::CellStyle const& style)
{
    return {style.getParaProps(), style.getRunProps(), nullptr, style.getCellProps()};
}
void setLayers(DOM::CellStyle& style, Layers layers)
{
    style.setParaProps(std::move(layers.para));
    style.setRunProps(std::move(layers.run));
    style.setCellProps(std::move(layers.cell));
}

Layers ownLayers(DOM::TableStyle const& style) { return {nullptr, nullptr, style.getTableProps(), style.getCellProps()}; }
void setLayers(DOM::TableStyle& style, Layers layers)
{
    style.setTableProps(std::move(layers.table));
    style.setCellProps(std::move(layers.cell));
}

// Named table styles carry no row or column props: a line style folds in
// nothing and only loses the parent the target lacks.
template <typename Props>
Layers ownLayers(DOM::RowColumnStyle<Props> const&)
{
    return {};
}
template <typename Props>
void setLayers(DOM::RowColumnStyle<Props>&, Layers const&)
{
}

template <typename Tag>
UUID const& parentOf(TaggedValue<UUID, Tag> const& uuid)
{
    return uuid.get();
}

template <typename Style>
void setParent(Style& style, UUID const& parent)
{
    style.setParentUUID(DOM::ParentUUID(parent));
}
template <typename Props>
void setParent(DOM::RowColumnStyle<Props>& style, UUID const& parent)
{
    style.setParentUUID(parent);
}

auto const& namedOfFamily(DOM::Styles const& styles, DOM::ParagraphStyle const*) { return styles.getTextStyles(); }
auto const& namedOfFamily(DOM::Styles const& styles, DOM::RunStyle const*) { return styles.getTextStyles(); }
template <typename Style>
auto const& namedOfFamily(DOM::Styles const& styles, Style const*)
{
    return styles.getTableStyles();
}

// Each direct style of pasted blocks whose parent the target lacks: the
// props of the ancestors the saved styles hold are folded under its own.
class ApplyParentStylesVisitor
{
public:
    ApplyParentStylesVisitor(std::vector<DOM::NumberedList> const& lists, DOM::Styles const& savedStyles,
                             DOM::Styles const& targetStyles, DOM::SharedObjectFactory const& factory)
        : _lists(lists)
        , _savedStyles(savedStyles)
        , _targetStyles(targetStyles)
        , _factory(factory)
    {
    }

    // The walk reads the blocks; they are not yet in any document and ours
    // to change, so their pointers are replaced where they stand.
    template <typename Style>
    void operator()(DOM::SharedStylePtr<Style> const& style)
    {
        fold(writable(style), parentOf(DOM::derefSharedStyle(style).getParentUUID()), nullptr);
    }

    void operator()(DOM::Paragraph const& paragraph, DOM::SharedStylePtr<DOM::ParagraphStyle> const& style)
    {
        UUID const& parent = DOM::derefSharedStyle(style).getParentUUID().get();
        // A paragraph without a parent took the look of the source's default style.
        fold(writable(style), parent.isNil() ? _savedStyles.getDefaultParagraphStyleUUID() : parent,
             levelParaProps(paragraph));
    }

    // The line's own parent first, then the default cell style it holds.
    template <typename Props>
    void operator()(DOM::SharedStylePtr<DOM::RowColumnStyle<Props>> const& style)
    {
        auto& line = writable(style);
        fold(line, DOM::derefSharedStyle(line).getParentUUID(), nullptr);
        DOM::SharedStylePtr<DOM::CellStyle> cell = DOM::derefSharedStyle(line).getSharedCellStyle();
        if (fold(cell, parentOf(DOM::derefSharedStyle(cell).getParentUUID()), nullptr))
            DOM::SetToSharedStyleDetails::setToSharedStyleVariadicImpl(_factory, line, std::move(cell));
    }

private:
    template <typename Style>
    static DOM::SharedStylePtr<Style>& writable(DOM::SharedStylePtr<Style> const& style)
    {
        return const_cast<DOM::SharedStylePtr<Style>&>(style);
    }

    // The paragraph props of the list level that numbers the paragraph; none
    // for a list not given or a level past the list's end.
    std::shared_ptr<DOM::ParaProps const> levelParaProps(DOM::Paragraph const& paragraph) const
    {
        auto const& numRef = paragraph.getNumRef();
        if (!numRef || !numRef->getNumListUUID())
            return nullptr;
        DOM::NumberedList const* const list = DOM::UUIDableUtilsDetails::getByUUID(_lists, *numRef->getNumListUUID());
        if (list == nullptr)
            return nullptr;
        std::size_t const level = numRef->getLevel().value_or(0);
        if (level >= list->getLevels().size())
            return nullptr;
        return list->getLevels()[level].paraProps;
    }

    // Whether the style's parent was missing from the target; the pointer is
    // then replaced by a new style carrying the props of the saved ancestors
    // up to the first one the target has, which becomes its parent.
    template <typename Style>
    bool fold(DOM::SharedStylePtr<Style>& style, UUID const& parent,
              std::shared_ptr<DOM::ParaProps const> const& levelProps) const
    {
        auto const& target = namedOfFamily(_targetStyles, static_cast<Style const*>(nullptr));
        if (parent.isNil() || target.contains(parent))
            return false;
        auto const& saved = namedOfFamily(_savedStyles, static_cast<Style const*>(nullptr));

        // Saved parents may loop (any program can write a clipboard string):
        // the walk ends at an ancestor met before.
        std::vector<Layers> ancestors;
        std::set<UUID> met;
        UUID next = parent;
        while (!next.isNil() && !target.contains(next) && met.insert(next).second)
        {
            auto const* named = saved.find(next);
            if (named == nullptr)
                break;
            ancestors.push_back(lentBy(*named));
            next = parentOf(named->getParentUUID());
        }
        bool const keepsAncestor = !next.isNil() && target.contains(next);

        Style folded(DOM::derefSharedStyle(style));
        if (!ancestors.empty())
        {
            Layers layers;
            for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
                layers.layUnder(*it);
            // The list's level sits between the named styles and the paragraph's own props.
            DOM::override(layers.para, levelProps);
            layers.layUnder(ownLayers(folded));
            setLayers(folded, std::move(layers));
        }
        setParent(folded, keepsAncestor ? next : UUID());
        style = _factory.create(std::move(folded));
        return true;
    }

    std::vector<DOM::NumberedList> const& _lists;
    DOM::Styles const& _savedStyles;
    DOM::Styles const& _targetStyles;
    DOM::SharedObjectFactory const& _factory;
};
} // namespace

void foldSavedParentStyles(std::vector<std::unique_ptr<DOM::Block>>& blocks,
                           std::vector<DOM::NumberedList> const& lists, DOM::Styles const& savedStyles,
                           DOM::Styles const& targetStyles, DOM::SharedObjectFactory const& factory)
{
    ApplyParentStylesVisitor visitor(lists, savedStyles, targetStyles, factory);
    DOM::Utils::forEachUnnamedStyle(blocks, visitor);
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
