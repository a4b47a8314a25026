#include "Adapter/Public/Adp_CharIterator.h"

namespace Vorn
{
namespace Adapter
{
EditorCharIterator makeEditorCharIterator(RTE::CharIterator const& iterator)
{
    return EditorCharIterator(std::dynamic_pointer_cast<EditorIteratorImpl const>(iterator.getSharedImpl()));
}

boost::optional<std::size_t> getFrontBlockLevel(EditorCharIterator const& iterator, RTE::BlockType type)
{
    EditorIteratorImpl const* impl = iterator.getImpl();
    if (impl == nullptr)
        return boost::none;
    for (std::size_t level = impl->getParagraphLevel() + 1; level-- > 0;)
        if (impl->getBlockType(level) == type)
            return level;
    return boost::none;
}
} // namespace Adapter
} // namespace Vorn
