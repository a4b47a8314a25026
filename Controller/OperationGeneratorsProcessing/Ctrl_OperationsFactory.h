#pragma once

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"

#include <utility>

namespace Vorn
{
namespace Controller
{
namespace OperationsFactoryDetails
{
constexpr DOMCollaboration::PropertyId toPropertyId(int id)
{
    return static_cast<DOMCollaboration::PropertyId>(id);
}

template <int P>
using NumberedPropertyType = DOMCollaboration::PropertyType<toPropertyId(P)>;
} // namespace OperationsFactoryDetails

// Makes the generators of every kind of elementary document change. Each
// method takes the target's native address first and the sink last, captures
// what it needs by value, and appends one generator per elementary change, or
// nothing when the change would change nothing.
class OperationsFactory
{
public:
    OperationsFactory() = delete;

    // ---- Properties

    // Changes property P of the node at the address from the old to the new
    // value. Equal values append nothing; otherwise one generator that, when
    // run, converts the address against the live document and executes one
    // set-property operation. Instantiated for every property identifier but
    // the row and column styles, which have generators of their own.
    template <DOMCollaboration::PropertyId P>
    static void addSetPropsOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                        DOMCollaboration::PropertyType<P> oldValue,
                                        DOMCollaboration::PropertyType<P> newValue, OperationGeneratorsSink& sink);

    // The same with the identifier given by its number.
    template <int P>
    static void addSetPropsOpGenerators(DOM::NativeNodeAddress const& address, DOM::NativeDOMNodeType nodeType,
                                        OperationsFactoryDetails::NumberedPropertyType<P> oldValue,
                                        OperationsFactoryDetails::NumberedPropertyType<P> newValue,
                                        OperationGeneratorsSink& sink)
    {
        addSetPropsOpGenerators<OperationsFactoryDetails::toPropertyId(P)>(address, nodeType, std::move(oldValue),
                                                                           std::move(newValue), sink);
    }
};
} // namespace Controller
} // namespace Vorn
