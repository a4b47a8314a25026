#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardContext.h"
#include "Controller/Clipboard/Paste/Ctrl_ClipboardPastePolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteTableBlocksPolicy.h"
#include "Controller/Ctrl_ModifyingCapabilities.h"

#include <functional>
#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
} // namespace DOMCollaboration

namespace Controller
{
namespace Clipboard
{
// Pastes into the translator's document. What the document accepts is read
// once, when the paste manager is made: the kind of a document never changes.
// The table paste policies are made on first use and kept, so the references
// handed out stay valid as long as the manager.
class PasteManager
{
public:
    explicit PasteManager(Context& context);
    PasteManager(PasteManager&&) noexcept;
    PasteManager& operator=(PasteManager&&) noexcept;
    PasteManager(PasteManager const&) = delete;
    PasteManager& operator=(PasteManager const&) = delete;
    ~PasteManager();

    // Whether the document accepts every capability asked for.
    bool can(ModifyingCapabilities capabilities) const { return Controller::can(_capabilities, capabilities); }
    // The translator's document ("_ptr" without one).
    DOMCollaboration::DocumentAdapterWithNodeAdapter& getAdapter();
    DOMCollaboration::DocumentAdapterWithNodeAdapter const& getAdapter() const;
    // Whether the content was copied in this editing session.
    bool isFromCurrentDocument(Content const& content) const;

    PasteTableBlocksPolicy const& getPasteTableBlocksPolicy(PastePolicy policy);
    // HTML cells are read too; Formatted is the same object as above.
    PasteTableBlocksPolicy const& getPasteTableBlocksPolicyForHTMLContent(PastePolicy policy);

private:
    PasteTableBlocksPolicy const& getFormattedPolicy();

    std::reference_wrapper<Context> _context;
    // Declared so that they go in the order HTML verbatim, HTML value, value,
    // verbatim, formatted.
    std::unique_ptr<PasteTableBlocksPolicy> _formattedPolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _verbatimPolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _valuePolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _htmlValuePolicy;
    std::unique_ptr<PasteTableBlocksPolicy> _htmlVerbatimPolicy;
    ModifyingCapabilities _capabilities;
};
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
