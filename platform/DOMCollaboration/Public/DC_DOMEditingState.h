#pragma once

#include "CollaborationEngine/Public/CE_EditingState.h"
#include "CollaborationEngine/Public/CE_PositionTransformer.h"

#include <cstdint>
#include <memory>

namespace Vorn
{
namespace DOMCollaboration
{
// How the two ends of a selection are read. The byte travels between
// collaborators as it is, so a state may carry a value outside this list.
enum class SelectionMode : std::uint8_t
{
    // Begin and end are one position.
    Cursor = 0,
    // The characters between the two ends.
    Characters = 1,
    // The table cells between the two ends.
    Cells = 2,
};

// The selection of a text document whose positions are operation addresses
// into the text planes, tombstones included.
struct DOMEditingStateWithTSTag
{
};

template <typename Tag>
class DOMEditingState;

// A user's selection as the client keeps, carries across operations and
// shares it: a mode and two positions.
template <>
class DOMEditingState<DOMEditingStateWithTSTag> final : public CollaborationEngine::ClientEditingState
{
public:
    // One end: a stored position and a flag byte the editor gives it (which
    // side of a line break a caret stands on, for example); carried, never
    // read here.
    class SelectionPosition
    {
    public:
        explicit SelectionPosition(CollaborationEngine::NodeAddressWithTransformationData position,
                                   std::uint8_t flag = 0)
            : _position(std::move(position))
            , _flag(flag)
        {
        }

        CollaborationEngine::NodeAddressWithTransformationData const& getPosition() const { return _position; }
        CollaborationEngine::NodeAddressWithTransformationData& getPosition() { return _position; }
        void setPosition(CollaborationEngine::NodeAddressWithTransformationData position)
        {
            _position = std::move(position);
        }
        CollaborationEngine::OperationNodeAddress const& getAddress() const { return _position.getAddress(); }
        std::uint8_t getFlag() const { return _flag; }

        friend bool operator==(SelectionPosition const& a, SelectionPosition const& b)
        {
            return a._position == b._position && a._flag == b._flag;
        }
        friend bool operator!=(SelectionPosition const& a, SelectionPosition const& b) { return !(a == b); }

    private:
        CollaborationEngine::NodeAddressWithTransformationData _position;
        std::uint8_t _flag;
    };

    DOMEditingState(SelectionMode mode, SelectionPosition begin, SelectionPosition end)
        : _mode(mode)
        , _begin(std::move(begin))
        , _end(std::move(end))
    {
    }

    SelectionMode getSelectionMode() const { return _mode; }
    void setSelectionMode(SelectionMode mode) { _mode = mode; }

    SelectionPosition const& getSelectionBegin() const { return _begin; }
    SelectionPosition& getSelectionBegin() { return _begin; }
    SelectionPosition const& getSelectionEnd() const { return _end; }
    SelectionPosition& getSelectionEnd() { return _end; }

    // Forgets what the ends keep to come back when an operation taken back
    // is applied again; for a holder that re-places the ends itself after
    // every change.
    void clearCache();

    using CollaborationEngine::ClientEditingState::clone;
    void clone(std::unique_ptr<CollaborationEngine::ClientEditingState>& destination) const override;
    // The copy as its own class.
    void cloneTo(std::unique_ptr<DOMEditingState>& destination) const;

    // Equal to a state of the same class with the same mode and ends (flags
    // included; the records for operations taken back do not count).
    bool isEqual(CollaborationEngine::ClientEditingState const& other) const override;

    friend bool operator==(DOMEditingState const& a, DOMEditingState const& b) { return a.isEqual(b); }
    friend bool operator!=(DOMEditingState const& a, DOMEditingState const& b) { return !a.isEqual(b); }

private:
    SelectionMode _mode;
    SelectionPosition _begin;
    SelectionPosition _end;
};

using DOMEditingStateWithTS = DOMEditingState<DOMEditingStateWithTSTag>;
} // namespace DOMCollaboration
} // namespace Vorn
