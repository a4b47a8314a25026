// Units of decoded operations run through the translator as local actions,
// each then undone and redone: undo gives back exactly the document before
// the unit, redo exactly the one it made.

#include "Fuzz_Harness.h"

#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGenerator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "Support/TranslatorEnvironment.h"

#include <cstddef>
#include <cstdint>

using namespace VornFuzz;

// Units run one after another on the same document and translator. A unit that passes its checks
// stays redone, so later units meet the content and undo history earlier ones left.
extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::shared_ptr<DOM::Document> const document = input.ConsumeBool() ? smallWorkbook() : smallText();
    auto const adapter = adapterOf(document);
    VornTest::TranslatorEnvironment environment;
    auto const translator = environment.makeTranslator(adapter);
    // The units applied before, for the report of a finding.
    std::string history;
    // Refused and empty units use up one of the six rounds too.
    for (int count = 0; count < 6 && input.remaining_bytes() > 0; ++count)
    {
        // Found again for each unit, as the one before may have changed the document. Operations
        // within a unit all aim at the document as it was before the unit, even where an earlier
        // one shifts positions.
        Targets const targets = findTargets(*adapter, *document);
        Vorn::Controller::OperationGenerators generators;
        std::string unit;
        for (int i = 0, n = input.ConsumeIntegralInRange<int>(1, 3); i < n; ++i)
            if (std::shared_ptr<CE::Operation const> operation = decodeOrNone(input, targets))
            {
                unit += "\n  " + printed(*operation);
                // The generator shares ownership of the operation, which outlives this loop step,
                // and hands the executor a clone each time it runs.
                generators.push_back(Vorn::Controller::makeFuncOperationGenerator(
                    [operation](DC::DocumentAdapterWithNodeAdapter const&, Vorn::Controller::OperationExecutor& executor)
                    { executor.execute(operation->cloneUnique()); }));
            }
        // With nothing to execute, the undo below would reach the previous unit instead.
        if (generators.empty())
            continue;
        DOM::Document const before(*document);
        try
        {
            if (!translator->executeOperationsAndKeepEditingStateForRedo(std::move(generators)))
                continue;
        }
        catch (std::exception const& error)
        {
            // Returns only for a known refusal that left the document equal to the copy, so the
            // next round can go on with it.
            checkRefusal(error, before, *document, ("a local unit" + unit + "\nafter the units:" + history + "\n").c_str());
            continue;
        }
        // Must be copied before the undo, as the redo is measured against it.
        DOM::Document const after(*document);
        walk(*adapter, environment.iteratorFactory);
        if (!translator->undo())
            finding("an applied unit cannot be undone; the unit:" + unit + "\nafter the units:" + history);
        if (!(*document == before))
            finding("undo does not give back the document before the unit; the unit:" + unit + "\nafter the units:" + history);
        if (!translator->redo())
            finding("an undone unit cannot be redone; the unit:" + unit + "\nafter the units:" + history);
        if (!(*document == after))
            finding("redo does not give back the document the unit made; the unit:" + unit + "\nafter the units:" + history);
        // Added only once the redo has matched, so refused units do not appear in later reports.
        history += unit + "\n";
    }
    return 0;
}
