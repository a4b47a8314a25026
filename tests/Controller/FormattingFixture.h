/*
 * Runs formatting actions through a translator and turns their outcome into values that tests can
 * compare directly. Formatting subscribes a WriteRecorder while it is being built; step() empties
 * it, runs one action and returns the property writes reported meanwhile, and runProps() and
 * paraProps() both go through step(). linesOf() renders the resulting document as strings, calling
 * itself for table cells and using propsOf() and lookOf() for the looks. The address builders at
 * the end supply the positions for ranges and the node addresses to expect in Written.
 */
#pragma once

// The formatting actions on the main road: a translator over a text
// document that records what each step writes (property and node), the body
// as readable lines of runs with their looks, and the addresses of
// paragraphs, runs, marks and the cells of a table at block 1.

#include "Controller/Collaboration/AddressLiterals.h"
#include "Controller/TranslatorDocumentFixture.h"

#include "Controller/Ctrl_ActionTranslator.h"
#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"
#include "DOM/Public/DOM_Document.h"
#include "DOM/Public/DOM_Paragraph.h"
#include "DOM/Public/DOM_Props.h"
#include "DOM/Public/DOM_Run.h"
#include "DOM/Public/DOM_Table.h"
#include "Utils/Public/Cast/Cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace VornTest
{
namespace FormattingRoad
{
using namespace Vorn;
using namespace Vorn::TestAddresses;
using Controller::ActionTranslator;
using Controller::ParaPropsUpdate;
using Controller::RunPropsUpdate;
using DOMCollaboration::PropertyId;
using Lines = std::vector<std::string>;

// A fixed user, like the fixed time set in Formatting, makes tracked records come out the same in
// every run.
DOM::UserInfo const author{"U", "U", "u-id"};

// A run's props in a word: b bold, i italic; a pending record after ~.
inline std::string propsOf(std::shared_ptr<DOM::RunProps const> const& props)
{
    // Only a value equal to true adds a letter; anything else, null props included, adds none.
    // Bold comes first, so both together read "bi".
    std::string result;
    if (props && props->isBold() == true)
        result += "b";
    if (props && props->isItalic() == true)
        result += "i";
    return result;
}

inline std::string lookOf(DOM::RunStyle const& style)
{
    // The current props stand before the "~" and the record's value after it. Bold text whose
    // record holds plain props reads "[b~]", while a run with neither props nor record gets no
    // brackets at all.
    std::string result = propsOf(style.getRunProps());
    if (auto const& record = style.getTrackedRunProps())
        result += "~" + propsOf(record->getValue());
    return result.empty() ? "" : "[" + result + "]";
}

inline std::string lookOf(DOM::ParagraphStyle const& style)
{
    // Only centring is shown; every other alignment looks the same as none.
    auto const centre = [](std::shared_ptr<DOM::ParaProps const> const& props) {
        return props && props->getAlignment() == DOM::ParagraphAlignment::Center ? "c" : "";
    };
    std::string result = centre(style.getParaProps());
    // The "~" appears even when the record's value is not centred, so "{c~}" means centred now
    // with a record that is not. It is made a std::string because two character pointers cannot be
    // added.
    if (auto const& record = style.getTrackedParaProps())
        result += std::string("~") + centre(record->getValue());
    return result.empty() ? "" : "{" + result + "}";
}

// A paragraph as its runs with their looks, then its mark and its own look;
// a table as its cells.
inline Lines linesOf(DOM::BlockVector const& blocks)
{
    // A bold "hello" in a centred paragraph with a plain mark gives "hello[b]|¶{c}". Square
    // brackets after the "¶" belong to the mark, braces to the paragraph.
    Lines result;
    for (auto const& block : blocks)
    {
        if (auto const* asTable = cast<DOM::Table>(block.get()))
        {
            std::string line = "<";
            // Cells follow row by row with nothing between rows, so a table of one row and two
            // columns reads like one of two rows and one column.
            for (unsigned long row = 0; row < asTable->getLiveRowsCount().get(); ++row)
                for (unsigned long column = 0; column < asTable->getLiveColsCount().get(); ++column)
                {
                    DOM::Cell const* cell = asTable->getCell(row, column);
                    line += "(";
                    // A missing cell reads "()", as does a present one without blocks or shared
                    // style.
                    if (cell != nullptr)
                    {
                        for (auto const& inner : linesOf(cell->getRawBlocks()))
                            line += inner;
                        // The cell's own style follows its content: "s", then the run props, then
                        // "p" if there are paragraph props. A cell with plain "x" and a bold style
                        // reads "(x|¶sb)".
                        if (cell->getSharedStyle())
                            line += "s" + propsOf(cell->getStyle().getRunProps()) +
                                    (cell->getStyle().getParaProps() ? "p" : "");
                    }
                    line += ")";
                }
            result.push_back(line + ">");
            continue;
        }
        auto const* paragraph = cast<DOM::Paragraph>(block.get());
        if (paragraph == nullptr)
        {
            // A block that is neither table nor paragraph still takes a line, so line numbers
            // match block indices.
            result.push_back("<block>");
            continue;
        }
        std::string line;
        for (auto const& run : paragraph->getRuns())
        {
            auto const* asText = cast<DOM::TextRun>(run.get());
            line += (asText != nullptr ? asText->getText() : "<run>") + lookOf(run->getStyle()) + "|";
        }
        result.push_back(line + "¶" + lookOf(paragraph->getParaMarkStyle()) + lookOf(paragraph->getStyle()));
    }
    return result;
}

// What a step wrote: property and node address, in order.
struct Written
{
    PropertyId property;
    Native address;

    friend bool operator==(Written const& a, Written const& b)
    {
        return a.property == b.property && a.address == b.address;
    }
    friend std::ostream& operator<<(std::ostream& stream, Written const& written)
    {
        // Prints only the length of the address, so two different addresses of equal length look
        // alike in a failure message.
        return stream << static_cast<int>(written.property) << " at " << written.address.getItemsCount() << " items";
    }
};

// Keeps run, paragraph and cell property writes in the order they are reported. Other kinds of
// change leave no trace in written.
class WriteRecorder : public Controller::DOMChangedObserverBase
{
public:
    std::vector<Written> written;

    void handleRunPropsChanged(ActionTranslator const&, Native const& address, PropertyId property) override
    {
        written.push_back({property, address});
    }
    void handleParaPropsChanged(ActionTranslator const&, Native const& address, PropertyId property) override
    {
        written.push_back({property, address});
    }
    void handleCellPropsChanged(ActionTranslator const&, Native const& address, CollaborationEngine::DataValue const&,
                                CollaborationEngine::DataValue const&, PropertyId property) override
    {
        // The two data values are dropped; tests of a cell's values have to read the document.
        written.push_back({property, address});
    }
};

class Formatting : public VornTest::TranslatorOnDocument
{
public:
    explicit Formatting(std::unique_ptr<DOM::Document> content, bool trackChanges = false)
        : TranslatorOnDocument(std::move(content))
    {
        translator->setUserInfo(author);
        translator->setDateTimeGenerator([] { return boost::make_optional(DOM::DateTime{42}); });
        if (trackChanges)
            translator->setTrackChanges(true);
        translator->subscribe(std::static_pointer_cast<Controller::DOMChangedObserver>(recorder), nullptr);
    }

    // The at() called here takes an address; it is not the at() further down, which takes three
    // numbers.
    RTE::CharRange range(Native const& begin, Native const& end) const { return RTE::CharRange(at(begin), at(end)); }
    RTE::CharRange caret(Native const& position) const { return RTE::CharRange(at(position)); }

    // One action; what it wrote is kept, the document before it too.
    template <typename Action>
    std::vector<Written> step(Action&& action)
    {
        // Must come before the action, or the kept document would already contain its changes. The
        // recorder is emptied here too, so writes of earlier steps do not leak in, and the result
        // is a copy that later steps cannot alter.
        keepDocumentBeforeAction();
        recorder->written.clear();
        action(*translator);
        return recorder->written;
    }
    std::vector<Written> runProps(std::vector<RTE::CharRange> const& ranges, RunPropsUpdate update)
    {
        return step([&](ActionTranslator& t) { t.updateRunProps(ranges, update); });
    }
    std::vector<Written> paraProps(std::vector<RTE::CharRange> const& ranges, ParaPropsUpdate update)
    {
        return step([&](ActionTranslator& t) { t.updateParaProps(ranges, update); });
    }

    Lines lines() const { return linesOf(document->getMainText().getBlocks()); }

    // The index counts all top-level blocks, so a table at block 1 makes the paragraph after it
    // number 2.
    DOM::Paragraph const& paragraphAt(std::size_t index) const
    {
        return castRef<DOM::Paragraph>(*document->getMainText().getBlocks().at(index));
    }

    // Member initializers run before the constructor's body, so the recorder exists when it is
    // subscribed there.
    std::shared_ptr<WriteRecorder> recorder = std::make_shared<WriteRecorder>();
};

// For example, at(0, 1, 3) is byte 3 in run 1 of paragraph 0.
inline Native at(unsigned long paragraph, unsigned long run, unsigned long byte)
{
    return A({F(5), L(paragraph), F(17), L(run), F(19), L(byte)});
}
// The mark sits one past the last run, so the caller passes the run count: in a paragraph of two
// runs the mark is mark(0, 2), an address of the same form as runNode(0, 2).
inline Native mark(unsigned long paragraph, unsigned long runs)
{
    return A({F(5), L(paragraph), F(17), L(runs)});
}
inline Native runNode(unsigned long paragraph, unsigned long run)
{
    return A({F(5), L(paragraph), F(17), L(run)});
}
inline Native paragraphNode(unsigned long paragraph)
{
    return A({F(5), L(paragraph)});
}

// The table is fixed at block 1 and the position lies in the cell's first block. With the
// defaults, inCell(0, 1) is the start of the first run in row 0, column 1.
inline Native inCell(unsigned long row, unsigned long column, unsigned long run = 0, unsigned long byte = 0)
{
    return A({F(5), L(1), F(13), T(row, column), F(5), L(0), F(17), L(run), F(19), L(byte)});
}
// The first four steps of inCell(), so it names the cell itself and not a position in it.
inline Native cellNode(unsigned long row, unsigned long column)
{
    return A({F(5), L(1), F(13), T(row, column)});
}
} // namespace FormattingRoad
} // namespace VornTest
