/*
 * Answers questions about a text position from the editor implementation behind it.
 * makeEditorCharIterator does the conversion and gives an empty iterator for a position of another
 * family, for which the queries return none or false. The field and section tests also return
 * false at the end.
 */
#include "Adapter/Public/Adp_CharIterator.h"

#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "Utils/Public/Cast/Cast.h"

namespace Vorn
{
namespace Adapter
{
EditorCharIterator makeEditorCharIterator(RTE::CharIterator const& iterator)
{
    auto const& impl = iterator.getSharedImpl();
    if (EditorIteratorImpl::of(impl.get()) == nullptr)
        return EditorCharIterator();
    // The check above establishes the type, so a static cast is enough. The implementation is
    // shared, not cloned.
    return EditorCharIterator(std::static_pointer_cast<EditorIteratorImpl const>(impl));
}

boost::optional<std::size_t> getFrontBlockLevel(EditorCharIterator const& iterator, RTE::BlockType type)
{
    EditorIteratorImpl const* impl = iterator.getImpl();
    if (impl == nullptr)
        return boost::none;
    // Goes from the innermost block outwards, so of two nested tables the inner one is found. At
    // paragraph level 2 it tests 2, 1 and 0.
    for (std::size_t level = impl->getParagraphLevel() + 1; level-- > 0;)
        if (impl->getBlockType(level) == type)
            return level;
    return boost::none;
}

namespace
{
// The editor implementation behind a position that is not the end; null
// otherwise.
EditorIteratorImpl const* editorImplInText(EditorCharIterator const& editor)
{
    EditorIteratorImpl const* impl = editor.getImpl();
    return impl != nullptr && !impl->isEnd() ? impl : nullptr;
}
} // namespace

bool isInTheMiddleOfField(RTE::CharIterator const& position)
{
    EditorCharIterator const editor = makeEditorCharIterator(position);
    EditorIteratorImpl const* impl = editorImplInText(editor);
    if (impl == nullptr)
        return false;
    ParagraphIteratorImpl const& paragraph = impl->getParaIter();
    DOM::Paragraph const* owner = paragraph.getParagraph();
    // Byte 0 is the place before a field, not inside it, and an index past the runs has no run to
    // look at.
    if (owner == nullptr || paragraph.getByteIndex() == 0 || paragraph.getRunIndex() >= owner->getRuns().size())
        return false;
    return cast<DOM::FieldRun>(owner->getRuns()[paragraph.getRunIndex()].get()) != nullptr;
}

bool isSectionBreak(RTE::CharIterator const& position)
{
    EditorCharIterator const editor = makeEditorCharIterator(position);
    EditorIteratorImpl const* impl = editorImplInText(editor);
    if (impl == nullptr)
        return false;
    BlocksCharIteratorImpl const& blocks = impl->getBlockIterator();
    // The block type would not do here: it is Atomic for field blocks as well as for section tags.
    return cast<DOM::SectionTag>(blocks.findBlock(blocks.getParagraphLevel())) != nullptr;
}
} // namespace Adapter
} // namespace Vorn
