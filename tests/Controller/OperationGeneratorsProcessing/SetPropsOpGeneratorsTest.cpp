/*
 * Checks the set-property side of OperationsFactory in two stages: whether a pair of old and new
 * values queues a generator at all, and what operation that generator emits once it runs. For the
 * first stage generatorsFor queues into a RecordingSink and returns how many generators arrived,
 * running none. For the second, a test calls generate on the stored generators with a
 * ShiftingAdapter and a RecordingExecutor and inspects the operations left in the executor. The
 * adapter's state can be changed between queuing and running, which tells a late address
 * conversion from an early one.
 */
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace Vorn;
using namespace Vorn::DOM;
using Vorn::CollaborationEngine::getSimpleDataValue;
using Vorn::CollaborationEngine::OperationNodeAddress;
using Vorn::CollaborationEngine::SetPropertyOperation;
using Vorn::Controller::OperationExecutor;
using Vorn::Controller::OperationGenerator;
using Vorn::Controller::OperationsFactory;
using Vorn::DOMCollaboration::PropertyId;
using Vorn::NodeAddressing::AddressInList;

namespace
{
// Counts its conversions; list indices gain the number of removed items
// before them, as the live document says when the conversion runs.
class ShiftingAdapter final : public Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter
{
public:
    // Mutable because the const toOperationAddress increments it, once per address however many
    // items that has.
    mutable int conversions = 0;
    std::uint64_t removedBefore = 0;

    // Rebuilds the address item by item. Fixed items keep their numeric node type and list items
    // are shifted, so with removedBefore at 2 the list indices 0 and 3 become 2 and 5. An item of
    // another kind adds nothing to the result.
    OperationNodeAddress toOperationAddress(NativeNodeAddress const& address) const override
    {
        ++conversions;
        OperationNodeAddress result;
        for (auto const& item : address)
        {
            // The pointer form of boost::get gives null when the item holds another type, so it
            // tests and reads in one step.
            if (auto const* fixed = boost::get<NativeFixedNodeAddress>(&item))
                result.appendItems(CollaborationEngine::OperationFixedNodeAddress(
                    static_cast<unsigned long>(fixed->getNodeType())));
            else if (auto const* inList = boost::get<AddressInList>(&item))
                result.appendItems(AddressInList(inList->getIndex() + removedBefore));
        }
        return result;
    }
    NativeNodeAddress toNativeAddress(OperationNodeAddress const&) const override { return {}; }
};

class RecordingSink final : public Vorn::Controller::OperationGeneratorsSink
{
public:
    // Holds the generators unrun, so a test can count them or run them after changing the adapter.
    std::vector<std::unique_ptr<OperationGenerator>> added;
    void add(std::unique_ptr<OperationGenerator> generator) override { added.push_back(std::move(generator)); }
};

class RecordingExecutor final : public OperationExecutor
{
public:
    std::vector<std::unique_ptr<CollaborationEngine::Operation>> executed;
    void execute(std::unique_ptr<CollaborationEngine::Operation> operation) override
    {
        executed.push_back(std::move(operation));
    }
    // The size check records a failure and carries on; with nothing executed it is at(0) that
    // stops the test, by throwing std::out_of_range. The executor keeps ownership, so the returned
    // reference must not outlive it.
    SetPropertyOperation const& only() const
    {
        EXPECT_EQ(executed.size(), 1u);
        auto const* operation = dynamic_cast<SetPropertyOperation const*>(executed.at(0).get());
        EXPECT_NE(operation, nullptr);
        return *operation;
    }
};

// Fixed and list items alternate: block 0, then the given run inside it. ShiftingAdapter therefore
// shifts two indices of such an address, not just the run's.
NativeNodeAddress runAddress(std::uint64_t run)
{
    return NativeNodeAddress(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(0),
                             NativeFixedNodeAddress(NativeDOMNodeType::RunCollection), AddressInList(run));
}

// A fresh record on each call, so two calls give equal contents behind different pointers.
std::shared_ptr<RunProps const> boldProps()
{
    RunProps props;
    props.setBold(true);
    return std::make_shared<RunProps const>(props);
}

// P fixes the value type through PropertyType, which is why call sites can pass braces, string
// literals or nullptr. The values are moved on, so types that cannot be copied work too.
template <PropertyId P>
std::size_t generatorsFor(Vorn::DOMCollaboration::PropertyType<P> oldValue,
                          Vorn::DOMCollaboration::PropertyType<P> newValue)
{
    RecordingSink sink;
    OperationsFactory::addSetPropsOpGenerators<P>(runAddress(0), NativeDOMNodeType::Run, std::move(oldValue),
                                                  std::move(newValue), sink);
    return sink.added.size();
}

// NaN is unequal to itself under the built-in ==, so a pair of NaNs shows whether values are
// compared by another rule.
float const floatNaN = std::numeric_limits<float>::quiet_NaN();
double const doubleNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

// Equality here goes by content: two nulls, separate records with the same fields, two empty
// optionals and NaN against NaN count as unchanged.
TEST(SetPropsOpGenerators, EqualValuesAppendNothing)
{
    SharedObjectFactory const factory;
    auto const style = factory.create(CellStyle());
    UUID const uuid = UUID::generate();
    EXPECT_EQ(generatorsFor<PropertyId::RunProps>(nullptr, nullptr), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::RunProps>(boldProps(), boldProps()), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::CellStyle>(style, style), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::CellStyle>(style, factory.create(CellStyle())), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::HeaderPageNumber>(boost::none, boost::none), 0u);
    // Under plain == the NaN component would make this size differ from its twin and queue a
    // generator.
    EXPECT_EQ(generatorsFor<PropertyId::FrameExtent>(Size2D<float>(floatNaN, 1.f), Size2D<float>(floatNaN, 1.f)), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::FieldInfo>(BlockValue<FloatNumber>{FloatNumber(doubleNaN)},
                                                   BlockValue<FloatNumber>{FloatNumber(doubleNaN)}),
              0u);
    EXPECT_EQ(generatorsFor<PropertyId::CommentUUIDs>({uuid}, {uuid}), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::NoteBlocks>(BlockVector(1), BlockVector(1)), 0u);
    EXPECT_EQ(generatorsFor<PropertyId::TableName>("Sales", "Sales"), 0u);
    // Two separately owned objects with default contents; comparing the pointers would report a
    // change.
    EXPECT_EQ(generatorsFor<PropertyId::ChartSpace>(std::make_unique<ChartSpace>(), std::make_unique<ChartSpace>()),
              0u);
}

TEST(SetPropsOpGenerators, ChangedValuesAppendOneGenerator)
{
    UUID const a = UUID::generate();
    UUID const b = UUID::generate();
    EXPECT_EQ(generatorsFor<PropertyId::RunProps>(nullptr, boldProps()), 1u);
    // A record with nothing set is still not the same as no record, so going from one to the other
    // is a change.
    EXPECT_EQ(generatorsFor<PropertyId::RunProps>(std::make_shared<RunProps const>(), nullptr), 1u);
    EXPECT_EQ(generatorsFor<PropertyId::NumberingRef>(boost::none, NumberingRef()), 1u);
    // Just the first component changes, from NaN to 2, and that is enough.
    EXPECT_EQ(generatorsFor<PropertyId::NoteExtent>(Size2D<float>(floatNaN, 1.f), Size2D<float>(2.f, 1.f)), 1u);
    // A change to or from NaN is a change.
    EXPECT_EQ(generatorsFor<PropertyId::FieldInfo>(BlockValue<FloatNumber>{FloatNumber(doubleNaN)},
                                                   BlockValue<FloatNumber>{FloatNumber(1.0)}),
              1u);
    // Both anchors are default-built, but they are of different types.
    EXPECT_EQ(generatorsFor<PropertyId::FrameAnchor>(TextAnchor(), TwoCellAnchor()), 1u);
    // The same two identifiers in another order: lists are compared by position, not as sets.
    EXPECT_EQ(generatorsFor<PropertyId::CommentUUIDs>({a, b}, {b, a}), 1u);
    EXPECT_EQ(generatorsFor<PropertyId::NoteBlocks>(BlockVector(1), BlockVector(2)), 1u);
    EXPECT_EQ(generatorsFor<PropertyId::TrackChanges>(false, true), 1u);
    EXPECT_EQ(generatorsFor<PropertyId::TableSize>(CellIndex(1, 2), CellIndex(2, 1)), 1u);
}

// Queuing leaves the native address unconverted. The generator asks the adapter once, inside
// generate, and so sees the document as earlier generators have left it.
TEST(SetPropsOpGenerators, TheGeneratorConvertsItsAddressWhenItRuns)
{
    ShiftingAdapter adapter;
    RecordingSink sink;
    auto const oldProps = std::shared_ptr<RunProps const>();
    auto const newProps = boldProps();
    OperationsFactory::addSetPropsOpGenerators<35>(runAddress(3), NativeDOMNodeType::Run, oldProps, newProps, sink);
    ASSERT_EQ(sink.added.size(), 1u);
    EXPECT_EQ(adapter.conversions, 0);

    // An earlier generator of the same execution removed two runs before.
    adapter.removedBefore = 2;
    RecordingExecutor executor;
    sink.added[0]->generate(adapter, executor);
    EXPECT_EQ(adapter.conversions, 1);

    SetPropertyOperation const& operation = executor.only();
    EXPECT_EQ(operation.getPropertyId(), 35u);
    EXPECT_EQ(operation.getNodeType(),
              Vorn::DOMCollaboration::toUnderlying(
                  Vorn::DOMCollaboration::ElementPathUtils::getCorrespondingNodeType(NativeDOMNodeType::Run)));
    // The shift of 2 applies to both list items: block 0 becomes 2 and run 3 becomes 5. The fixed
    // items keep their type numbers.
    OperationNodeAddress expected(CollaborationEngine::OperationFixedNodeAddress(5), AddressInList(2),
                                  CollaborationEngine::OperationFixedNodeAddress(17), AddressInList(5));
    EXPECT_EQ(operation.getAddress(), expected);

    // The values travel as they were given: the very records, not copies.
    using Props = std::shared_ptr<RunProps const>;
    EXPECT_EQ(*getSimpleDataValue<Props>(operation.getOldValue()), nullptr);
    // shared_ptr equality compares pointers, so a copy with equal contents would fail here.
    EXPECT_EQ(*getSimpleDataValue<Props>(operation.getNewValue()), newProps);
}

// One call names the property and the other gives its number, on the same table; both operations
// must report property 58.
TEST(SetPropsOpGenerators, NumberedAndNamedIdentifiersAreTheSameInstance)
{
    ShiftingAdapter adapter;
    RecordingSink sink;
    NativeNodeAddress const table(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(1));
    OperationsFactory::addSetPropsOpGenerators<PropertyId::TableName>(table, NativeDOMNodeType::Table, "a", "b", sink);
    OperationsFactory::addSetPropsOpGenerators<58>(table, NativeDOMNodeType::Table, "b", "c", sink);
    RecordingExecutor executor;
    for (auto const& generator : sink.added)
        generator->generate(adapter, executor);
    // Fatal, because executed[1] is read below.
    ASSERT_EQ(executor.executed.size(), 2u);
    for (auto const& executed : executor.executed)
    {
        auto const& operation = dynamic_cast<SetPropertyOperation const&>(*executed);
        EXPECT_EQ(operation.getPropertyId(), 58u);
        EXPECT_EQ(operation.getNodeType(), Vorn::DOMCollaboration::toUnderlying(
                                               Vorn::DOMCollaboration::OperationDOMNodeType::Table));
    }
    // Operations arrive in queue order, so index 1 belongs to the second call, which set "c".
    EXPECT_EQ(*getSimpleDataValue<std::string>(
                  dynamic_cast<SetPropertyOperation const&>(*executor.executed[1]).getNewValue()),
              "c");
}
