#pragma once

#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/Notifications/Ctrl_DocumentChangedObserver.h"
#include "Controller/Notifications/Ctrl_NewDocumentActionObserver.h"
#include "Utils/Public/Observable.h"
#include "Utils/Public/ObserverGroup.h"
#include "Utils/Public/Ptr/CheckedPtr.h"
#include "Utils/Public/UUID/UUID.h"

#include <memory>

namespace Vorn
{
namespace Adapter
{
class EditorIteratorFactory;
} // namespace Adapter
namespace CalculationEngine
{
class CellValueProvider;
} // namespace CalculationEngine
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration
namespace Formulas
{
class FormulaEngine;
} // namespace Formulas

namespace Controller
{
class AddressTransformer;
class DOMChangesProxy;
class DOMValidator;

// The per-document facade the host builds once for every open document.
class ActionTranslator : private Observable<NewDocumentActionObserver>, private Observable<DocumentChangedObserver>
{
public:
    using DocumentAdapter = DOMCollaboration::DocumentAdapterWithNodeAdapter;

    ActionTranslator(std::shared_ptr<DocumentAdapter> const& adapter, PageInfoProvider const& pageInfo,
                     UUID const& editingSessionID, Adapter::EditorIteratorFactory const& iteratorFactory,
                     Formulas::FormulaEngine const& formulaEngine,
                     CalculationEngine::CellValueProvider const& cellValueProvider);
    ActionTranslator(ActionTranslator const&) = delete;
    ActionTranslator& operator=(ActionTranslator const&) = delete;
    ~ActionTranslator() override;

    // Observers are held weakly, in the order of their groups; an ungrouped
    // observer comes after every grouped one.
    void subscribe(std::shared_ptr<DocumentChangedObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);
    void subscribe(std::shared_ptr<NewDocumentActionObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);
    void subscribe(std::shared_ptr<DOMChangedObserver> const& observer,
                   std::shared_ptr<ObserverGroup const> const& group);

    CheckedPtrImpl<DocumentAdapter, false> getAdapter();
    CheckedPtrImpl<DocumentAdapter const, false> getAdapter() const;
    AddressTransformer const& getAddressTransformer() const;

private:
    CheckedPtrImpl<DocumentAdapter, false> _adapter;
    UUID _editingSessionID;
    Formulas::FormulaEngine const& _formulaEngine;
    Adapter::EditorIteratorFactory const& _iteratorFactory;
    CalculationEngine::CellValueProvider const& _cellValueProvider;
    std::shared_ptr<DOMChangesProxy> _domChangesProxy;
    PageInfoProvider const& _pageInfoProvider;
    std::shared_ptr<DOMValidator> _domValidator;
    std::unique_ptr<AddressTransformer> _addressTransformer;
};
} // namespace Controller
} // namespace Vorn
