#pragma once

#include "DOM/Public/DOM_Props.h"

#include <boost/optional.hpp>

#include <string>

namespace Vorn
{
namespace HTMLFilter
{
// The link an href of pasted HTML may make: an http, https or mailto address
// (scheme in any case), or "#name", a place inside the document. Tabs and
// line breaks inside it and control characters and spaces around it are
// dropped first, as browsers drop them, so "java\tscript:" is still
// javascript. Anything else (javascript:, data:, file:, a relative address)
// makes no link.
boost::optional<DOM::Hyperlink> makeSafeHyperlink(std::string const& href, std::string const& title);
} // namespace HTMLFilter
} // namespace Vorn
