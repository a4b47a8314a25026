#pragma once

#include "CollaborationEngine/Public/CE_OperationsFwd.h"

namespace Vorn
{
namespace CollaborationEngine
{
// One handler per kind of operation; executors, transformers and position
// transformers dispatch through it. A new kind of operation adds a handler
// here, so every visitor has to decide about it.
class OperationVisitor
{
public:
    virtual ~OperationVisitor() = default;

    virtual void visit(CompositeOperation const& operation) = 0;
    virtual void visit(SetPropertyOperation const& operation) = 0;
    virtual void visit(ListModificationOperation<InsertTag> const& operation) = 0;
    virtual void visit(ListModificationOperation<MarkAsRemovedTag> const& operation) = 0;
    virtual void visit(ListMultirangeOperationImpl<InsertTag> const& operation) = 0;
    virtual void visit(ListMultirangeOperationImpl<MarkAsRemovedTag> const& operation) = 0;
    virtual void visit(ListMoveOperation const& operation) = 0;
    virtual void visit(MapInsertOrRemoveOperation<MapInsertTag> const& operation) = 0;
    virtual void visit(MapInsertOrRemoveOperation<MapRemoveTag> const& operation) = 0;
    virtual void visit(TableRowOperation const& operation) = 0;
    virtual void visit(TableColumnOperation const& operation) = 0;
};
} // namespace CollaborationEngine
} // namespace Vorn
