/*
 * Tests compose a document from the builders, name places in it with native addresses, and turn
 * those into operation addresses and plane indices through planePosition. The element builders
 * produce the content that insertOperation wraps, while removeOperation and setPropertyOperation
 * wrap ranges and values. The results are checked as plain strings: texts flattens a block list,
 * and RecordingObserver appends one line per report in the order of arrival. Plane positions hold
 * only for the document state they were located in, so they must be located again after each edit.
 */
#pragma once

// Small documents and helpers for the document-collaboration tests: builders
// of paragraphs and runs, addresses in both forms, plane positions found the
// way the operations factory finds them, and an observer that writes down
// what the executor reports.

#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleDataValue.h"
#include "CollaborationEngine/HierarchicalOT/Data/ClbEn_SimpleItemsCollection.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_DataValueRules.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Run.h"
#include "DOMCollaboration/Public/DC_DataValueRules.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ElementPathUtils.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "DOMCollaboration/Public/DC_NodeAdapters.h"
#include "DOMCollaboration/Public/DC_OperationNodeTypes.h"
#include "DOMCollaboration/Public/DC_TextPlaneAccess.h"
#include "DOMCollaboration/Public/DC_TextPlaneUtils.h"
#include "DOMCollaboration/Public/DC_Utils.h"
#include "Support/DocumentBuilders.h"
#include "Support/NamingExecutorObserver.h"

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace DCTest
{
namespace DOM = Vorn::DOM;
namespace DC = Vorn::DOMCollaboration;
namespace CE = Vorn::CollaborationEngine;
using Vorn::NodeAddressing::AddressInList;
using Vorn::NodeAddressing::AddressInMap;
using Vorn::NodeAddressing::AddressInTable;
using Native = DOM::NativeNodeAddress;
using Op = CE::OperationNodeAddress;
using N = DOM::NativeDOMNodeType;
using DOM::NodeAddressUtils::makeAddress;
using Strings = std::vector<std::string>;

using VornTest::Documents::blocks;
using VornTest::Documents::factory;
using VornTest::Documents::runStyle;
using VornTest::Documents::tab;

inline std::unique_ptr<DOM::Run> textRun(std::string text, bool bold = false)
{
    return VornTest::Documents::text(std::move(text), runStyle(bold));
}

// Takes the runs by value because they are owning pointers; each one is moved into the paragraph,
// so a caller must pass temporaries or moved pointers.
template <typename... Runs>
std::unique_ptr<DOM::Paragraph> paragraph(Runs... runs)
{
    auto result = VornTest::Documents::paragraphOf(VornTest::Documents::runs(std::move(runs)...));
    // The mark gets its own style here, not bold even when every run is bold, so the mark's style
    // does not depend on the runs.
    result->setSharedParaMarkStyle(runStyle(false));
    return result;
}

// A one-row table whose cells hold the given texts, one paragraph each.
inline std::unique_ptr<DOM::Table> table(std::vector<std::string> const& cells)
{
    // The column count comes from the number of texts, so the table and its cell contents agree in
    // size.
    return VornTest::Documents::oneRowTable(std::make_unique<DOM::Table>(1, cells.size()), cells,
                                            [](std::string const& text) { return paragraph(textRun(text)); });
}

inline std::shared_ptr<DOM::Document> textDocument(DOM::BlockVector content)
{
    return VornTest::Documents::documentOf(DOM::DocumentType::Text, std::move(content));
}

// Paragraphs of the given texts, one text run each.
inline std::shared_ptr<DOM::Document> textDocument(std::vector<std::string> const& texts)
{
    DOM::BlockVector content;
    for (auto const& text : texts)
        content.push_back(paragraph(textRun(text)));
    return textDocument(std::move(content));
}

inline DOM::TextWithTombstones& mainText(DOM::Document& document)
{
    return document.getMainText();
}

// Native addresses in the main text.
inline Native body()
{
    // Names the collection itself, with no item; planePosition takes such an address together with
    // a separate child index.
    return makeAddress(N::BlockCollection);
}
inline Native blockAt(unsigned long p)
{
    return makeAddress(N::BlockCollection, AddressInList(p));
}
inline Native runsOf(unsigned long p)
{
    return makeAddress(blockAt(p), N::RunCollection);
}
inline Native runAt(unsigned long p, unsigned long r)
{
    return makeAddress(runsOf(p), AddressInList(r));
}
inline Native charsOf(unsigned long p, unsigned long r)
{
    return makeAddress(runAt(p, r), N::CharacterCollection);
}
// Each address extends the one before it: byteAt(1, 0, 3) goes through block 1, its run
// collection, run 0 and its character collection, then appends item 3.
inline Native byteAt(unsigned long p, unsigned long r, unsigned long b)
{
    return makeAddress(charsOf(p, r), AddressInList(b));
}

inline Op opFixed(DC::OperationDOMNodeType type)
{
    return Op(CE::OperationFixedNodeAddress(DC::toUnderlying(type)));
}
inline Op plane()
{
    return opFixed(DC::OperationDOMNodeType::TextWithTombstones);
}
// The index is appended as given, with no conversion between live and tombstone-counting indices.
inline Op planeItem(unsigned long index)
{
    Op result = plane();
    result.appendItems(AddressInList(index));
    return result;
}

// Where the child of a collection stands in its text's plane, found as the
// operations factory finds it: the text's operation address, the plane index
// of the child and its operation index.
struct PlanePosition
{
    Op planeAddress;
    // Counts live elements only. With 5 live elements and 2 tombstones before the child, this is 5
    // and operationIndex is 7.
    unsigned long planeIndex;
    // Counts tombstones too, which is the form that the ranges of list operations need.
    unsigned long operationIndex;
};

inline PlanePosition planePosition(DC::DocumentAdapterWithNodeAdapter const& document, Native const& collection,
                                   unsigned long child)
{
    auto const position = DC::TextPlaneAccess::locate(document, collection, child);
    // The order must follow the fields of PlanePosition: both indices are plain unsigned long
    // here, so swapping them would still compile.
    return {position.planeAddress, position.planeIndex.get(), position.getOperationIndex().get()};
}

inline DC::TextElements bytes(std::string const& text)
{
    DC::TextElements elements;
    DC::TextPlaneUtils::appendTextElements(text, elements);
    return elements;
}

// The comma fold runs from left to right, so the elements stand in argument order. Each argument
// is converted to a Block pointer first, which lets paragraphs and tables be mixed in one call.
template <typename... Blocks>
DC::TextElements elementsOf(Blocks... items)
{
    DC::TextElements elements;
    (DC::TextPlaneUtils::appendTextElements(std::unique_ptr<DOM::Block>(std::move(items)), elements), ...);
    return elements;
}

inline DC::TextElements runElements(std::unique_ptr<DOM::Run> run)
{
    DC::TextElements elements;
    DC::TextPlaneUtils::appendTextElements(std::move(run), elements);
    return elements;
}

// The position counts tombstones, and the range covers the new elements: three elements at 7 give
// a range that begins at 7 with size 3.
inline std::unique_ptr<CE::Operation> insertOperation(Op address, unsigned long at, DC::TextElements elements,
                                                      unsigned long type = 34)
{
    // Read before the elements are moved into the collection; afterwards the vector could already
    // be empty and the range would have size 0.
    unsigned long const count = elements.size();
    return std::make_unique<CE::ListInsertOperation>(
        std::move(address), type,
        Vorn::SharedConstPtr<CE::ItemsCollection>(
            std::make_shared<CE::SimpleItemsCollection<DC::TextElement>>(std::move(elements))),
        CE::ListRange(at, count));
}

// Makes one part per range, all with the same address and type. Ranges are in tombstone-counting
// indices of one document state: live elements 2 to 4 with a tombstone at 3 stand at 2, 4 and 5,
// which gives the ranges (2, size 1) and (4, size 2). Marked elements keep their places, so later
// ranges are not shifted by earlier ones.
inline std::unique_ptr<CE::Operation> removeOperation(Op address, std::vector<CE::ListRange> const& ranges)
{
    std::vector<CE::ListMarkAsRemovedOperation> parts;
    for (auto const& range : ranges)
        parts.emplace_back(address, 34, range);
    return std::make_unique<CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag>>(std::move(parts));
}

// The property is named explicitly and T is deduced from both values, so they must have the same
// type. The old value is whatever the caller states; it is not read from a document.
template <DC::PropertyId P, typename T>
std::unique_ptr<CE::Operation> setPropertyOperation(Op address, DC::OperationDOMNodeType nodeType, T oldValue,
                                                    T newValue)
{
    return CE::SetPropertyOperation::makeNewSetPropertyOperation(
        std::move(address), DC::toUnderlying(nodeType), P,
        std::make_unique<CE::SimpleDataValue<T>>(std::move(oldValue)),
        std::make_unique<CE::SimpleDataValue<T>>(std::move(newValue)));
}

// The texts of the runs of each paragraph of a block list, '|' between
// runs, '<tab>' for a tab, '#' for any other block.
inline std::vector<std::string> texts(DOM::BlockVector const& content)
{
    // Gets one entry per block, so an entry's index is the block's index. Runs "ab", a tab and an
    // empty run give "ab|<tab>|"; a paragraph without runs and one with a single empty run both
    // give an empty string.
    std::vector<std::string> result;
    for (auto const& block : content)
    {
        auto const* p = Vorn::cast<DOM::Paragraph>(block.get());
        if (p == nullptr)
        {
            result.emplace_back("#");
            continue;
        }
        std::string line;
        bool first = true;
        for (auto const& run : p->getRuns())
        {
            if (!first)
                line += '|';
            first = false;
            if (auto const* text = Vorn::cast<DOM::TextRun>(run.get()))
                line += text->getText();
            else
                line += "<tab>";
        }
        result.push_back(line);
    }
    return result;
}

// Writes down the reports of the text lists and of run and paragraph
// properties; any other report is written as its name alone.
class RecordingObserver : public VornTest::NamingExecutorObserver
{
public:
    // Grows over the observer's whole life; a test that looks at one edit has to clear it or
    // remember its size beforehand.
    std::vector<std::string> events;
    // The removed objects as the reports showed them.
    std::vector<std::string> removedTexts;

    void handleRunPropsChanged(Native const& address, DC::PropertyId property) override
    {
        // The property is written as its number, so expected strings hold the numeric value of the
        // PropertyId.
        record() << "RunProps " << address << " P" << static_cast<int>(property);
    }
    void handleParaPropsChanged(Native const& address, DC::PropertyId property) override
    {
        record() << "ParaProps " << address << " P" << static_cast<int>(property);
    }
    void handleCharactersRemoved(Native const& address, Vorn::CollaborationUtils::IndexExcludingTombstones index,
                                 std::string const& removed) override
    {
        // The quotes keep leading and trailing spaces of the removed text visible in the expected
        // string.
        record() << "CharsRemoved " << address << " @" << index.get() << " '" << removed << "'";
    }
    void handleCharactersInserted(Native const& address,
                                  Vorn::CollaborationUtils::IndexRange<unsigned long> const& range) override
    {
        record() << "CharsInserted " << address << ' ' << range;
    }
    void handleRunsRemoved(Native const& address, Vorn::CollaborationUtils::IndexExcludingTombstones index,
                           DC::RemovedObjects<DOM::Run> const& runs) override
    {
        // Only the number of removed runs is kept, not their contents.
        record() << "RunsRemoved " << address << " @" << index.get() << " x" << runs.size();
    }
    void handleRunsInserted(Native const& address,
                            Vorn::CollaborationUtils::IndexRange<unsigned long> const& range) override
    {
        record() << "RunsInserted " << address << ' ' << range;
    }
    void handleBlocksRemoved(Native const& address, Vorn::CollaborationUtils::IndexExcludingTombstones index,
                             DC::RemovedObjects<DOM::Block> const& removed) override
    {
        // The line is stored when this statement ends, before the copies are made.
        record() << "BlocksRemoved " << address << " @" << index.get() << " x" << removed.size();
        // The report gives read-only access to the removed objects, while texts needs a vector
        // that owns its blocks, so each one is cloned.
        DOM::BlockVector copies;
        for (std::size_t i = 0; i < removed.size(); ++i)
            copies.push_back(removed.at(i).cloneUnique());
        for (auto const& line : texts(copies))
            removedTexts.push_back(line);
    }
    void handleBlocksInserted(Native const& address,
                              Vorn::CollaborationUtils::IndexRange<unsigned long> const& range) override
    {
        record() << "BlocksInserted " << address << ' ' << range;
    }

private:
    // Collects one event while it is being streamed and stores it on destruction. As a temporary
    // it lives to the end of the full statement, so the whole chain of << ends up in a single
    // entry.
    struct Line
    {
        // Refers to the observer's own list, so a Line must not outlive the observer.
        std::vector<std::string>& events;
        std::ostringstream stream;
        ~Line() { events.push_back(stream.str()); }
        template <typename T>
        Line& operator<<(T const& value)
        {
            stream << value;
            return *this;
        }
    };

    // The Line is built directly in the caller's temporary, with no copy or move, so its
    // destructor runs once and adds exactly one event.
    Line record() { return Line{events, {}}; }
    // Goes into the same list as the detailed lines, which keeps the order between both kinds of
    // report.
    void named(std::string const& event) override { events.push_back(event); }
};
} // namespace DCTest
