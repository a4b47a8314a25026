#pragma once

#include "CollaborationEngine/Public/CE_OperationExecutor.h"
#include "DOMCollaboration/Public/DC_PropertyId.h"

#include <memory>
#include <stdexcept>

namespace Vorn
{
namespace DOMCollaboration
{
class DocumentAdapterWithNodeAdapter;
class DocumentOperationTransformer;
class ExecutorNotificationObserver;

// An operation the executor does not know how to apply to the document (yet).
class OperationNotSupportedError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// An operation of a kind the executor knows that does not fit the document:
// its address names no node of the right kind, its range lies beyond the
// list or does not hold its items, its items are not text elements or hold
// what their kind cannot (a paragraph's Block element that still has runs,
// a text run's Run element that still has text, anything but a table in a
// workbook's worksheet list), a value is not of its property's type or does
// not hold together (a null block, a cell text whose tombstones miscount
// it, a merge under 1 by 1 or past the table), an erasure meets tombstones,
// or a comment or note is keyed by the nil UUID.
class MalformedOperationError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// Applies operations to the document tree behind the adapter, reports every
// change to the observer (held weakly: the observer may go first) and hands
// back the operation that reverts each one it applied; composites and
// multiranges are split by the engine's base.
//
// What it applies:
// - list insertions and mark-as-removed on a text plane (node type 34, or 4
//   for the worksheets of a workbook): the elements go into the live tree
//   and the text's tombstones, removed ones stay as tombstones. Whatever
//   the elements, the tree flattens to exactly the live plane: a piece of a
//   paragraph or run whose start or end is gone (as between the ranges of
//   one removal) is kept as such, never joined into a neighbour it does not
//   belong to (a table is never merged into a paragraph);
// - set-property on a paragraph (15) or run (16): run, paragraph and
//   paragraph-mark properties, numbering, parent style, tracked changes,
//   hyperlink and comment marks.
// - the families of Private/DC_ExecutorFamilies.h: rows and
//   columns of tables (12; 36 takes them back exactly) with their styles,
//   the style and merge of cells (13), frame (8, 37) and conditional-format
//   lists (10, 38), moves of conditional formats and worksheets, worksheet
//   insertions with tables as items, and the keyed collections (header and
//   footer pairs 19, scripts 25, comments 26, notes 28, text styles 30,
//   table styles 32), where one key holds one member: an insertion under a
//   taken key replaces the member.
//
// Reverting operations are exact, so that any sequence of them undoes a unit
// however its operations shifted each other's indices: an insertion is taken
// back by a mark-as-removed of node type 35 (TextWithTombstonesRevert), which
// erases the inserted elements altogether; a mark-as-removed is taken back by
// insertions of node type 35, which make the removed elements live again at
// their own indices. Taking those back gives the plain operations again. An
// erasure that meets removed slots takes them too; its reverting operation
// puts them back by an insertion of node type 39, which only adds tombstones.
// A set-property is taken back by one that restores the value the node held.
//
// Which operation class and node type is applied where is one registry
// (Private/DC_DocumentOperationExecutor.cpp), walked for every operation;
// the properties of each node kind are one list of bindings, which also
// answers isPropertySupported.
//
// Each operation is all or nothing: a malformed one changes nothing, and an
// observer that throws has the change taken back before the exception
// leaves. Kinds it does not know are refused with OperationNotSupportedError.
class DocumentOperationExecutor final : public CollaborationEngine::BaseOperationExecutor
{
public:
    // The document is required.
    DocumentOperationExecutor(std::shared_ptr<DocumentAdapterWithNodeAdapter> document,
                              std::shared_ptr<DocumentOperationTransformer> transformer,
                              std::weak_ptr<ExecutorNotificationObserver> observer);
    ~DocumentOperationExecutor() override;

    DocumentAdapterWithNodeAdapter& getDocument() const { return *_document; }
    std::shared_ptr<DocumentOperationTransformer> const& getTransformer() const { return _transformer; }
    std::weak_ptr<ExecutorNotificationObserver> const& getObserver() const { return _observer; }

    // Whether a set-property operation of this operation node type and
    // property is one the executor applies (to a node of that kind).
    static bool isPropertySupported(unsigned long nodeType, PropertyId property);

private:
    std::unique_ptr<CollaborationEngine::Operation>
    applyOperation(CollaborationEngine::Operation const& operation) override;

    std::shared_ptr<DocumentAdapterWithNodeAdapter> _document;
    std::shared_ptr<DocumentOperationTransformer> _transformer;
    std::weak_ptr<ExecutorNotificationObserver> _observer;
};
} // namespace DOMCollaboration
} // namespace Vorn
