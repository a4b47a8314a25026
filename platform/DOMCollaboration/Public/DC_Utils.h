#pragma once

#include "DOM/Public/DOM_Block.h"
#include "DOM/Public/DOM_TextWithTombstones.h"

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;

namespace Utils
{
// The main text of the document (in a workbook: the worksheets), whose
// tombstones number its blocks; "plainPtr" for an adapter without one.
DOM::TextWithTombstones& getMainTextWithTombstones(DocumentAdapterWithNodeAdapter const& document);

// A text of the blocks whose tombstones count every element of their plane
// as live: how a new text body starts.
DOM::TextWithTombstones makeTextWithTombstones(DOM::BlockVector blocks);
} // namespace Utils
} // namespace DOMCollaboration
} // namespace Vorn
