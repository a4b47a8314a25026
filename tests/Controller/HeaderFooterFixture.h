#pragma once

// A translator on a local server over a text document or a workbook with
// header/footer pairs named by small numbers, for the header/footer and
// page-layout families: sequences read back, and exact undo and redo of the
// step an action made.

#include "Support/TranslatorEnvironment.h"
#include "platform/Adapter/TestDocuments.h"
#include "platform/DOM/TestPrinters.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_HeaderFooters.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace VornTest
{
using Vorn::UUID;
namespace DOM = Vorn::DOM;

inline UUID named(std::uint8_t n)
{
    UUID::Bytes bytes{};
    bytes[15] = n;
    return UUID(bytes);
}

inline std::shared_ptr<DOM::PageProps const> page(float width, float height = 800.f)
{
    auto props = std::make_shared<DOM::PageProps>();
    props->setWidth(width);
    props->setHeight(height);
    return props;
}

// A pair with a one-paragraph header and an empty footer.
inline DOM::HeaderFooterPair makePair(UUID const& uuid, UUID const& next,
                                      std::shared_ptr<DOM::PageProps const> props = page(500.f))
{
    using namespace Vorn::TestDocuments;
    DOM::HeaderFooterPair pair(uuid);
    pair.setHeader(textOf(blocks(para(text("h")))));
    pair.setNextUUID(next);
    pair.setPageProps(std::move(props));
    return pair;
}

inline DOM::SectionProps sectionNaming(UUID const& first)
{
    DOM::SectionProps props;
    props.headerFooterUUID = first;
    return props;
}

class HeaderFooterDocument
{
public:
    explicit HeaderFooterDocument(std::unique_ptr<DOM::Document> content)
        : document(std::move(content))
    {
        if (document->getType() == DOM::DocumentType::Workbook)
            adapter = std::make_shared<Vorn::DOMCollaboration::WorkbookDocumentAdapter>(document);
        else
            adapter = std::make_shared<Vorn::DOMCollaboration::TextDocumentAdapter>(document);
        translator = environment.makeTranslator(adapter);
    }

    // [F5, L(block)]: selects the section of that block.
    static DOM::NativeNodeAddress block(unsigned long index)
    {
        return DOM::NodeAddressUtils::makeAddress(DOM::NativeDOMNodeType::BlockCollection,
                                                  Vorn::NodeAddressing::AddressInList(index));
    }

    std::vector<UUID> sequence(DOM::NativeNodeAddress const& address) const
    {
        return Vorn::Controller::getHeaderFooterSequence(*adapter, address);
    }
    DOM::HeaderFooterPair const& pair(UUID const& uuid) const
    {
        auto const* found = document->getHeadersFooters().find(uuid);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    DOM::SectionProps const& defaultSection() const { return document->getProps().defaultSectionProps; }

    bool execute(Vorn::Controller::OperationsWithSelectionRange& ops)
    {
        return translator->executeOperationsAndKeepEditingStateForRedo(ops.sink.takeOperationGenerators());
    }

    // Runs the action, which must make one step; undo brings back the
    // document as it was before, redo what the step made.
    void expectOneExactStep(std::function<void()> const& action)
    {
        DOM::Document const before(*document);
        unsigned long const revision = translator->getLocalRevision();
        action();
        ASSERT_EQ(translator->getLocalRevision(), revision + 1);
        DOM::Document const after(*document);
        EXPECT_FALSE(after == before);
        ASSERT_TRUE(translator->undo());
        EXPECT_TRUE(*document == before);
        ASSERT_TRUE(translator->redo());
        EXPECT_TRUE(*document == after);
    }
    // Runs the action, which must execute nothing.
    void expectNoStep(std::function<void()> const& action)
    {
        DOM::Document const before(*document);
        unsigned long const revision = translator->getLocalRevision();
        action();
        EXPECT_EQ(translator->getLocalRevision(), revision);
        EXPECT_TRUE(*document == before);
    }

    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<Vorn::DOMCollaboration::DocumentAdapterWithNodeAdapter> adapter;
    TranslatorEnvironment environment;
    std::unique_ptr<Vorn::Controller::ActionTranslator> translator;
};
} // namespace VornTest
