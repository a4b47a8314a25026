// Builds a small text document and prints every node with its native
// address; then types into it through the operations factory and the
// operations handler on a local server, prints it again, undoes what it
// typed and prints it once more. Last it edits a fresh copy the way a host
// does: one translator for the document, an observer of every change, an
// action that types text and sets the cursor, undo and redo. Last of all it
// types like an editor: a word, Enter, Tab and Backspace as the host's
// keystrokes, each one action that moves the caret. Then it inserts a table
// at the caret and types into its first cell. Last, on a small workbook, it
// duplicates a sheet that holds a chart, shows that the copy's chart refers
// to the copy, and undoes. Then it copies a range of text, reads its
// clipboard string back, cuts it and undoes the cut, and pastes a copied
// passage and a piece of HTML, undoing both; it copies a range of a sheet,
// pastes it elsewhere in the sheet, which grows, and undoes.

#include "Adapter/Public/Adp_EditorIteratorFactory.h"
#include "CalculationEngine/Public/CalcE_CellValueProvider.h"
#include "CollaborationEngine/Public/CE_ClientBase.h"
#include "Controller/AutoFill/Ctrl_AutoFillHelper.h"
#include "Controller/Clipboard/Copy/Ctrl_ClipboardContent.h"
#include "Controller/Clipboard/Ctrl_ClipboardManager.h"
#include "Controller/Clipboard/Ctrl_MIMEData.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtils.h"
#include "Controller/Collaboration/Ctrl_ElementPathUtilsIterators.h"
#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Ctrl_OperationsWithSelectionRange.h"
#include "Controller/Ctrl_PageInfoProvider.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_ClientServerContainer.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsFactory.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationsHandler.h"
#include "Controller/Ctrl_Utils.h"
#include "DOM/Public/DOM_Blocks.h"
#include "DOM/Public/DOM_ChartSpace.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_NodeAddressUtils.h"
#include "DOM/Public/DOM_CellFormat.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Styles.h"
#include "DOM/Public/DOM_Table.h"
#include "DOMCollaboration/Public/DC_DocumentAdapter.h"
#include "DOMCollaboration/Public/DC_ExecutorNotificationObserver.h"
#include "Formulas/Public/Frm_FormulaEngine.h"
#include "HTMLFilter/Public/HF_GumboFilter.h"
#include "Hypodermic/Public/Hyp_Container.h"
#include "Hypodermic/Public/Hyp_ContainerBuilder.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

using namespace Vorn;
using namespace Vorn::DOM;
using NodeAddressing::AddressInList;
using NodeAddressing::AddressInTable;

namespace
{
// Sits at namespace scope, so it is built before main and destroyed after the documents that the
// functions below create. makeRunStyle takes its shared styles from it.
SharedObjectFactory const factory;

// Wraps the properties in a shared const object and lets the factory turn the finished style into
// a shared one. Bold is set for false as well as for true, so a plain run states its weight
// instead of leaving it out.
SharedStylePtr<RunStyle> makeRunStyle(bool bold)
{
    RunProps props;
    props.setBold(bold);
    RunStyle style;
    style.setRunProps(std::make_shared<RunProps const>(props));
    return factory.create(style);
}

// The number of elements of the flat text plane the blocks take: a
// paragraph is its own element, its runs (a text run also one per byte) and
// its closing mark; any other block is one element.
unsigned long planeSize(BlockVector const& blocks)
{
    // Worked through for the first paragraph of makeDocument: 2 for the paragraph and its mark, 1
    // + 5 for "Dear " and 1 + 6 for "reader" give 15. The second gives 2 + 6 + 1 + 1 + 6 = 16, the
    // table 1 and the empty paragraph 2, so the main text takes 34.
    unsigned long size = 0;
    for (auto const& block : blocks)
    {
        // The pointer form of dynamic_cast gives null for a block of another kind, which then
        // counts as one element whatever it contains. The text inside a table's cells is not
        // counted here, because each cell has a text and a count of its own.
        auto const* paragraph = dynamic_cast<Paragraph const*>(block.get());
        if (paragraph == nullptr)
        {
            ++size;
            continue;
        }
        size += 2;
        for (auto const& run : paragraph->getRuns())
        {
            auto const* text = dynamic_cast<TextRun const*>(run.get());
            // The length is in bytes, so a character that takes two bytes in the string adds two
            // elements. Tabs, breaks and other runs without text add just the 1.
            size += 1 + (text != nullptr ? text->getText().size() : 0);
        }
    }
    return size;
}

// Pairs the blocks with tombstone storage of matching size. It serves the main text and the text
// of each cell alike, so a change to how planeSize counts reaches both.
TextWithTombstones makeText(BlockVector blocks)
{
    // The count has to be taken while the blocks are still here: the next statement moves them
    // away, and counting afterwards would no longer see the content.
    CollaborationUtils::TombstonesStorage tombstones(planeSize(blocks));
    return TextWithTombstones(std::move(blocks), std::move(tombstones));
}

// Gives the closing mark a plain style whatever the runs look like, so a paragraph ending in a
// bold run still has a mark that is not bold. An empty vector of runs is fine and makes an empty
// paragraph.
std::unique_ptr<Paragraph> makeParagraph(RunVector runs)
{
    auto paragraph = std::make_unique<Paragraph>(std::move(runs));
    paragraph->setSharedParaMarkStyle(makeRunStyle(false));
    return paragraph;
}

// Collects runs of different types into one vector. A braced list could not do this, since its
// elements are const and a unique_ptr cannot be moved out of them. The fold over the comma
// operator works from left to right, so the runs keep the order of the arguments.
template <typename... Runs>
RunVector makeRuns(Runs... runs)
{
    RunVector result;
    (result.push_back(std::move(runs)), ...);
    return result;
}

// Builds four blocks whose positions the edits further down rely on: 0 is "Dear reader" in two
// runs, 1 is "hello", a tab, a line break and "world", 2 is the table and 3 is an empty paragraph.
// Adding or reordering blocks or runs here means changing the addresses in run and
// editThroughTheTranslator too.
Document makeDocument()
{
    BlockVector blocks;
    blocks.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>("Dear ", makeRunStyle(false)),
                                            std::make_unique<TextRun>("reader", makeRunStyle(true)))));
    blocks.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>("hello", makeRunStyle(false)),
                                            std::make_unique<TabRun>(), std::make_unique<BreakRun>(BreakType::Line),
                                            std::make_unique<TextRun>("world", makeRunStyle(true)))));

    // One row of two columns. The loop below fills both, so each position has a cell with its own
    // text: "left" at (0, 0) and "right" at (0, 1).
    auto table = std::make_unique<Table>(1, 2, UUID::generate());
    for (unsigned long column = 0; column < 2; ++column)
    {
        BlockVector cellBlocks;
        cellBlocks.push_back(makeParagraph(makeRuns(
            std::make_unique<TextRun>(column == 0 ? "left" : "right", makeRunStyle(false)))));
        table->setCell(0, column, std::make_unique<Cell>(makeText(std::move(cellBlocks))));
    }
    blocks.push_back(std::move(table));
    blocks.push_back(makeParagraph({}));

    Document document;
    document.getMainText() = makeText(std::move(blocks));
    return document;
}

// Declared ahead because printing is mutually recursive: printBlocks makes a BlockPrinter, which
// for a table calls printBlocks again on the blocks of each cell.
void printBlocks(BlockVector const& blocks, NativeNodeAddress const& owner);

// Prints one run. It keeps a reference to the address and no copy, so the address has to outlive
// the printer; BlockPrinter creates both in the same loop step, the address first.
class RunPrinter final : public RunVisitor
{
public:
    explicit RunPrinter(NativeNodeAddress const& address)
        : _address(address)
    {
    }

    void visit(TextRun const& run) override
    {
        std::cout << _address << " TextRun \"" << run.getText() << "\"\n";
        // A text run gives two lines, since its characters are a node of their own below the run.
        // The address here ends in the collection with no index, so it names the text as a whole
        // and not one position in it.
        std::cout << NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::CharacterCollection) << " Text "
                  << run.getText().size() << " bytes\n";
    }
    void visit(TabRun const&) override { std::cout << _address << " TabRun\n"; }
    void visit(BreakRun const&) override { std::cout << _address << " BreakRun\n"; }
    void visit(DrawingRun const&) override { std::cout << _address << " DrawingRun\n"; }
    void visit(BookmarkRun const&) override { std::cout << _address << " BookmarkRun\n"; }
    void visit(FieldRun const&) override { std::cout << _address << " FieldRun\n"; }
    void visit(AnchorRun const&) override { std::cout << _address << " AnchorRun\n"; }

private:
    NativeNodeAddress const& _address;
};

// What a cell's own style sets, of what the host's table step changes.
void printCellStyle(CellStyle const& style)
{
    // A cell may have a style without having a format, so the pointer is tested before it is used.
    // Nothing is printed for what the style does not set.
    if (auto const& format = style.getCellFormat())
        std::cout << ", format \"" << format->getCode() << "\"";
    // Two things can be absent: the properties as a whole and the background within them. The test
    // runs in that order, so the colour is asked for only when there are properties.
    if (auto const& props = style.getCellProps(); props && props->getBackgroundColor())
    {
        ColorA8u const colour = *props->getBackgroundColor();
        // The channels are converted to int because a stream writes an eight-bit value as a
        // character, not as a number. Alpha is left out of the output.
        std::cout << ", background " << int(colour.r) << "/" << int(colour.g) << "/" << int(colour.b);
    }
}

// Prints one block with what lies below it: a paragraph goes on to its runs, a table to its cells
// and through printBlocks to their blocks. Like RunPrinter it refers to an address that the caller
// keeps alive.
class BlockPrinter final : public BlockVisitor
{
public:
    explicit BlockPrinter(NativeNodeAddress const& address)
        : _address(address)
    {
    }

    void visit(Paragraph const& paragraph) override
    {
        std::cout << _address << " Paragraph\n";
        auto const& runs = paragraph.getRuns();
        for (std::size_t index = 0; index < runs.size(); ++index)
        {
            // Each run's address extends that of the paragraph by the run's index, so run 1 of
            // block 0 is printed with the same path that the edits below build by hand.
            auto const address =
                NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::RunCollection, AddressInList(index));
            RunPrinter printer(address);
            runs[index]->accept(printer);
        }
    }
    void visit(Table const& table) override
    {
        // Size and loops both use the live counts, which are read again in each round, so a table
        // is walked in the size it has at the time of printing.
        std::cout << _address << " Table " << table.getLiveRowsCount() << "x" << table.getLiveColsCount() << '\n';
        for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
            for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
            {
                auto const address = NodeAddressUtils::makeAddress(_address, NativeDOMNodeType::CellCollection,
                                                                   AddressInTable(row, column));
                std::cout << address << " Cell";
                // A position in the table may have no cell object, so null is expected: the line
                // with the address is still printed, and style and content are skipped.
                Cell const* cell = table.getCell(row, column);
                // The shared style is tested first, because getStyle is called only for a cell
                // that has one.
                if (cell != nullptr && cell->getSharedStyle())
                    printCellStyle(cell->getStyle());
                std::cout << '\n';
                if (cell != nullptr)
                    printBlocks(cell->getRawBlocks(), address);
            }
    }
    void visit(SectionTag const&) override { std::cout << _address << " SectionTag\n"; }
    void visit(Shape const&) override { std::cout << _address << " Shape\n"; }
    void visit(FieldBlock const& field) override
    {
        std::cout << _address << " FieldBlock";
        // Given a pointer, boost::get returns null when the variant holds another kind of value,
        // where the reference form would throw. A field that is not a number is therefore printed
        // by its kind alone.
        if (auto const* number = boost::get<BlockValue<FloatNumber>>(&field.getFieldInfo()))
            std::cout << " number " << number->value.getValue();
        std::cout << '\n';
    }

private:
    NativeNodeAddress const& _address;
};

// Extends the owner's address by each block's index. The owner is the empty address for the main
// text and a cell's address for the content of a table, so nested paragraphs show their full path.
void printBlocks(BlockVector const& blocks, NativeNodeAddress const& owner)
{
    for (std::size_t index = 0; index < blocks.size(); ++index)
    {
        auto const address =
            NodeAddressUtils::makeAddress(owner, NativeDOMNodeType::BlockCollection, AddressInList(index));
        BlockPrinter printer(address);
        blocks[index]->accept(printer);
    }
}

// Shows the count of elements beside the tree, so that a removal stays visible in the output even
// though the tree no longer lists what was removed.
void printDocument(char const* title, Document const& document)
{
    auto const& tombstones = document.getMainText().getTombstones();
    std::cout << title << ", " << tombstones.getLiveCount() << " elements in its text plane";
    // Removed elements stay in the plane as tombstones.
    if (tombstones.getTotalCount() != tombstones.getLiveCount())
        std::cout << " and " << tombstones.getTotalCount() - tombstones.getLiveCount() << " removed ones";
    std::cout << '\n';
    // The empty address stands for the document's root, which makes the printed addresses usable
    // as they are in the edits below.
    printBlocks(document.getMainText().getBlocks(), NativeNodeAddress());
}

// The index counts blocks of every kind, not just paragraphs. In makeATable index 1 is the table,
// because the table sits between the two halves of the split paragraph.
NativeNodeAddress paragraphAddress(unsigned long index)
{
    return NativeNodeAddress(NativeFixedNodeAddress(NativeDOMNodeType::BlockCollection), AddressInList(index));
}

// One editor action: the generators its factory calls append, run as one
// unit of the client (one undo step).
template <typename Action>
void act(char const* description, Controller::OperationsHandler& handler, Action action)
{
    // The action only collects generators; nothing changes in the document until handleOperations
    // gets the whole list. Addresses in an action's later calls must therefore be those that hold
    // once its earlier calls have been carried out, not those of the document as it stands while
    // the list is built.
    Controller::StoreToVectorOperationGeneratorsSink sink;
    action(sink);
    handler.handleOperations(sink.takeOperationGenerators());
    std::cout << "- " << description << '\n';
}

// Prints every fine-grained change the translator reports: the event, then
// its addresses, indices, ranges, properties and texts.
class PrintingObserver final : public Controller::DOMChangedObserver
{
public:
// Turns each entry of the included list into one override that passes its name as text and its
// arguments on to print. The macro has to be defined before the include, and an event added to the
// list needs no new code here unless its arguments call for a new printArgument.
#define VORN_EXECUTOR_EVENT(name, parameters, arguments) \
    void name VORN_WITH_TRANSLATOR parameters override { print(#name, translator, VORN_UNPARENTHESIZE arguments); }
#include "DOMCollaboration/Public/DC_ExecutorEvents.def"

private:
    // Takes the translator without a name because it is not printed, then writes the arguments on
    // one line in the order in which the event declares them.
    template <typename... Arguments>
    static void print(char const* event, Controller::ActionTranslator const&, Arguments const&... arguments)
    {
        std::cout << "  " << event;
        (printArgument(arguments), ...);
        std::cout << '\n';
    }
    // The plain overloads below win over the template at the end when the type fits equally well.
    // An argument that would have to be converted first goes to the template instead and prints
    // nothing, so a new type to be shown needs its own overload.
    static void printArgument(Address const& address) { std::cout << " at " << address; }
    static void printArgument(Index index) { std::cout << " from " << index.get(); }
    static void printArgument(Range const& range) { std::cout << ' ' << range; }
    // An enumeration has no stream output of its own here, so the property appears as its number.
    static void printArgument(PropertyId property) { std::cout << " property " << static_cast<unsigned long>(property); }
    static void printArgument(std::string const& text) { std::cout << " \"" << text << '"'; }
    // Removed objects and values are not printed.
    template <typename Object>
    static void printArgument(Object const&)
    {
    }
};

// What a host lends its translators for as long as they live, and one
// translator, as the host's user, over a document.
struct HostSession
{
    // Members are set up in the order of their declaration, not of this list, so the iterator
    // factory, engine, provider and container are ready when the translator takes them. The
    // adapter is made from the member and not from the parameter, which has been moved from by
    // then. The time source given to the translator returns DateTime{0} at each call.
    explicit HostSession(std::shared_ptr<Document> document_)
        : document(std::move(document_))
        , adapter(makeAdapter(document))
        , translator(adapter, Controller::getEmptyPageInfoProvider(), UUID::generate(), UserInfo{"Host user", "HU", ""},
                     iteratorFactory, *container, formulaEngine, [] { return boost::make_optional(DateTime{0}); },
                     cellValueProvider)
    {
        // The engine resolves the workbook's cell references for charts.
        if (document->getType() == DocumentType::Workbook)
            formulaEngine.setWorkbook(document.get());
    }

    // Static, since it runs while the session is still being constructed. The document's type has
    // to be set by then, because it decides which adapter is made and is not looked at again for
    // that purpose.
    static std::shared_ptr<Controller::ActionTranslator::DocumentAdapter> makeAdapter(
        std::shared_ptr<Document> const& document)
    {
        // Workbooks get an adapter of their own, and documents of any other type fall through to
        // the one for text.
        if (document->getType() == DocumentType::Workbook)
            return std::make_shared<DOMCollaboration::WorkbookDocumentAdapter>(document);
        return std::make_shared<DOMCollaboration::TextDocumentAdapter>(document);
    }

    // A position in the document at a native address.
    RTE::CharIterator at(NativeNodeAddress const& address) const
    {
        // Resolves the address against the document as it is now. Callers keep addresses and ask
        // for a position again after each edit, instead of holding on to one made before it.
        return Controller::ElementPathUtils::convertPathToCharacterInRun(
            *adapter, address, iteratorFactory, Controller::ElementPathUtils::WorkbookIteratorIteratorType::Blocks);
    }

    // Declared first, so it is destroyed last: the adapter and the translator refer to it, and the
    // formula engine is given a plain pointer to it.
    std::shared_ptr<Document> const document;
    std::shared_ptr<Controller::ActionTranslator::DocumentAdapter> const adapter;
    // Number formats are read and written through the format handler, as a
    // copy of cells does.
    Adapter::EditorIteratorFactory const iteratorFactory = [] {
        // The member is const, so the factory is set up in a local variable of a lambda that is
        // called at once, and the finished one is returned. Inside the lambda this name hides the
        // style factory at the top.
        Adapter::EditorIteratorFactory factory;
        factory.setFormatHandler(std::make_shared<Adapter::FormatHandler const>());
        return factory;
    }();
    // Not const like its neighbours, because the constructor still sets the workbook on it.
    Formulas::FormulaEngine formulaEngine;
    CalculationEngine::CellValueProvider const cellValueProvider;
    // Held by the session because the translator is given the container itself, not a share in it.
    // pasteAndUndo also adds the HTML filter to this same container later on.
    std::shared_ptr<Hypodermic::Container> const container =
        Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    // Must stay the last member: the objects lent to it are then constructed before it and
    // destroyed after it. Moving it up would hand it members that do not exist yet.
    Controller::ActionTranslator translator;
};

// A text document of one paragraph of plain text.
std::shared_ptr<Document> oneParagraphDocument(char const* text)
{
    // One block with one run, so byte n of the text is found at block 0, run 0, character n. The
    // typing, clipboard and table examples build their addresses on that.
    BlockVector blocks;
    blocks.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>(text, makeRunStyle(false)))));
    auto const document = std::make_shared<Document>();
    document->getMainText() = makeText(std::move(blocks));
    return document;
}

void editThroughTheTranslator()
{
    // The session shares this object instead of copying it, so printing *document below shows what
    // the translator has changed.
    auto const document = std::make_shared<Document>(makeDocument());
    HostSession session(document);
    Controller::ActionTranslator& translator = session.translator;
    auto const observer = std::make_shared<PrintingObserver>();
    // Subscribed before the first edit, so the insertion is already reported. The cast hands over
    // a pointer to the base class, and the local observer stays alive until the function ends.
    translator.subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(observer), nullptr);

    // Type ", world" after "Dear reader", and put the cursor after it.
    NativeNodeAddress const secondRun = NodeAddressUtils::makeAddress(
        NativeNodeAddress(), NativeDOMNodeType::BlockCollection, AddressInList(0), NativeDOMNodeType::RunCollection,
        AddressInList(1));
    // The run holds "reader", 6 bytes, and ", world" adds 7, hence 13. The address describes the
    // text after the insertion; before it, the run ends at 6.
    NativeNodeAddress const cursor =
        NodeAddressUtils::makeAddress(secondRun, NativeDOMNodeType::CharacterCollection, AddressInList(13));
    // Carries the generators and the selection to be set together, so that the selection can be
    // given in terms of the finished text.
    Controller::OperationsWithSelectionRange operations;
    Controller::OperationsFactory::addInsertTextOpGenerators(secondRun, 6, ", world", operations.sink);
    // Both ends are the same address, which makes the selection a plain cursor.
    operations.selectionRange = Controller::NativeAddressPair(cursor, cursor);

    std::cout << "\nTyping \", world\" at " << secondRun << ", byte 6\n";
    // Gets the selection by reference and prints both ends. It is a named variable so that it
    // still exists while the call below runs.
    auto setSelection = [](Controller::NativeAddressPair& selection) {
        std::cout << "  selection set to " << selection.first << " .. " << selection.second << '\n';
    };
    // Works on the translator's own handler, which is what lets translator.undo take the insertion
    // back afterwards.
    Controller::executeOperationsAndSetSelection(translator.getOperationsHandler(), operations,
                                                 makeCallableRef<void(Controller::NativeAddressPair&)>(setSelection));
    printDocument("Text document", *document);

    std::cout << "\nUndo\n";
    translator.undo();
    printDocument("Text document", *document);

    std::cout << "\nRedo\n";
    translator.redo();
    printDocument("Text document", *document);
    // At this point one action has been made, undone and redone, so the line shows the state that
    // a host would use to enable its undo and redo commands.
    std::cout << "\ncan undo: " << translator.canUndo() << ", can redo: " << translator.canRedo()
              << ", local revision " << translator.getLocalRevision() << '\n';
}
// The keystrokes of a host: each one is one action of the translator at the
// caret, which the action's selection callback moves.
void typeLikeAnEditor()
{
    // The session owns the document, which was handed over as a temporary, so the two references
    // below are good for as long as the session lives.
    HostSession session(oneParagraphDocument("Dear reader"));
    Document const& document = *session.document;
    Controller::ActionTranslator& translator = session.translator;

    // The caret after "Dear".
    NativeNodeAddress caret = NodeAddressUtils::makeAddress(
        paragraphAddress(0), NativeDOMNodeType::RunCollection, AddressInList(0), NativeDOMNodeType::CharacterCollection,
        AddressInList(4));
    // Captures the caret by reference and resolves it at each call, so every key acts where the
    // previous one left the caret and not where typing began.
    auto position = [&] {
        return session.at(caret);
    };
    // Takes the second end of the new selection. Each key's callback overwrites the address that
    // position will read for the next key, so leaving the callback out of one call would send
    // later keys to an old place.
    auto moveCaret = [&caret](Controller::NativeAddressPair& selection) { caret = selection.second; };
    // Used for all the keys below. moveCaret is declared before it and so outlives it.
    auto const onSelection = makeCallableRef<void(Controller::NativeAddressPair&)>(moveCaret);
    auto show = [&](char const* key) {
        std::cout << "\n" << key << ": the caret is at " << caret << '\n';
        printDocument("Text document", document);
    };

    std::cout << "\nTyping like an editor, the caret after \"Dear\"\n";
    // A range made of a single position is empty, so nothing is replaced and the text is inserted
    // there. " kind" at byte 4 turns "Dear reader" into "Dear kind reader".
    translator.replaceText(RTE::CharRange(position()), " kind", onSelection);
    show("type \" kind\"");
    // Enter and Tab go through the same call as letters: the newline and the tab character in the
    // text tell the translator what to make of them.
    translator.replaceText(RTE::CharRange(position()), "\n", onSelection);
    show("Enter");
    translator.replaceText(RTE::CharRange(position()), "\t", onSelection);
    show("Tab");
    RTE::CharIterator const at = position();
    // The range runs from the position before the caret to the caret, one step wide, so what goes
    // is the element just before it, here the tab typed last.
    translator.deleteBackward(RTE::CharRange(at.getPrev(), at), onSelection);
    show("Backspace");

    unsigned long undone = 0;
    // undo returns false once nothing is left, which ends the loop, so the count is the number of
    // steps that were taken back.
    while (translator.undo())
        ++undone;
    std::cout << '\n' << undone << " keystrokes undone\n";
    printDocument("Text document", document);
    // A single redo after everything was undone brings back the oldest action, the typing of "
    // kind", and leaves the others waiting.
    translator.redo();
    std::cout << "\nRedo of the first one\n";
    printDocument("Text document", document);
}

// A table the way a host makes one: insertTable at the caret splits the
// paragraph there and puts the cursor into the first cell, where the user
// types.
void makeATable()
{
    // "Prices below" is split at byte 6, so the blocks become "Prices" at 0, the table at 1 and "
    // below" at 2. The address of the price cell further down counts on this.
    HostSession session(oneParagraphDocument("Prices below"));
    Document const& document = *session.document;
    Controller::ActionTranslator& translator = session.translator;

    // The caret after "Prices".
    NativeNodeAddress caret = NodeAddressUtils::makeAddress(
        paragraphAddress(0), NativeDOMNodeType::RunCollection, AddressInList(0), NativeDOMNodeType::CharacterCollection,
        AddressInList(6));
    // insertTable moves the caret from the paragraph into the new table through this callback, and
    // that is where typing goes on.
    auto moveCaret = [&caret](Controller::NativeAddressPair& selection) { caret = selection.second; };
    auto const onSelection = makeCallableRef<void(Controller::NativeAddressPair&)>(moveCaret);

    std::cout << "\nA 2x2 table, 60 wide, at the caret after \"Prices\"\n";
    translator.insertTable(caret, 2, 2, 60.f, "Prices", onSelection);
    std::cout << "the caret is at " << caret << '\n';
    // Has to come after the insertion: before it the caret still named byte 6 of the paragraph,
    // and "Apples" would have landed there.
    RTE::CharIterator const inCell = session.at(caret);
    translator.replaceText(RTE::CharRange(inCell), "Apples", onSelection);
    printDocument("After typing \"Apples\" into the first cell", document);

    // The cell beside it gets a price as text; asking for its format with
    // none given reads the text as a number and keeps the format it has.
    NativeNodeAddress const priceCell = NodeAddressUtils::makeAddress(
        paragraphAddress(1), NativeDOMNodeType::CellCollection, AddressInTable(0, 1));
    // Makes the range from one position inside the cell, anew for each call, because the steps
    // below change the cell's content in between. The address itself stays good, since none of
    // them moves the table or the cell.
    auto const cellRange = [&](NativeNodeAddress const& cell) {
        return RTE::CharRange(session.at(cell));
    };
    translator.replaceTextInCell(cellRange(priceCell), "12.5");
    translator.updateCellFormat({cellRange(priceCell)}, boost::none);
    // Sets the background and nothing else. The first three values are what printCellStyle shows,
    // here 255/240/200; the fourth is alpha.
    auto shaded = std::make_shared<CellProps>();
    shaded->setBackgroundColor(ColorA8u{255, 240, 200, 255});
    translator.updateCellProps({cellRange(priceCell)}, shaded);
    std::cout << '\n';
    printDocument("After writing 12.5 beside it, reading it as a number and shading the cell", document);

    // Five is the number of translator actions above: the table, "Apples", the price text, its
    // format and the shading. Another action added above needs another undo here, or the last
    // print shows a half-undone document.
    for (int step = 0; step < 5; ++step)
        translator.undo();
    std::cout << '\n';
    printDocument("After undoing all five steps", document);
}

// A workbook of that one sheet.
std::shared_ptr<Document> workbookOf(std::unique_ptr<Table> sheet)
{
    // A sheet is a block of the main text like any other and counts as one element in its plane.
    // The type given to the constructor is what later makes HostSession choose the workbook
    // adapter and connect the formula engine.
    BlockVector sheets;
    sheets.push_back(std::move(sheet));
    auto workbook = std::make_shared<Document>(DocumentType::Workbook);
    workbook->getMainText() = makeText(std::move(sheets));
    return workbook;
}

// A workbook of one sheet of quarters over sales with a column chart of it;
// duplicating the sheet copies the chart, which then shows the copy.
void duplicateSheetWithChart()
{
    // Row 0 holds the labels and rows 1 and 2 the numbers, each amount times its row: 120 and 240
    // under "Q1", 95 and 190 under "Q2".
    auto sales = std::make_unique<Table>(3, 2, UUID::generate());
    sales->setName("Sales");
    char const* const quarters[] = {"Q1", "Q2"};
    double const amounts[] = {120, 95};
    for (unsigned long column = 0; column < 2; ++column)
    {
        BlockVector label;
        label.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>(quarters[column]))));
        sales->setCell(0, column, std::make_unique<Cell>(makeText(std::move(label))));
        for (unsigned long row = 1; row < 3; ++row)
        {
            BlockVector value;
            // Numbers are stored as a field block with a numeric value and not as text in a
            // paragraph, which is what BlockPrinter and printColumn look for.
            value.push_back(std::make_unique<FieldBlock>(
                FieldInfo(BlockValue<FloatNumber>{FloatNumber(amounts[column] * static_cast<double>(row))})));
            sales->setCell(row, column, std::make_unique<Cell>(makeText(std::move(value))));
        }
    }
    // Read before the table is moved into the workbook, after which sales is null. It is compared
    // further down with the sheet that the host is told to show.
    UUID const salesUUID = sales->getUUID();
    auto const workbook = workbookOf(std::move(sales));

    HostSession session(workbook);
    Controller::ActionTranslator& translator = session.translator;

    auto ignoreSelection = [](Controller::NativeAddressPair&) {};
    // Names the collection of frames of sheet 0, the place where the chart's frame is to be
    // inserted.
    NativeNodeAddress const frames(NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection), AddressInList(0),
                                   NativeFixedNodeAddress(NativeDOMNodeType::FrameCollection));
    // The range gives first row, first column and then the row and column just past the end, so 0,
    // 0, 3, 2 takes in the whole sheet with its labels.
    translator.insertChart(TableRange(0, 0, 3, 2), frames, 1, TextAnchor(), Size2D<float>(320.f, 200.f), boost::none,
                           makeCallableRef<void(Controller::NativeAddressPair&)>(ignoreSelection));

    auto const printSheets = [&workbook](char const* title) {
        std::cout << '\n' << title << '\n';
        for (auto const& block : workbook->getMainText().getBlocks())
        {
            // The reference form throws if a block is not a table. In a workbook made by
            // workbookOf each block is a sheet.
            auto const& sheet = dynamic_cast<Table const&>(*block);
            std::cout << "  sheet \"" << sheet.getName() << "\" with " << sheet.getFrames().size() << " frame(s)";
            for (auto const& frame : sheet.getFrames())
                if (auto const& chart = frame->getChartSpace(); chart && !chart->getPlotArea().getCharts().empty())
                {
                    // Looks at the first chart of the plot area alone, which is enough here
                    // because one chart was inserted per frame.
                    auto const& series = chart->getPlotArea().getCharts()[0]->getSeries();
                    // Tests for a series and for its values before it asks whether their first
                    // reference points to the sheet that holds the frame. A chart lacking either
                    // is printed as showing another sheet.
                    bool const ownSheet = !series.empty() && series[0]->getValues() &&
                                          Controller::hasReferenceToTable(series[0]->getValues()->front(),
                                                                          sheet.getUUID());
                    std::cout << ", a chart of " << series.size() << " series showing "
                              << (ownSheet ? "this sheet" : "another sheet");
                }
            std::cout << '\n';
        }
    };
    printSheets("A workbook with a chart:");

    // Stays empty if the callback is not called or passes nothing, and the line printed below then
    // says "another sheet" instead of reading a missing value.
    boost::optional<UUID> shown;
    auto showSheet = [&shown](boost::optional<UUID> const& uuid) { shown = uuid; };
    translator.duplicateWorksheet(0, " (copy)", makeCallableRef<void(boost::optional<UUID> const&)>(showSheet));
    printSheets("After duplicating the sheet:");
    std::cout << "the host is to show " << (shown && *shown != salesUUID ? "the copy" : "another sheet") << '\n';

    // One step takes back the duplication. The chart was inserted by an earlier action of its own,
    // so the first sheet should still have it in the next print.
    translator.undo();
    printSheets("After undoing the duplication:");
}

// Copy and cut the way a host does: copy "kind rea" to the clipboard, cut
// the same range out of the text in one action, and undo the cut.
void copyCutAndUndo()
{
    HostSession session(oneParagraphDocument("Dear kind reader"));
    Document const& document = *session.document;
    Controller::ActionTranslator& translator = session.translator;
    auto byte = [](unsigned long index) {
        return NodeAddressUtils::makeAddress(paragraphAddress(0), NativeDOMNodeType::RunCollection, AddressInList(0),
                                             NativeDOMNodeType::CharacterCollection, AddressInList(index));
    };
    // The end is not part of the range: bytes 5 to 12 are "kind rea", eight of them. Copying
    // leaves the text alone, so the same range can still be used for the cut below.
    RTE::CharRange const range(session.at(byte(5)), session.at(byte(13)));

    std::cout << "\nCopying bytes 5 to 13 of \"Dear kind reader\"\n";
    // May be null, so each use below tests it first and falls back to an empty string.
    std::unique_ptr<Controller::Clipboard::MIMEData> copied = translator.getClipboardManager().copy(range);
    std::cout << "  the clipboard " << (copied && copied->hasInternalData() ? "holds" : "does not hold")
              << " content; its text: \"" << (copied ? copied->takePlainText() : std::string()) << "\"\n";
    // What another window would paste: the clipboard string, read back.
    std::string const clipboardString = copied ? copied->takeInternalData() : std::string();
    // Yields no content if the string cannot be read back, and that case is printed as "nothing".
    boost::optional<Controller::Clipboard::Content> const pasted =
        Controller::Clipboard::Content::fromString(clipboardString);
    std::cout << "  its clipboard string has " << clipboardString.size() << " bytes and reads back to "
              << (pasted ? std::to_string(pasted->getBlocks().size()) + " block(s)" : std::string("nothing")) << '\n';

    auto setSelection = [](Controller::NativeAddressPair& selection) {
        std::cout << "  selection set to " << selection.first << " .. " << selection.second << '\n';
    };
    std::cout << "\nCutting the same range\n";
    // Copies and removes in one action. "Dear kind reader" without bytes 5 to 12 leaves "Dear
    // der". The range was made for the text before the cut, so it is not used again afterwards.
    std::unique_ptr<Controller::Clipboard::MIMEData> cut = translator.getClipboardManager().cut(
        range, makeCallableRef<void(Controller::NativeAddressPair&)>(setSelection));
    std::cout << "  the cut " << (cut ? "copied" : "copied nothing") << '\n';
    printDocument("After the cut", document);

    std::cout << "\nUndo\n";
    translator.undo();
    printDocument("After undoing the cut", document);
}

// The host's side of a clipboard that another program filled with HTML (a
// web page's selection, say) and its plain text.
class HTMLClipboard final : public Controller::Clipboard::MIMEData
{
public:
    HTMLClipboard(std::string html, std::string text)
        : _html(std::move(html))
        , _text(std::move(text))
    {
    }
    // Reports no internal data, no media and no picture, which leaves a paste with just the HTML
    // and the plain text to choose from.
    std::string takeInternalData() override { return {}; }
    bool hasInternalData() const override { return false; }
    std::size_t getMediaDataCount() const override { return 0; }
    Controller::Clipboard::MediaBytes getMediaDataByIndex(std::size_t) override { return {}; }
    // Returns a copy, so the plain text can be asked for more than once, unlike the HTML.
    std::string takePlainText() override { return _text; }
    bool hasPlainText() const override { return !_text.empty(); }
    // Moves the string out, so it can be taken once. hasHTML has to be asked before this call,
    // because the member's content is unspecified afterwards.
    std::string takeHTML() override { return std::move(_html); }
    bool hasHTML() const override { return !_html.empty(); }
    Controller::Clipboard::PictureBytes getPictureData() override { return {}; }

private:
    std::string _html;
    std::string _text;
};

// Paste the way a host does it: a copied passage at the end of the text,
// then a piece of a web page, read through the HTML filter the host
// registers; each is one undoable step.
void pasteAndUndo()
{
    HostSession session(oneParagraphDocument("Dear kind reader"));
    Document const& document = *session.document;
    // A full copy made before any edit, against which the last line checks that both undos
    // together restored the document.
    Document const original = document;
    Controller::ActionTranslator& translator = session.translator;
    Hypodermic::ContainerBuilder builder;
    // Registered under the interface type, so that code asking for a Filter gets the Gumbo one.
    // This goes into the container that the translator already holds and has to happen before HTML
    // is pasted.
    builder.registerInstance<HTMLFilter::Filter>(std::make_shared<HTMLFilter::GumboFilter>());
    builder.addRegistrations(*session.container);
    auto byte = [](unsigned long index) {
        return NodeAddressUtils::makeAddress(paragraphAddress(0), NativeDOMNodeType::RunCollection, AddressInList(0),
                                             NativeDOMNodeType::CharacterCollection, AddressInList(index));
    };
    auto setSelection = [](Controller::NativeAddressPair& selection) {
        std::cout << "  selection set to " << selection.first << " .. " << selection.second << '\n';
    };
    auto& clipboard = translator.getClipboardManager();

    std::cout << "\nCopying \"kind \" and pasting it before \"reader\"\n";
    // Bytes 5 to 9 are "kind " with its space. Pasting them at byte 10 gives "Dear kind kind
    // reader", with one space between the words.
    std::unique_ptr<Controller::Clipboard::MIMEData> copied = clipboard.copy(RTE::CharRange(session.at(byte(5)), session.at(byte(10))));
    if (copied)
        clipboard.paste(RTE::CharRange(session.at(byte(10))), *copied, Controller::Clipboard::PastePolicy::Formatted,
                        makeCallableRef<void(Controller::NativeAddressPair&)>(setSelection));
    printDocument("After pasting the passage", document);

    std::cout << "\nPasting a piece of a web page at the start\n";
    // Both forms describe the same content: a paragraph with a bold word, then two list items. The
    // plain text has neither the markup nor the body of the script element. The object is a named
    // variable because a paste may take data out of it.
    HTMLClipboard web("<p>From the <b>web</b>:</p><ul><li>one</li><li>two</li></ul><script>ignored()</script>",
                      "From the web:\none\ntwo");
    // Byte 0 is resolved again here, after the first paste has changed the paragraph. The position
    // comes before everything pasted so far.
    clipboard.paste(RTE::CharRange(session.at(byte(0))), web, Controller::Clipboard::PastePolicy::Formatted,
                    makeCallableRef<void(Controller::NativeAddressPair&)>(setSelection));
    printDocument("After pasting the HTML", document);

    std::cout << "\nUndo, twice\n";
    // The newest action goes first: this takes back the HTML and the next call the passage. The
    // document equals the original only after both.
    translator.undo();
    translator.undo();
    printDocument("After undoing both pastes", document);
    std::cout << "the document is " << (document == original ? "" : "NOT ") << "as it was\n";
}

// A range of a sheet copied and pasted elsewhere in the sheet the way a
// host does it, in two calls: the second only after the host has answered
// a destination too small for the content (here: let it grow); then undone.
void copyRangeAndPasteInSheet()
{
    // Filled row by row: the index row * 2 + column puts "a" and "b" in the first row, "c" and "d"
    // in the second. The 2 is the number of columns and has to change with the table's width.
    auto sheet = std::make_unique<Table>(2, 2, UUID::generate());
    char const* const texts[] = {"a", "b", "c", "d"};
    for (unsigned long row = 0; row < 2; ++row)
        for (unsigned long column = 0; column < 2; ++column)
        {
            BlockVector text;
            text.push_back(makeParagraph(makeRuns(std::make_unique<TextRun>(texts[row * 2 + column]))));
            sheet->setCell(row, column, std::make_unique<Cell>(makeText(std::move(text))));
        }
    auto const workbook = workbookOf(std::move(sheet));
    HostSession session(workbook);
    Controller::Clipboard::Manager& clipboard = session.translator.getClipboardManager();
    // Builds the path sheet 0, cells, (row, column) and resolves it at the time of the call, so it
    // also fits after the sheet has changed its size.
    auto const cellAt = [&session](unsigned long row, unsigned long column) {
        return session.at(NativeNodeAddress(NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection),
                                            AddressInList(0), NativeFixedNodeAddress(NativeDOMNodeType::CellCollection),
                                            AddressInTable(RowIndex(row), ColumnIndex(column))));
    };
    auto const printSheet = [&workbook](char const* title) {
        auto const& table = dynamic_cast<Table&>(*workbook->getMainText().getBlocks().at(0));
        std::cout << '\n' << title << " (" << table.getLiveRowsCount().get() << " x "
                  << table.getLiveColsCount().get() << ")\n";
        // The live counts are read again at each print, so the sheet is shown as 3 x 3 once it has
        // grown and as 2 x 2 after the undo.
        for (unsigned long row = 0; row < table.getLiveRowsCount().get(); ++row)
        {
            std::cout << "  ";
            for (unsigned long column = 0; column < table.getLiveColsCount().get(); ++column)
            {
                Cell const* cell = const_cast<Table&>(table).getCell(row, column);
                // Joins the text runs of all paragraphs in the cell. Number fields, tabs and other
                // content add nothing, so a cell made up of those looks empty here.
                std::string text;
                if (cell != nullptr)
                    for (auto const& block : cell->getRawBlocks())
                        if (auto const* paragraph = dynamic_cast<Paragraph const*>(block.get()))
                            for (auto const& run : paragraph->getRuns())
                                if (auto const* textRun = dynamic_cast<TextRun const*>(run.get()))
                                    text += textRun->getText();
                std::cout << '[' << (text.empty() ? " " : text) << ']';
            }
            std::cout << '\n';
        }
    };
    printSheet("A sheet before copying its range (0,0)-(1,1)");

    // The row and column after the end are not part of the range, so 0, 0, 2, 2 is the whole two
    // by two sheet, while 1, 1, 2, 2 in the next call is the single cell (1, 1).
    std::unique_ptr<Controller::Clipboard::MIMEData> copied =
        clipboard.copyTableRange(cellAt(0, 0), 0, TableRange(0, 0, 2, 2));
    // The user selected one cell, (1, 1): the content needs two by two.
    std::unique_ptr<Controller::Clipboard::PasteData> prepared = clipboard.preparePastingInTableRange(
        cellAt(1, 1), 0, TableRange(1, 1, 2, 2), *copied, Controller::Clipboard::PastePolicy::Verbatim);
    // Null means that there is nothing to paste. Returning here keeps the calls below from using
    // the missing object.
    if (!prepared)
    {
        std::cout << "nothing to paste\n";
        return;
    }
    std::cout << "the selection is " << (prepared->isSelectionTooSmall() ? "too small: the sheet grows" : "large enough")
              << '\n';
    // The answer has to come between preparing and finishing. Starting at (1, 1), two by two cells
    // reach (2, 2), so the sheet needs a third row and column. The rows should then read a, b,
    // empty; c, a, b; empty, c, d: the old "d" at (1, 1) gives way to the pasted "a".
    if (prepared->isSelectionTooSmall())
        prepared->resolveSelectionTooSmall(Controller::Clipboard::PasteData::SelectionsTooSmallResolution::IncreaseSelection);
    auto selected = [](Controller::NativeAddressPair& range) {
        std::cout << "selected " << range.first << " .. " << range.second << '\n';
    };
    // Takes over the prepared paste, so prepared is null afterwards and cannot be finished a
    // second time.
    clipboard.finishPasteTextInTableRange(std::move(prepared),
                                          makeCallableRef<void(Controller::NativeAddressPair&)>(selected));
    printSheet("After pasting at (1,1)");
    // The growth and the pasted cells belong to one action, so a single undo returns both the size
    // and the old "d".
    session.translator.undo();
    printSheet("After undoing the paste");
}

// The fill handle the way a host drives it: the user selects 10 and 20 in a
// column, drags the handle three rows down and lets go; the series goes on
// as one undoable step.
void fillByDragAndUndo()
{
    // Six rows of one column, of which the first two get 10 and 20. The other four are left
    // without a cell, which printColumn shows as "-".
    auto prices = std::make_unique<Table>(6, 1, UUID::generate());
    for (unsigned long row = 0; row < 2; ++row)
    {
        BlockVector value;
        value.push_back(std::make_unique<FieldBlock>(
            FieldInfo(BlockValue<FloatNumber>{FloatNumber(10.0 * static_cast<double>(row + 1))})));
        prices->setCell(row, 0, std::make_unique<Cell>(makeText(std::move(value))));
    }
    auto const workbook = workbookOf(std::move(prices));

    HostSession session(workbook);
    Controller::ActionTranslator& translator = session.translator;
    auto const printColumn = [&workbook](char const* title) {
        auto const& sheet = dynamic_cast<Table const&>(*workbook->getMainText().getBlocks().at(0));
        std::cout << '\n' << title << "\n ";
        for (unsigned long row = 0; row < sheet.getLiveRowsCount().get(); ++row)
        {
            Cell const* cell = sheet.getCell(row, 0);
            // Null for a position without a cell as well as for a cell that holds no number; both
            // are printed as "-". The value is cut to a whole number for printing, which loses
            // nothing for the tens used here.
            BlockValue<FloatNumber> const* number = cell != nullptr ? cell->getNumberValue() : nullptr;
            std::cout << ' ' << (number != nullptr ? std::to_string(static_cast<int>(number->value.getValue())) : "-");
        }
        std::cout << '\n';
    };
    printColumn("A column of prices:");

    NativeNodeAddress const cells(NativeFixedNodeAddress(NativeDOMNodeType::WorksheetCollection), AddressInList(0),
                                  NativeFixedNodeAddress(NativeDOMNodeType::CellCollection));
    // The source is rows 0 and 1 of column 0, since the end of the range is not included. The
    // helper holds the state of this one drag: moveTo sets the target, apply carries it out and
    // getStatus tells how it went.
    auto const handle = translator.createAutoFillHelper(
        cells, TableRange(0, 0, 2, 1), [](Controller::NativeAddressPair& selection) {
            std::cout << "  selection set to " << selection.first << " .. " << selection.second << '\n';
        });
    std::cout << "\nDragging the fill handle of the first two cells down to row 4\n";
    // Passes through rows 2, 3 and 4 as the mouse would. The last call decides the target, so rows
    // 2 to 4 are filled, a series rising by 10 gives them 30, 40 and 50, and row 5 keeps its "-".
    for (unsigned long row = 2; row <= 4; ++row)
        handle->moveTo(CellIndex(row, 0));
    handle->apply();
    // The status is read after apply, because a fill may be refused. Anything other than Applied
    // is reported as refused.
    std::cout << "  the fill " << (handle->getStatus() == Controller::AutoFillStatus::Applied ? "applied" : "refused")
              << '\n';
    printColumn("After the drag:");

    translator.undo();
    printColumn("After undoing the fill:");
}

// Edits through the handler first, with no translator involved, and then calls the translator
// examples. Each of those builds its own document and session, so they do not depend on one
// another or on the edits made here.
int run()
{
    auto const document = std::make_shared<Document>(makeDocument());
    // A copy by value, taken before the handler touches the document; the comparison after undoing
    // everything needs it.
    Document const original = *document;
    printDocument("Text document", *document);

    auto const container = Controller::prepareClientServerContainer(nullptr, 1, nullptr, true);
    // The adapter shares the document with this function, so the handler's changes show up in
    // *document without anything being copied back.
    SharedPtr<DOMCollaboration::DocumentAdapterWithNodeAdapter> const adapter(
        std::make_shared<DOMCollaboration::TextDocumentAdapter>(document));
    // An empty weak pointer stands in place of an observer, so no one is notified of changes here.
    // The container is declared earlier and so outlives the handler.
    Controller::OperationsHandler handler(adapter, *container,
                                          std::weak_ptr<DOMCollaboration::ExecutorNotificationObserver>());

    using Controller::OperationsFactory;
    namespace Paths = Controller::ElementPathUtils;
    std::cout << "\nTyping:\n";
    // Offset 6 is the end of "reader", so the mark becomes part of that bold run and no new run is
    // needed.
    act("type \"!\" after \"reader\"", handler, [](auto& sink) {
        auto const reader = Paths::getAddressOfChildRunFromParagraph(paragraphAddress(0), 1);
        OperationsFactory::addInsertTextOpGenerators(reader, 6, "!", sink);
    });
    // Removing three bytes from byte 1 turns "hello" into "ho", and the "i" at byte 1 makes it
    // "hio". The order matters: inserted first, the text would be "hiello" and the removal would
    // leave "hlo".
    act("delete \"ell\" and type \"i\" in its place", handler, [](auto& sink) {
        auto const hello = Paths::getAddressOfChildRunFromParagraph(paragraphAddress(1), 0);
        OperationsFactory::addRemoveTextOpGenerators(hello, 1, 3, sink);
        OperationsFactory::addInsertTextOpGenerators(hello, 1, "i", sink);
    });
    // Splits at run 1, offset 0, the start of the tab. "hio" stays in block 1, while the tab, the
    // break and "world" move to a new block 2, and the blocks after it move up by one.
    act("press Enter before the tab", handler, [](auto& sink) {
        OperationsFactory::addSplitParagraphOpGenerators(paragraphAddress(1), 1, 0, boost::none, sink);
    });
    // After the split the blocks are 0 to 4 with the empty paragraph last, so the new one goes in
    // at 5. The join at 4 takes in block 5, which exists only once the insertion before it has
    // run.
    act("add a paragraph \"Bye\" at the end and join it to the empty one before it", handler, [](auto& sink) {
        auto const blocks = Controller::getBlockNodeAddressPrefix();
        OperationsFactory::addInsertBlockOpGenerators(
            blocks, 5, std::make_unique<Paragraph>(makeRuns(std::make_unique<TextRun>("Bye"))), sink);
        OperationsFactory::addJoinParagraphsOpGenerators(blocks, 4, sink);
    });
    // Passes the current value beside the new one. It is read while the action is being built,
    // which is before the change is carried out.
    act("switch change tracking on", handler, [&document](auto& sink) {
        NativeNodeAddress const props{NativeFixedNodeAddress(NativeDOMNodeType::DocumentProperties)};
        OperationsFactory::addSetPropsOpGenerators<DOMCollaboration::PropertyId::TrackChanges>(
            props, NativeDOMNodeType::DocumentProperties, document->getProps().trackChanges, true, sink);
    });
    std::cout << '\n';
    printDocument("After typing", *document);
    std::cout << "change tracking is " << (document->getProps().trackChanges ? "on" : "off") << '\n';

    auto& client = handler.getClient();
    unsigned long undone = 0;
    // Each act above was one undo step, so the five of them are taken back one by one, newest
    // first, until undo returns false.
    while (client.undo())
        ++undone;
    std::cout << '\n';
    printDocument("After undoing every action", *document);
    std::cout << "change tracking is " << (document->getProps().trackChanges ? "on" : "off") << '\n';
    // Compares the content with the copy from the start, so an action that was not fully undone
    // shows up as "NOT".
    std::cout << undone << " actions undone; the document is " << (*document == original ? "" : "NOT ")
              << "as it was\n";

    std::cout << "\nThrough a translator, on a fresh copy:\n";
    editThroughTheTranslator();
    typeLikeAnEditor();
    makeATable();
    duplicateSheetWithChart();
    copyCutAndUndo();
    pasteAndUndo();
    copyRangeAndPasteInSheet();
    fillByDragAndUndo();
    return 0;
}
} // namespace

int main()
{
    // Failures of the examples end here, such as a cast to Table that does not fit or an index
    // beyond the last block: the message goes to the error stream and the exit code is 1. An
    // exception not derived from std::exception would pass through.
    try
    {
        return run();
    }
    catch (std::exception const& error)
    {
        std::cerr << "The example stopped: " << error.what() << '\n';
        return 1;
    }
}
