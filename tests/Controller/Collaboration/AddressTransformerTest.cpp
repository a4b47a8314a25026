/*
 * Checks that address conversions between the native and the operation form are remembered, so
 * that a repeated question does not reach the document again. The tests drive a CallCacher with
 * documents that count the conversions they perform, and read those counts to tell a remembered
 * answer from a fresh one. A change is bracketed by beginChange and endChange: what was stored
 * before it is gone, and conversions inside it go straight to the document. Failure, a change
 * arriving during a conversion on another thread, and the transformer handed out by a translator
 * are covered too.
 */
#include "Controller/Collaboration/Ctrl_AddressTransformer.h"

#include "Support/TranslatorEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using namespace Vorn::Controller;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInTable;
using VornTest::CountingDocument;
using Native = Vorn::DOM::NativeNodeAddress;
using NativeFixed = Vorn::DOM::NativeFixedNodeAddress;
using Operation = Vorn::CollaborationEngine::OperationNodeAddress;
using NodeType = Vorn::DOM::NativeDOMNodeType;

class AddressTransformerTest : public testing::Test
{
protected:
    void beginChange()
    {
        cacher.handleBeforeDocumentChanged(*translator, Vorn::CollaborationEngine::ClientID("client"),
                                           Vorn::CollaborationEngine::ActionOrigin::Local);
    }
    void endChange() { cacher.handleAfterDocumentChanged(*translator); }

    VornTest::TranslatorEnvironment environment;
    // Made from the environment, which therefore has to be declared before it. The cacher below is
    // the fixture's own and not the one behind this translator's transformer.
    std::unique_ptr<ActionTranslator> const translator = environment.makeTranslator();
    CountingDocument& document = *environment.document;
    AddressTransformer::CallCacher cacher;

    Native const paragraph{NativeFixed(NodeType::BlockCollection), AddressInList(5)};
    Operation const paragraphOperation{Vorn::CollaborationEngine::OperationFixedNodeAddress(5), AddressInList(105)};
};

TEST_F(AddressTransformerTest, RepeatedConversionCallsTheDocumentOnce)
{
    EXPECT_EQ(cacher.convert(document, paragraph), paragraphOperation);
    // A fresh copy of the address is answered from the memo as well, so the key goes by the
    // address's value and not by the object.
    EXPECT_EQ(cacher.convert(document, Native(paragraph)), paragraphOperation);
    EXPECT_EQ(document.toOperationCalls, 1);

    EXPECT_EQ(cacher.convert(document, paragraphOperation), paragraph);
    EXPECT_EQ(cacher.convert(document, paragraphOperation), paragraph);
    EXPECT_EQ(document.toNativeCalls, 1);
}

TEST_F(AddressTransformerTest, DocumentsCountByIdentity)
{
    CountingDocument other;
    cacher.convert(document, paragraph);
    cacher.convert(other, paragraph);
    cacher.convert(other, paragraph);
    EXPECT_EQ(document.toOperationCalls, 1);
    EXPECT_EQ(other.toOperationCalls, 1);
}

TEST_F(AddressTransformerTest, ChangeEmptiesTheMemoAndConvertsDirectlyUntilItEnds)
{
    cacher.convert(document, paragraph);
    cacher.convert(document, paragraphOperation);

    beginChange();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(cacher.convert(document, paragraph), paragraphOperation);
        EXPECT_EQ(cacher.convert(document, paragraphOperation), paragraph);
    }
    // One call before the change and three inside it make 4 in each direction.
    EXPECT_EQ(document.toOperationCalls, 4);
    EXPECT_EQ(document.toNativeCalls, 4);

    endChange();
    cacher.convert(document, paragraph);
    cacher.convert(document, paragraph);
    cacher.convert(document, paragraphOperation);
    // The first conversion after the change asks the document and the second is remembered, so the
    // count rises by one and not by two.
    EXPECT_EQ(document.toOperationCalls, 5);
    EXPECT_EQ(document.toNativeCalls, 5);
}

TEST_F(AddressTransformerTest, EndWithoutBeginKeepsTheMemo)
{
    cacher.convert(document, paragraph);
    endChange();
    cacher.convert(document, paragraph);
    EXPECT_EQ(document.toOperationCalls, 1);
}

TEST_F(AddressTransformerTest, KeysTellItemKindsApart)
{
    std::vector<Native> const distinct = {
        Native(),
        Native(AddressInList(5)),
        Native(NativeFixed(NodeType::BlockCollection)),
        Native(AddressInTable(5, 0)),
        Native(AddressInTable(0, 5)),
        Native(AddressInList(5), AddressInList(5)),
    };
    for (int round = 0; round < 2; ++round)
        for (auto const& address : distinct)
            cacher.convert(document, address);
    // Two rounds make 12 conversions but only 6 calls. A key that took list index 5 for cell (5,
    // 0), or one item for two, would answer from a wrong entry and leave the count lower.
    EXPECT_EQ(document.toOperationCalls, static_cast<int>(distinct.size()));
}

TEST_F(AddressTransformerTest, DirectionsKeepSeparateMemos)
{
    // The same items in both forms: a native entry must not answer an
    // operation lookup.
    Native const native(AddressInList(5));
    Operation const operation(AddressInList(5));
    EXPECT_EQ(cacher.convert(document, native), Operation(AddressInList(105)));
    EXPECT_EQ(cacher.convert(document, operation), Native(AddressInList(5 - CountingDocument::Offset)));
    EXPECT_EQ(document.toOperationCalls, 1);
    EXPECT_EQ(document.toNativeCalls, 1);
}

TEST_F(AddressTransformerTest, FailedConversionStoresNothingAndReleasesTheLock)
{
    Native const failing{AddressInList(CountingDocument::FailingIndex)};
    EXPECT_THROW(cacher.convert(document, failing), std::runtime_error);
    EXPECT_THROW(cacher.convert(document, failing), std::runtime_error);
    // Both attempts reached the document: the failure of the first was not remembered as a result.
    EXPECT_EQ(document.toOperationCalls, 2);
    // A lock left taken would hang here.
    EXPECT_EQ(cacher.convert(document, paragraph), paragraphOperation);
}

// A document whose native-to-operation conversion waits until it is let go.
class HeldDocument : public CountingDocument
{
public:
    OperationAddress toOperationAddress(NativeAddress const& address) const override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _entered = true;
        _changed.notify_all();
        // The flag stays set once released, so later conversions pass without waiting; testing it
        // also covers a release that came before the wait.
        _changed.wait(lock, [this] { return _released; });
        return CountingDocument::toOperationAddress(address);
    }

    void waitUntilEntered()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _changed.wait(lock, [this] { return _entered; });
    }

    void release()
    {
        std::lock_guard<std::mutex> const lock(_mutex);
        _released = true;
        _changed.notify_all();
    }

private:
    mutable std::mutex _mutex;
    mutable std::condition_variable _changed;
    mutable bool _entered = false;
    bool _released = false;
};

TEST_F(AddressTransformerTest, ChangeWaitsForAConversionUnderWay)
{
    HeldDocument held;
    std::thread converting([&] { cacher.convert(held, paragraph); });
    // Without this the change could start before the conversion does, and there would be nothing
    // for it to wait for.
    held.waitUntilEntered();

    std::atomic<bool> switched{false};
    std::thread changing([&] {
        beginChange();
        switched = true;
    });
    // Gives the changing thread time to get through if nothing holds it back. A thread that is
    // slow to start leaves the flag false too, so a busy machine cannot make the check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(switched);

    held.release();
    converting.join();
    changing.join();
    EXPECT_TRUE(switched);
    // The result stored by the conversion went with the change.
    cacher.convert(held, paragraph);
    // One call came from the thread and one from the line above.
    EXPECT_EQ(held.toOperationCalls, 2);
}

TEST_F(AddressTransformerTest, TranslatorsTransformerRemembersConversions)
{
    AddressTransformer const& transformer = translator->getAddressTransformer();
    EXPECT_EQ(transformer.convertNodeAddress(document, paragraph), paragraphOperation);
    EXPECT_EQ(transformer.convertNodeAddress(document, paragraph), paragraphOperation);
    EXPECT_EQ(transformer.convertNodeAddress(document, paragraphOperation), paragraph);
    EXPECT_EQ(transformer.convertNodeAddress(document, paragraphOperation), paragraph);
    EXPECT_EQ(document.toOperationCalls, 1);
    EXPECT_EQ(document.toNativeCalls, 1);
}
} // namespace
