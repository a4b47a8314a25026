/*
 * Checks what the translator derives from its document and from the environment around it: the
 * capability bits it reports and passes on to pasting, and the author and date it puts on tracked
 * changes. The translator tests fill in an environment, ask it for a translator over an adapter
 * and then query that translator, sometimes changing the user or date source in between. The
 * adapters come from a table of document kinds or from a fixture that counts how often a date is
 * asked for. The remaining tests compare tracked actions directly and need no translator.
 */
#include "Controller/Ctrl_ActionTranslator.h"

#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOM/TestPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Vorn
{
namespace DOM
{
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// TrackChangesInfo. Either part may be absent, and then a word takes its place.
void PrintTo(TrackChangesInfo const& info, std::ostream* stream)
{
    *stream << "by " << (info.author ? info.author->name : std::string("nobody")) << " at "
            << (info.date ? std::to_string(info.date->millisecondsSinceEpoch) : std::string("no time"));
}
} // namespace DOM
} // namespace Vorn

namespace
{
using namespace Vorn::DOM;
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::areSameTrackedActions;
using Vorn::Controller::ModifyingCapabilities;
namespace DC = Vorn::DOMCollaboration;
using Action = std::shared_ptr<TrackedAction const>;

std::shared_ptr<Document> documentOf(DocumentType type, bool trackChanges = false)
{
    auto document = std::make_shared<Document>(type);
    document->getProps().trackChanges = trackChanges;
    return document;
}

struct Kind
{
    char const* name;
    // Makes a new adapter over a new document on each call, so translators in different tests
    // share no state.
    std::function<std::shared_ptr<DC::DocumentAdapterWithNodeAdapter>()> make;
    unsigned capabilities;
};

// Tests below pick entries by position, [2] for the workbook and [3] for the block list, so a new
// kind belongs at the end. 0x59 and 0x24 have no bit in common.
Kind const kinds[] = {
    {"text", [] { return std::make_shared<DC::TextDocumentAdapter>(documentOf(DocumentType::Text)); }, 0x59},
    {"presentation",
     [] { return std::make_shared<DC::PresentationDocumentAdapter>(documentOf(DocumentType::Presentation)); }, 0x59},
    {"workbook", [] { return std::make_shared<DC::WorkbookDocumentAdapter>(documentOf(DocumentType::Workbook)); },
     0x24},
    {"block list",
     [] { return std::make_shared<DC::BlocksAdapterWithNodeAdapter>(std::make_shared<TextWithTombstones>()); }, 0x00},
};

TEST(ModifyingCapabilitiesTest, EachDocumentKindHasItsOwn)
{
    VornTest::TranslatorEnvironment environment;
    for (auto const& kind : kinds)
    {
        auto const translator = environment.makeTranslator(kind.make());
        // The whole mask is compared, so one bit too many fails just as one too few does.
        EXPECT_EQ(static_cast<unsigned>(translator->getModifyingCapabilities()), kind.capabilities) << kind.name;
    }
}

TEST(ModifyingCapabilitiesTest, PasteKeepsWhatTheDocumentAccepts)
{
    VornTest::TranslatorEnvironment environment;
    auto const workbook = environment.makeTranslator(kinds[2].make());
    auto const& paste = workbook->getClipboardManager().getPasteManager();
    EXPECT_TRUE(paste.can(ModifyingCapabilities::CellNotes));
    EXPECT_TRUE(paste.can(ModifyingCapabilities::AnchoredPictures | ModifyingCapabilities::CellNotes));
    EXPECT_FALSE(paste.can(ModifyingCapabilities::Breaks));
    EXPECT_FALSE(paste.can(ModifyingCapabilities::NestedTables));
    // CellNotes alone is accepted above, so the false here shows that can() wants every bit of the
    // mask, not just one of them.
    EXPECT_FALSE(paste.can(ModifyingCapabilities::CellNotes | ModifyingCapabilities::Breaks));

    auto const blocks = environment.makeTranslator(kinds[3].make());
    // Walks the eight single bits 0x01 to 0x80, which take in each bit used in the table.
    for (unsigned bit = 1; bit < 0x100; bit <<= 1)
        EXPECT_FALSE(blocks->getClipboardManager().getPasteManager().can(static_cast<ModifyingCapabilities>(bit)))
            << bit;
    // An empty request lacks nothing, so it passes even where the mask is 0x00.
    EXPECT_TRUE(blocks->getClipboardManager().getPasteManager().can(ModifyingCapabilities::None));
}

class TrackInfoTest : public testing::Test
{
protected:
    std::unique_ptr<ActionTranslator> translatorTracking(bool on)
    {
        // The lambda reads date when it is called, so a test can change the field between two
        // calls on the same translator. It captures the fixture, which outlives the translators
        // its tests hold.
        environment.dateTimeGenerator = [this] {
            ++datesAsked;
            return date;
        };
        return environment.makeTranslator(
            std::make_shared<DC::TextDocumentAdapter>(documentOf(DocumentType::Text, on)));
    }

    VornTest::TranslatorEnvironment environment;
    int datesAsked = 0;
    boost::optional<DateTime> date = DateTime{1000};
    UserInfo const ann{"Ann", "A", "u1"};
};

TEST_F(TrackInfoTest, NothingWhileTheDocumentDoesNotTrackChanges)
{
    auto const translator = translatorTracking(false);
    EXPECT_FALSE(translator->getTrackInfo());
    // Calling an empty generator would throw, so the quiet answer shows that the trackChanges flag
    // is looked at before the date source.
    translator->setDateTimeGenerator(nullptr);
    EXPECT_FALSE(translator->getTrackInfo());
    EXPECT_EQ(datesAsked, 0);

    VornTest::TranslatorEnvironment other;
    auto const blocks = other.makeTranslator(kinds[3].make());
    EXPECT_FALSE(blocks->getTrackInfo());
}

TEST_F(TrackInfoTest, TheLocalUserAndTheDateOfEachCall)
{
    environment.userInfo = ann;
    auto const translator = translatorTracking(true);
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({ann, DateTime{1000}}));
    date = DateTime{2000};
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({ann, DateTime{2000}}));
    // One date per call: nothing is cached from the first call, and neither call asks twice.
    EXPECT_EQ(datesAsked, 2);

    // A generator without a time still yields a record, with the author and no date.
    date = boost::none;
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({ann, boost::none}));

    translator->setDateTimeGenerator([] { return boost::make_optional(DateTime{7}); });
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({ann, DateTime{7}}));
}

// Tracking is a document property a collaborator may switch on, so a host
// that set no local user must not be stopped by it.
TEST_F(TrackInfoTest, WithoutALocalUserTheRecordHasNoAuthor)
{
    auto const translator = translatorTracking(true);
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({boost::none, DateTime{1000}}));

    translator->setUserInfo(ann);
    translator->setUserInfo(boost::none);
    EXPECT_EQ(translator->getTrackInfo(), TrackChangesInfo({boost::none, DateTime{1000}}));
}

TEST_F(TrackInfoTest, AnEmptyDateSourceFailsTheActionBeforeAnythingIsBuilt)
{
    environment.userInfo = ann;
    auto const translator = translatorTracking(true);
    translator->setDateTimeGenerator(nullptr);
    EXPECT_THROW(translator->getTrackInfo(), std::bad_function_call);
}

Action action(boost::optional<TrackChangesInfo> info, TrackChangesType type)
{
    return std::make_shared<TrackedAction const>(std::move(info), type);
}

TrackChangesInfo by(std::string name, std::int64_t date)
{
    return TrackChangesInfo{UserInfo{std::move(name), "", ""}, DateTime{date}};
}

// Two missing authors count as the same author, while a missing one does not equal a named one;
// null pointers follow the same rule.
TEST(AreSameTrackedActions, SameAuthorAndKindWhateverTheDates)
{
    Action const annInserts = action(by("Ann", 1), TrackChangesType::Inserted);
    struct Case
    {
        char const* name;
        Action a;
        Action b;
        bool same;
    };
    Case const cases[] = {
        {"both missing", nullptr, nullptr, true},
        {"one missing", annInserts, nullptr, false},
        {"the other missing", nullptr, annInserts, false},
        {"one record", annInserts, annInserts, true},
        {"dated differently", annInserts, action(by("Ann", 2), TrackChangesType::Inserted), true},
        {"one without a date", annInserts, action(TrackChangesInfo{UserInfo{"Ann", "", ""}, boost::none},
                                                  TrackChangesType::Inserted), true},
        {"insertion and deletion", annInserts, action(by("Ann", 1), TrackChangesType::Removed), false},
        {"other author", annInserts, action(by("Bo", 1), TrackChangesType::Inserted), false},
        {"one without an author", annInserts, action(TrackChangesInfo{boost::none, DateTime{1}},
                                                     TrackChangesType::Inserted), false},
        {"both without an author", action(TrackChangesInfo{}, TrackChangesType::Removed),
         action(TrackChangesInfo{boost::none, DateTime{9}}, TrackChangesType::Removed), true},
    };
    for (auto const& c : cases)
        EXPECT_EQ(areSameTrackedActions(c.a, c.b), c.same) << c.name;
}

TEST(AreSameTrackedActionsDeathTest, ARecordWithoutItsInfoIsAFault)
{
    Action const unstamped = action(boost::none, TrackChangesType::Inserted);
    // The death test statement runs in a child process, so the test goes on to the next check.
    EXPECT_DEATH(areSameTrackedActions(unstamped, action(by("Ann", 1), TrackChangesType::Inserted)),
                 "condition \"opt\"");
    // The same record needs no info to be itself.
    EXPECT_TRUE(areSameTrackedActions(unstamped, unstamped));
}
} // namespace
