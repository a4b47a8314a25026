#pragma once

// What both fuzz targets share: the small documents they start from, the
// walks an applied change must leave possible, which exceptions count as the
// executor refusing an operation, and how a broken invariant is reported
// (abort, which libFuzzer records as a finding with its input).

#include "Fuzz_Decoder.h"

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CollaborationEngine/Public/CE_CheckedOperations.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_DocumentOperationExecutor.h"
#include "DOMCollaboration/Public/DC_DocumentOperationTransformer.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "Utils/Public/Cast/Cast.h"
#include "Support/DocumentBuilders.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

namespace VornFuzz
{
[[noreturn]] inline void finding(std::string const& what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

namespace Build = VornTest::Documents;

inline std::unique_ptr<DOM::Paragraph> line(std::string text, bool bold = false)
{
    return Build::paragraphOf(Build::runs(Build::text(std::move(text), Build::runStyle(bold))));
}

inline std::unique_ptr<DOM::Table> grid(std::vector<std::string> const& cells, unsigned long rows)
{
    auto table = std::make_unique<DOM::Table>(rows, cells.size());
    for (unsigned long row = 0; row < rows; ++row)
        for (unsigned long column = 0; column < cells.size(); ++column)
            if ((row + column) % 3 != 2) // some positions hold no cell
                table->setCell(row, column, Build::cellOf(Build::blocks(line(cells[column]))));
    return table;
}

// Two paragraphs (one of two runs), a table, an empty paragraph; a comment.
inline std::shared_ptr<DOM::Document> smallText()
{
    auto first = Build::paragraphOf(Build::runs(Build::text("alpha "), Build::text("beta", Build::runStyle(true)), Build::tab()));
    std::shared_ptr<DOM::Document> document = Build::documentOf(
        DOM::DocumentType::Text, Build::blocks(std::move(first), line("gamma"), grid({"x", "yz"}, 2), Build::paragraphOf()));
    Vorn::UUID::Bytes bytes{};
    bytes[0] = 1;
    DOM::Comment comment{Vorn::UUID(bytes)};
    comment.getBlocks().push_back(line("note"));
    document->getComments().insert(std::move(comment));
    return document;
}

// Two worksheets.
inline std::shared_ptr<DOM::Document> smallWorkbook()
{
    return Build::documentOf(DOM::DocumentType::Workbook, Build::blocks(grid({"1", "two"}, 2), grid({"a"}, 1)));
}

inline std::shared_ptr<DC::DocumentAdapterWithNodeAdapter> adapterOf(std::shared_ptr<DOM::Document> const& document)
{
    if (document->getType() == DOM::DocumentType::Workbook)
        return std::make_shared<DC::WorkbookDocumentAdapter>(document);
    return std::make_shared<DC::TextDocumentAdapter>(document);
}

// The executor's own refusals (and the checked makers').
inline bool isRefusal(std::exception const& error)
{
    return dynamic_cast<DC::MalformedOperationError const*>(&error) != nullptr ||
           dynamic_cast<DC::OperationNotSupportedError const*>(&error) != nullptr ||
           dynamic_cast<DC::InvalidAddressError const*>(&error) != nullptr ||
           dynamic_cast<DC::TransformationNotSupportedError const*>(&error) != nullptr ||
           dynamic_cast<CE::MalformedOperationValuesError const*>(&error) != nullptr;
}

// Every atomic element by the node iterator, every position by the
// character iterator; both must end.
inline void walk(DC::DocumentAdapterWithNodeAdapter& adapter, Vorn::Adapter::EditorIteratorFactory const& factory)
{
    constexpr int Limit = 100000;
    Vorn::Controller::NodeIterator nodes(adapter, DOM::NativeNodeAddress());
    nodes.reachAtomicElement(false);
    int steps = 0;
    while (!nodes.getAddress().isEmpty() && nodes.tryGoToNextAtomicElement())
    {
        nodes.checkInvariants();
        if (++steps == Limit)
            finding("the node iterator does not reach the end");
    }
    auto characters = Vorn::Controller::ElementPathUtils::convertPathToCharacterInRun(
        adapter, DOM::NativeNodeAddress(), factory, Vorn::Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    for (steps = 0; !characters.isEnd(); ++characters)
    {
        Vorn::Controller::getAddress(characters);
        if (++steps == Limit)
            finding("the character iterator does not reach the end");
    }
}

inline std::string printed(CE::Operation const& operation)
{
    std::ostringstream stream;
    operation.print(stream);
    return stream.str();
}

// The decoded operation, or none when the values make no operation.
inline std::unique_ptr<CE::Operation> decodeOrNone(FuzzedDataProvider& input, Targets const& targets)
{
    try
    {
        return decodeOperation(input, targets);
    }
    catch (CE::MalformedOperationValuesError const&)
    {
        return nullptr;
    }
}

// A refusal must be of the executor's kinds and leave the document as it was.
inline void checkRefusal(std::exception const& error, DOM::Document const& before, DOM::Document const& now,
                         char const* what)
{
    if (!isRefusal(error))
        finding(std::string(what) + " failed with an exception of another kind: " + error.what());
    if (!(now == before))
        finding(std::string(what) + " was refused (" + error.what() + ") but changed the document");
}
} // namespace VornFuzz
