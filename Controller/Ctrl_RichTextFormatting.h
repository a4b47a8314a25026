#pragma once

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Styles.h"

#include <boost/optional.hpp>

#include <memory>

namespace Vorn::Controller {

// A complete formatting bundle from the host's formatting toolbar. Every
// style that is set replaces the props of the nodes it reaches (runs,
// paragraphs, cells, rows, columns); an empty one leaves them alone.
struct RichTextFormatting
{
    std::shared_ptr<DOM::ParagraphStyle const> paragraphStyle;
    std::shared_ptr<DOM::RunStyle const> runStyle;
    // Carried for hosts that format whole tables; no action reads it.
    std::shared_ptr<DOM::TableStyle const> tableStyle;
    std::shared_ptr<DOM::RowStyle const> rowStyle;
    std::shared_ptr<DOM::ColumnStyle const> columnStyle;
    std::shared_ptr<DOM::CellStyle const> cellStyle;
    // Paragraph numbering; with a paragraph style and no numbering the
    // paragraphs lose theirs.
    boost::optional<DOM::NumberingRef> numberingRef;
};

} // namespace Vorn::Controller
