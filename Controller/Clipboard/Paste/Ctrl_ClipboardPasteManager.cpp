/*
 * Creates and keeps the policies that decide how table cells are pasted, and answers questions
 * about the target document through the context. Both policy getters choose a slot by the
 * requested paste policy and let getOrMake fill it on the first request. Formatted pasting shares
 * one slot between internal and HTML content, while the verbatim and value policies have separate
 * slots for each kind.
 */
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPasteManager.h"

#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteFormattedBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteVerbatimBlocksPolicy.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
namespace
{
// The slot alone decides whether anything is made: Policy and the arguments count only on the call
// that fills it. Each slot must therefore be used with a single policy type, or a later caller
// would get an object of the wrong kind.
template <typename Policy, typename... Arguments>
PasteTableBlocksPolicy const& getOrMake(std::unique_ptr<PasteTableBlocksPolicy>& slot, Arguments const&... arguments)
{
    if (!slot)
        slot = std::make_unique<Policy>(arguments...);
    return *slot;
}
} // namespace

PasteManager::PasteManager(Context& context)
    : _context(context)
    , _capabilities(context.getActionTranslator().getModifyingCapabilities())
{
}

PasteManager::PasteManager(PasteManager&&) noexcept = default;
// Policies move along with their slots, so references to them now depend on the receiving manager.
// The policies the receiver held before are destroyed, and references to those end here.
PasteManager& PasteManager::operator=(PasteManager&&) noexcept = default;
PasteManager::~PasteManager() = default;

DOMCollaboration::DocumentAdapterWithNodeAdapter& PasteManager::getAdapter()
{
    // Asked of the context each time, so the manager stores no adapter reference of its own.
    return _context.get().getAdapter();
}

DOMCollaboration::DocumentAdapterWithNodeAdapter const& PasteManager::getAdapter() const
{
    return _context.get().getAdapter();
}

bool PasteManager::isFromCurrentDocument(Content const& content) const
{
    // Anyone can write a session into a clipboard string; a null one is no
    // session at all, also when the translator was given none.
    UUID const& session = content.getEditingSessionID();
    return !session.isNil() && session == _context.get().getEditingSessionID();
}

PasteTableBlocksPolicy const& PasteManager::getFormattedPolicy()
{
    return getOrMake<PasteFormattedBlocksPolicy>(_formattedPolicy);
}

PasteTableBlocksPolicy const& PasteManager::getPasteTableBlocksPolicy(PastePolicy policy)
{
    Context const& context = _context;
    switch (policy)
    {
    case PastePolicy::Verbatim:
        return getOrMake<PasteVerbatimBlocksPolicy>(_verbatimPolicy, context.getFormatHandler(),
                                                    context.getFormulaEngine());
    case PastePolicy::Values:
        return getOrMake<PasteValueBlocksPolicy>(_valuePolicy, context.getFormatHandler(), context.getFormulaEngine());
    // Any value without a case of its own, including one added to the enumeration later, is pasted
    // as formatted.
    default:
        return getFormattedPolicy();
    }
}

PasteTableBlocksPolicy const& PasteManager::getPasteTableBlocksPolicyForHTMLContent(PastePolicy policy)
{
    Context const& context = _context;
    switch (policy)
    {
    case PastePolicy::Verbatim:
        // The HTML policy needs its own slot: sharing _verbatimPolicy would return the plain
        // policy whenever that had been requested first.
        return getOrMake<PasteHTMLVerbatimBlocksPolicy>(_htmlVerbatimPolicy, context.getFormatHandler(),
                                                        context.getFormulaEngine(),
                                                        getAdapter().getSharedObjectFactory());
    case PastePolicy::Values:
        return getOrMake<PasteHTMLValueBlocksPolicy>(_htmlValuePolicy, context.getFormatHandler(),
                                                     context.getFormulaEngine(), getAdapter().getSharedObjectFactory());
    default:
        return getFormattedPolicy();
    }
}
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
