/*
 * Each round loads clipboard data, pastes it through the translator, walks the changed document,
 * takes one undo and compares with a copy made at the start. The places of one kind of document
 * share its adapter and translator, so the second paste starts from what the first undo restored.
 * A broken expectation ends in finding(), which aborts, so no later place runs on a document that
 * failed its check.
 */
#pragma once

// A paste of what a clipboard holds into a small text document and a small
// workbook through the clipboard manager, at a caret and over a range, each
// undone at once: nothing may raise or stop, and undo must give back the
// document as it was, deep-equal.

#include "Fuzz_Harness.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/TestMediaStorage.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Collaboration/AddressLiterals.h"
#include "HTMLFilter/Public/HF_GumboFilter.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"
#include "Support/HostMIMEData.h"
#include "Support/TranslatorEnvironment.h"

#include <functional>
#include <string>
#include <utility>

namespace VornFuzz
{
// fill runs once per paste on new data, so four times in a call that completes; it must be
// callable repeatedly.
inline void pasteAndUndo(std::function<void(VornTest::HostMIMEData&)> const& fill)
{
    using namespace Vorn::TestAddresses;
    using Native = DOM::NativeNodeAddress;
    struct Place
    {
        Native begin;
        Native end;
    };
    auto const text = [](unsigned long paragraph, unsigned long byte)
    { return A({F(5), L(paragraph), F(17), L(0), F(19), L(byte)}); };
    auto const cell = [](unsigned long row, unsigned long column)
    { return A({F(4), L(0), F(13), T(row, column), F(5), L(0), F(17), L(0), F(19), L(0)}); };
    for (bool workbook : {false, true})
    {
        std::shared_ptr<DOM::Document> document = workbook ? smallWorkbook() : smallText();
        // A separate copy taken before the first paste; both places are compared with it, so a
        // leftover from either one shows.
        DOM::Document const original(*document);
        auto const adapter = adapterOf(document);
        VornTest::TranslatorEnvironment environment;
        // The verbatim policy reads values through the host's format handler.
        environment.iteratorFactory.setFormatHandler(std::make_shared<Vorn::Adapter::FormatHandler const>());
        auto const translator = environment.makeTranslator(adapter);
        Hypodermic::ContainerBuilder builder;
        builder.registerInstance<Vorn::FilterUtils::MediaStorage>(std::make_shared<VornTest::TestMediaStorage>());
        builder.registerInstance<Vorn::HTMLFilter::Filter>(std::make_shared<Vorn::HTMLFilter::GumboFilter>());
        builder.addRegistrations(*environment.containers.back());
        // Text gets a caret at byte 2 of paragraph 0, then a range from byte 1 of paragraph 0 to
        // byte 2 of paragraph 1, which crosses a paragraph boundary. Both workbook places are
        // carets; their positions (0, 0) and (0, 1) hold cells, as grid() leaves out only those
        // where (row + column) % 3 is 2.
        std::vector<Place> const places = workbook
                                              ? std::vector<Place>{{cell(0, 0), cell(0, 0)}, {cell(0, 1), cell(0, 1)}}
                                              : std::vector<Place>{{text(0, 2), text(0, 2)}, {text(0, 1), text(1, 2)}};
        for (Place const& place : places)
        {
            auto const at = [&](Native const& address)
            {
                return Vorn::Controller::ElementPathUtils::convertPathToCharacterInRun(
                    *adapter, address, environment.iteratorFactory,
                    Vorn::Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
            };
            VornTest::HostMIMEData data;
            fill(data);
            auto onSelection = [](std::pair<Native, Native>&) {};
            try
            {
                translator->getClipboardManager().paste(
                    Vorn::RTE::CharRange(at(place.begin), at(place.end)), data,
                    Vorn::Controller::Clipboard::PastePolicy::Verbatim,
                    Vorn::makeCallableRef<void(std::pair<Native, Native>&)>(onSelection));
            }
            catch (std::exception const& error)
            {
                finding(std::string("the paste raised ") + error.what());
            }
            // Walked before the undo, while the pasted content is still in place.
            walk(*adapter, environment.iteratorFactory);
            // A paste that records no step is accepted, but the comparison below then still
            // demands an unchanged document.
            if (translator->canUndo() && !translator->undo())
                finding("the paste left a step undo does not take");
            // The translator is new for this document and earlier places were fully undone, so a
            // step left here comes from this paste.
            if (translator->canUndo())
                finding("the paste made more than one step");
            if (!(*document == original))
                finding(std::string("undoing the paste does not give back the ") + (workbook ? "workbook" : "text"));
        }
    }
}
} // namespace VornFuzz
