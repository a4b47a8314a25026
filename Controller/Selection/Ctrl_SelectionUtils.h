#pragma once

#include "CollaborationEngine/Public/CE_Types.h"
#include "Controller/Selection/Ctrl_DocumentScope.h"
#include "DOM/Public/DOM_NodeAddress.h"

#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
class DocumentAdapterVisitor;
class PresentationDocumentAdapter;
class TextDocumentAdapter;
class WorkbookDocumentAdapter;
class BlocksAdapterWithNodeAdapter;
} // namespace DOMCollaboration

namespace Controller
{
namespace SelectionUtils
{
// The kinds of document adapter, for visitWith over DocumentAdapterVisitor.
using DocumentAdapterKinds =
    TypeList<DOMCollaboration::PresentationDocumentAdapter const, DOMCollaboration::TextDocumentAdapter const,
             DOMCollaboration::WorkbookDocumentAdapter const, DOMCollaboration::BlocksAdapterWithNodeAdapter const>;

// The scope a position lies in, read from the first items of its address
// (and in a workbook from the node its first two reach); never empty. No
// address, fewer than two items, or a shape no scope has give an
// UndefinedScope. The two forms differ only in the node types of a header
// and a footer (operation 21 and 22, native 24 and 25). A header/footer
// pair whose key is not a UUID key names no scope either: such addresses
// come from collaborators too.
std::unique_ptr<DocumentScope> getSelectionScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                 CollaborationEngine::OperationNodeAddress const* address);
std::unique_ptr<DocumentScope> getSelectionScope(DOMCollaboration::DocumentAdapterWithNodeAdapter const& document,
                                                 DOM::NativeNodeAddress const* address);
} // namespace SelectionUtils
} // namespace Controller
} // namespace Vorn
