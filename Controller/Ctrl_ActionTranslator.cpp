#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Collaboration/Ctrl_AddressTransformer.h"
#include "Controller/Ctrl_DOMValidator.h"
#include "Controller/Notifications/Ctrl_DOMChangesProxy.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Ptr/PtrUtils.h"

namespace Vorn
{
namespace Controller
{
ActionTranslator::ActionTranslator(std::shared_ptr<DocumentAdapter> const& adapter, PageInfoProvider const& pageInfo,
                                   UUID const& editingSessionID, Adapter::EditorIteratorFactory const& iteratorFactory,
                                   Formulas::FormulaEngine const& formulaEngine,
                                   CalculationEngine::CellValueProvider const& cellValueProvider)
    : _adapter(adapter)
    , _editingSessionID(editingSessionID)
    , _formulaEngine(formulaEngine)
    , _iteratorFactory(iteratorFactory)
    , _cellValueProvider(cellValueProvider)
    , _domChangesProxy(std::make_shared<DOMChangesProxy>())
    , _pageInfoProvider(pageInfo)
    , _domValidator(DOMValidator::create(*this))
    , _addressTransformer(std::make_unique<AddressTransformer>(*this))
{
    subscribe(std::static_pointer_cast<DocumentChangedObserver>(_domChangesProxy), nullptr);
}

ActionTranslator::~ActionTranslator() = default;

void ActionTranslator::subscribe(std::shared_ptr<DocumentChangedObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    Observable<DocumentChangedObserver>::subscribe(observer, group);
}

void ActionTranslator::subscribe(std::shared_ptr<NewDocumentActionObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    Observable<NewDocumentActionObserver>::subscribe(observer, group);
}

void ActionTranslator::subscribe(std::shared_ptr<DOMChangedObserver> const& observer,
                                 std::shared_ptr<ObserverGroup const> const& group)
{
    CheckedPtrImpl<DOMChangesProxy, false>(_domChangesProxy)->subscribe(observer, group);
}

CheckedPtrImpl<ActionTranslator::DocumentAdapter, false> ActionTranslator::getAdapter()
{
    return _adapter;
}

CheckedPtrImpl<ActionTranslator::DocumentAdapter const, false> ActionTranslator::getAdapter() const
{
    return _adapter;
}

AddressTransformer const& ActionTranslator::getAddressTransformer() const
{
    return derefPtr(_addressTransformer);
}
} // namespace Controller
} // namespace Vorn
