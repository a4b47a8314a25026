#pragma once

// Internal to the translator's text family: the keystroke road for a break
// (the text's own road is ActionTranslator::addTypingOpGenerators).

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "DOM/Public/DOM_Run.h"
#include "RTE/Public/RTE_CharIterator.h"

namespace Vorn
{
namespace Controller
{
// A break typed untracked at a caret inside a text run of a body paragraph,
// or at the start of a later run or the mark: the run is split there and
// the break goes between, as the general road does it. False, with nothing
// generated, for anything else (or with the road turned off).
bool addTypedBreakOpGenerators(ActionTranslator& translator, RTE::CharRange const& range, DOM::BreakType type,
                               OperationsWithSelectionRange& ops);
} // namespace Controller
} // namespace Vorn
