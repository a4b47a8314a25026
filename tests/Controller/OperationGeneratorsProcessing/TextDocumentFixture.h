/*
 * Builds in-memory documents, addresses into them, and typed views of the operations produced. A
 * test makes a TextDocument, passes its adapter to the code under test, and collects generators in
 * the sink or operations in the executor. Generators from the sink run through runAll, which feeds
 * the executor. The accessors then downcast a recorded operation and return references into it, so
 * the executor has to outlive them. Native addresses count live elements, while ranges inside
 * operations also count tombstones.
 */
#pragma once

// Small text documents behind the real text-document adapter, a recording
// executor that keeps the operations generators build (without applying
// them), and readable forms of text elements and paragraphs.

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationExecutor.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_PropertyIdToTypeMapper.h"
#include "DOMCollaboration/Public/DC_TextElement.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Support/DocumentBuilders.h"
#include "Utils/Public/Cast/Cast.h"

#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace TextFixture
{
using namespace Vorn;
namespace CE = Vorn::CollaborationEngine;
namespace DC = Vorn::DOMCollaboration;
using DOM::NativeDOMNodeType;
using DOM::NativeNodeAddress;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

using VornTest::Documents::blocks;
using VornTest::Documents::factory;
using VornTest::Documents::runs;
using VornTest::Documents::tab;
using VornTest::Documents::text;

inline DOM::SharedStylePtr<DOM::RunStyle> boldStyle()
{
    return VornTest::Documents::runStyle(true);
}

inline std::unique_ptr<DOM::Paragraph> paragraph(DOM::RunVector content = {})
{
    return VornTest::Documents::paragraphOf(std::move(content));
}

// A table of one row whose cells hold the given texts, one paragraph each.
inline std::unique_ptr<DOM::Table> table(std::vector<std::string> const& cells)
{
    return VornTest::Documents::oneRowTable(std::make_unique<DOM::Table>(1, cells.size(), UUID::generate()), cells,
                                            [](std::string const& value) { return paragraph(runs(text(value))); });
}

// Marks operation indices of a text's plane as removed: the elements are
// still the blocks', the tombstones come in between.
inline void addTombstones(DOM::TextWithTombstones& body, std::initializer_list<unsigned long> removed)
{
    // The storage size covers live and removed slots together, so growing it by the number of
    // removals keeps the live count equal to what the blocks hold. With 15 live elements and {13}
    // removed there are 16 slots, of which slot 13 is dead. List each index once, and give it in
    // the enlarged numbering.
    CollaborationUtils::TombstonesStorage tombstones(body.getTombstones().getLiveCount() + removed.size());
    for (unsigned long index : removed)
        tombstones.markAsRemoved(CollaborationUtils::IndexRange<unsigned long>(index, 1));
    // Replaces the whole storage, so a second call drops the tombstones of the first rather than
    // adding to them.
    body.getTombstones() = tombstones;
}

// Document and adapter refer to the same object; both are shared so that copies of this struct
// keep them alive.
struct TextDocument
{
    std::shared_ptr<DOM::Document> document;
    std::shared_ptr<DC::TextDocumentAdapter> adapter;

    // Hands out a mutable body from a const method, because constness of the struct does not reach
    // through the shared pointer.
    DOM::TextWithTombstones& mainText() const { return document->getMainText(); }
    // Counts live blocks, tables included: in paragraph, table, paragraph the second paragraph is
    // index 2. The block at the index has to be a paragraph, and an index past the end throws.
    DOM::Paragraph& paragraphAt(std::size_t index) const
    {
        return castRef<DOM::Paragraph>(*mainText().getBlocks().at(index));
    }
};

inline TextDocument makeTextDocument(DOM::BlockVector content)
{
    std::shared_ptr<DOM::Document> document =
        VornTest::Documents::documentOf(DOM::DocumentType::Text, std::move(content));
    // The adapter gets its own copy of the pointer here, before the next line moves the local one
    // away; the order matters.
    auto adapter = std::make_shared<DC::TextDocumentAdapter>(document);
    return TextDocument{std::move(document), std::move(adapter)};
}

// Native addresses in the main text.
inline NativeNodeAddress mainBlocks()
{
    return NativeNodeAddress(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection));
}
inline NativeNodeAddress paragraphAddress(unsigned long index)
{
    return NativeNodeAddress(DOM::NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(index));
}
// Each address helper extends the shorter one before it, so a change in the paragraph part reaches
// the run and character addresses too.
inline NativeNodeAddress runCollectionAddress(unsigned long paragraphIndex)
{
    auto result = paragraphAddress(paragraphIndex);
    result.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::RunCollection));
    return result;
}
inline NativeNodeAddress runAddress(unsigned long paragraphIndex, unsigned long runIndex)
{
    auto result = runCollectionAddress(paragraphIndex);
    result.appendItems(AddressInList(runIndex));
    return result;
}
// For (0, 1) this gives block collection, 0, run collection, 1, character collection. Neither
// index is checked against a document, which lets tests build addresses that do not exist.
inline NativeNodeAddress charsAddress(unsigned long paragraphIndex, unsigned long runIndex)
{
    auto result = runAddress(paragraphIndex, runIndex);
    result.appendItems(DOM::NativeFixedNodeAddress(NativeDOMNodeType::CharacterCollection));
    return result;
}

// The operation form of mainBlocks(), the address operations on the main text are expected to
// carry.
inline CE::OperationNodeAddress mainPlane()
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(34));
}

// What a text element holds, in a word.
inline std::string describe(DC::TextElement const& element)
{
    // The pointer form of boost::get yields null when the variant holds another type, so these
    // checks can be chained without exceptions.
    if (boost::get<DC::ParagraphMark>(&element) != nullptr)
        return "Mark";
    // Text is stored one signed byte per element, so bytes from 0x80 up print as negative numbers:
    // 0xC3 becomes "-61".
    if (auto const* byte = boost::get<short>(&element))
        return std::to_string(*byte);
    if (auto const* block = boost::get<SharedConstPtr<DOM::Block>>(&element))
    {
        // A paragraph taken apart into elements has handed its runs on, and then reads
        // "Paragraph(0 runs)".
        if (auto const* asParagraph = cast<DOM::Paragraph>(block->get()))
            return "Paragraph(" + std::to_string(asParagraph->getRuns().size()) + " runs)";
        if (cast<DOM::Table>(block->get()) != nullptr)
            return "Table";
        return "Block";
    }
    // The last alternative uses the reference form, which throws if a new element type is added
    // without a branch above.
    auto const& run = *boost::get<SharedConstPtr<DOM::Run>>(element);
    // Prints the run's own text, which is empty once its characters have become separate byte
    // elements.
    if (auto const* asText = cast<DOM::TextRun>(&run))
        return "Text(\"" + asText->getText() + "\")";
    if (cast<DOM::TabRun>(&run) != nullptr)
        return "Tab";
    return "Run";
}

inline std::vector<std::string> describe(DC::TextElements const& elements)
{
    std::vector<std::string> result;
    for (auto const& element : elements)
        result.push_back(describe(element));
    return result;
}

// The runs of a paragraph: texts as they are, other runs as <tab> and <run>,
// separated by |.
inline std::string runsOf(DOM::Paragraph const& paragraph)
{
    std::string result;
    for (auto const& run : paragraph.getRuns())
    {
        // The bar depends on what has been written so far, not on the run's position, so an empty
        // text run at the front leaves no trace: "" and "a" give "a", while "a" and "" give "a|".
        if (!result.empty())
            result += '|';
        if (auto const* asText = cast<DOM::TextRun>(run.get()))
            result += asText->getText();
        else if (cast<DOM::TabRun>(run.get()) != nullptr)
            result += "<tab>";
        else
            result += "<run>";
    }
    return result;
}

// The main text: one entry per block, a paragraph as its runs.
inline std::vector<std::string> blocksOf(DOM::TextWithTombstones const& body)
{
    // Only live blocks are listed, so tombstones leave no gap in the result. A paragraph without
    // runs gives an empty string.
    std::vector<std::string> result;
    for (auto const& block : body.getBlocks())
    {
        if (auto const* asParagraph = cast<DOM::Paragraph>(block.get()))
            result.push_back(runsOf(*asParagraph));
        else if (cast<DOM::Table>(block.get()) != nullptr)
            result.push_back("<table>");
        else
            result.push_back("<block>");
    }
    return result;
}

// Takes ownership without running anything, so a test can count or inspect the generators before
// runAll.
class RecordingSink final : public Controller::OperationGeneratorsSink
{
public:
    std::vector<std::unique_ptr<Controller::OperationGenerator>> added;
    void add(std::unique_ptr<Controller::OperationGenerator> generator) override
    {
        added.push_back(std::move(generator));
    }
};

// Keeps the operations without applying them: tests of what one generator
// builds against a document that stays as it was.
class RecordingExecutor final : public Controller::OperationExecutor
{
public:
    std::vector<std::unique_ptr<CE::Operation>> executed;
    void execute(std::unique_ptr<CE::Operation> operation) override { executed.push_back(std::move(operation)); }

    // EXPECT_LT only notes a failure and goes on; a bad index then stops at the vector's own range
    // check, which throws.
    template <typename T>
    T const& as(std::size_t index) const
    {
        EXPECT_LT(index, executed.size());
        return castRef<T>(*executed.at(index));
    }

    // The one part of the insertion at index.
    CE::ListInsertOperation const& insertAt(std::size_t index) const
    {
        // The returned reference points into an operation held by unique_ptr, so it stays valid
        // when later operations make the vector grow.
        auto const& multirange = as<CE::ListMultirangeOperationImpl<CE::InsertTag>>(index);
        EXPECT_EQ(multirange.getOperations().size(), 1u);
        return multirange.getOperations().at(0);
    }

    // A removal may have several parts, one for each stretch between tombstones, so the whole list
    // is returned instead of a single part.
    CE::OperationParts<CE::ListMarkAsRemovedOperation> const& removalAt(std::size_t index) const
    {
        return as<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(index).getOperations();
    }
};

// The old and new values of a set-property operation of property P.
template <DC::PropertyId P>
struct PropertyChange
{
    // References into the operation's values, so the operation has to outlive this struct; do not
    // build it from a temporary operation.
    DC::PropertyType<P> const& oldValue;
    DC::PropertyType<P> const& newValue;
};

template <DC::PropertyId P>
PropertyChange<P> changeOf(CE::SetPropertyOperation const& operation)
{
    // Reports an operation on another property; both values must hold the type that belongs to P,
    // as they are dereferenced without a null check.
    EXPECT_EQ(operation.getPropertyId(), static_cast<unsigned long>(P));
    return PropertyChange<P>{*CE::getSimpleDataValue<DC::PropertyType<P>>(operation.getOldValue()),
                             *CE::getSimpleDataValue<DC::PropertyType<P>>(operation.getNewValue())};
}

inline DC::TextElements const& itemsOf(CE::ListInsertOperation const& operation)
{
    // The items have to be a simple collection of text elements, since the pointer is dereferenced
    // directly.
    return *CE::getSimpleItems<DC::TextElement>(operation.getItems());
}

inline std::vector<CollaborationUtils::IndexRange<unsigned long>>
rangesOf(CE::OperationParts<CE::ListMarkAsRemovedOperation> const& parts)
{
    std::vector<CollaborationUtils::IndexRange<unsigned long>> result;
    for (auto const& part : parts)
        result.push_back(part.getRange());
    return result;
}

// Runs every generator of the sink, in order, against the document.
inline void runAll(RecordingSink& sink, DC::DocumentAdapterWithNodeAdapter const& document,
                   Controller::OperationExecutor& executor)
{
    // The generators stay in the sink, so it can be run again. A generator must not add to this
    // sink while it runs, because growing the vector would invalidate the loop.
    for (auto& generator : sink.added)
        generator->generate(document, executor);
}

// IndexRange's own constructor takes a start and a count, this helper a start and an exclusive
// end: range(5, 8) equals IndexRange(5, 3). Mixing them up yields a valid but wrong range.
inline CollaborationUtils::IndexRange<unsigned long> range(unsigned long begin, unsigned long end)
{
    return CollaborationUtils::IndexRange<unsigned long>::fromBeginEnd(begin, end);
}
} // namespace TextFixture
