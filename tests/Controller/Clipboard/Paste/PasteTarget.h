/*
 * Builds an empty document of the chosen kind, wraps it in an adapter and makes the translator
 * from it, all in the constructor. The media storage, and later a filter, are then added to the
 * last container in the environment's list, so the translator has to be made first. Tests go on
 * through the paste manager and the session ID, both read from the translator at each call.
 */
#pragma once

// A translator to paste into, over a text document, a workbook or a bare
// block list, with the host services a paste asks the container for: a
// media storage of the test's own and, when a test sets one, an HTML filter.

#include "Controller/Clipboard/TestMediaStorage.h"
#include "Support/TranslatorEnvironment.h"

#include "Adapter/Public/Adp_FormatHandler.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "HTMLFilter/Public/HF_Filter.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include <memory>
#include <utility>

namespace VornTest
{
enum class PasteDocument
{
    Text,
    Workbook,
    BlockList,
};

struct PasteTarget
{
    explicit PasteTarget(PasteDocument kind = PasteDocument::Text, bool withStorage = true)
    {
        environment.iteratorFactory.setFormatHandler(std::make_shared<Vorn::Adapter::FormatHandler const>());
        translator = environment.makeTranslator(adapterOf(kind));
        // With false the storage object still exists, but the container never gets it.
        if (withStorage)
        {
            Hypodermic::ContainerBuilder builder;
            builder.registerInstance<Vorn::FilterUtils::MediaStorage>(storage);
            builder.addRegistrations(*environment.containers.back());
        }
    }

    void registerFilter(std::shared_ptr<Vorn::HTMLFilter::Filter> filter)
    {
        Hypodermic::ContainerBuilder builder;
        builder.registerInstance<Vorn::HTMLFilter::Filter>(std::move(filter));
        builder.addRegistrations(*environment.containers.back());
    }

    Vorn::Controller::Clipboard::PasteManager& paste()
    {
        return translator->getClipboardManager().getPasteManager();
    }
    Vorn::UUID const& session() const { return translator->getEditingSessionID(); }

    static std::shared_ptr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> adapterOf(PasteDocument kind)
    {
        namespace DC = Vorn::DOMCollaboration;
        namespace DOM = Vorn::DOM;
        switch (kind)
        {
        case PasteDocument::Workbook:
            return std::make_shared<DC::WorkbookDocumentAdapter>(
                std::make_shared<DOM::Document>(DOM::DocumentType::Workbook));
        case PasteDocument::BlockList:
            return std::make_shared<DC::BlocksAdapterWithNodeAdapter>(std::make_shared<DOM::TextWithTombstones>());
        // Text leaves the switch for the final return, which also serves a value outside the
        // enumeration.
        case PasteDocument::Text:
            break;
        }
        return std::make_shared<DC::TextDocumentAdapter>(std::make_shared<DOM::Document>(DOM::DocumentType::Text));
    }

    // Declared before the translator, so it is destroyed after it and its factory and containers
    // outlast the translator.
    TranslatorEnvironment environment;
    std::shared_ptr<TestMediaStorage> storage = std::make_shared<TestMediaStorage>();
    std::unique_ptr<Vorn::Controller::ActionTranslator> translator;
};
} // namespace VornTest
