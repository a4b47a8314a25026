#pragma once

// A translator over a real workbook on a local server, for the tests of the
// worksheet families: its sheets, and exact undo and redo of one step.

#include "Controller/OperationGeneratorsProcessing/WorkbookFixture.h"
#include "Support/TranslatorEnvironment.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Table.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace VornTest
{
class TranslatorOnWorkbook
{
public:
    explicit TranslatorOnWorkbook(std::vector<std::unique_ptr<Vorn::DOM::Table>> sheets)
        : workbook(std::move(sheets))
        , original(*workbook.document)
        , translator(environment.makeTranslator(workbook.adapter))
    {
    }

    Vorn::DOM::Table& sheet(std::size_t live) { return workbook.sheet(live); }

    // For tests that arrange the sheets through the translator first: undo
    // then brings back the workbook as it stands now.
    void keepDocumentBeforeAction() { kept = std::make_unique<Vorn::DOM::Document>(*workbook.document); }

    // Undo brings back the workbook as it was made (or kept); redo what the
    // step made.
    void expectExactUndoAndRedo()
    {
        Vorn::DOM::Document const changed(*workbook.document);
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*workbook.document == (kept ? *kept : original));
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*workbook.document == changed);
    }

    FactoryTest::Workbook workbook;
    Vorn::DOM::Document const original;
    std::unique_ptr<Vorn::DOM::Document> kept;
    TranslatorEnvironment environment;
    std::unique_ptr<Vorn::Controller::ActionTranslator> translator;
};
} // namespace VornTest
