/*
 * Finds the node adapter or DOM object that a text position or a native address leads to. Text
 * positions are first turned into an address by getAddress, and getAdapterAt then demands an
 * adapter of one kind and reports a failed assertion when it gets another. The address lookups
 * treat a mismatch as an ordinary outcome and return null. They come in pairs for a mutable and a
 * const document, both forwarding to one template with IsConst spelled out. A table can be picked
 * by nesting level, walking down from the root, or as the innermost block of the address.
 */
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"

#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <type_traits>

namespace Vorn
{
namespace Controller
{
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using DOMCollaboration::DocumentAdapterWithNodeAdapter;
namespace AddressUtils = DOM::NodeAddressUtils;

namespace
{
template <bool IsConst>
using NativeNodeAdapter = DOMCollaboration::DOMNodeAdapter<DOM::NativeNodeAddressTag, NativeDOMNodeType, IsConst>;
// The trailing pack lets Kind also be an adapter template that has further parameters after the
// const flag.
template <template <typename, typename, bool, typename...> class Kind, bool IsConst>
using Native = Kind<DOM::NativeNodeAddressTag, NativeDOMNodeType, IsConst>;

// Moves the object into the result when it is a To; otherwise the source
// keeps it.
template <typename To, typename From>
std::unique_ptr<To> dynamicUPtrCast(std::unique_ptr<From>& source)
{
    if (auto* result = DOMCollaboration::nodeAdapterCast<To>(source.get()))
    {
        // release() gives up ownership without deleting, and the next line takes the object over
        // through the pointer already cast. Without it both unique_ptrs would delete the same
        // object.
        source.release();
        return std::unique_ptr<To>(result);
    }
    return nullptr;
}

// The caller passes its own __LINE__, so a failure reported here points at the lookup that asked
// and not at this shared helper. An adapter of another kind stays in the local pointer and is
// destroyed on return.
template <typename Adapter>
std::unique_ptr<Adapter> getAdapterAt(DocumentAdapterWithNodeAdapter& document, NativeNodeAddress const& address,
                                      int line)
{
    auto adapter = DOMCollaboration::ElementPathUtils::createDOMNodeAdapter(document, address);
    auto resultingAdapter = dynamicUPtrCast<Adapter>(adapter);
    if (!resultingAdapter)
        doFailAssert("Controller/Collaboration/Ctrl_ElementPathUtils", line, "(bool)resultingAdapter");
    return resultingAdapter;
}

// IsConst cannot be deduced through a conditional alias, so callers of the templates below have to
// name it explicitly.
template <bool IsConst>
using DocumentOf = std::conditional_t<IsConst, DocumentAdapterWithNodeAdapter const, DocumentAdapterWithNodeAdapter>;
template <bool IsConst>
using TableOf = std::conditional_t<IsConst, DOM::Table const, DOM::Table>;

// Level counts the tables met on the way down from the root, with 0 for the outermost. For an
// address that runs through two nested tables, level 1 skips the first and returns the second,
// while level 2 reaches the end of the loop and gives null.
template <bool IsConst>
TableOf<IsConst>* findTable(DocumentOf<IsConst>& document, NativeNodeAddress const& address, std::uint64_t level)
{
    if (address.isEmpty())
        return nullptr;
    std::unique_ptr<NativeNodeAdapter<IsConst>> current =
        document.template createRootNodeAdapterOfForm<DOM::NativeNodeAddressTag, NativeDOMNodeType, IsConst>();
    std::uint64_t tables = 0;
    for (auto const& item : address)
    {
        // The child is created from the old adapter before the assignment replaces it, so one
        // adapter is enough for the whole descent.
        current = derefPtr(current).createChildAdapter(item, false);
        if (auto const* table = cast<Native<DOMCollaboration::GenericTableNodeAdapter, IsConst>>(current.get()))
        {
            // Compared before counting, which is what makes the level zero-based.
            if (tables == level)
                return &table->getTable();
            ++tables;
        }
    }
    return nullptr;
}

// The element of the innermost block collection of the address as exactly
// an Adapter; null otherwise.
template <typename Adapter, typename Object, bool IsConst, typename Get>
Object* findBlock(DocumentOf<IsConst>& document, NativeNodeAddress address, Get get)
{
    // The address is a by-value copy because this cut shortens it. Whatever lies below the block,
    // such as runs and characters, must go, or the adapter would be that of a deeper node and the
    // cast would fail.
    AddressUtils::cutAfterLast(address, NativeDOMNodeType::BlockCollection, false);
    auto const adapter =
        DOMCollaboration::ElementPathUtils::createDOMNodeAdapterOfForm<DOM::NativeNodeAddressTag, NativeDOMNodeType,
                                                                       IsConst>(document, address);
    auto const* typed = cast<Adapter>(adapter.get());
    return typed != nullptr ? &get(*typed) : nullptr;
}

template <bool IsConst>
auto findParagraph(DocumentOf<IsConst>& document, NativeNodeAddress address)
{
    using Adapter = DOMCollaboration::GenericParagraphNodeAdapter<IsConst>;
    using Object = std::conditional_t<IsConst, DOM::Paragraph const, DOM::Paragraph>;
    // The explicit reference return type matters: a plain lambda would return the object by value,
    // and findBlock takes the address of what it gets.
    auto const get = [](Adapter const& adapter) -> Object& { return adapter.getParagraph(); };
    return findBlock<Adapter, Object, IsConst>(document, std::move(address), get);
}

template <bool IsConst>
auto findFieldBlock(DocumentOf<IsConst>& document, NativeNodeAddress address)
{
    using Adapter = Native<DOMCollaboration::GenericAtomicBlockNodeAdapter, IsConst>;
    using Object = std::conditional_t<IsConst, DOM::FieldBlock const, DOM::FieldBlock>;
    return findBlock<Adapter, Object, IsConst>(document, std::move(address),
                                               [](Adapter const& adapter) -> Object& { return adapter.getBlock(); });
}

template <bool IsConst>
auto findTableBlock(DocumentOf<IsConst>& document, NativeNodeAddress address)
{
    using Adapter = Native<DOMCollaboration::GenericTableNodeAdapter, IsConst>;
    return findBlock<Adapter, TableOf<IsConst>, IsConst>(
        document, std::move(address), [](Adapter const& adapter) -> TableOf<IsConst>& { return adapter.getTable(); });
}
} // namespace

// The flag true stops the address at the collection itself, as the adapter kind requires.
std::unique_ptr<NativeBlockCollectionAdapter> getLastBlockCollectionAdapter(DocumentAdapterWithNodeAdapter& document,
                                                                            RTE::CharIterator const& it)
{
    return getAdapterAt<NativeBlockCollectionAdapter>(
        document, getAddress(it, NativeDOMNodeType::BlockCollection, true), __LINE__);
}

std::unique_ptr<NativeCellCollectionAdapter> getLastCellCollectionAdapter(DocumentAdapterWithNodeAdapter& document,
                                                                          RTE::CharIterator const& it)
{
    return getAdapterAt<NativeCellCollectionAdapter>(document, getAddress(it, NativeDOMNodeType::CellCollection, true),
                                                     __LINE__);
}

// With false the address goes one item further than for the cell collection, to the cell in it.
std::unique_ptr<NativeCellAdapter> getLastCellAdapter(DocumentAdapterWithNodeAdapter& document,
                                                      RTE::CharIterator const& it)
{
    return getAdapterAt<NativeCellAdapter>(document, getAddress(it, NativeDOMNodeType::CellCollection, false),
                                           __LINE__);
}

// Unlike getLastBlockCollectionAdapter, this passes a level on to getAddress to select the block
// collection.
std::unique_ptr<NativeBlockCollectionAdapter> getBlockCollectionAdapter(DocumentAdapterWithNodeAdapter& document,
                                                                        RTE::CharIterator const& it,
                                                                        std::uint64_t level)
{
    return getAdapterAt<NativeBlockCollectionAdapter>(
        document, getAddress(it, NativeDOMNodeType::BlockCollection, level, true), __LINE__);
}

// Finds any enclosing table by level, even when the address goes on into a paragraph in one of its
// cells. The overload without a level gives null for such an address, since its innermost block is
// the paragraph.
DOM::Table* getTable(DocumentAdapterWithNodeAdapter& document, NativeNodeAddress const& address, std::uint64_t level)
{
    return findTable<false>(document, address, level);
}

DOM::Table const* getTable(DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress const& address,
                           std::uint64_t level)
{
    return findTable<true>(document, address, level);
}

DOM::Paragraph* getParagraph(DocumentAdapterWithNodeAdapter& document, NativeNodeAddress address)
{
    return findParagraph<false>(document, std::move(address));
}

DOM::Paragraph const* getParagraph(DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress address)
{
    return findParagraph<true>(document, std::move(address));
}

DOM::FieldBlock* getFieldBlock(DocumentAdapterWithNodeAdapter& document, NativeNodeAddress address)
{
    return findFieldBlock<false>(document, std::move(address));
}

DOM::FieldBlock const* getFieldBlock(DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress address)
{
    return findFieldBlock<true>(document, std::move(address));
}

// Answers only when the innermost block of the address is itself a table, for example when the
// address ends at the table or at one of its cells.
DOM::Table* getTable(DocumentAdapterWithNodeAdapter& document, NativeNodeAddress address)
{
    return findTableBlock<false>(document, std::move(address));
}

DOM::Table const* getTable(DocumentAdapterWithNodeAdapter const& document, NativeNodeAddress address)
{
    return findTableBlock<true>(document, std::move(address));
}
} // namespace Controller
} // namespace Vorn
