/*
 * Resolves one step of a node address to an adapter for the DOM node it names, and reports each
 * adapter's node type. Nodes are addressed in two forms: the native one counts the items as they
 * are stored, while the operation form also counts removed ones in rows, columns, lists and text.
 * An address is walked by asking the adapter of each step for the child named by the next item,
 * and null means that the item names nothing there. Text differs most: natively it nests blocks,
 * runs and characters, in the operation form it is one flat plane. The explicit instantiations at
 * the end provide the templates to other sources.
 */
#include "DOMCollaboration/Public/DC_NodeAdapters.h"

#include "DOMCollaboration/Private/DC_TextPlane.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/variant/get.hpp>

namespace Vorn
{
namespace DOMCollaboration
{
namespace
{
using N = DOM::NativeDOMNodeType;
using O = OperationDOMNodeType;
using NodeAdapterDetails::NativeTag;
using NodeAdapterDetails::NativeType;
using NodeAdapterDetails::NodeOf;
using NodeAdapterDetails::OperationTag;
using NodeAdapterDetails::OperationType;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInMap;
using NodeAddressing::AddressInTable;

// Being constexpr, it can steer an if constexpr, which drops the branch of the other form at
// compile time. That matters wherever the two branches would not both compile for one Tag.
template <typename Tag>
constexpr bool isNative()
{
    return std::is_same<Tag, NativeTag>::value;
}

// The node type of the form.
template <typename Tag, typename NodeType>
NodeType typeOf(N native, O operation)
{
    // The native form returns the enumerator itself, the operation form its underlying number.
    // NodeType fits only one of them, so the other return has to be discarded, not just skipped.
    if constexpr (isNative<Tag>())
        return native;
    else
        return toUnderlying(operation);
}

// Callers name the type in both forms and the Tag picks the one compared. An item holding a list,
// map or table address gives false, because the pointer form of boost::get yields null instead of
// throwing.
template <typename Tag, typename NodeType, typename Item>
bool isFixed(Item const& item, N native, O operation)
{
    auto const* fixed = boost::get<NodeAddressing::FixedNodeAddress<NodeType>>(&item);
    return fixed != nullptr && fixed->getNodeType() == typeOf<Tag, NodeType>(native, operation);
}

// Null when the item is of another kind, which the callers turn into "no such child". The pointer
// leads into the item, so it must not outlive it.
template <typename Item>
AddressInList const* listItem(Item const& item)
{
    return boost::get<AddressInList>(&item);
}

// Two things must fit: the item has to address a map, and its key has to be a UUID key. Either
// mismatch gives null. The result points into the key held by the item, so it must not outlive the
// item.
template <typename Item>
UUID const* uuidKey(Item const& item)
{
    auto const* map = boost::get<AddressInMap>(&item);
    if (map == nullptr)
        return nullptr;
    auto const* key = cast<NodeAddressing::UUIDMapKey>(&map->getKey());
    return key != nullptr ? &key->getValue() : nullptr;
}

// What the factories return: the concrete adapter behind its base class, with the form and
// constness of the parent. A const parent therefore hands out const children only.
template <typename Tag, typename NodeType, bool IsConst>
using Ptr = std::unique_ptr<DOMNodeAdapter<Tag, NodeType, IsConst>>;

// The adapter of a text body: its blocks natively, its plane in the
// operation form.
template <typename Tag, typename NodeType, bool IsConst>
Ptr<Tag, NodeType, IsConst> makeTextAdapter(DocumentAdapterWithNodeAdapter const& document,
                                            NodeOf<DOM::TextWithTombstones, IsConst>& text, bool worksheets = false)
{
    // Both adapter classes are tied to one form and take only IsConst, so the branch of the other
    // form could not convert to this Ptr. The worksheets flag does not change the class, only the
    // node type that the adapter reports.
    if constexpr (isNative<Tag>())
        return std::make_unique<GenericBlockCollectionNodeAdapter<IsConst>>(
            document, text, worksheets ? N::WorksheetCollection : N::BlockCollection);
    else
        return std::make_unique<GenericTextWithTombstonesNodeAdapter<IsConst>>(
            document, text, toUnderlying(worksheets ? O::WorksheetCollection : O::TextWithTombstones));
}

// The adapter of a block other than a paragraph.
template <typename Tag, typename NodeType, bool IsConst>
Ptr<Tag, NodeType, IsConst> makeAtomicBlockAdapter(DocumentAdapterWithNodeAdapter const& document,
                                                   NodeOf<DOM::Block, IsConst>& block)
{
    // The concrete kind is found by trying one cast after another. Both callers deal with
    // paragraphs before they come here, since a paragraph would match none of these and end in
    // null.
    if (auto* table = cast<DOM::Table>(&block))
        return std::make_unique<GenericTableNodeAdapter<Tag, NodeType, IsConst>>(document, *table);
    if (auto* shape = cast<DOM::Shape>(&block))
        return std::make_unique<GenericShapeNodeAdapter<Tag, NodeType, IsConst>>(document, *shape);
    if (auto* tag = cast<DOM::SectionTag>(&block))
        return std::make_unique<GenericSectionTagNodeAdapter<Tag, NodeType, IsConst>>(document, *tag);
    if (auto* field = cast<DOM::FieldBlock>(&block))
        return std::make_unique<GenericAtomicBlockNodeAdapter<Tag, NodeType, IsConst>>(document, *field);
    // A block kind without a cast above has no adapter and so cannot be addressed. A new block
    // kind needs its own branch, which then serves the native and the operation form alike.
    return nullptr;
}

// The children every document root has.
template <typename Tag, typename NodeType, bool IsConst, typename Item>
Ptr<Tag, NodeType, IsConst> createDocumentChild(DocumentAdapterWithNodeAdapter const& adapter,
                                                NodeOf<DOM::Document, IsConst>& document, Item const& item,
                                                bool worksheets)
{
    // The main text answers to one name per kind of document. A workbook takes only the worksheet
    // type and refuses the plain text type, and the other documents do the reverse; the refused
    // type falls through the tests below to null.
    if (worksheets ? isFixed<Tag, NodeType>(item, N::WorksheetCollection, O::WorksheetCollection)
                   : isFixed<Tag, NodeType>(item, N::BlockCollection, O::TextWithTombstones))
        return makeTextAdapter<Tag, NodeType, IsConst>(adapter, document.getMainText(), worksheets);
    if (isFixed<Tag, NodeType>(item, N::HeaderFooterCollection, O::HeaderFooterPairCollection))
        return std::make_unique<GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>>(
            adapter, document.getHeadersFooters());
    if (isFixed<Tag, NodeType>(item, N::DocumentProperties, O::DocumentProps))
        return std::make_unique<GenericDocumentPropsNodeAdapter<Tag, NodeType, IsConst>>(adapter, document.getProps());
    if (isFixed<Tag, NodeType>(item, N::CommentCollection, O::CommentCollection))
        return std::make_unique<GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>>(adapter,
                                                                                             document.getComments());
    if (isFixed<Tag, NodeType>(item, N::NoteCollection, O::NoteCollection))
        return std::make_unique<GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>>(adapter, document.getNotes());
    // Text styles and table styles both live in the styles object, but an address names each
    // collection directly under the root, with no step for the styles object between them.
    if (isFixed<Tag, NodeType>(item, N::NamedTextStyleCollection, O::TextStyleCollection))
        return std::make_unique<GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>>(
            adapter, document.getStyles().getTextStyles());
    if (isFixed<Tag, NodeType>(item, N::NamedTableStyleCollection, O::TableStyleCollection))
        return std::make_unique<GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>>(
            adapter, document.getStyles().getTableStyles());
    if (isFixed<Tag, NodeType>(item, N::ScriptCollection, O::ScriptCollection))
        return std::make_unique<GenericScriptCollectionNodeAdapter<Tag, NodeType, IsConst>>(adapter,
                                                                                            document.getScripts());
    return nullptr;
}

// The element of a keyed collection named by a UUID key.
template <typename Element, typename Tag, typename NodeType, bool IsConst, typename Container, typename Item>
Ptr<Tag, NodeType, IsConst> createKeyedChild(DocumentAdapterWithNodeAdapter const& adapter, Container& container,
                                             Item const& item)
{
    // An item of the wrong kind and a UUID missing from the container both end in null, so a
    // caller cannot tell them apart. Element must be constructible from the document adapter and
    // the element found, with nothing else passed.
    UUID const* uuid = uuidKey(item);
    if (uuid == nullptr)
        return nullptr;
    auto* element = container.find(*uuid);
    if (element == nullptr)
        return nullptr;
    return std::make_unique<Element>(adapter, *element);
}
} // namespace

// The strict way to a child: it runs the same lookup as createChildAdapterIfPossible, but treats a
// null result as a failed assertion. It is meant for addresses that must resolve; where a child
// may rightly be absent, the other method is the one to call.
template <typename Tag, typename NodeType, bool IsConst>
typename DOMNodeAdapter<Tag, NodeType, IsConst>::Ptr
DOMNodeAdapter<Tag, NodeType, IsConst>::createChildAdapter(Item const& item, bool includeTombstones) const
{
    auto result = createChildAdapterIfPossible(item, includeTombstones);
    if (!result)
        doFailAssert("DOMCollaboration/Public/DOMNodeAdapters/DClb_DOMNodeAdapter", 148, "result",
                     "There is no element corresponding to the passed address");
    return result;
}

// Document roots.

template <typename Tag, typename NodeType, bool IsConst>
auto GenericTextDocumentNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item, bool) const
    -> Ptr
{
    // False makes the main text answer as plain text and not as worksheets.
    return createDocumentChild<Tag, NodeType, IsConst>(this->getDocumentAdapter(), this->node(), item, false);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTextDocumentNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // The root has a type of its own only in the operation form; natively it reports
    // NoNativeNodeType. The roots of workbooks and presentations follow the same rule.
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::TextDocument);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericWorkbookDocumentNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                              bool) const -> Ptr
{
    // True is what sets a workbook apart: its main text is addressed as the worksheet collection,
    // and its adapter reports that type too. The remaining children are those of any other
    // document.
    return createDocumentChild<Tag, NodeType, IsConst>(this->getDocumentAdapter(), this->node(), item, true);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericWorkbookDocumentNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::WorkbookDocument);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericPresentationDocumentNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                                  bool) const -> Ptr
{
    // A presentation resolves the same children as a text document; the two roots differ in the
    // node type they report.
    return createDocumentChild<Tag, NodeType, IsConst>(this->getDocumentAdapter(), this->node(), item, false);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericPresentationDocumentNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::PresentationDocument);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericTemporaryDOMNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item, bool) const
    -> Ptr
{
    // The node here is itself a text body, so it goes to the text adapter directly. That text is
    // its single child, and any other item gives null.
    if (isFixed<Tag, NodeType>(item, N::BlockCollection, O::TextWithTombstones))
        return makeTextAdapter<Tag, NodeType, IsConst>(this->getDocumentAdapter(), this->node());
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTemporaryDOMNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // Zero in both forms, without going through typeOf. The explicit conversion is needed because
    // the native NodeType is an enumeration.
    return NodeType(0);
}

// Blocks.

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericSectionTagNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::Section, O::SectionTag);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericTableNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // The three child collections are not nodes of their own. Each adapter is built over this same
    // table and picks out its part of it, so all of them see one shared table.
    auto& table = this->node();
    auto const& document = this->getDocumentAdapter();
    if (isFixed<Tag, NodeType>(item, N::CellCollection, O::CellCollection))
        return std::make_unique<GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>>(document, table);
    if (isFixed<Tag, NodeType>(item, N::FrameCollection, O::FrameCollection))
        return std::make_unique<GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>>(document, table);
    if (isFixed<Tag, NodeType>(item, N::ConditionalFormatCollection, O::ConditionalFormatCollection))
        return std::make_unique<GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>>(document, table);
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTableNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::Table, O::Table);
}

template <typename Tag, typename NodeType, bool IsConst, typename BlockType>
NodeType GenericAtomicBlockNodeAdapter<Tag, NodeType, IsConst, BlockType>::getNodeType() const
{
    // The type does not depend on BlockType. That agrees with makeAtomicBlockAdapter, which
    // creates this adapter for DOM::FieldBlock; using it for another block would make that block
    // report itself as a field.
    return typeOf<Tag, NodeType>(N::FieldBlock, O::FieldBlock);
}

// Finds a cell by row and column. Native coordinates are live indexes already; those of the
// operation form also count removed rows and columns and are turned into live ones first. After
// that, both forms share one lookup.
template <typename Tag, typename NodeType, bool IsConst>
auto GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(
    Item const& item, bool includeTombstones) const -> Ptr
{
    auto const* cellItem = boost::get<AddressInTable>(&item);
    if (cellItem == nullptr)
        return nullptr;
    auto& table = this->node();
    unsigned long row = cellItem->getRow().get();
    unsigned long column = cellItem->getColumn().get();
    if constexpr (isNative<Tag>())
    {
        // Native coordinates are checked against the live counts, so includeTombstones has no
        // effect in this form: a removed line cannot be named at all.
        if (row >= table.getLiveRowsCount().get() || column >= table.getLiveColsCount().get())
            return nullptr;
    }
    else
    {
        // The bounds include removed lines. With rows 0 to 2 and row 1 removed, there are 3 rows
        // in all and 2 live ones: row 2 passes here and becomes live row 1, while natively row 2
        // would be refused.
        if (row >= table.getAllRowsCount().get() || column >= table.getAllColsCount().get())
            return nullptr;
        // The check above has to come first, so that only indexes the table has are converted. An
        // empty result stands for a removed row or column.
        auto const liveRow = table.convertRowIndex(DOM::Table::FullIndex(row));
        auto const liveColumn = table.convertColIndex(DOM::Table::FullIndex(column));
        if (!liveRow || !liveColumn)
        {
            // One removed line is enough: a live row crossed with a removed column is a tombstone
            // as well. Callers that did not ask for tombstones get null, the same answer as for a
            // position outside the table.
            if (!includeTombstones)
                return nullptr;
            // There is no cell to wrap, so the tombstone adapter gets only the document and the
            // type of the collection it stands in.
            return std::make_unique<GenericTombstoneNodeAdapter<Tag, NodeType, IsConst>>(
                this->getDocumentAdapter(), toUnderlying(O::CellCollection));
        }
        // From here on row and column are live indexes in both forms. The lookup and the cell
        // adapter below rely on that.
        row = liveRow->get();
        column = liveColumn->get();
    }
    // A position within the bounds may still have no cell. That gives null even with
    // includeTombstones set, because an absent cell is not a removed one.
    auto* cell = table.getCell(row, column);
    if (cell == nullptr)
        return nullptr;
    return std::make_unique<GenericCellNodeAdapter<Tag, NodeType, IsConst>>(this->getDocumentAdapter(), table, row,
                                                                            column, *cell);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericCellCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::CellCollection, O::CellCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericCellNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // The one child of a cell is its text. The blocks in it are reached through the text adapter,
    // not from the cell directly.
    if (isFixed<Tag, NodeType>(item, N::BlockCollection, O::TextWithTombstones))
        return makeTextAdapter<Tag, NodeType, IsConst>(this->getDocumentAdapter(),
                                                       this->node().getTextWithTombstones());
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericCellNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::Cell, O::Cell);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericShapeNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // A shape may have no text. It is tested before it is dereferenced, and a shape without one
    // refuses the text item just as it refuses an unknown item.
    auto& text = this->node().getTextWithTombstones();
    if (text && isFixed<Tag, NodeType>(item, N::BlockCollection, O::TextWithTombstones))
        return makeTextAdapter<Tag, NodeType, IsConst>(this->getDocumentAdapter(), *text);
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericShapeNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // Shapes have a type only in the operation form, yet their text can be reached in both.
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::Shape);
}

// Characters and end marks.

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericCharNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // A character reports the type of the collection it lies in, not one of its own: the
    // characters of a run natively, the whole text plane in the operation form.
    return typeOf<Tag, NodeType>(N::CharacterCollection, O::TextWithTombstones);
}

// Headers and footers.

template <typename Tag, typename NodeType, bool IsConst>
auto GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(
    Item const& item, bool) const -> Ptr
{
    // The pairs are found by UUID and not by position, so removed pairs leave no tombstones to
    // consider and includeTombstones is ignored. Comments, notes and both kinds of styles are
    // looked up in the same way.
    return createKeyedChild<GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node(), item);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericHeaderFooterPairCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::HeaderFooterCollection, O::HeaderFooterPairCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                              bool) const -> Ptr
{
    using Part = GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>;
    // Header and footer share one adapter class. The flag is all that tells them apart later, when
    // the adapter is asked for its node type, so it has to match the part passed with it.
    if (isFixed<Tag, NodeType>(item, N::Header, O::Header))
        return std::make_unique<Part>(this->getDocumentAdapter(), this->node().getHeader(), true);
    if (isFixed<Tag, NodeType>(item, N::Footer, O::Footer))
        return std::make_unique<Part>(this->getDocumentAdapter(), this->node().getFooter(), false);
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericHeaderFooterPairNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::HeaderFooter, O::HeaderFooterPair);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                            bool) const -> Ptr
{
    // As with the temporary node, the header or footer is itself the text body and is handed on as
    // it is.
    if (isFixed<Tag, NodeType>(item, N::BlockCollection, O::TextWithTombstones))
        return makeTextAdapter<Tag, NodeType, IsConst>(this->getDocumentAdapter(), this->node());
    return nullptr;
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericHeaderOrFooterNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // The flag was set by the pair's adapter when it chose the part; the text itself does not show
    // which of the two it is.
    return _isHeader ? typeOf<Tag, NodeType>(N::Header, O::Header) : typeOf<Tag, NodeType>(N::Footer, O::Footer);
}

// Document-wide collections.

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericDocumentPropsNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::DocumentProperties, O::DocumentProps);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericScriptCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::ScriptCollection, O::ScriptCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                               bool) const -> Ptr
{
    return createKeyedChild<GenericCommentNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node(), item);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericCommentCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::CommentCollection, O::CommentCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericCommentNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::Comment, O::Comment);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                            bool) const -> Ptr
{
    return createKeyedChild<GenericNoteNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node(), item);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericNoteCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::NoteCollection, O::NoteCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericNoteNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::Note, O::Note);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                                 bool) const -> Ptr
{
    return createKeyedChild<GenericTextStyleNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node(), item);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTextStyleCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::NamedTextStyleCollection, O::TextStyleCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTextStyleNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::NamedTextStyle, O::TextStyle);
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                                  bool) const -> Ptr
{
    return createKeyedChild<GenericTableStyleNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node(), item);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTableStyleCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::NamedTableStyleCollection, O::TableStyleCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericTableStyleNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // Table styles have no native type, unlike text styles, although both collections have one.
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::TableStyle);
}

// Frames and conditional formats of a table: lists with tombstones.

namespace
{
// Shared lookup for lists that keep removed elements as tombstones: elements holds only the live
// ones, tombstones knows all slots. Take elements A and C with a removed slot between them. In the
// operation form index 0 is A, 1 the tombstone, 2 is C and 3 the end mark; natively 0 is A, 1 is C
// and 2 the end mark.
template <typename Element, typename Tag, typename NodeType, bool IsConst, typename Elements, typename Item>
Ptr<Tag, NodeType, IsConst> createTombstonedListChild(DocumentAdapterWithNodeAdapter const& document,
                                                      Elements& elements,
                                                      CollaborationUtils::TombstonesStorage const& tombstones,
                                                      NodeType collectionType, Item const& item, bool includeTombstones)
{
    auto const* list = listItem(item);
    if (list == nullptr)
        return nullptr;
    unsigned long index = list->getIndex();
    // The length depends on the form: the stored elements natively, all slots with the removed
    // ones in the operation form. The end mark and the bounds below both follow from it.
    unsigned long const count = isNative<Tag>() ? elements.size() : tombstones.getTotalCount();
    // The position just behind the last element is valid and gives an end mark, so that an address
    // can name the end of the list. In an empty list index 0 is that position.
    if (index == count)
        return std::make_unique<GenericCollectionEndMarkNodeAdapter<Tag, NodeType, IsConst>>(document, collectionType,
                                                                                             count);
    if (index > count)
        return nullptr;
    // A native index is already an index into elements, so this step exists only in the operation
    // form.
    if constexpr (!isNative<Tag>())
    {
        CollaborationUtils::IndexIncludingTombstones const full(index);
        // This has to be asked before the conversion below, as a removed slot has no live element
        // to convert to.
        if (tombstones.isRemoved(full))
            return includeTombstones
                       ? std::make_unique<GenericTombstoneNodeAdapter<Tag, NodeType, IsConst>>(document, collectionType)
                       : nullptr;
        index = tombstones.convertToLiveIndex(full).get();
    }
    // Guards the access in case the tombstones and the elements disagree about the length, and
    // also against an empty element pointer. Both give null.
    if (index >= elements.size() || !elements[index])
        return nullptr;
    return std::make_unique<Element>(document, *elements[index]);
}
} // namespace

template <typename Tag, typename NodeType, bool IsConst>
unsigned long GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>::getChildrenCount() const
{
    // The same length that createTombstonedListChild works with, so a child index equal to this
    // count gives the end mark. The two must stay in step.
    return isNative<Tag>() ? this->node().getFrames().size() : this->node().getFrameTombstones().getTotalCount();
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(
    Item const& item, bool includeTombstones) const -> Ptr
{
    // The collection's own type is passed along because end marks and tombstones report it; a live
    // frame gets its own adapter and does not need it.
    return createTombstonedListChild<GenericFrameNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType, IsConst>(
        this->getDocumentAdapter(), this->node().getFrames(), this->node().getFrameTombstones(), getNodeType(), item,
        includeTombstones);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericFrameCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::FrameCollection, O::FrameCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericFrameNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    // A single frame has a type only in the operation form, although the frame collection has one
    // in both.
    return typeOf<Tag, NodeType>(NoNativeNodeType, O::Frame);
}

template <typename Tag, typename NodeType, bool IsConst>
unsigned long GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>::getChildrenCount() const
{
    // Follows the same rule as the frames: live formats natively, all slots in the operation form,
    // in step with the lookup below.
    return isNative<Tag>() ? this->node().getConditionalFormats().size()
                           : this->node().getConditionalFormatTombstones().getTotalCount();
}

template <typename Tag, typename NodeType, bool IsConst>
auto GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>::createChildAdapterIfPossible(
    Item const& item, bool includeTombstones) const -> Ptr
{
    return createTombstonedListChild<GenericConditionalFormatNodeAdapter<Tag, NodeType, IsConst>, Tag, NodeType,
                                     IsConst>(this->getDocumentAdapter(), this->node().getConditionalFormats(),
                                              this->node().getConditionalFormatTombstones(), getNodeType(), item,
                                              includeTombstones);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericConditionalFormatCollectionNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::ConditionalFormatCollection, O::ConditionalFormatCollection);
}

template <typename Tag, typename NodeType, bool IsConst>
NodeType GenericConditionalFormatNodeAdapter<Tag, NodeType, IsConst>::getNodeType() const
{
    return typeOf<Tag, NodeType>(N::ConditionalFormat, O::ConditionalFormat);
}

// The native text: blocks, runs, characters.

template <bool IsConst>
auto GenericBlockCollectionNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // Blocks are addressed by position alone, and only live blocks are stored here, so there are
    // no tombstones to consider.
    auto const* list = listItem(item);
    if (list == nullptr)
        return nullptr;
    auto& blocks = this->node().getBlocks();
    unsigned long const index = list->getIndex();
    // The end mark takes over _nodeType, so the end of a worksheet collection is not mistaken for
    // the end of a plain block collection.
    if (index == blocks.size())
        return std::make_unique<GenericCollectionEndMarkNodeAdapter<NativeTag, NativeType, IsConst>>(
            this->getDocumentAdapter(), _nodeType, index);
    // An index equal to the size was dealt with above, so what passes the first test is a valid
    // index, and the pointer is read only then.
    if (index > blocks.size() || !blocks[index])
        return nullptr;
    NodeOf<DOM::Block, IsConst>& block = *blocks[index];
    // Paragraphs have to be picked out first: makeAtomicBlockAdapter knows no paragraphs and would
    // return null for one.
    if (auto* paragraph = cast<DOM::Paragraph>(&block))
        return std::make_unique<GenericParagraphNodeAdapter<IsConst>>(this->getDocumentAdapter(), *paragraph);
    return makeAtomicBlockAdapter<NativeTag, NativeType, IsConst>(this->getDocumentAdapter(), block);
}

template <bool IsConst>
auto GenericParagraphNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // The run collection is no node of its own; its adapter wraps the same paragraph. A native
    // path to a character therefore alternates: block index, run collection, run index, character
    // collection, character index.
    if (isFixed<NativeTag, NativeType>(item, N::RunCollection, O::TextWithTombstones))
        return std::make_unique<GenericRunCollectionNodeAdapter<IsConst>>(this->getDocumentAdapter(), this->node());
    return nullptr;
}

template <bool IsConst>
auto GenericRunCollectionNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    auto const* list = listItem(item);
    if (list == nullptr)
        return nullptr;
    auto& runs = this->node().getRuns();
    unsigned long const index = list->getIndex();
    // An empty paragraph still resolves index 0, to the end mark of its runs.
    if (index == runs.size())
        return std::make_unique<GenericCollectionEndMarkNodeAdapter<NativeTag, NativeType, IsConst>>(
            this->getDocumentAdapter(), N::RunCollection, index);
    if (index > runs.size() || !runs[index])
        return nullptr;
    NodeOf<DOM::Run, IsConst>& run = *runs[index];
    // Only a text run has characters below it and needs the adapter that leads to them. Every
    // other run gets the general one.
    if (auto* textRun = cast<DOM::TextRun>(&run))
        return std::make_unique<GenericTextRunNodeAdapter<IsConst>>(this->getDocumentAdapter(), *textRun);
    return std::make_unique<GenericRunNodeAdapter<IsConst>>(this->getDocumentAdapter(), run);
}

template <bool IsConst>
auto GenericTextRunNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    // Like the runs of a paragraph, the characters are reached through an adapter over the same
    // run.
    if (isFixed<NativeTag, NativeType>(item, N::CharacterCollection, O::TextWithTombstones))
        return std::make_unique<GenericCharCollectionNodeAdapter<IsConst>>(this->getDocumentAdapter(), this->node());
    return nullptr;
}

template <bool IsConst>
auto GenericCharCollectionNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item, bool) const -> Ptr
{
    auto const* list = listItem(item);
    if (list == nullptr)
        return nullptr;
    // Positions count the elements of the stored text, so the index is compared with its size
    // directly.
    unsigned long const size = this->node().getText().size();
    unsigned long const index = list->getIndex();
    if (index == size)
        return std::make_unique<GenericCollectionEndMarkNodeAdapter<NativeTag, NativeType, IsConst>>(
            this->getDocumentAdapter(), N::CharacterCollection, index);
    if (index > size)
        return nullptr;
    // A character is no object in the DOM, so its adapter is given the run and the position in it.
    // Changing the run's text can make that position stale.
    return std::make_unique<GenericCharNodeAdapter<NativeTag, NativeType, IsConst>>(this->getDocumentAdapter(),
                                                                                    this->node(), index);
}

// The operation-form plane.

template <bool IsConst>
GenericTextWithTombstonesNodeAdapter<IsConst>::GenericTextWithTombstonesNodeAdapter(
    DocumentAdapterWithNodeAdapter const& document, Node& text, unsigned long nodeType)
    : Impl(document, text)
    , _nodeType(nodeType)
{
}

// Resolves an index of the flat plane, in which paragraphs, runs, the bytes of their text and
// other blocks are all elements side by side. The index is checked for the end and for removal,
// turned into a live index, located in the blocks, and then given the adapter for the kind of
// element found there.
template <bool IsConst>
auto GenericTextWithTombstonesNodeAdapter<IsConst>::createChildAdapterIfPossible(Item const& item,
                                                                                 bool includeTombstones) const -> Ptr
{
    auto const* list = listItem(item);
    if (list == nullptr)
        return nullptr;
    auto& text = this->node();
    auto const& tombstones = text.getTombstones();
    unsigned long const index = list->getIndex();
    auto const& document = this->getDocumentAdapter();
    // The total includes removed elements, so the end mark lies behind trailing tombstones too.
    // With 4 live and 2 removed elements it is at index 6.
    if (index == tombstones.getTotalCount())
        return std::make_unique<GenericCollectionEndMarkNodeAdapter<OperationTag, OperationType, IsConst>>(
            document, _nodeType, index);
    if (index > tombstones.getTotalCount())
        return nullptr;
    CollaborationUtils::IndexIncludingTombstones const full(index);
    // Must come before the conversion: a removed element has no place in the blocks that could be
    // located. The tombstone carries the type of the plane, since what was removed can no longer
    // be seen there.
    if (tombstones.isRemoved(full))
        return includeTombstones ? std::make_unique<GenericTombstoneNodeAdapter<OperationTag, OperationType, IsConst>>(
                                       document, _nodeType)
                                 : nullptr;
    // Locating works on live elements only, because the blocks no longer hold the removed ones. It
    // relies on the live count of the tombstones matching the plane size of the blocks; if they
    // differ, the index leads to the wrong element.
    auto const location = TextPlane::locateElement(text, tombstones.convertToLiveIndex(full).get());
    NodeOf<DOM::Block, IsConst>& block = derefPtr(text.getBlocks()[location.block]);
    using TextPlane::ElementKind;
    // Other blocks have to leave here, as the code below takes the block for a paragraph. Such a
    // block is a single element of the plane, and what lies inside it is reached through its own
    // adapter.
    if (location.kind == ElementKind::OtherBlock)
        return makeAtomicBlockAdapter<OperationTag, OperationType, IsConst>(document, block);
    // This cast is not checked at run time. It depends on locateElement reporting OtherBlock for
    // whatever is not a paragraph.
    auto& paragraph = static_cast<NodeOf<DOM::Paragraph, IsConst>&>(block);
    switch (location.kind)
    {
    // A paragraph shows up in the plane as two different elements, the block and its mark. Each
    // has its own adapter over the same paragraph, but both report the type Paragraph.
    case ElementKind::ParagraphBlock:
        return std::make_unique<GenericParagraphTagNodeAdapter<IsConst>>(document, paragraph);
    case ElementKind::ParagraphMarkElement:
        return std::make_unique<GenericParagraphMarkNodeAdapter<IsConst>>(document, paragraph);
    // The element of a run stands for the run itself, whether or not it holds text. Its bytes are
    // separate elements of the plane, not children of this one.
    case ElementKind::TextRunElement:
    case ElementKind::OtherRunElement:
        return std::make_unique<GenericRunTagNodeAdapter<IsConst>>(document,
                                                                   derefPtr(paragraph.getRuns()[location.run]));
    // Also an unchecked cast: a byte can only lie in a text run, and locateElement has to keep to
    // that. The position is the byte's index within its run, not in the plane.
    case ElementKind::Byte:
        return std::make_unique<GenericCharNodeAdapter<OperationTag, OperationType, IsConst>>(
            document, static_cast<NodeOf<DOM::TextRun, IsConst>&>(derefPtr(paragraph.getRuns()[location.run])),
            location.byte);
    // Already handled before the switch. It is named here because there is no default, which lets
    // compilers that warn about unhandled enumerators point out a newly added kind.
    case ElementKind::OtherBlock: break;
    }
    return nullptr;
}

template <bool IsConst>
unsigned long GenericParagraphMarkNodeAdapter<IsConst>::getNodeType() const
{
    // The same type as the paragraph tag below, so the node type alone does not tell the mark from
    // the block.
    return toUnderlying(O::Paragraph);
}

template <bool IsConst>
unsigned long GenericParagraphTagNodeAdapter<IsConst>::getNodeType() const
{
    return toUnderlying(O::Paragraph);
}

template <bool IsConst>
unsigned long GenericRunTagNodeAdapter<IsConst>::getNodeType() const
{
    // Text runs and other runs report the same type, as they share this adapter.
    return toUnderlying(O::Run);
}

// The members are defined in this source and not in the header, so other sources can link only to
// what is instantiated here. The macro covers both forms, each const and not. A new adapter
// template with these three parameters needs a line below. The expansion ends with its own
// semicolon, so the uses have none.
#define VORN_DC_INSTANTIATE_BOTH_FORMS(Kind)                                                                           \
    template class Kind<NativeTag, NativeType, false>;                                                                 \
    template class Kind<NativeTag, NativeType, true>;                                                                  \
    template class Kind<OperationTag, OperationType, false>;                                                           \
    template class Kind<OperationTag, OperationType, true>;

// The base class needs this as well, for createChildAdapter. Explicit instantiation covers only
// members already defined at this point, so further definitions have to go above it.
template class DOMNodeAdapter<NativeTag, NativeType, false>;
template class DOMNodeAdapter<NativeTag, NativeType, true>;
template class DOMNodeAdapter<OperationTag, OperationType, false>;
template class DOMNodeAdapter<OperationTag, OperationType, true>;

VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTextDocumentNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericWorkbookDocumentNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericPresentationDocumentNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTemporaryDOMNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTombstoneNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericSectionTagNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTableNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericAtomicBlockNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCellCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCellNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericShapeNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCharNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCollectionEndMarkNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericHeaderFooterPairCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericHeaderFooterPairNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericHeaderOrFooterNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericDocumentPropsNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericScriptCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCommentCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericCommentNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericNoteCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericNoteNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericFrameNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericFrameCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericConditionalFormatNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericConditionalFormatCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTextStyleNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTextStyleCollectionNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTableStyleNodeAdapter)
VORN_DC_INSTANTIATE_BOTH_FORMS(GenericTableStyleCollectionNodeAdapter)

#undef VORN_DC_INSTANTIATE_BOTH_FORMS

template class GenericBlockCollectionNodeAdapter<false>;
template class GenericBlockCollectionNodeAdapter<true>;
// The classes in this last group have a fixed form, so only constness varies and two
// instantiations each are enough. These are the native levels from paragraphs down to characters.
template class GenericParagraphNodeAdapter<false>;
template class GenericParagraphNodeAdapter<true>;
template class GenericRunCollectionNodeAdapter<false>;
template class GenericRunCollectionNodeAdapter<true>;
template class GenericTextRunNodeAdapter<false>;
template class GenericTextRunNodeAdapter<true>;
template class GenericRunNodeAdapter<false>;
template class GenericRunNodeAdapter<true>;
template class GenericCharCollectionNodeAdapter<false>;
template class GenericCharCollectionNodeAdapter<true>;
// From here on come the classes that exist only in the operation form: the plane itself and the
// paragraph and run elements in it. Its characters are covered above, by the character adapter
// that serves both forms.
template class GenericTextWithTombstonesNodeAdapter<false>;
template class GenericTextWithTombstonesNodeAdapter<true>;
template class GenericParagraphMarkNodeAdapter<false>;
template class GenericParagraphMarkNodeAdapter<true>;
template class GenericParagraphTagNodeAdapter<false>;
template class GenericParagraphTagNodeAdapter<true>;
template class GenericRunTagNodeAdapter<false>;
template class GenericRunTagNodeAdapter<true>;
} // namespace DOMCollaboration
} // namespace Vorn
