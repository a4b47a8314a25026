#include "Controller/Selection/Ctrl_ChangeReach.h"

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/Ptr/PtrUtils.h"

#include <algorithm>
#include <memory>

namespace Vorn
{
namespace Controller
{
namespace
{
namespace CE = CollaborationEngine;
namespace DC = DOMCollaboration;

// Whether a change of the node at the address may reach the position: the
// node, or a sibling of it, is one of the position's ancestors, or the
// position lies above it. A change inside another paragraph's runs, another
// text body or another sheet cannot.
bool changeOfNodeMayReach(CE::OperationNodeAddress const& changed, CE::OperationNodeAddress const& position)
{
    if (changed.getItemsCount() == 0)
        return true;
    std::size_t const parent = changed.getItemsCount() - 1;
    return position.getSamePrefixSize(changed) >= std::min(parent, position.getItemsCount());
}

// The index of the position's item in the list at the address; none when
// the position lies elsewhere.
NodeAddressing::AddressInList const* itemInList(CE::OperationNodeAddress const& list,
                                                CE::OperationNodeAddress const& position)
{
    std::size_t const depth = list.getItemsCount();
    if (position.getItemsCount() > depth && position.hasSamePrefix(list, depth))
        return position.getItemAs<NodeAddressing::AddressInList>(depth);
    return nullptr;
}

// The same for items inserted into, or removed from, the list at the
// address from an index on: a position at an earlier item of the list keeps
// its place and everything before it, so it is not reached either.
bool changeOfListMayReach(CE::OperationNodeAddress const& list, unsigned long begin,
                          CE::OperationNodeAddress const& position)
{
    if (auto const* item = itemInList(list, position))
        return item->getIndex() >= begin;
    return changeOfNodeMayReach(list, position);
}

template <typename Tag>
bool partsMayReach(CE::Operation const& operation, CE::OperationNodeAddress const& position, bool& known)
{
    if (auto const* single = cast<CE::ListModificationOperation<Tag>>(&operation))
    {
        known = true;
        return changeOfListMayReach(single->getAddress(), single->getRange().getBegin(), position);
    }
    // Each part counts the list as the parts before it left it; none of
    // them moves an item before its own range.
    if (auto const* multirange = cast<CE::ListMultirangeOperationImpl<Tag>>(&operation))
    {
        known = true;
        return std::any_of(multirange->getOperations().begin(), multirange->getOperations().end(),
                           [&](CE::ListModificationOperation<Tag> const& part) {
                               return changeOfListMayReach(part.getAddress(), part.getRange().getBegin(), position);
                           });
    }
    return false;
}

// Whether the operation may move the position or change where it is valid.
bool mayReach(CE::Operation const& operation, CE::OperationNodeAddress const& position)
{
    if (auto const* composite = cast<CE::CompositeOperation>(&operation))
        return std::any_of(composite->getOperations().begin(), composite->getOperations().end(),
                           [&](std::unique_ptr<CE::Operation> const& part) { return part && mayReach(*part, position); });
    bool known = false;
    bool const insertion = partsMayReach<CE::InsertTag>(operation, position, known);
    if (known)
        return insertion;
    bool const removal = partsMayReach<CE::MarkAsRemovedTag>(operation, position, known);
    if (known)
        return removal;
    auto const* hierarchical = cast<CE::HierarchicalOperation>(&operation);
    return hierarchical == nullptr || changeOfNodeMayReach(hierarchical->getAddress(), position);
}

// The one insertion an operation is, also when it comes wrapped as the only
// part of a composite or of a multirange operation.
CE::ListInsertOperation const* onlyInsertion(CE::Operation const& operation)
{
    if (auto const* composite = cast<CE::CompositeOperation>(&operation))
        return composite->getOperations().size() == 1 && composite->getOperations().front()
                   ? onlyInsertion(*composite->getOperations().front())
                   : nullptr;
    if (auto const* multirange = cast<CE::ListMultirangeOperationImpl<CE::InsertTag>>(&operation))
        return multirange->getOperations().size() == 1 ? &multirange->getOperations().front() : nullptr;
    return cast<CE::ListInsertOperation>(&operation);
}

// An applied insertion of text elements into a text body.
CE::ListInsertOperation const* textInsertion(CE::ActionInfo const& action)
{
    if (action.getActionType() != CE::ActionInfo::OperationApplied)
        return nullptr;
    CE::ListInsertOperation const* insertion = onlyInsertion(action.getOperation());
    if (insertion == nullptr || insertion->getNodeType() != toUnderlying(DC::OperationDOMNodeType::TextWithTombstones) ||
        insertion->getRange().getCount() == 0)
        return nullptr;
    return insertion;
}
} // namespace

ChangeReach::Insertion const& ChangeReach::insertionOf(ActionTranslator const& translator,
                                                       CE::ActionInfo const& action,
                                                       CE::ListInsertOperation const& insertion)
{
    Key const key{&action, &action.getOperation(), action.getActionType(), insertion.getRange().getBegin(),
                  insertion.getRange().getCount()};
    if (_known && _key == key)
        return _insertion;
    _known = true;
    _key = key;
    _insertion = Insertion();
    // The document is as the insertion left it. Whatever lies strictly
    // between a block's first element and its last (a paragraph's Block
    // element and mark) is a run or a byte of that block: inserted there, no
    // block begins, ends or changes its index, and the blocks after keep
    // their content.
    unsigned long const begin = key.begin;
    unsigned long const count = key.count;
    try
    {
        auto const block = DC::TextPlaneAccess::findBlockOperationRange(derefPtr(translator.getAdapter().get()),
                                                                        insertion.getAddress(), begin);
        if (block && block->getBegin() < begin && begin + count < block->getEnd())
            _insertion = Insertion{block->getEnd() - count, count};
    }
    catch (std::exception const&)
    {
        // An address the document cannot follow reaches whatever it may.
    }
    return _insertion;
}

CE::ListInsertOperation const* ChangeReach::textInsertionOf(CE::ActionInfo const& action)
{
    // Outside a pass every question works it out again.
    if (_pass == 0)
        return textInsertion(action);
    if (_kind.pass != _pass || _kind.action != &action || _kind.operation != &action.getOperation() ||
        _kind.actionType != action.getActionType())
        _kind = Kind{_pass, &action, &action.getOperation(), action.getActionType(), textInsertion(action)};
    return _kind.textInsertion;
}

ChangeReach::Result ChangeReach::classify(ActionTranslator const& translator, CE::ActionInfo const& action,
                                          CE::OperationNodeAddress const& position)
{
    CE::ListInsertOperation const* insertion = textInsertionOf(action);
    if (insertion == nullptr)
        return Result{mayReach(action.getOperation(), position) ? Effect::Reached : Effect::Untouched};
    // The insertion is the operation's only list change: what mayReach tests
    // for it, then where in the list the position lies.
    CE::OperationNodeAddress const& list = insertion->getAddress();
    auto const* item = itemInList(list, position);
    if (item == nullptr)
        return Result{changeOfNodeMayReach(list, position) ? Effect::Reached : Effect::Untouched};
    if (item->getIndex() < insertion->getRange().getBegin())
        return Result{Effect::Untouched};
    Insertion const& shifted = insertionOf(translator, action, *insertion);
    if (shifted.count == 0 || item->getIndex() < shifted.after)
        return Result{Effect::Reached};
    return Result{Effect::Shifted, list.getItemsCount(), shifted.count};
}
} // namespace Controller
} // namespace Vorn
