#pragma once

#include "CollaborationEngine/Public/CE_ActionInfo.h"
#include "CollaborationEngine/Public/CE_ListOperations.h"
#include "CollaborationEngine/Public/CE_Types.h"

#include <cstddef>

namespace Vorn
{
namespace Controller
{
class ActionTranslator;

// What one applied or taken-back operation may do to a position carried past
// it. The part that needs the document (where the changed paragraph ends) is
// worked out once per operation and kept for every position asked about, so
// the collaborators' cursors of one translator share one.
class ChangeReach
{
public:
    enum class Effect
    {
        // The operation cannot reach the position: its address and place stay.
        Untouched,
        // Runs or text inserted into a paragraph that ends before the
        // position's block in the same text body (the position may lie
        // deeper, in a table after it): only the position's item in that
        // body moves, by the number inserted. Its paragraph, run and offset
        // stay, and so does where it is valid.
        Shifted,
        // Anything else the operation may do to it.
        Reached,
    };

    struct Result
    {
        Effect effect;
        // For a shifted position: the depth of its item in the text body, and
        // how far that item moves.
        std::size_t depth = 0;
        unsigned long shift = 0;
    };

    // Forgets the operation last worked out; between changes nothing is kept.
    void forget()
    {
        _known = false;
        _kind = Kind();
    }
    // The pass of the translator's updaters that asks next: what kind of
    // operation an action holds is worked out once per pass and action, not
    // once per position.
    void setPass(unsigned long pass) { _pass = pass; }

    Result classify(ActionTranslator const& translator, CollaborationEngine::ActionInfo const& action,
                    CollaborationEngine::OperationNodeAddress const& position);

private:
    // Where an insertion into a paragraph of a text body leaves the items
    // after that paragraph: from index after on (as before the insertion),
    // they move by count. Count 0 when the operation is no such insertion.
    struct Insertion
    {
        unsigned long after = 0;
        unsigned long count = 0;
    };

    // Which action the insertion worked out last came with; compared only,
    // never followed.
    struct Key
    {
        CollaborationEngine::ActionInfo const* action;
        CollaborationEngine::Operation const* operation;
        int actionType;
        unsigned long begin;
        unsigned long count;

        friend bool operator==(Key const& a, Key const& b)
        {
            return a.action == b.action && a.operation == b.operation && a.actionType == b.actionType &&
                   a.begin == b.begin && a.count == b.count;
        }
    };

    // What kind of operation an action holds: an applied insertion into a
    // text body (then that insertion), or anything else.
    struct Kind
    {
        unsigned long pass = 0;
        CollaborationEngine::ActionInfo const* action = nullptr;
        CollaborationEngine::Operation const* operation = nullptr;
        int actionType = 0;
        CollaborationEngine::ListInsertOperation const* textInsertion = nullptr;
    };

    CollaborationEngine::ListInsertOperation const* textInsertionOf(CollaborationEngine::ActionInfo const& action);

    Insertion const& insertionOf(ActionTranslator const& translator, CollaborationEngine::ActionInfo const& action,
                                 CollaborationEngine::ListInsertOperation const& insertion);

    unsigned long _pass = 0;
    Kind _kind;
    bool _known = false;
    Key _key{};
    Insertion _insertion;
};
} // namespace Controller
} // namespace Vorn
