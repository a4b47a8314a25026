/*
 * Builds a workbook of empty tables, runs the generators of a sink against its adapter, and keeps
 * the operations they produce for typed inspection. Control goes from Workbook::run to each
 * generator and from there to ApplyingExecutor, whose hook may change the document before the next
 * generator looks at it. Address helpers give the native and the operation form of places in a
 * sheet.
 */
#pragma once

// A workbook behind the real document adapter, and an executor that records
// the operations generators hand over and, where a test needs the document
// to change between generators, applies them through a hook.

#include "CollaborationEngine/Public/CE_Operation.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddress.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Support/DocumentBuilders.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace FactoryTest
{
namespace CE = Vorn::CollaborationEngine;
namespace DOM = Vorn::DOM;
using Vorn::NodeAddressing::AddressInList;

class ApplyingExecutor final : public Vorn::Controller::OperationExecutor
{
public:
    std::vector<std::unique_ptr<CE::Operation>> executed;
    // May stay empty; operations are then recorded and the document keeps its state.
    std::function<void(CE::Operation const&)> apply;

    void execute(std::unique_ptr<CE::Operation> operation) override
    {
        // The hook runs before the operation is stored, so it does not find the current one in
        // executed, and an operation whose hook throws is not recorded.
        if (apply)
            apply(*operation);
        executed.push_back(std::move(operation));
    }

    // T has to be the type of the recorded operation. The reference points into an object the
    // executor owns.
    template <typename T>
    T const& at(std::size_t index) const
    {
        EXPECT_LT(index, executed.size());
        auto const* operation = Vorn::cast<T>(executed.at(index).get());
        EXPECT_NE(operation, nullptr) << *executed.at(index);
        return *operation;
    }
};

// Document and adapter share one object, so changes made through sheet() or the hook concern the
// same document the generators are given.
class Workbook
{
public:
    explicit Workbook(std::vector<std::unique_ptr<DOM::Table>> sheets)
        : document(VornTest::Documents::documentOf(DOM::DocumentType::Workbook, blocksOf(std::move(sheets))))
    {
        adapter = std::make_shared<Vorn::DOMCollaboration::WorkbookDocumentAdapter>(document);
    }

    // Static because the constructor calls it before any member exists; it moves the tables into
    // the block type a document takes.
    static DOM::BlockVector blocksOf(std::vector<std::unique_ptr<DOM::Table>> sheets)
    {
        DOM::BlockVector blocks;
        for (auto& sheet : sheets)
            blocks.push_back(std::move(sheet));
        return blocks;
    }

    // Counts live sheets, so removed ones shift the index. A block that is no table throws
    // std::bad_cast.
    DOM::Table& sheet(std::size_t live)
    {
        return dynamic_cast<DOM::Table&>(*document->getMainText().getBlocks().at(live));
    }

    // Runs the sink's generators, in order, against the workbook.
    void run(Vorn::Controller::StoreToVectorOperationGeneratorsSink& sink, ApplyingExecutor& executor) const
    {
        // Generators run one at a time, each finishing before the next starts, so a later one can
        // depend on what the hook did for an earlier one.
        for (auto& generator : sink.takeOperationGenerators())
            generator->generate(*adapter, executor);
    }

    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::WorkbookDocumentAdapter> adapter;
};

// Each table gets its own fresh id, so equal sizes do not make two sheets the same; a count of
// zero gives an empty list.
inline std::vector<std::unique_ptr<DOM::Table>> sheets(std::size_t count, unsigned long rows = 1,
                                                       unsigned long columns = 1)
{
    std::vector<std::unique_ptr<DOM::Table>> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(std::make_unique<DOM::Table>(rows, columns, Vorn::UUID::generate()));
    return result;
}

inline DOM::NativeNodeAddress worksheets()
{
    return DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection));
}

// [F4, L(sheet), F(type)]
inline DOM::NativeNodeAddress sheetCollection(unsigned long sheet, DOM::NativeDOMNodeType type)
{
    return DOM::NativeNodeAddress(DOM::NativeFixedNodeAddress(DOM::NativeDOMNodeType::WorksheetCollection),
                                  AddressInList(sheet), DOM::NativeFixedNodeAddress(type));
}

// Numbers go in as given, with no adapter in between, so the caller has to count removed sheets
// into sheetSlot: with one removed sheet in front, live sheet 0 is slot 1.
inline CE::OperationNodeAddress operationSheetCollection(unsigned long sheetSlot, unsigned long type)
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(4), AddressInList(sheetSlot),
                                    CE::OperationFixedNodeAddress(type));
}
} // namespace FactoryTest
