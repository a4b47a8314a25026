#pragma once

// Text edits made the way the operations factory makes them (plane position
// of the native place, tombstone-counting ranges), and a document with its
// executor and a local server to run them as undoable units.

#include "CollaborationEngine/Public/CE_Executable.h"
#include "platform/DOMCollaboration/StepsUnit.h"
#include "CollaborationEngine/Public/CE_LocalServer.h"
#include "DOMCollaboration/Public/DC_DOMEditingStateTransformer.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "DOMCollaboration/Public/DC_TextWithTombstonesPositionUtils.h"
#include "platform/DOMCollaboration/TextFixtures.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace DCTest
{
using DCTestSupport::Step;

// The ranges that the live plane elements [begin, end) occupy among the
// tombstones, one per stretch of consecutive operation indices.
inline std::vector<CE::ListRange> splitOverTombstones(DOM::TextWithTombstones const& text, unsigned long begin,
                                                      unsigned long end)
{
    std::vector<CE::ListRange> ranges;
    auto const& tombstones = text.getTombstones();
    for (unsigned long live = begin; live < end; ++live)
    {
        unsigned long const full =
            tombstones.convertIndex(Vorn::CollaborationUtils::IndexExcludingTombstones(live)).get();
        if (!ranges.empty() && ranges.back().getEnd() == full)
            ranges.back() = CE::ListRange::fromBeginEnd(ranges.back().getBegin(), full + 1);
        else
            ranges.emplace_back(full, 1);
    }
    return ranges;
}

inline DOM::TextWithTombstones const& textOf(DC::DocumentAdapterWithNodeAdapter const& document, Op const& address)
{
    return DC::ElementPathUtils::createDOMNodeAdapter<DC::GenericTextWithTombstonesNodeAdapter<false>>(document,
                                                                                                       address)
        .getTextWithTombstones();
}

inline std::shared_ptr<DOM::Document> documentOf(DC::DocumentAdapterWithNodeAdapter const& document)
{
    return dynamic_cast<DC::DocumentAdapter const&>(document).getDocumentPtr();
}

// Inserts elements before the child of a collection.
inline Step insertAt(Native collection, unsigned long child, std::function<DC::TextElements()> elements, long shift = 0)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const position = planePosition(document, collection, child);
        auto const& tombstones = textOf(document, position.planeAddress).getTombstones();
        unsigned long const at = tombstones
                                     .convertIndex(Vorn::CollaborationUtils::IndexExcludingTombstones(
                                         static_cast<unsigned long>(static_cast<long>(position.planeIndex) + shift)))
                                     .get();
        return insertOperation(position.planeAddress, at, elements());
    };
}

inline Step insertText(unsigned long p, unsigned long r, unsigned long offset, std::string text)
{
    return insertAt(charsOf(p, r), offset, [text] { return bytes(text); });
}

// Marks the plane elements that children [begin, end) of a collection take.
inline Step removeChildren(Native collection, unsigned long begin, unsigned long end)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const position = planePosition(document, collection, begin);
        auto const adapter = DC::ElementPathUtils::createDOMNodeAdapter(document, collection);
        unsigned long size = end - begin;
        if (auto const* blocksAdapter = Vorn::cast<DC::GenericBlockCollectionNodeAdapter<false>>(adapter.get()))
        {
            size = 0;
            for (unsigned long i = begin; i < end; ++i)
                size += DC::TextWithTombstonesPositionUtils::getPlaneSize(blocksAdapter->getBlocks().at(i));
        }
        if (auto const* runsAdapter = Vorn::cast<DC::GenericRunCollectionNodeAdapter<false>>(adapter.get()))
        {
            size = 0;
            for (unsigned long i = begin; i < end; ++i)
                size += DC::TextWithTombstonesPositionUtils::getPlaneSize(runsAdapter->getRuns().at(i));
        }
        auto const& text = textOf(document, position.planeAddress);
        return removeOperation(position.planeAddress,
                               splitOverTombstones(text, position.planeIndex, position.planeIndex + size));
    };
}

inline Step removeText(unsigned long p, unsigned long r, unsigned long offset, unsigned long count)
{
    return removeChildren(charsOf(p, r), offset, offset + count);
}

// Marks the plane elements from one place to another of the same text, as a
// removal of a range that spans blocks does.
inline Step removeBetween(Native fromCollection, unsigned long fromChild, Native toCollection, unsigned long toChild)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const from = planePosition(document, fromCollection, fromChild);
        auto const to = planePosition(document, toCollection, toChild);
        auto const& text = textOf(document, from.planeAddress);
        return removeOperation(from.planeAddress, splitOverTombstones(text, from.planeIndex, to.planeIndex));
    };
}

// The ParagraphMark of paragraph i and the Block element of i + 1.
inline Step joinParagraphs(unsigned long i)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const position = planePosition(document, body(), i + 1);
        auto const& text = textOf(document, position.planeAddress);
        return removeOperation(position.planeAddress,
                               splitOverTombstones(text, position.planeIndex - 1, position.planeIndex + 1));
    };
}

// A ParagraphMark and the Block element of a new paragraph before run r of
// paragraph p (at its end for the run count: the Block element, then the
// ParagraphMark, after the paragraph's own mark).
inline Step splitParagraphAtRun(unsigned long p, unsigned long r, std::function<std::unique_ptr<DOM::Paragraph>()> make)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const& paragraph = *Vorn::cast<DOM::Paragraph>(mainText(*documentOf(document)).getBlocks()[p].get());
        bool const atEnd = r == paragraph.getRuns().size();
        auto const position = planePosition(document, runsOf(p), r);
        auto const& tombstones = textOf(document, position.planeAddress).getTombstones();
        unsigned long const at =
            tombstones
                .convertIndex(Vorn::CollaborationUtils::IndexExcludingTombstones(position.planeIndex + (atEnd ? 1 : 0)))
                .get();
        DC::TextElements elements;
        DC::TextElements block = elementsOf(make());
        if (!atEnd)
            elements.emplace_back(DC::ParagraphMark());
        elements.push_back(block.front());
        if (atEnd)
            elements.emplace_back(DC::ParagraphMark());
        return insertOperation(position.planeAddress, at, std::move(elements));
    };
}

// A copy of run r's style, empty, before byte s: the bytes from s on belong to it.
inline Step splitRun(unsigned long p, unsigned long r, unsigned long s)
{
    return [=](DC::DocumentAdapterWithNodeAdapter const& document)
    {
        auto const& paragraph = *Vorn::cast<DOM::Paragraph>(mainText(*documentOf(document)).getBlocks()[p].get());
        auto const& run = *Vorn::cast<DOM::TextRun>(paragraph.getRuns()[r].get());
        auto copy = std::make_unique<DOM::TextRun>(run, DOM::TextRun::CopyStrategy::StyleOnly);
        DC::TextElements elements = runElements(std::move(copy));
        auto const position = planePosition(document, charsOf(p, r), s);
        return insertOperation(position.planeAddress, position.operationIndex, std::move(elements));
    };
}

using DCTestSupport::Unit;

// A text document with its executor, reporting to a recording observer, and
// a local server with undo and redo.
struct Session
{
    explicit Session(std::shared_ptr<DOM::Document> content)
        : document(std::move(content))
        , adapter(std::make_shared<DC::TextDocumentAdapter>(document))
        , observer(std::make_shared<RecordingObserver>())
        , executor(std::make_shared<DC::DocumentOperationExecutor>(
              adapter, std::make_shared<DC::DocumentOperationTransformer>(), observer))
        , server(CE::LocalServer::makeServer(executor, executor->getTransformer(),
                                             std::make_shared<DC::DOMEditingStateTransformer>(),
                                             CE::HistoryStorage<CE::OperationInfo>::createMemoryOnlyStorage()))
    {
    }

    void run(std::vector<Step> steps) { server->execute(std::make_unique<Unit>(*adapter, std::move(steps))); }

    // Applies one operation directly; its reverting operation.
    std::unique_ptr<CE::Operation> apply(CE::Operation const& operation)
    {
        std::unique_ptr<CE::Operation> changed;
        executor->execute(operation, changed);
        return executor->takeRevertingOperation();
    }

    std::vector<std::string> lines() const { return texts(document->getMainText().getBlocks()); }

    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;
    std::shared_ptr<RecordingObserver> observer;
    std::shared_ptr<DC::DocumentOperationExecutor> executor;
    std::shared_ptr<CE::LocalServer> server;
};
} // namespace DCTest
