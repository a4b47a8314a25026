// A worksheet's auto-filter through the translator on a local server: setting
// and removing its range, applying a condition to the rows, and the range and
// condition following inserted and removed rows and columns.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorWorkbookFixture.h"
#include "Support/RecordingDOMObserver.h"
#include "Support/TranslatorEnvironment.h"
#include "platform/DOMCollaboration/CollaborationRoom.h"

#include "CollaborationEngine/Public/CE_Client.h"
#include "CollaborationEngine/Public/CE_InProcessConnection.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"

#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_SharedStyle.h"
#include "DOM/Public/DOM_Table.h"
#include "DOM/Public/DOM_TableFilterInfo.h"

#include <boost/optional/optional_io.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
namespace CE = Vorn::CollaborationEngine;
using Controller::FilterUpdateOperationType;
using FilterPtr = std::unique_ptr<DOM::TableFilter>;
using Rows = std::set<unsigned long>;

// Calls that act on the filter as a whole take this address. Removing rows, and making the filter
// follow inserted or removed lines, take the path from cells(), which goes one step further down
// from the same sheet.
Native sheetAddress() { return A({F(4), L(0)}); }
Native cells() { return A({F(4), L(0), F(13)}); }

// The operand matters only when two conditions are compared, because the tests choose the rows to
// hide with predicates that ignore the filter they are given. The column counts from the sheet's
// first column, not from the start of the filter range.
FilterPtr unary(unsigned long column, std::string operand = "1")
{
    return std::make_unique<DOM::UnaryConditionTableFilter>(column, DOM::UnaryTableFilterCondition::Greater,
                                                            std::move(operand));
}

FilterPtr values(unsigned long column)
{
    return std::make_unique<DOM::ValuesTableFilter>(column, std::vector<std::string>{"a"});
}

FilterPtr nullary(unsigned long column)
{
    return std::make_unique<DOM::NullaryConditionTableFilter>(column, DOM::NullaryTableFilterCondition::NonBlank);
}

// The filters are move-only, so they cannot come from an initializer list. They are taken by value
// and moved in one at a time, and the comma fold keeps the argument order.
template <typename... Filters>
FilterPtr composite(Filters... filters)
{
    DOM::CompositeTableFilter::Filters children;
    (children.push_back(std::move(filters)), ...);
    return std::make_unique<DOM::CompositeTableFilter>(std::move(children));
}

// Passing false still writes the flag, which is not the same as leaving it unset: isHidden() reads
// both as shown, but the props differ when compared.
std::shared_ptr<DOM::RowProps const> hiddenProps(bool hidden)
{
    auto props = std::make_shared<DOM::RowProps>();
    props->setHidden(hidden);
    return props;
}

// The row gets a completely new style, so anything its earlier style held is lost. It writes to
// the table directly, without an undo step, and so suits only the setup of a document.
void setRowProps(DOM::Table& sheet, unsigned long row, std::shared_ptr<DOM::RowProps const> props)
{
    DOM::RowStyle style;
    style.setProps(std::move(props));
    sheet.setSharedStyle(RowIndex(row), DOM::SharedObjectFactory().create(std::move(style)));
}

// Null means that the row has no style of its own or that its style has no props. The table's
// default row style is not consulted, so a row that merely inherits its props also reads as null.
std::shared_ptr<DOM::RowProps const> rowProps(DOM::Table const& sheet, unsigned long row)
{
    auto const& style = sheet.getSharedStyle(RowIndex(row));
    return style ? style->get().getProps() : nullptr;
}

bool isHidden(DOM::Table const& sheet, unsigned long row)
{
    auto const props = rowProps(sheet, row);
    return props && props->isHidden().value_or(false);
}

// Only rows that still exist are visited. A filter range may reach past them, and the
// collaboration test relies on such row numbers not showing up here.
Rows hiddenRows(DOM::Table const& sheet)
{
    Rows result;
    for (unsigned long row = 0; row < sheet.getLiveRowsCount().get(); ++row)
        if (isHidden(sheet, row))
            result.insert(row);
    return result;
}

// Every row passes but the listed ones; it is asked once per data row.
Controller::TableFilterPredicate rejecting(Rows rejected)
{
    // The set is captured by value so the predicate does not depend on the caller's argument. The
    // row is identified by its first cell, so the row must have at least one, and the index is
    // that of the sheet: with a range starting at row 1, rejecting 3 hides sheet row 3.
    return [rejected](std::vector<DOM::CellInfo> const& row, TableRange const&, DOM::TableFilter const&) {
        return rejected.count(row.front().getRowIndex()) == 0;
    };
}

// A sheet of 10 rows and 4 columns, with an optional filter and a few row
// styles set before the translator sees it.
struct Sheet
{
    // The filter and the row styles are in place before the fixture receives the sheet, so they
    // belong to the original document that undo is compared with and are not steps to undo
    // themselves.
    explicit Sheet(boost::optional<DOM::TableFilterInfo> filter,
                   std::vector<std::pair<unsigned long, std::shared_ptr<DOM::RowProps const>>> const& rows = {})
        : fixture(make(std::move(filter), rows))
    {
    }

    static std::vector<std::unique_ptr<DOM::Table>> make(
        boost::optional<DOM::TableFilterInfo> filter,
        std::vector<std::pair<unsigned long, std::shared_ptr<DOM::RowProps const>>> const& rows)
    {
        auto sheets = FactoryTest::sheets(1, 10, 4);
        sheets.front()->setFilterInfo(std::move(filter));
        for (auto const& row : rows)
            setRowProps(*sheets.front(), row.first, row.second);
        return sheets;
    }

    DOM::Table& sheet() { return fixture.sheet(0); }
    boost::optional<DOM::TableFilterInfo> const& filter() { return sheet().getFilterInfo(); }
    // Runs what a test collected in the sink as one action. The tests of following lines read
    // false as the sign that the filter needed no operation.
    bool executed(Controller::StoreToVectorOperationGeneratorsSink& sink)
    {
        return translator.executeOperationsAndKeepEditingStateForRedo(sink.takeOperationGenerators());
    }

    VornTest::TranslatorOnWorkbook fixture;
    // Must stay below the fixture: members are initialised in the order of declaration, and this
    // reference binds to the translator that the fixture owns.
    Controller::ActionTranslator& translator = *fixture.translator;
};

// Reduces the recorded calls to name and numbers, in the order they arrived, so a test can compare
// the order of changes as well as their content.
std::vector<std::pair<std::string, std::vector<unsigned long>>> changes(VornTest::RecordingDOMObserver const& observer)
{
    std::vector<std::pair<std::string, std::vector<unsigned long>>> result;
    for (auto const& call : observer.calls)
        result.emplace_back(call.operation, call.values);
    return result;
}

// ---- applyTableFilter

TEST(ApplyTableFilter, ShowsPassingRowsThenHidesRejectedOnesThenStoresTheConditionLeavingTheHeaderRow)
{
    auto hiddenInGroup = std::make_shared<DOM::RowProps>(*hiddenProps(true));
    hiddenInGroup->setGroupingLevel(2);
    auto grouped = std::make_shared<DOM::RowProps>();
    grouped->setGroupingLevel(3);
    // Ranges exclude their end, so the header is row 1 and the data rows are 2 to 6. Rows 0 and 8
    // lie outside and row 1 is the header, and all three are hidden to show that filtering leaves
    // them alone. Row 3 has no style, and row 4 is explicitly shown already.
    Sheet s(DOM::TableFilterInfo(TableRange(1, 0, 7, 4)), {{0, hiddenProps(true)},
                                                           {1, hiddenProps(true)},
                                                           {2, hiddenInGroup},
                                                           {4, hiddenProps(false)},
                                                           {5, grouped},
                                                           {6, hiddenProps(true)},
                                                           {8, hiddenProps(true)}});
    auto const observer = std::make_shared<VornTest::RecordingDOMObserver>();
    s.translator.subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(observer), nullptr);

    s.translator.applyTableFilter(sheetAddress(), unary(2), rejecting({3, 5}));

    using Change = std::pair<std::string, std::vector<unsigned long>>;
    // With 3 and 5 rejected, rows 2 and 6 pass and are shown first, then 3 and 5 are hidden, and
    // the condition is stored last. Row 4 passes and was showing, so it causes no call.
    EXPECT_EQ(changes(*observer),
              (std::vector<Change>{{"handleRowPropsChanged", {2, 46}},
                                   {"handleRowPropsChanged", {6, 46}},
                                   {"handleRowPropsChanged", {3, 46}},
                                   {"handleRowPropsChanged", {5, 46}},
                                   {"handleTablePropsChanged", {56}}}));
    EXPECT_EQ(hiddenRows(s.sheet()), (Rows{0, 1, 3, 5, 8}));
    // Only the hidden flag changes; a row without props gets props of its own.
    EXPECT_EQ(rowProps(s.sheet(), 2)->getGroupingLevel(), boost::make_optional<unsigned char>(2));
    EXPECT_EQ(rowProps(s.sheet(), 5)->getGroupingLevel(), boost::make_optional<unsigned char>(3));
    // Row 3 had no style before, so its new props must equal props holding nothing but the hidden
    // flag.
    EXPECT_TRUE(*rowProps(s.sheet(), 3) == *hiddenProps(true));
    ASSERT_TRUE(s.filter());
    EXPECT_EQ(s.filter()->getFilterRange(), TableRange(1, 0, 7, 4));
    EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), unary(2).get()));
    s.fixture.expectExactUndoAndRedo();

    // Applied again, nothing is left to change.
    s.translator.applyTableFilter(sheetAddress(), unary(2), rejecting({3, 5}));
    // A single undo reaches the original document, which proves that the second, identical call
    // added no step of its own.
    ASSERT_TRUE(s.translator.undo());
    EXPECT_TRUE(*s.fixture.workbook.document == s.fixture.original);
}

TEST(ApplyTableFilter, ARowWithoutItsOwnStyleTakesTheTablesDefaultRowStyle)
{
    Sheet s(DOM::TableFilterInfo(TableRange(0, 0, 4, 4)));
    auto defaultProps = std::make_shared<DOM::RowProps>();
    defaultProps->setGroupingLevel(1);
    DOM::RowStyle defaultStyle;
    defaultStyle.setProps(defaultProps);
    // Written straight into the document and not through the translator, so it is no undo step.
    // Row 2 has no style of its own and should start from grouping level 1 when it is hidden.
    s.sheet().setSharedDefaultRowStyle(DOM::SharedObjectFactory().create(defaultStyle));

    s.translator.applyTableFilter(sheetAddress(), values(0), rejecting({2}));

    EXPECT_EQ(hiddenRows(s.sheet()), Rows{2});
    EXPECT_EQ(rowProps(s.sheet(), 2)->getGroupingLevel(), boost::make_optional<unsigned char>(1));
    // Row 1 passes and was already showing, so it is not given a style and goes on reading the
    // default one.
    EXPECT_FALSE(s.sheet().getSharedStyle(RowIndex(1)));
}

// Rows that read one style object, equal ones, or more distinct styles than
// a run keeps in mind: each row still ends with what its style held and only
// the flag changed.
TEST(ApplyTableFilter, EachRowKeepsWhatItsStyleHeldWhenRowsShareOrRepeatStyles)
{
    // Each call creates a separate style object through a fresh factory, so two calls with the
    // same arguments give equal styles that are not the same object. The heights tell the styles
    // apart, and mixing up two rows would show in the comparison.
    auto const style = [](float height, bool hidden, UUID parent = UUID()) {
        auto props = std::make_shared<DOM::RowProps>();
        props->setHeight(DOM::RowHeightImpl(height, boost::none));
        props->setHidden(hidden);
        DOM::RowStyle result;
        result.setProps(std::move(props));
        result.setParentUUID(std::move(parent));
        return DOM::SharedObjectFactory().create(std::move(result));
    };
    auto const shared = style(10, false);
    auto sheets = FactoryTest::sheets(1, 12, 2);
    DOM::Table& table = *sheets.front();
    DOM::RowStyle defaultStyle;
    auto defaultProps = std::make_shared<DOM::RowProps>();
    defaultProps->setGroupingLevel(1);
    defaultStyle.setProps(std::move(defaultProps));
    table.setSharedDefaultRowStyle(DOM::SharedObjectFactory().create(std::move(defaultStyle)));
    // Row 1 reads the default style; rows 2, 5 and 11 hold one style object,
    // row 3 an equal one, row 6 the same props under a parent.
    std::vector<DOM::SharedStylePtr<DOM::RowStyle>> const styles = {
        nullptr,          shared,           style(10, false), style(20, true),        shared,
        style(10, false, UUID::generate()), style(30, false), style(40, true),        style(50, false),
        style(60, false), shared};
    // Row 0 is the header, so row n takes entry n - 1. The null first entry leaves row 1 without a
    // style, which makes it read the default.
    for (unsigned long row = 1; row <= styles.size(); ++row)
        if (styles[row - 1])
            table.setSharedStyle(RowIndex(row), styles[row - 1]);
    table.setFilterInfo(DOM::TableFilterInfo(TableRange(0, 0, 12, 2)));
    VornTest::TranslatorOnWorkbook fixture(std::move(sheets));
    DOM::Table const& sheet = fixture.sheet(0);
    DOM::RowStyle const& readByDefault = sheet.getSharedDefaultRowStyle()->get();

    // Hiding comes first, so the second pass starts with all eleven data rows hidden and has to
    // show each of them. Rows 4 and 8 start out hidden, so the first pass finds nothing to change
    // there.
    for (bool const hide : {true, false})
    {
        SCOPED_TRACE(hide ? "hiding" : "showing");
        // The second pass must be undone to the result of the first and not to the initial sheet,
        // so the document is kept again before each action.
        fixture.keepDocumentBeforeAction();
        // The predicate ignores the row: it rejects everything while hiding and passes everything
        // while showing.
        fixture.translator->applyTableFilter(sheetAddress(), unary(0),
                                             [hide](std::vector<DOM::CellInfo> const&, TableRange const&,
                                                    DOM::TableFilter const&) { return !hide; });
        for (unsigned long row = 1; row <= styles.size(); ++row)
        {
            // The expectation is built from the style the row began with, in both passes, so
            // anything lost while hiding would still be noticed after showing.
            DOM::RowStyle expected = styles[row - 1] ? styles[row - 1]->get() : readByDefault;
            // The props are shared and const, so the flag is set on a copy.
            auto props = std::make_shared<DOM::RowProps>(*expected.getProps());
            props->setHidden(hide);
            expected.setProps(std::move(props));
            auto const& now = sheet.getSharedStyle(RowIndex(row));
            // Row 1 must have a style of its own by now as well, because its flag can't differ
            // from the default without one.
            ASSERT_TRUE(now) << "row " << row;
            EXPECT_TRUE(now->get() == expected) << "row " << row;
        }
        fixture.expectExactUndoAndRedo();
    }
}

// A collaborator may remove the filter between what the host saw and its
// request.
TEST(ApplyTableFilter, ATableWithoutAFilterGetsNothing)
{
    Sheet s(boost::none, {{2, hiddenProps(true)}});
    s.translator.applyTableFilter(sheetAddress(), unary(1), rejecting({3}));
    // Neither the condition nor the hidden row 2 may lead to a step: without a filter range there
    // are no data rows to show or hide.
    EXPECT_FALSE(s.translator.canUndo());
    EXPECT_TRUE(*s.fixture.workbook.document == s.fixture.original);
}

TEST(ApplyTableFilter, AHeaderRowAloneHasNoRowsToFilter)
{
    // The range covers row 4 alone, which is the header, so no data row remains. The predicate
    // would reject row 4, but the row is hidden beforehand and stays as it was, while the
    // condition is still stored.
    Sheet s(DOM::TableFilterInfo(TableRange(4, 0, 5, 4)), {{4, hiddenProps(true)}});
    s.translator.applyTableFilter(sheetAddress(), unary(1), rejecting({4}));
    EXPECT_EQ(hiddenRows(s.sheet()), Rows{4});
    EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), unary(1).get()));
    s.fixture.expectExactUndoAndRedo();
}

// Users of one workbook, each a translator on a client of one in-process
// server.
class Peers
{
public:
    // The server and each user get their own copy of one prototype, so all of them start equal and
    // later differences come from operations alone.
    explicit Peers(std::vector<std::unique_ptr<DOM::Table>> sheets, unsigned users)
        : _prototype(FactoryTest::Workbook(std::move(sheets)).document)
        , _serverSide(std::make_shared<DOM::Document>(*_prototype))
        , _server(CE::LocalServer::makeServer(_serverSide.executor, _serverSide.transformer,
                                              _serverSide.stateTransformer,
                                              CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage()))
    {
        for (unsigned i = 0; i < users; ++i)
        {
            auto user = std::make_unique<User>();
            user->document = std::make_shared<DOM::Document>(*_prototype);
            // The order matters here. The container is built on the connection, the translator on
            // the container, and the client to attach is resolved from that container, so
            // attaching comes last.
            user->link = CE::InProcessConnection::connect(_server, CE::ClientID("user" + std::to_string(i)));
            auto container = Controller::prepareClientServerContainer(user->link, i + 1, nullptr, false);
            user->translator = _environment.makeTranslator(DCTest::Replica::makeAdapter(user->document), container);
            user->link->attachClient(std::dynamic_pointer_cast<CE::Client>(container->resolve<CE::ClientBase>()));
            users_.push_back(std::move(user));
        }
    }

    Controller::ActionTranslator& operator[](std::size_t user) { return *users_.at(user)->translator; }
    // The sheet is expected to be the first block of the main text. If another kind of block stood
    // there, the reference cast would throw instead of returning something wrong.
    DOM::Table const& sheet(std::size_t user) const
    {
        return dynamic_cast<DOM::Table const&>(*users_.at(user)->document->getMainText().getBlocks().front());
    }

    // Delivers everything; true when every copy then equals the server's.
    bool converge()
    {
        // Until this is called, the users' operations may cross, which is how a test makes two
        // edits concurrent. Users are compared with the server and not with each other, which is
        // enough for all of them to be equal.
        DCTest::deliverEverythingAmong(users_);
        for (auto const& user : users_)
            if (!(*user->document == *_serverSide.document))
                return false;
        return true;
    }

private:
    struct User
    {
        std::shared_ptr<DOM::Document> document;
        std::shared_ptr<CE::InProcessConnection> link;
        std::unique_ptr<Controller::ActionTranslator> translator;
    };

    // The prototype, the server's copy and the server are initialised from one another in this
    // order. On destruction the order reverses, so the users and their connections go before the
    // environment and the server they use.
    std::shared_ptr<DOM::Document> _prototype;
    DCTest::Replica _serverSide;
    std::shared_ptr<CE::LocalServer> _server;
    VornTest::TranslatorEnvironment _environment;
    std::vector<std::unique_ptr<User>> users_;
};

// One user sets a filter over rows the other removes at the same time: the
// range then reaches past the sheet's last row. Filtering, undoing it and
// removing the filter show and hide the rows that are left.
TEST(ApplyTableFilter, ARangeACollaboratorLeftReachingPastTheRowsFiltersTheRowsLeft)
{
    auto sheets = FactoryTest::sheets(1, 10, 4);
    setRowProps(*sheets.front(), 3, hiddenProps(true));
    setRowProps(*sheets.front(), 8, hiddenProps(true));
    Peers peers(std::move(sheets), 2);
    // The removal requires a selection callback. It does nothing because this test does not look
    // at the selection.
    auto const onSelection = [](Controller::NativeAddressPair&) {};
    // Nothing is delivered between this call and the removal below, so neither user knows of the
    // other's edit. The range ends at row 10, while only rows 0 to 5 survive.
    peers[0].setTableFilterRange(sheetAddress(), TableRange(1, 0, 10, 4));
    peers[1].removeTableRowsCols<RowOrColumnTag<RowOrColumn::Row>>(
        cells(), TableRange(6, 0, 10, 4), makeCallableRef<void(Controller::NativeAddressPair&)>(onSelection));
    ASSERT_TRUE(peers.converge());
    ASSERT_EQ(peers.sheet(0).getLiveRowsCount().get(), 6u);
    ASSERT_EQ(peers.sheet(0).getFilterInfo()->getFilterRange(), TableRange(1, 0, 10, 4));

    // Row 8 is inside the range but no longer exists, and rejecting it must have no effect. Of the
    // remaining data rows 2 to 5, rows 2 and 4 get hidden and row 3, hidden from the start, is
    // shown.
    peers[1].applyTableFilter(sheetAddress(), unary(1), rejecting({2, 4, 8}));
    ASSERT_TRUE(peers.converge());
    EXPECT_EQ(hiddenRows(peers.sheet(0)), (Rows{2, 4}));
    // The latest step of this user is the filtering, so undoing it hides row 3 again and leaves
    // the row removal in place.
    ASSERT_TRUE(peers[1].undo());
    ASSERT_TRUE(peers.converge());
    EXPECT_EQ(hiddenRows(peers.sheet(0)), Rows{3});

    // Row 3 is the only hidden row left, and removing the filter shows it although the range still
    // ends past the sheet.
    peers[0].setTableFilterRange(sheetAddress(), boost::none);
    ASSERT_TRUE(peers.converge());
    EXPECT_EQ(hiddenRows(peers.sheet(1)), Rows{});
    EXPECT_FALSE(peers.sheet(1).getFilterInfo());
}

// ---- setTableFilterRange

TEST(SetTableFilterRange, SetsMovesAndKeepsTheCondition)
{
    struct Case
    {
        char const* name;
        bool filtered;
        boost::optional<TableRange> range;
        bool executes;
    };
    TableRange const current(1, 0, 7, 4);
    for (Case const& c : {Case{"a new filter", false, TableRange(2, 1, 5, 3), true},
                          Case{"no filter to remove", false, boost::none, false},
                          Case{"the same range", true, current, false},
                          Case{"a moved range", true, TableRange(0, 0, 9, 2), true}})
    {
        // The optional stays with the test after the sheet has copied it, so the condition can be
        // compared with it further down. A sheet without a filter is expected to get a range with
        // a null condition.
        boost::optional<DOM::TableFilterInfo> filter;
        if (c.filtered)
            filter = DOM::TableFilterInfo(current, unary(1));
        Sheet s(filter, {{3, hiddenProps(true)}});
        s.translator.setTableFilterRange(sheetAddress(), c.range);

        EXPECT_EQ(s.translator.canUndo(), c.executes) << c.name;
        // Row 3 is a data row of the old range and of both new ones. It stays hidden because
        // setting or moving a range does not evaluate the rows again.
        EXPECT_EQ(hiddenRows(s.sheet()), Rows{3}) << c.name;
        if (!c.executes)
        {
            EXPECT_TRUE(*s.fixture.workbook.document == s.fixture.original) << c.name;
            continue;
        }
        ASSERT_TRUE(s.filter()) << c.name;
        EXPECT_EQ(s.filter()->getFilterRange(), *c.range) << c.name;
        EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), filter ? filter->getFilter() : nullptr))
            << c.name;
        s.fixture.expectExactUndoAndRedo();
    }
}

TEST(SetTableFilterRange, RemovingTheFilterShowsEveryHiddenDataRowOfItsRange)
{
    // The header is row 2 and the data rows are 3 to 5. Rows 3 and 5 should reappear, and row 4
    // was never hidden.
    Sheet s(DOM::TableFilterInfo(TableRange(2, 0, 6, 4), unary(0)),
            {{1, hiddenProps(true)}, {2, hiddenProps(true)}, {3, hiddenProps(true)}, {5, hiddenProps(true)},
             {6, hiddenProps(true)}});
    s.translator.setTableFilterRange(sheetAddress(), boost::none);

    EXPECT_FALSE(s.filter());
    // The header row and the rows outside the range stay hidden.
    EXPECT_EQ(hiddenRows(s.sheet()), (Rows{1, 2, 6}));
    s.fixture.expectExactUndoAndRedo();
}

// ---- addSetTableFilterOperationIfNecessary

template <FilterUpdateOperationType Type, typename Index>
bool follow(Sheet& s, Index index, std::size_t count)
{
    // Only the filter is updated here: no line is really inserted or removed, and the sheet keeps
    // its size. The type of the index decides whether the range follows rows or columns.
    Controller::StoreToVectorOperationGeneratorsSink sink;
    s.translator.addSetTableFilterOperationIfNecessary<Type>(s.sheet(), cells(), *s.filter(), index, count, sink);
    return s.executed(sink);
}

TEST(FilterFollowsLines, TheRowRangeWidensMovesOrNarrowsAndKeepsTheCondition)
{
    struct Case
    {
        char const* name;
        FilterUpdateOperationType type;
        unsigned long index;
        std::size_t count;
        boost::optional<TableRange> expected;
    };
    using T = FilterUpdateOperationType;
    // The range holds rows 3 to 7. An insertion at or above row 3 moves both ends, one at rows 4
    // to 7 moves only the end, and one at row 8 does nothing. Removing rows 6 to 8 takes just two
    // rows out of the range, so its end drops from 8 to 6.
    for (Case const& c : {Case{"insertion above", T::Insertion, 0, 2, TableRange(5, 1, 10, 3)},
                          Case{"insertion at the header row", T::Insertion, 3, 1, TableRange(4, 1, 9, 3)},
                          Case{"insertion inside", T::Insertion, 5, 2, TableRange(3, 1, 10, 3)},
                          Case{"insertion at the last row", T::Insertion, 7, 1, TableRange(3, 1, 9, 3)},
                          Case{"insertion after the last row", T::Insertion, 8, 2, boost::none},
                          Case{"removal inside", T::Removal, 4, 2, TableRange(3, 1, 6, 3)},
                          Case{"removal above", T::Removal, 0, 2, TableRange(1, 1, 6, 3)},
                          Case{"removal of the last rows and beyond", T::Removal, 6, 3, TableRange(3, 1, 6, 3)},
                          Case{"removal after the last row", T::Removal, 8, 1, boost::none}})
    {
        Sheet s(DOM::TableFilterInfo(TableRange(3, 1, 8, 3), unary(2)));
        // The kind of update is a template argument, so the value from the table of cases has to
        // be turned into one by a branch.
        bool const executed = c.type == T::Insertion
                                  ? follow<T::Insertion>(s, RowIndex(c.index), c.count)
                                  : follow<T::Removal>(s, RowIndex(c.index), c.count);
        EXPECT_EQ(executed, static_cast<bool>(c.expected)) << c.name;
        EXPECT_EQ(s.filter()->getFilterRange(), c.expected.value_or(TableRange(3, 1, 8, 3))) << c.name;
        EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), unary(2).get())) << c.name;
        if (executed)
            s.fixture.expectExactUndoAndRedo();
    }
}

TEST(FilterFollowsLines, ColumnConditionsMoveAreDroppedOrCollapse)
{
    // Filters are move-only, and a const case could not give one away. The cases therefore hold
    // functions without captures that build a new filter on each call.
    struct Case
    {
        char const* name;
        FilterPtr (*filter)();
        FilterUpdateOperationType type;
        unsigned long index;
        std::size_t count;
        TableRange range;
        FilterPtr (*expected)();
    };
    using T = FilterUpdateOperationType;
    auto const none = []() -> FilterPtr { return nullptr; };
    // Tested columns at or after an insertion shift by its count, so 3 becomes 4 after one column
    // is inserted at 2. Removed columns lose their test, and a composite left with one test is
    // replaced by that test, even inside another composite or after an insertion that removed
    // nothing. With no tests left the condition is null.
    Case const cases[] = {
        {"an insertion before the tested column", [] { return unary(3); }, T::Insertion, 2, 1, TableRange(0, 0, 6, 5),
         [] { return unary(4); }},
        {"an insertion after it", [] { return unary(1); }, T::Insertion, 2, 1, TableRange(0, 0, 6, 5),
         [] { return unary(1); }},
        {"a composite losing one of two tests", [] { return composite(unary(1), values(3)); }, T::Removal, 3, 1,
         TableRange(0, 0, 6, 3), [] { return unary(1); }},
        {"a composite losing both tests", [] { return composite(unary(1), values(3)); }, T::Removal, 1, 3,
         TableRange(0, 0, 6, 1), none},
        {"the tested column removed", [] { return nullary(2); }, T::Removal, 2, 1, TableRange(0, 0, 6, 3), none},
        {"a test after the removed columns", [] { return nullary(3); }, T::Removal, 0, 2, TableRange(0, 0, 6, 2),
         [] { return nullary(1); }},
        {"a nested composite collapsing into its parent",
         [] { return composite(values(0), composite(unary(2), nullary(3))); }, T::Removal, 3, 1,
         TableRange(0, 0, 6, 3), [] { return composite(values(0), unary(2)); }},
        {"a composite of one test after an insertion", [] { return composite(unary(3)); }, T::Insertion, 0, 2,
         TableRange(0, 2, 6, 6), [] { return unary(5); }},
    };
    for (Case const& c : cases)
    {
        Sheet s(DOM::TableFilterInfo(TableRange(0, 0, 6, 4), c.filter()));
        bool const executed = c.type == T::Insertion
                                  ? follow<T::Insertion>(s, ColumnIndex(c.index), c.count)
                                  : follow<T::Removal>(s, ColumnIndex(c.index), c.count);
        EXPECT_TRUE(executed) << c.name;
        // Losing the whole condition does not remove the filter: the range must still be there.
        ASSERT_TRUE(s.filter()) << c.name;
        EXPECT_EQ(s.filter()->getFilterRange(), c.range) << c.name;
        EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), c.expected().get())) << c.name;
        s.fixture.expectExactUndoAndRedo();
    }
}

TEST(FilterFollowsLines, AColumnRangeStartingInsideTheRemovedColumnsStartsWhereTheyWere)
{
    // The range covers columns 2 and 3, and columns 1 and 2 are removed. Its start falls back to
    // 1, its end goes from 4 to 2, and the test on column 3 moves to column 1.
    Sheet s(DOM::TableFilterInfo(TableRange(0, 2, 6, 4), values(3)));
    EXPECT_TRUE(follow<FilterUpdateOperationType::Removal>(s, ColumnIndex(1), 2));
    EXPECT_EQ(s.filter()->getFilterRange(), TableRange(0, 1, 6, 2));
    EXPECT_TRUE(DOM::areTableFiltersEqual(s.filter()->getFilter(), values(1).get()));
}
} // namespace
