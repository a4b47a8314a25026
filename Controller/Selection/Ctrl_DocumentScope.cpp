#include "Controller/Selection/Ctrl_DocumentScope.h"

#include "Serialization/Public/Ser_JSONArchives.h"

#include <cereal/archives/json.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>

namespace Vorn
{
namespace Controller
{
DocumentScopeDynamicInitEnforcer::DocumentScopeDynamicInitEnforcer() = default;

namespace
{
DocumentScopeDynamicInitEnforcer const dynamicInitEnforcer;
} // namespace
} // namespace Controller
} // namespace Vorn

// Bindings (a saver and a loader for unique_ptr and shared_ptr each) are
// made for the archives included above: cereal's JSON archives, the host's,
// and ours.
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::Controller::MainTextScope, "Vorn::Controller::MainTextScope")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::Controller::HeaderScope, "Vorn::Controller::HeaderScope")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::Controller::FooterScope, "Vorn::Controller::FooterScope")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::Controller::WorksheetScope, "Vorn::Controller::WorksheetScope")
CEREAL_REGISTER_TYPE_WITH_NAME(Vorn::Controller::UndefinedScope, "Vorn::Controller::UndefinedScope")

CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::Controller::DocumentScope, Vorn::Controller::MainTextScope)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::Controller::DocumentScope, Vorn::Controller::HeaderScope)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::Controller::DocumentScope, Vorn::Controller::FooterScope)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::Controller::DocumentScope, Vorn::Controller::WorksheetScope)
CEREAL_REGISTER_POLYMORPHIC_RELATION(Vorn::Controller::DocumentScope, Vorn::Controller::UndefinedScope)
