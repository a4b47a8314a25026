// The paste manager over a translator: which policy object a paste policy
// selects, made on first use and kept (through moves too), and whether
// content comes from this editing session.

#include "Support/TranslatorEnvironment.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteFormattedBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteValueBlocksPolicy.h"
#include "Controller/Clipboard/Paste/PasteTableBlocksPolicy/Ctrl_ClipboardPasteVerbatimBlocksPolicy.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <utility>

namespace
{
using namespace Vorn;
using namespace Vorn::Controller::Clipboard;
using Vorn::Controller::ModifyingCapabilities;
namespace DC = Vorn::DOMCollaboration;

// A translator with its environment, as each test needs it. The environment is declared first and
// therefore destroyed last, after the translator that was built from it.
struct PasteOnTranslator
{
    explicit PasteOnTranslator(std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapter = nullptr)
    {
        // The handler is set before the translator is made, so the translator never sees the
        // iterator factory without one.
        environment.iteratorFactory.setFormatHandler(std::make_shared<Adapter::FormatHandler const>());
        // With no adapter given, the environment chooses the document itself; the workbook tests
        // pass their own.
        translator = adapter ? environment.makeTranslator(adapter) : environment.makeTranslator();
    }

    // A reference to the manager inside the translator, not a copy. A test that moves from it
    // leaves the translator with an emptied manager and must go on with the new one.
    PasteManager& paste() { return translator->getClipboardManager().getPasteManager(); }
    Context const& context() { return translator->getClipboardManager().getContext(); }

    VornTest::TranslatorEnvironment environment;
    std::unique_ptr<Controller::ActionTranslator> translator;
};

// Makes values that have no name in the enumeration, to test what an unknown policy from outside
// leads to.
PastePolicy policyOf(unsigned value)
{
    return static_cast<PastePolicy>(value);
}

TEST(PasteManager, EachPastePolicySelectsItsPolicyObjectAndEveryOtherValueFormattedText)
{
    PasteOnTranslator road;
    PasteManager& paste = road.paste();
    struct Case
    {
        unsigned value;
        // Held by reference because type_info cannot be copied; the objects behind typeid live
        // until the program ends.
        std::type_info const& plain;
        std::type_info const& html;
    };
    // Values 0 and 2 have one policy for plain content and another for HTML. Value 1 has a single
    // one for both, and 3 and 255, which stand for the unnamed values, fall back to it.
    Case const cases[] = {
        {0, typeid(PasteVerbatimBlocksPolicy), typeid(PasteHTMLVerbatimBlocksPolicy)},
        {1, typeid(PasteFormattedBlocksPolicy), typeid(PasteFormattedBlocksPolicy)},
        {2, typeid(PasteValueBlocksPolicy), typeid(PasteHTMLValueBlocksPolicy)},
        {3, typeid(PasteFormattedBlocksPolicy), typeid(PasteFormattedBlocksPolicy)},
        {255, typeid(PasteFormattedBlocksPolicy), typeid(PasteFormattedBlocksPolicy)},
    };
    for (Case const& c : cases)
    {
        // typeid of a reference to a polymorphic object gives the type of the object itself, so
        // this tells which class was really made.
        EXPECT_EQ(typeid(paste.getPasteTableBlocksPolicy(policyOf(c.value))), c.plain) << c.value;
        EXPECT_EQ(typeid(paste.getPasteTableBlocksPolicyForHTMLContent(policyOf(c.value))), c.html) << c.value;
    }
    // One byte wide, so 255 in the table is the largest value that can arrive.
    EXPECT_EQ(sizeof(PastePolicy), 1u);
}

TEST(PasteManager, APolicyIsMadeOnceAndServesEveryLaterPaste)
{
    PasteOnTranslator road;
    PasteManager& paste = road.paste();
    // The reference is kept on purpose: every later comparison is by address, so a policy that was
    // made anew would fail even if it behaved the same.
    PasteTableBlocksPolicy const& verbatim = paste.getPasteTableBlocksPolicy(PastePolicy::Verbatim);
    EXPECT_EQ(&paste.getPasteTableBlocksPolicy(PastePolicy::Verbatim), &verbatim);
    EXPECT_NE(&paste.getPasteTableBlocksPolicyForHTMLContent(PastePolicy::Verbatim), &verbatim);
    EXPECT_EQ(&paste.getPasteTableBlocksPolicyForHTMLContent(PastePolicy::Verbatim),
              &paste.getPasteTableBlocksPolicyForHTMLContent(PastePolicy::Verbatim));
    EXPECT_NE(&paste.getPasteTableBlocksPolicy(PastePolicy::Values),
              &paste.getPasteTableBlocksPolicyForHTMLContent(PastePolicy::Values));

    // One formatted policy for plain and HTML content, whatever value chose it.
    PasteTableBlocksPolicy const& formatted = paste.getPasteTableBlocksPolicyForHTMLContent(policyOf(3));
    EXPECT_EQ(&paste.getPasteTableBlocksPolicy(PastePolicy::Formatted), &formatted);
    EXPECT_EQ(&paste.getPasteTableBlocksPolicy(policyOf(7)), &formatted);

    // A moved manager hands out the same objects; the references stay valid.
    PasteTableBlocksPolicy const& values = paste.getPasteTableBlocksPolicy(PastePolicy::Values);
    // The objects themselves must not move with the manager, because a prepared paste may still
    // hold a reference to one.
    PasteManager moved(std::move(paste));
    EXPECT_EQ(&moved.getPasteTableBlocksPolicy(PastePolicy::Verbatim), &verbatim);
    EXPECT_EQ(&moved.getPasteTableBlocksPolicy(PastePolicy::Values), &values);
    EXPECT_EQ(&moved.getPasteTableBlocksPolicy(PastePolicy::Formatted), &formatted);
    // Calls through the old reference after the move: an equal address alone would not show that
    // the object is still alive.
    EXPECT_TRUE(verbatim.canPasteNotes());
    EXPECT_EQ(&moved.getAdapter(), &road.context().getAdapter());
}

TEST(PasteManager, AMoveAssignmentTakesThePoliciesAndTheCapabilities)
{
    PasteOnTranslator text;
    PasteOnTranslator workbook(std::make_shared<DC::WorkbookDocumentAdapter>(
        std::make_shared<DOM::Document>(DOM::DocumentType::Workbook)));
    PasteTableBlocksPolicy const& verbatim = workbook.paste().getPasteTableBlocksPolicy(PastePolicy::Verbatim);
    PasteManager target(std::move(text.paste()));
    // The target makes a verbatim policy of its own first, so the assignment has something to
    // replace. The address check then shows that the workbook's object won and the old one is not
    // kept.
    target.getPasteTableBlocksPolicy(PastePolicy::Verbatim);
    target = std::move(workbook.paste());
    EXPECT_EQ(&target.getPasteTableBlocksPolicy(PastePolicy::Verbatim), &verbatim);
    EXPECT_TRUE(target.can(ModifyingCapabilities::CellNotes));
    // The text manager would answer true here, as the next test shows, so the capabilities really
    // came over from the workbook with the policies.
    EXPECT_FALSE(target.can(ModifyingCapabilities::InlinePictures | ModifyingCapabilities::NestedTables));
    EXPECT_EQ(&target.getAdapter(), &workbook.context().getAdapter());
}

TEST(PasteManager, TheDocumentsCapabilitiesAreReadOnce)
{
    PasteOnTranslator text;
    PasteOnTranslator workbook(std::make_shared<DC::WorkbookDocumentAdapter>(
        std::make_shared<DOM::Document>(DOM::DocumentType::Workbook)));
    auto const pictureAndNested = ModifyingCapabilities::InlinePictures | ModifyingCapabilities::NestedTables;
    EXPECT_TRUE(text.paste().can(pictureAndNested));
    EXPECT_FALSE(workbook.paste().can(pictureAndNested));
    // None asks for nothing, so even a document that lacks the other capabilities answers yes.
    EXPECT_TRUE(text.paste().can(ModifyingCapabilities::None));
    EXPECT_TRUE(workbook.paste().can(ModifyingCapabilities::None));
}

TEST(PasteManager, ContentIsFromTheCurrentDocumentWhenItsSessionIsTheTranslators)
{
    PasteOnTranslator road;
    Content::Blocks none;
    // Only the session identifier decides: all these contents are empty, and the one carrying the
    // translator's own session counts as from this document.
    EXPECT_TRUE(road.paste().isFromCurrentDocument(Content(Content::Blocks(), road.context().getEditingSessionID(), false)));
    EXPECT_FALSE(road.paste().isFromCurrentDocument(Content(Content::Blocks(), UUID::generate(), false)));
    // A producer that named no session is another document.
    EXPECT_FALSE(road.paste().isFromCurrentDocument(Content(Content::Blocks())));
}

// Two null identifiers are equal, so comparing alone would take content without a session for the
// document's own. Null has to be ruled out before the comparison.
TEST(PasteManager, ANullSessionIsNeverTheCurrentOneEvenForATranslatorWithout)
{
    VornTest::TranslatorEnvironment environment;
    // The container is stored in the environment because the translator gets it by reference. The
    // environment is declared first, so the container outlives the translator.
    environment.containers.push_back(Controller::prepareClientServerContainer(nullptr, 1, nullptr, true));
    // Built by hand, since this test needs a null session identifier in the translator itself.
    Controller::ActionTranslator translator(environment.document, Controller::getEmptyPageInfoProvider(), UUID(),
                                            environment.userInfo, environment.iteratorFactory,
                                            *environment.containers.back(), environment.formulaEngine,
                                            environment.dateTimeGenerator, environment.cellValueProvider);
    PasteManager const& paste = translator.getClipboardManager().getPasteManager();
    EXPECT_FALSE(paste.isFromCurrentDocument(Content(Content::Blocks())));
    EXPECT_FALSE(paste.isFromCurrentDocument(Content(Content::Blocks(), UUID(), true)));
    EXPECT_FALSE(paste.isFromCurrentDocument(Content(Content::Blocks(), UUID::generate(), false)));
}
} // namespace
