// The JSON archive comes first: it makes RapidJSON's assertions throw
// cereal's exceptions, which must hold for every RapidJSON include after it.
#include <cereal/archives/json.hpp>
#include <cereal/types/memory.hpp>
#include <cereal/types/polymorphic.hpp>

#include "Controller/Selection/Ctrl_DocumentScope.h"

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

// Only the JSON archives are included above, so only their bindings (a
// saver and a loader for unique_ptr and shared_ptr each) are made.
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
