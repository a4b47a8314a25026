/*
 * Helper functions build single engine operations aimed at fixed nodes, and the executor applies
 * them to plain standard containers, so tests can compare whole documents by value. Applying an
 * operation dispatches through its accept call to the visit overload for its concrete kind. That
 * overload checks the operation against the current contents before it changes anything, then
 * leaves the inverse in a member for applyOperation to return. Text travels inside wrapper types
 * that the visit overloads get back by cast. An operation of an unsupported kind, or one that does
 * not fit the current contents, throws and leaves the document as it was.
 */
#pragma once

// A small document of the tests' own: a list of text items at [F1], a map
// of text values at [F2] and a title property (1) of the root []. Its
// executor really applies the engine's operations to it and hands back what
// reverts each of them.

#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_MapOperations.h"
#include "CollaborationEngine/Public/CE_OperationExecutor.h"
#include "CollaborationEngine/Public/CE_OperationVisitor.h"
#include "CollaborationEngine/Public/CE_SetPropertyOperation.h"
#include "CollaborationEngine/Public/CE_TableOperations.h"
#include "Utils/Public/Cast/Cast.h"
#include "Utils/Public/NodeAddressing/SimpleValueMapKey.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace TestDoc
{
namespace CE = Vorn::CollaborationEngine;

// The list and map numbers each serve twice: as the fixed address of the node and as the node type
// carried by operations on it. The root has a type number too, but is addressed by a
// default-constructed address.
constexpr unsigned long ListNodeType = 1;
constexpr unsigned long MapNodeType = 2;
constexpr unsigned long RootNodeType = 0;
constexpr unsigned long TitleProperty = 1;

inline CE::OperationNodeAddress listAddress()
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(ListNodeType));
}
inline CE::OperationNodeAddress mapAddress()
{
    return CE::OperationNodeAddress(CE::OperationFixedNodeAddress(MapNodeType));
}

class TextValue final : public CE::DataValue
{
public:
    explicit TextValue(std::string text)
        : _text(std::move(text))
    {
    }
    std::string const& getText() const { return _text; }

    void clone(std::unique_ptr<CE::DataValue>& destination) const override
    {
        destination = std::make_unique<TextValue>(_text);
    }
    bool isEqual(CE::DataValue const& other) const override
    {
        // The cast gives null for a value of another type, so such a value compares unequal
        // instead of failing.
        auto const* same = Vorn::cast<TextValue>(&other);
        return same != nullptr && same->_text == _text;
    }

private:
    std::string _text;
};

class TextItems final : public CE::ItemsCollection
{
public:
    explicit TextItems(std::vector<std::string> items)
        : _items(std::move(items))
    {
    }
    std::vector<std::string> const& getItems() const { return _items; }

    void clone(std::unique_ptr<CE::ItemsCollection>& destination) const override
    {
        destination = std::make_unique<TextItems>(_items);
    }
    bool isEqual(CE::ItemsCollection const& other) const override
    {
        auto const* same = Vorn::cast<TextItems>(&other);
        return same != nullptr && same->_items == _items;
    }
    // Copies the items from the begin index up to, but not including, the end index: begin 1 and
    // count 2 give items 1 and 2. The iterators are formed without a check, so the range must end
    // within the collection.
    std::shared_ptr<CE::ItemsCollection> copySubrange(Vorn::CollaborationUtils::IndexRange<unsigned long> const& range) const override
    {
        return std::make_shared<TextItems>(std::vector<std::string>(
            _items.begin() + static_cast<long>(range.getBegin()), _items.begin() + static_cast<long>(range.getEnd())));
    }
    std::shared_ptr<CE::DataValue> getItem(unsigned long index) const override
    {
        // An index past the end throws std::out_of_range from at(). The caller gets a fresh copy,
        // detached from this collection.
        return std::make_shared<TextValue>(_items.at(index));
    }
    unsigned long getSize() const override { return _items.size(); }

private:
    std::vector<std::string> _items;
};

inline std::unique_ptr<CE::DataValue> text(std::string value)
{
    return std::make_unique<TextValue>(std::move(value));
}

inline Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey> key(std::string name)
{
    return Vorn::SharedConstPtr<Vorn::NodeAddressing::MapKey>(
        std::make_shared<Vorn::NodeAddressing::StringMapKey>(std::move(name)));
}

inline std::unique_ptr<CE::Operation> insertItems(unsigned long at, std::vector<std::string> items)
{
    // Counted before the call below, because the order in which arguments are evaluated is
    // unspecified and the vector could already be moved from when its size is read. Two items at 3
    // give the range from 3 up to 5.
    unsigned long const count = items.size();
    return std::make_unique<CE::ListInsertOperation>(
        listAddress(), ListNodeType,
        Vorn::SharedConstPtr<CE::ItemsCollection>(std::make_shared<TextItems>(std::move(items))),
        CE::ListRange(at, count));
}
inline std::unique_ptr<CE::Operation> removeItems(unsigned long at, unsigned long count)
{
    return std::make_unique<CE::ListMarkAsRemovedOperation>(listAddress(), ListNodeType, CE::ListRange(at, count));
}
// The old text is part of the operation: the executor refuses it unless the title equals it at the
// moment of applying, so a chain of title changes must link up, such as A to B and then B to C.
inline std::unique_ptr<CE::Operation> setTitle(std::string from, std::string to)
{
    return CE::SetPropertyOperation::makeNewSetPropertyOperation(CE::OperationNodeAddress(), RootNodeType,
                                                                 TitleProperty, text(std::move(from)),
                                                                 text(std::move(to)));
}
// The name must be absent from the map when this is applied; mapRemove below needs it to be
// present.
inline std::unique_ptr<CE::Operation> mapInsert(std::string name, std::string value)
{
    return std::make_unique<CE::MapInsertOperation>(
        mapAddress(), MapNodeType, key(std::move(name)),
        Vorn::SharedConstPtr<CE::DataValue>(std::make_shared<TextValue>(std::move(value))));
}
inline std::unique_ptr<CE::Operation> mapRemove(std::string name)
{
    return std::make_unique<CE::MapRemoveOperation>(mapAddress(), MapNodeType, key(std::move(name)));
}

struct Document
{
    std::vector<std::string> items;
    std::map<std::string, std::string> values;
    std::string title;

    friend bool operator==(Document const& a, Document const& b)
    {
        return a.items == b.items && a.values == b.values && a.title == b.title;
    }
    // Each item and entry is followed by a semicolon, as in title 'T', items [a;b;], values
    // {k=v;}. The map is ordered by key, so equal documents print the same text.
    friend std::ostream& operator<<(std::ostream& stream, Document const& document)
    {
        stream << "title '" << document.title << "', items [";
        for (auto const& item : document.items)
            stream << item << ';';
        stream << "], values {";
        for (auto const& entry : document.values)
            stream << entry.first << '=' << entry.second << ';';
        return stream << '}';
    }
};

// The executor's log and error messages use this text, so tests that compare log entries depend on
// the wording of the engine's print.
inline std::string printed(CE::Operation const& operation)
{
    std::ostringstream stream;
    operation.print(stream);
    return stream.str();
}

// Applies operations to a Document. Removing list items erases them (this
// document keeps no tombstones); the removed items and map values are kept
// in the reverting operations.
class Executor final : public CE::BaseOperationExecutor, private CE::OperationVisitor
{
public:
    // Keeps a reference only, so the document must outlive the executor; tests see each change
    // directly in their own object.
    explicit Executor(Document& document)
        : _document(document)
    {
    }

    // Every elementary operation applied, printed, in order.
    std::vector<std::string> applied;
    // The form an operation applies as, when it is not the operation itself.
    std::function<std::unique_ptr<CE::Operation>(CE::Operation const&)> formOf;

private:
    std::unique_ptr<CE::Operation> applyOperation(CE::Operation const& operation) override
    {
        // An inverse can be left behind if an earlier call threw after its visit, for example from
        // formOf, so each call starts without one.
        _reverting.reset();
        // A visit that throws skips the logging below, so the log holds only operations that took
        // effect.
        operation.accept(*this);
        applied.push_back(printed(operation));
        // Asked after the document has changed. A null result means the same as having no
        // callback: no other form is reported.
        if (formOf)
            if (auto form = formOf(operation))
                setAppliedForm(std::move(form));
        // Moving hands ownership of the inverse to the caller and leaves the member null.
        return std::move(_reverting);
    }

    // Never returns, so visit overloads can call it as a guard and go on without a return
    // statement.
    [[noreturn]] static void unsupported(CE::Operation const& operation)
    {
        throw std::invalid_argument("not an operation of the test document: " + printed(operation));
    }

    void visit(CE::CompositeOperation const& operation) override { unsupported(operation); }

    void visit(CE::SetPropertyOperation const& operation) override
    {
        if (operation.getNodeType() != RootNodeType || operation.getPropertyId() != TitleProperty)
            unsupported(operation);
        // Comparing the old value catches an operation that was built for a different state of the
        // title.
        auto const& from = Vorn::castRef<TextValue>(operation.getOldValue()).getText();
        if (from != _document.title)
            throw std::logic_error("the title is not '" + from + "'");
        _document.title = Vorn::castRef<TextValue>(operation.getNewValue()).getText();
        // After a change from A to B the inverse goes from B to A, so its old value matches the
        // title just set.
        _reverting = std::make_unique<CE::SetPropertyOperation>(operation.makeSwapped());
    }

    void visit(CE::ListInsertOperation const& operation) override
    {
        auto const& range = operation.getRange();
        // A begin equal to the size is allowed and appends: with three items, 3 is accepted and 4
        // throws.
        if (range.getBegin() > _document.items.size())
            throw std::out_of_range("insertion beyond the list");
        auto const& items = Vorn::castRef<TextItems>(operation.getItems()).getItems();
        _document.items.insert(_document.items.begin() + static_cast<long>(range.getBegin()), items.begin(),
                               items.end());
        // The new items now occupy exactly this range, so removing it restores the list. This
        // relies on the range's count being equal to the number of items inserted, as insertItems
        // ensures.
        _reverting = std::make_unique<CE::ListMarkAsRemovedOperation>(operation.getAddress(),
                                                                      operation.getNodeType(), range);
    }

    void visit(CE::ListMarkAsRemovedOperation const& operation) override
    {
        auto const& range = operation.getRange();
        // The end is exclusive and may equal the size: with three items, begin 1 and count 2 pass,
        // while count 3 throws.
        if (range.getEnd() > _document.items.size())
            throw std::out_of_range("removal beyond the list");
        auto const first = _document.items.begin() + static_cast<long>(range.getBegin());
        auto const last = _document.items.begin() + static_cast<long>(range.getEnd());
        // Copied before the erase, which destroys these items; the inverse is the only place that
        // keeps their text.
        std::vector<std::string> removed(first, last);
        _document.items.erase(first, last);
        _reverting = std::make_unique<CE::ListInsertOperation>(
            operation.getAddress(), operation.getNodeType(),
            Vorn::SharedConstPtr<CE::ItemsCollection>(std::make_shared<TextItems>(std::move(removed))), range);
    }

    // Refused with an exception, like the other kinds this document does not model, so that a test
    // cannot pass while an operation is silently ignored.
    void visit(CE::ListMultirangeOperationImpl<CE::InsertTag> const& operation) override { unsupported(operation); }
    void visit(CE::ListMultirangeOperationImpl<CE::MarkAsRemovedTag> const& operation) override
    {
        unsupported(operation);
    }
    void visit(CE::ListMoveOperation const& operation) override { unsupported(operation); }

    void visit(CE::MapInsertOperation const& operation) override
    {
        auto const& name = Vorn::castRef<Vorn::NodeAddressing::StringMapKey>(operation.getKey()).getValue();
        // Overwriting would lose the old value, as the inverse is a plain removal and could not
        // bring it back.
        if (_document.values.count(name) != 0)
            throw std::logic_error("'" + name + "' is there already");
        _document.values[name] = Vorn::castRef<TextValue>(operation.getValue()).getText();
        _reverting = std::make_unique<CE::MapRemoveOperation>(operation.getAddress(), operation.getNodeType(),
                                                              operation.getKeyPtr());
    }

    void visit(CE::MapRemoveOperation const& operation) override
    {
        auto const& name = Vorn::castRef<Vorn::NodeAddressing::StringMapKey>(operation.getKey()).getValue();
        auto const found = _document.values.find(name);
        if (found == _document.values.end())
            throw std::logic_error("no '" + name + "' to remove");
        // The text is copied while the iterator is still valid; the erase below invalidates it.
        auto removed = std::make_shared<TextValue>(found->second);
        _document.values.erase(found);
        _reverting = std::make_unique<CE::MapInsertOperation>(operation.getAddress(), operation.getNodeType(),
                                                              operation.getKeyPtr(),
                                                              Vorn::SharedConstPtr<CE::DataValue>(std::move(removed)));
    }

    void visit(CE::TableRowOperation const& operation) override { unsupported(operation); }
    void visit(CE::TableColumnOperation const& operation) override { unsupported(operation); }

    Document& _document;
    // Carries the inverse from a visit overload, which returns nothing, to applyOperation.
    std::unique_ptr<CE::Operation> _reverting;
};
} // namespace TestDoc
