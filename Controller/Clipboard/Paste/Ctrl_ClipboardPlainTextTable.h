#pragma once

#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "DOM/Public/DOM_Fwd.h"

#include <memory>
#include <string>

namespace Vorn
{
namespace Controller
{
namespace Clipboard
{
class PasteTableBlocksPolicy;

// Plain text pasted into cells, as a table of its own: one row per line
// ("\n", "\r\n" or a lone "\r"), one cell per tab-separated field. Every
// field is read by the policy; formula text is queued in detectedFormulas
// under the new table, and its paragraph still goes into the cell. A
// separator at the very end adds no row or column; an empty field widens the
// table without giving its cell a block. Malformed UTF-8 becomes U+FFFD, one
// per bad sequence.
std::unique_ptr<DOM::Table> makeTableFromPlainText(std::string const& text, PasteTableBlocksPolicy const& policy,
                                                   DOM::SharedObjectFactory const& factory,
                                                   Content::TablePtrToFormulaDatasetMap& detectedFormulas);
} // namespace Clipboard
} // namespace Controller
} // namespace Vorn
