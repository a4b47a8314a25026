#pragma once

#include <memory>
#include <string>
#include <utility>

namespace Vorn
{
namespace DOM
{
// What a frame shows: a picture or a chart space.
class GraphicalObject
{
public:
    virtual ~GraphicalObject() = default;

protected:
    GraphicalObject() = default;
    GraphicalObject(GraphicalObject const&) = default;
    GraphicalObject& operator=(GraphicalObject const&) = default;
};

// A picture, by the identifier of its medium in the host's media storage.
class Picture final : public GraphicalObject
{
public:
    explicit Picture(std::shared_ptr<std::string const> data)
        : _data(std::move(data))
    {
    }
    std::shared_ptr<std::string const> const& getData() const { return _data; }
    // The identifier of the medium; shared, never copied.
    std::shared_ptr<std::string const> const& getPictureData() const { return _data; }

private:
    std::shared_ptr<std::string const> _data;
};
} // namespace DOM
} // namespace Vorn
