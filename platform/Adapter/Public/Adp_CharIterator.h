#pragma once

#include "Adapter/Public/Adp_EditorIteratorImpl.h"
#include "RTE/Public/RTE_BlockType.h"
#include "RTE/Public/RTE_CharIterator.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <boost/optional.hpp>

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace Vorn
{
namespace Adapter
{
// A character iterator known to hold an implementation of type Impl (or
// none at all), with typed access to it.
template <typename Impl, typename Base>
class CharIterator : public Base
{
public:
    CharIterator() = default;
    explicit CharIterator(std::shared_ptr<Impl const> impl)
        : Base(std::move(impl))
    {
    }

    Impl const* getImpl() const { return static_cast<Impl const*>(Base::getImpl()); }
    // Fatal without an implementation.
    Impl const& operator*() const { return derefPtr(getImpl()); }
    Impl const* operator->() const { return &derefPtr(getImpl()); }
};

using EditorCharIterator = CharIterator<EditorIteratorImpl, RTE::CharIterator>;

// The editor form of a character iterator: it shares the implementation
// when that is an editor implementation; otherwise it has none.
EditorCharIterator makeEditorCharIterator(RTE::CharIterator const& iterator);

// The innermost nesting level at which the position lies in a block of the
// type; none when it lies in no such block (or the iterator has no
// implementation).
boost::optional<std::size_t> getFrontBlockLevel(EditorCharIterator const& iterator, RTE::BlockType type);

// Fields are atomic here (a field run, a field block): the only position
// inside one is an iterator put on a field run past its first byte, which
// typing must not split. False for a position that is no editor position.
bool isInTheMiddleOfField(RTE::CharIterator const& position);
// Whether the position is on a section tag (the break that ends a section).
bool isSectionBreak(RTE::CharIterator const& position);
} // namespace Adapter
} // namespace Vorn
