/*
 * Answers questions about the translator's document and its tracked changes. The modifying
 * capabilities depend on the document's kind, found by sending a visitor through the adapter, and
 * track info pairs the local user with a freshly generated time. A free function compares two
 * tracked actions.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "Controller/Ctrl_Utils.h"

#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Utils/Public/Assert/Assert.h"
#include "Utils/Public/Opt/OptUtils.h"

namespace Vorn
{
namespace Controller
{
namespace
{
using namespace DOMCollaboration;

class CapabilitiesOfKind final : public DocumentAdapterVisitor
{
public:
    void visit(PresentationDocumentAdapter const&) override { result = ModifyingCapabilities::Presentation; }
    void visit(TextDocumentAdapter const&) override { result = ModifyingCapabilities::TextDocument; }
    void visit(WorkbookDocumentAdapter const&) override { result = ModifyingCapabilities::Workbook; }
    void visit(BlocksAdapterWithNodeAdapter const&) override { result = ModifyingCapabilities::BlockList; }

    // Stays empty until accept() reaches one of the overloads above; getModifyingCapabilities
    // asserts on it before reading the value.
    boost::optional<ModifyingCapabilities> result;
};

} // namespace

ModifyingCapabilities ActionTranslator::getModifyingCapabilities() const
{
    CapabilitiesOfKind visitor;
    _adapter->accept(visitor);
    boost::optional<ModifyingCapabilities> const& result = visitor.result;
    VORN_ASSERT(result);
    return *result;
}

boost::optional<DOM::TrackChangesInfo> ActionTranslator::getTrackInfo() const
{
    if (!tracksChanges(*_adapter))
        return boost::none;
    // Without a local user the change is recorded without an author.
    return DOM::TrackChangesInfo{_userInfo, _dateTimeGenerator()};
}

bool areSameTrackedActions(std::shared_ptr<DOM::TrackedAction const> const& a,
                           std::shared_ptr<DOM::TrackedAction const> const& b)
{
    if (!a || !b)
        return !a && !b;
    if (a == b)
        return true;
    // The date is left out, so two actions that differ only in their time count as the same.
    return DOM::areSameWithoutDate<DOM::TrackChangesType>(*a, *b);
}
} // namespace Controller
} // namespace Vorn
