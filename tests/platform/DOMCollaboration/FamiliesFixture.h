/*
 * Runs document operations through a real executor and a local server, and turns the executor's
 * reports into lines of text that a test can compare. A test hands steps to Engine, which wraps
 * them in one unit for the server; the executor works on the shared document through the adapter
 * and reports to Recorder. Undo and redo go through the same server, so their effect is checked on
 * that same document. The remaining helpers build a workbook, pick a sheet from it and print a
 * table's layout.
 */
#pragma once

// A document behind the real executor and a local server, for the operation
// families other than text: the operations of a unit are built against the
// document as the ones before them left it, and every report of the
// executor is recorded as a line of text.

#include "CollaborationEngine/Public/CE_DataValue.h"
#include "CollaborationEngine/Public/CE_Executable.h"
#include "platform/DOMCollaboration/StepsUnit.h"
#include "CollaborationEngine/Public/CE_HistoryStorage.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "CollaborationEngine/Public/CE_Operation.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NamedStyles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Support/NamingExecutorObserver.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace FamilyTest
{
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
namespace DOM = Vorn::DOM;
using Native = DOM::NativeNodeAddress;
using Live = Vorn::CollaborationUtils::IndexExcludingTombstones;
using LiveRange = Vorn::CollaborationUtils::IndexRange<unsigned long>;

inline std::string printed(Native const& address)
{
    std::ostringstream stream;
    stream << address;
    return stream.str();
}

// The live grid of a table row by row: each cell's column span, "." where
// no cell is.
inline std::vector<std::string> grid(DOM::Table const& table)
{
    std::vector<std::string> rows;
    // Both loops are bounded by the live counts, so tombstoned rows and columns add nothing to the
    // size of the result.
    for (unsigned long r = 0; r < table.getLiveRowsCount().get(); ++r)
    {
        std::string row;
        for (unsigned long c = 0; c < table.getLiveColsCount().get(); ++c)
        {
            DOM::Cell const* cell = table.getCell(r, c);
            // A row with spans 2 and 1 and a null cell between them gives "2.1". A span of 10 or
            // more takes two characters, so a character's position matches its column only while
            // the spans before it are single digits.
            row += cell == nullptr ? "." : std::to_string(cell->getMergeProps().getColumnSpan());
        }
        rows.push_back(row);
    }
    return rows;
}

// Records the reports of the families as text; an observer that should fail
// throws from the next report.
class Recorder final : public VornTest::NamingExecutorObserver
{
public:
    // Lines stand in the order the reports arrived. A report that throws leaves no line, and
    // nothing in this class empties the list, so lines of earlier units stay until the test clears
    // them.
    std::vector<std::string> events;
    // Works once: the report that throws also resets it, so a test must set it again for a second
    // failure.
    bool throwNext = false;

    void handleRowInserted(Native const& address, Live row) override { note("RowInserted", address, row.get()); }
    void handleRowRemoved(Native const& address, Live row, DOM::RowData const& data) override
    {
        // The count comes from the data handed over with the report, not from the table. Removing
        // row 2 with 4 cells gives "RowRemoved <address> @2 cells 4".
        note("RowRemoved", address, row.get(), " cells " + std::to_string(data.getCells().size()));
    }
    void handleRowPropsChanged(Native const& address, Live row, DC::PropertyId property) override
    {
        note("RowProps", address, row.get(), " " + std::to_string(static_cast<int>(property)));
    }
    void handleColInserted(Native const& address, Live column) override { note("ColInserted", address, column.get()); }
    void handleColRemoved(Native const& address, Live column, DOM::ColumnData const& data) override
    {
        note("ColRemoved", address, column.get(), " cells " + std::to_string(data.getCells().size()));
    }
    void handleColPropsChanged(Native const& address, Live column, DC::PropertyId property) override
    {
        note("ColProps", address, column.get(), " " + std::to_string(static_cast<int>(property)));
    }
    void handleFramesInserted(Native const& address, LiveRange const& range) override
    {
        // The range is written as its start and its length: three frames from index 2 read "@2
        // x3".
        note("FramesInserted", address, range.getBegin(), " x" + std::to_string(range.getCount()));
    }
    void handleFramesRemoved(Native const& address, Live index, DC::RemovedObjects<DOM::Frame> const& frames) override
    {
        // Each name brings its own leading space, so removed frames A and B at index 1 end the
        // line with "@1 A B", and an empty collection adds nothing.
        std::string names;
        for (std::size_t i = 0; i < frames.size(); ++i)
            names += " " + frames.at(i).getName();
        note("FramesRemoved", address, index.get(), names);
    }
    void handleConditionalFormatsInserted(Native const& address, LiveRange const& range) override
    {
        note("FormatsInserted", address, range.getBegin(), " x" + std::to_string(range.getCount()));
    }
    void handleConditionalFormatsRemoved(Native const& address, Live index,
                                         DC::RemovedObjects<DOM::ConditionalFormat> const& formats) override
    {
        note("FormatsRemoved", address, index.get(), " x" + std::to_string(formats.size()));
    }
    void handleConditionalFormatMoved(Native const& address, Live from, Live to) override
    {
        // The index after "@" is where the format came from; a move from 0 to 2 ends in "@0 to 2".
        note("FormatMoved", address, from.get(), " to " + std::to_string(to.get()));
    }
    void handleBlockMoved(Native const& address, Live from, Live to) override
    {
        note("BlockMoved", address, from.get(), " to " + std::to_string(to.get()));
    }
    void handleBlocksInserted(Native const& address, LiveRange const& range) override
    {
        note("BlocksInserted", address, range.getBegin(), " x" + std::to_string(range.getCount()));
    }
    void handleBlocksRemoved(Native const& address, Live index, DC::RemovedObjects<DOM::Block> const& blocks) override
    {
        note("BlocksRemoved", address, index.get(), " x" + std::to_string(blocks.size()));
    }
    void handleHeaderFooterPairRemoved(DOM::HeaderFooterPair const& pair) override
    {
        // A pair is reported without an address, so the line tells only whether it had a non-nil
        // next UUID.
        keyed("PairRemoved", pair.getNextUUID().isNil() ? "" : " with next");
    }
    void handleScriptInserted(std::string const& name) override { keyed("ScriptInserted " + name); }
    void handleScriptRemoved(std::string const& name) override { keyed("ScriptRemoved " + name); }
    void handleCommentRemoved(DOM::Comment const& comment) override
    {
        keyed("CommentRemoved", comment.isResolved() ? " resolved" : "");
    }
    void handleTextStyleRemoved(DOM::NamedTextStyle const& style) override
    {
        // boost::get throws boost::bad_get if the name is not held as a string, so such a style
        // makes the report itself fail.
        keyed("TextStyleRemoved " + boost::get<std::string>(style.getName()));
    }
    void handleCellPropsChanged(Native const& address, CE::DataValue const& before, CE::DataValue const& after,
                                DC::PropertyId property) override
    {
        // Here the number after "@" is the property id, not a position. The suffix " same" exposes
        // a report whose value did not really change.
        note("CellProps", address, static_cast<unsigned long>(property), before.isEqual(after) ? " same" : "");
    }
    void handleTablePropsChanged(Native const& address, DC::PropertyId property, CE::DataValue const& before,
                                 CE::DataValue const& after) override
    {
        // The id stands after "@" as for cells, though this handler receives the property ahead of
        // the two values.
        note("TableProps", address, static_cast<unsigned long>(property), before.isEqual(after) ? " same" : "");
    }
    void handleFramePropsChanged(Native const& address, DC::PropertyId property) override
    {
        note("FrameProps", address, static_cast<unsigned long>(property));
    }
    void handleConditionalFormatChanged(Native const& address, DC::PropertyId property) override
    {
        note("FormatChanged", address, static_cast<unsigned long>(property));
    }

    // Reports of the other families are only named (named() below), or
    // named with their property.
    void handleHeaderFooterPairPropsChanged(Native const& address, DC::PropertyId property) override
    {
        changed("PairProps ", address, property);
    }
    // The place is empty, so property 5 reads "DocumentProps P5". The other callers end their
    // label with a space because changed() puts none before the place.
    void handleDocumentPropsChanged(DC::PropertyId property) override { changed("DocumentProps", "", property); }
    void handleCommentPropsChanged(Vorn::UUID const& uuid, DC::PropertyId property) override
    {
        changed("CommentProps ", uuid, property);
    }
    void handleNotePropsChanged(Vorn::UUID const& uuid, DC::PropertyId property) override
    {
        changed("NoteProps ", uuid, property);
    }
    void handleFieldBlockPropsChanged(Native const& address, DC::PropertyId property) override
    {
        changed("FieldBlockProps ", address, property);
    }
    void handleSectionPropsChanged(Native const& address, DC::PropertyId property) override
    {
        changed("SectionProps ", address, property);
    }
    void handleTextStylePropsChanged(Vorn::UUID const& uuid, DC::PropertyId property) override
    {
        changed("TextStyleProps ", uuid, property);
    }

private:
    // Goes through record() like the other reports, so throwNext can make one of these fail too.
    void named(std::string const& event) override { keyed(event); }
    void record(std::string event)
    {
        if (throwNext)
        {
            // Must come before the throw, since nothing after it runs; otherwise each later report
            // would fail as well.
            throwNext = false;
            throw std::runtime_error("observer failed");
        }
        events.push_back(std::move(event));
    }
    void note(char const* what, Native const& address, unsigned long index, std::string const& rest = "")
    {
        record(std::string(what) + " " + printed(address) + " @" + std::to_string(index) + rest);
    }
    void keyed(std::string const& what, std::string const& rest = "") { record(what + rest); }
    // A property change: what changed, where (an address or a UUID), and the property as "P<id>".
    template <typename Where>
    void changed(char const* what, Where const& where, DC::PropertyId property)
    {
        // A stream lets one template print addresses, UUIDs and plain strings; the type only needs
        // an output operator.
        std::ostringstream line;
        line << what << where << " P" << static_cast<int>(property);
        record(line.str());
    }
};

using DCTestSupport::Step;

// Makes a step that ignores the state of the document. It hands out a fresh clone on each call, so
// the shared operation stays unchanged and can serve several steps; it must not be null, as it is
// dereferenced when the step runs.
inline Step fixed(std::shared_ptr<CE::Operation const> operation)
{
    return [operation](DC::DocumentAdapterWithNodeAdapter const&) { return operation->cloneUnique(); };
}

using DCTestSupport::Unit;

template <typename Adapter>
struct Engine
{
    // The adapter is built from the member, not from the parameter, which has already been moved
    // from. The caller may keep its own pointer to the document and will see the changes made
    // here.
    explicit Engine(std::shared_ptr<DOM::Document> content)
        : document(std::move(content))
        , adapter(std::make_shared<Adapter>(document))
        , recorder(std::make_shared<Recorder>())
        , executor(std::make_shared<DC::DocumentOperationExecutor>(
              adapter, std::make_shared<DC::DocumentOperationTransformer>(), recorder))
        , server(CE::LocalServer::makeServer(executor, executor->getTransformer(),
                                             std::make_shared<DC::DOMEditingStateTransformer>(),
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage()))
    {
    }

    // One call makes one unit, however many steps it holds, so this is what the units argument of
    // expectUndoAndRedoExact() counts.
    void run(std::vector<Step> steps) { server->execute(std::make_unique<Unit>(*adapter, std::move(steps))); }

    // Undoing the units gives the document it started from, tombstones
    // included; redoing them the one they left.
    void expectUndoAndRedoExact(DOM::Document const& before, unsigned long units)
    {
        // A copy, because undo changes the live document. For the same reason the caller must pass
        // a copy taken before the first run: a reference to the live document would be compared
        // with itself and always match.
        DOM::Document const after = *document;
        for (unsigned long i = 0; i < units; ++i)
            ASSERT_TRUE(server->undo());
        // A mismatch here does not stop the redo check below, whereas a failed ASSERT_TRUE leaves
        // this function only and the calling test goes on.
        EXPECT_TRUE(*document == before);
        for (unsigned long i = 0; i < units; ++i)
            ASSERT_TRUE(server->redo());
        EXPECT_TRUE(*document == after);
    }

    // Members are initialised in the order declared here, and the later ones are built from the
    // earlier ones: adapter from document, executor from adapter and recorder, server from
    // executor. Keep this order.
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Adapter> adapter;
    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<DC::DocumentOperationExecutor> executor;
    std::shared_ptr<CE::LocalServer> server;
};

// Takes ownership of the tables and makes them the blocks of the main text in the order given,
// replacing what the new document had there.
inline std::shared_ptr<DOM::Document> workbook(std::vector<std::unique_ptr<DOM::Table>> sheets)
{
    auto document = std::make_shared<DOM::Document>(DOM::DocumentType::Workbook);
    DOM::BlockVector blocks;
    for (auto& sheet : sheets)
        blocks.push_back(std::move(sheet));
    document->getMainText() = DC::Utils::makeTextWithTombstones(std::move(blocks));
    return document;
}

// The cast to a reference throws std::bad_cast if the block is not a table. The document keeps
// ownership, so fetch the sheet again after an operation that may remove or replace the block.
inline DOM::Table& sheetOf(DOM::Document& document, std::size_t live)
{
    return dynamic_cast<DOM::Table&>(*document.getMainText().getBlocks().at(live));
}
} // namespace FamilyTest
