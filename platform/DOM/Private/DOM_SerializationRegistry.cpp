// The JSON bindings of the document model's polymorphic classes. The
// archives come first, so that both kinds (cereal's JSON archives, the
// host's, and the project's own) get a binding for each class.
#include <cereal/archives/json.hpp>

#include "Serialization/Public/Ser_JSONArchives.h"

#include "DOM/Public/DOM_Serialization.h"

#include <cereal/types/polymorphic.hpp>

// The names are ours; they stand in clipboard strings, so they never change.
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::Paragraph, "Vorn::DOM::Paragraph")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::Table, "Vorn::DOM::Table")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::SectionTag, "Vorn::DOM::SectionTag")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::Shape, "Vorn::DOM::Shape")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::FieldBlock, "Vorn::DOM::FieldBlock")
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::DOM::Block, Vorn::DOM::Paragraph)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::DOM::Block, Vorn::DOM::Table)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::DOM::Block, Vorn::DOM::SectionTag)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::DOM::Block, Vorn::DOM::Shape)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::DOM::Block, Vorn::DOM::FieldBlock)

CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::TextRun, "Vorn::DOM::TextRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::TabRun, "Vorn::DOM::TabRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::BreakRun, "Vorn::DOM::BreakRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::DrawingRun, "Vorn::DOM::DrawingRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::BookmarkRun, "Vorn::DOM::BookmarkRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::FieldRun, "Vorn::DOM::FieldRun")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::DOM::AnchorRun, "Vorn::DOM::AnchorRun")

CEREAL_REGISTER_DYNAMIC_INIT(vorn_dom)
