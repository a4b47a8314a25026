#pragma once

#include "Controller/Notifications/Ctrl_DOMChangedObserver.h"

#include <ostream>
#include <string>
#include <vector>

namespace VornTest
{
using Vorn::Controller::ActionTranslator;
using Vorn::Controller::DOMChangedObserver;
using Vorn::DOMCollaboration::PropertyId;
using Address = DOMChangedObserver::Address;
using Index = DOMChangedObserver::Index;
using Range = DOMChangedObserver::Range;
using DataValue = DOMChangedObserver::DataValue;
template <typename T>
using Removed = DOMChangedObserver::RemovedObjects<T>;

// One call of a DOM-change observer: the operation, the translator, the
// reference arguments by address and the by-value arguments by number.
struct Call
{
    std::string operation;
    ActionTranslator const* translator;
    std::vector<void const*> objects;   // reference arguments, by address
    std::vector<unsigned long> values;  // by-value arguments

    friend bool operator==(Call const& a, Call const& b)
    {
        return a.operation == b.operation && a.translator == b.translator && a.objects == b.objects &&
               a.values == b.values;
    }
    friend std::ostream& operator<<(std::ostream& stream, Call const& call)
    {
        stream << call.operation << '(' << call.translator;
        for (auto const* object : call.objects)
            stream << ", &" << object;
        for (auto value : call.values)
            stream << ", " << value;
        return stream << ')';
    }
};

inline unsigned long v(PropertyId property)
{
    return static_cast<unsigned long>(property);
}
inline unsigned long v(Index index)
{
    return index.get();
}

// Records every call it receives.
class RecordingDOMObserver : public DOMChangedObserver
{
public:
    std::vector<Call> calls;

private:
    using T = ActionTranslator;
    void add(char const* operation, T const& t, std::vector<void const*> objects, std::vector<unsigned long> values)
    {
        calls.push_back({operation, &t, std::move(objects), std::move(values)});
    }

    void handleRunPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleRunPropsChanged", t, {&a}, {v(p)});
    }
    void handleParaPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleParaPropsChanged", t, {&a}, {v(p)});
    }
    void handleFramePropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleFramePropsChanged", t, {&a}, {v(p)});
    }
    void handleCellPropsChanged(T const& t, Address const& a, DataValue const& x, DataValue const& y,
                                PropertyId p) override
    {
        add("handleCellPropsChanged", t, {&a, &x, &y}, {v(p)});
    }
    void handleHeaderFooterPairPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleHeaderFooterPairPropsChanged", t, {&a}, {v(p)});
    }
    void handleRowPropsChanged(T const& t, Address const& a, Index i, PropertyId p) override
    {
        add("handleRowPropsChanged", t, {&a}, {v(i), v(p)});
    }
    void handleColPropsChanged(T const& t, Address const& a, Index i, PropertyId p) override
    {
        add("handleColPropsChanged", t, {&a}, {v(i), v(p)});
    }
    void handleDocumentPropsChanged(T const& t, PropertyId p) override { add("handleDocumentPropsChanged", t, {}, {v(p)}); }
    void handleCharactersRemoved(T const& t, Address const& a, Index i, std::string const& s) override
    {
        add("handleCharactersRemoved", t, {&a, &s}, {v(i)});
    }
    void handleCharactersInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleCharactersInserted", t, {&a, &r}, {});
    }
    void handleRunsRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Run> const& r) override
    {
        add("handleRunsRemoved", t, {&a, &r}, {v(i)});
    }
    void handleRunsInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleRunsInserted", t, {&a, &r}, {});
    }
    void handleBlocksRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Block> const& r) override
    {
        add("handleBlocksRemoved", t, {&a, &r}, {v(i)});
    }
    void handleBlocksInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleBlocksInserted", t, {&a, &r}, {});
    }
    void handleBlockMoved(T const& t, Address const& a, Index from, Index to) override
    {
        add("handleBlockMoved", t, {&a}, {v(from), v(to)});
    }
    void handleFramesRemoved(T const& t, Address const& a, Index i, Removed<Vorn::DOM::Frame> const& r) override
    {
        add("handleFramesRemoved", t, {&a, &r}, {v(i)});
    }
    void handleFramesInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleFramesInserted", t, {&a, &r}, {});
    }
    void handleConditionalFormatMoved(T const& t, Address const& a, Index from, Index to) override
    {
        add("handleConditionalFormatMoved", t, {&a}, {v(from), v(to)});
    }
    void handleConditionalFormatsRemoved(T const& t, Address const& a, Index i,
                                         Removed<Vorn::DOM::ConditionalFormat> const& r) override
    {
        add("handleConditionalFormatsRemoved", t, {&a, &r}, {v(i)});
    }
    void handleConditionalFormatsInserted(T const& t, Address const& a, Range const& r) override
    {
        add("handleConditionalFormatsInserted", t, {&a, &r}, {});
    }
    void handleConditionalFormatChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleConditionalFormatChanged", t, {&a}, {v(p)});
    }
    void handleRowRemoved(T const& t, Address const& a, Index i, RemovedRowStyles const& s) override
    {
        add("handleRowRemoved", t, {&a, &s}, {v(i)});
    }
    void handleRowInserted(T const& t, Address const& a, Index i) override { add("handleRowInserted", t, {&a}, {v(i)}); }
    void handleColRemoved(T const& t, Address const& a, Index i, RemovedColumnStyles const& s) override
    {
        add("handleColRemoved", t, {&a, &s}, {v(i)});
    }
    void handleColInserted(T const& t, Address const& a, Index i) override { add("handleColInserted", t, {&a}, {v(i)}); }
    void handleTablePropsChanged(T const& t, Address const& a, PropertyId p, DataValue const& x,
                                 DataValue const& y) override
    {
        add("handleTablePropsChanged", t, {&a, &x, &y}, {v(p)});
    }
    void handleHeaderFooterPairRemoved(T const& t, Vorn::DOM::HeaderFooterPair const& pair) override
    {
        add("handleHeaderFooterPairRemoved", t, {&pair}, {});
    }
    void handleHeaderFooterPairInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleHeaderFooterPairInserted", t, {&u}, {});
    }
    void handleScriptRemoved(T const& t, std::string const& s) override { add("handleScriptRemoved", t, {&s}, {}); }
    void handleScriptInserted(T const& t, std::string const& s) override { add("handleScriptInserted", t, {&s}, {}); }
    void handleFieldBlockPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleFieldBlockPropsChanged", t, {&a}, {v(p)});
    }
    void handleSectionPropsChanged(T const& t, Address const& a, PropertyId p) override
    {
        add("handleSectionPropsChanged", t, {&a}, {v(p)});
    }
    void handleCommentInserted(T const& t, Vorn::UUID const& u) override { add("handleCommentInserted", t, {&u}, {}); }
    void handleCommentRemoved(T const& t, Vorn::DOM::Comment const& c) override
    {
        add("handleCommentRemoved", t, {&c}, {});
    }
    void handleCommentPropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleCommentPropsChanged", t, {&u}, {v(p)});
    }
    void handleNoteInserted(T const& t, Vorn::UUID const& u) override { add("handleNoteInserted", t, {&u}, {}); }
    void handleNoteRemoved(T const& t, Vorn::DOM::Note const& n) override { add("handleNoteRemoved", t, {&n}, {}); }
    void handleNotePropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleNotePropsChanged", t, {&u}, {v(p)});
    }
    void handleTableStyleInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleTableStyleInserted", t, {&u}, {});
    }
    void handleTableStyleRemoved(T const& t, Vorn::DOM::NamedTableStyle const& s) override
    {
        add("handleTableStyleRemoved", t, {&s}, {});
    }
    void handleTableStylePropsChanged(T const& t, Vorn::UUID const& u) override
    {
        add("handleTableStylePropsChanged", t, {&u}, {});
    }
    void handleTextStyleInserted(T const& t, Vorn::UUID const& u) override
    {
        add("handleTextStyleInserted", t, {&u}, {});
    }
    void handleTextStyleRemoved(T const& t, Vorn::DOM::NamedTextStyle const& s) override
    {
        add("handleTextStyleRemoved", t, {&s}, {});
    }
    void handleTextStylePropsChanged(T const& t, Vorn::UUID const& u, PropertyId p) override
    {
        add("handleTextStylePropsChanged", t, {&u}, {v(p)});
    }
};

} // namespace VornTest
