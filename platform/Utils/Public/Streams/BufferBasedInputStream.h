#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace Vorn
{
// A stream that reads from a buffer it owns (a std::string, a vector of
// bytes): whoever holds the stream keeps the data alive.
template <typename Buffer>
class BufferBasedInputStream
{
public:
    explicit BufferBasedInputStream(Buffer buffer)
        : _buffer(std::move(buffer))
    {
    }

    Buffer const& getBuffer() const { return _buffer; }
    std::size_t size() const { return _buffer.size(); }
    std::size_t tell() const { return _position; }
    bool isEOF() const { return _position == _buffer.size(); }

    // Copies up to count bytes from the current position and moves past them;
    // gives how many it copied (fewer only at the end).
    std::size_t read(void* destination, std::size_t count)
    {
        std::size_t const n = std::min(count, _buffer.size() - _position);
        if (n != 0)
            std::memcpy(destination, _buffer.data() + _position, n);
        _position += n;
        return n;
    }

    // Moves to a position from the start; one past the end stops at the end.
    void seek(std::size_t position) { _position = std::min(position, _buffer.size()); }

private:
    Buffer _buffer;
    std::size_t _position = 0;
};
} // namespace Vorn
