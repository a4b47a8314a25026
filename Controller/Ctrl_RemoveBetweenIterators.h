#pragma once

// Internal to the translator's untracked replace-text paths (and their
// tests): removing what lies between two node iterators of one block
// collection, and what is left around the removal point.

#include "Controller/Collaboration/Ctrl_NodeIterator.h"
#include "Controller/OperationGeneratorsProcessing/Ctrl_OperationGeneratorsSink.h"

#include <cstddef>

namespace Vorn
{
namespace Controller
{
struct RemovedRangeInfo
{
    // With the paragraphs kept apart: the end lies at run level inside a
    // paragraph that stays.
    bool endParaKept = false;
    // The first paragraph keeps its head and is not joined with the end's.
    bool firstParaKeptApart = false;
    // The run at the removal point was removed whole.
    bool firstRunRemoved = false;
    // Whole paragraphs were removed from the first one on.
    bool firstParaRemoved = false;
    // Something of the first paragraph before the removal point remains.
    bool contentBeforeKept = true;
    // With whole-paragraph or apart removal: the end was not at run level in
    // a paragraph.
    bool endAtBlockLevel = false;
    // The run at the removal point keeps its head and the paragraph goes on
    // after it, from the next run.
    bool contentAfterKept = false;
    // The table nesting level of the first iterator.
    std::size_t paraLevel = 0;
    // Bytes removed from the run at the removal point.
    std::size_t firstRunRemovedSize = 0;
    // Every block of the collection was removed.
    bool allBlocksRemoved = false;
};

// Removes, without tracking, the text, runs and paragraphs from first up to
// end (exclusive), which lie in one block collection (a same-level range);
// with joinParagraphs the first and last paragraphs become one, with
// keepRunTail a cut inside one run leaves its tail as a run of its own. The
// generators go to the sink from the back, so each stays valid after the
// ones before it. The two iterators must differ.
RemovedRangeInfo removeBetweenIterators(NodeIterator const& firstNodeIt, NodeIterator const& endNodeIt,
                                        bool joinParagraphs, bool keepRunTail, OperationGeneratorsSink& sink);
} // namespace Controller
} // namespace Vorn
