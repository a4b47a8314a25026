/*
 * Stores a sequence in a raw inline buffer and moves it to a heap block once the count exceeds the
 * capacity. The data pointer always refers to one of the two, and comparing it with the inline
 * buffer's address decides whether a block must be freed. Appending, inserting and growing meet in
 * append, emplace_back and reallocate, while take and release hand over or give up the storage for
 * moves and destruction. Slots below the size hold live objects and the rest are raw memory, so
 * elements are built with placement construction and destroyed explicitly.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorn
{
// A vector that keeps up to InlineCount elements inside itself and only goes
// to the heap beyond them: short sequences copied often (node addresses) then
// cost no allocation. Iterators are pointers; any growth invalidates them.
template <typename T, std::size_t InlineCount>
class SmallVector
{
    static_assert(InlineCount > 0, "a small vector keeps at least one element inline");

public:
    using value_type = T;
    using size_type = std::size_t;
    using difference_type = std::ptrdiff_t;
    using reference = T&;
    using const_reference = T const&;
    using pointer = T*;
    using const_pointer = T const*;
    using iterator = T*;
    using const_iterator = T const*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    // The user-provided empty body leaves the inline bytes uninitialised; a defaulted constructor
    // would have them zeroed first for SmallVector().
    SmallVector() noexcept {}
    SmallVector(std::initializer_list<T> items) { append(items.begin(), items.end()); }
    // The category check removes this overload for non-iterators, so a pair of integers is not
    // mistaken for a range.
    template <typename Iterator,
              typename = std::enable_if_t<std::is_base_of<
                  std::input_iterator_tag, typename std::iterator_traits<Iterator>::iterator_category>::value>>
    SmallVector(Iterator first, Iterator last)
    {
        append(first, last);
    }
    SmallVector(SmallVector const& other) { append(other.begin(), other.end()); }
    // The member initialisers have already made this vector empty and inline, as take requires.
    // Moving inline elements runs T's move constructor, hence the conditional noexcept.
    SmallVector(SmallVector&& other) noexcept(std::is_nothrow_move_constructible<T>::value) { take(std::move(other)); }
    ~SmallVector() { release(); }

    SmallVector& operator=(SmallVector const& other)
    {
        // assign clears this vector first, so self-assignment would destroy the elements about to
        // be copied.
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    SmallVector& operator=(SmallVector&& other) noexcept(std::is_nothrow_move_constructible<T>::value)
    {
        if (this != &other)
        {
            // take overwrites the pointer and size without looking at them, so the old elements
            // and heap block must go first.
            release();
            take(std::move(other));
        }
        return *this;
    }
    SmallVector& operator=(std::initializer_list<T> items)
    {
        assign(items.begin(), items.end());
        return *this;
    }

    size_type size() const noexcept { return _size; }
    bool empty() const noexcept { return _size == 0; }
    size_type capacity() const noexcept { return _capacity; }
    // Whether the elements live inside the vector rather than on the heap.
    bool isInline() const noexcept { return _data == inlineData(); }

    T* data() noexcept { return _data; }
    T const* data() const noexcept { return _data; }
    T& operator[](size_type index) { return _data[index]; }
    T const& operator[](size_type index) const { return _data[index]; }
    T& at(size_type index)
    {
        checkIndex(index);
        return _data[index];
    }
    T const& at(size_type index) const
    {
        checkIndex(index);
        return _data[index];
    }
    // front, back and operator[] do no check; the vector must not be empty, and the index must be
    // below size().
    T& front() { return _data[0]; }
    T const& front() const { return _data[0]; }
    T& back() { return _data[_size - 1]; }
    T const& back() const { return _data[_size - 1]; }

    iterator begin() noexcept { return _data; }
    iterator end() noexcept { return _data + _size; }
    const_iterator begin() const noexcept { return _data; }
    const_iterator end() const noexcept { return _data + _size; }
    const_iterator cbegin() const noexcept { return _data; }
    const_iterator cend() const noexcept { return _data + _size; }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    void reserve(size_type wanted)
    {
        if (wanted > _capacity)
            reallocate(wanted);
    }

    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        if (_size == _capacity)
        {
            // The argument may be an element of this vector: build it before
            // the elements move.
            T value(std::forward<Args>(args)...);
            // Asks for room for one more: a full vector of capacity 4 grows to max(5, 8) = 8.
            reallocate(grownCapacity(_size + 1));
            ::new (static_cast<void*>(_data + _size)) T(std::move(value));
        }
        else
            ::new (static_cast<void*>(_data + _size)) T(std::forward<Args>(args)...);
        // The size rises only after construction, so a constructor that throws here leaves the
        // size as it was.
        return _data[_size++];
    }
    void push_back(T const& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }
    void pop_back()
    {
        // The vector must not be empty, as the unsigned size would wrap around.
        --_size;
        _data[_size].~T();
    }

    // Keeps the capacity and any heap block for reuse; release is what returns to the inline
    // buffer.
    void clear() noexcept
    {
        std::destroy(_data, _data + _size);
        _size = 0;
    }

    template <typename Iterator>
    void assign(Iterator first, Iterator last)
    {
        clear();
        append(first, last);
    }

    // Inserts [first, last) before position; the range must not be part of
    // this vector.
    template <typename Iterator>
    iterator insert(const_iterator position, Iterator first, Iterator last)
    {
        // Kept as an offset because append may reallocate and leave position dangling.
        size_type const offset = static_cast<size_type>(position - _data);
        size_type const oldSize = _size;
        append(first, last);
        // The new items are appended, then rotated into place: inserting 3, 4 at offset 2 of [1,
        // 2, 5] gives [1, 2, 5, 3, 4], then [1, 2, 3, 4, 5].
        std::rotate(_data + offset, _data + oldSize, _data + _size);
        return _data + offset;
    }
    // Taking value by copy lets a caller insert an element of this same vector, since the copy
    // exists before anything moves.
    iterator insert(const_iterator position, T value)
    {
        size_type const offset = static_cast<size_type>(position - _data);
        emplace_back(std::move(value));
        std::rotate(_data + offset, _data + _size - 1, _data + _size);
        return _data + offset;
    }

    iterator erase(const_iterator first, const_iterator last)
    {
        T* const from = _data + (first - _data);
        T* const to = _data + (last - _data);
        // Moving the tail onto itself would move each element into itself.
        if (from == to)
            return from;
        // Closes the gap by move assignment, then destroys the leftovers: erasing offsets 1 to 3
        // of [1, 2, 3, 4, 5] moves 4 and 5 down, destroys the last two slots and leaves size 3.
        // The capacity stays.
        T* const newEnd = std::move(to, end(), from);
        std::destroy(newEnd, end());
        _size = static_cast<size_type>(newEnd - _data);
        return from;
    }
    iterator erase(const_iterator position) { return erase(position, position + 1); }

    void resize(size_type size)
    {
        if (size < _size)
            erase(begin() + size, end());
        else
        {
            // Reserves exactly the requested size, without doubling, so the loop below never
            // reallocates. With no arguments emplace_back value-initialises, so new integers are
            // 0.
            reserve(size);
            while (_size < size)
                emplace_back();
        }
    }

    friend bool operator==(SmallVector const& a, SmallVector const& b)
    {
        // The sizes are compared first because std::equal reads as many elements from b as a has.
        return a._size == b._size && std::equal(a.begin(), a.end(), b.begin());
    }
    friend bool operator!=(SmallVector const& a, SmallVector const& b) { return !(a == b); }
    // Against a std::vector of the same elements, for callers that built one.
    template <typename Allocator>
    friend bool operator==(SmallVector const& a, std::vector<T, Allocator> const& b)
    {
        return a._size == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    template <typename Allocator>
    friend bool operator!=(SmallVector const& a, std::vector<T, Allocator> const& b)
    {
        return !(a == b);
    }

private:
    void checkIndex(size_type index) const
    {
        if (index >= _size)
            throw std::out_of_range("SmallVector::at: index out of range");
    }
    T* inlineData() noexcept { return std::launder(reinterpret_cast<T*>(_inline)); }
    T const* inlineData() const noexcept { return std::launder(reinterpret_cast<T const*>(_inline)); }

    // Doubling keeps repeated appends cheap, and a large request wins over it: from capacity 4,
    // wanting 5 gives 8 and wanting 20 gives 20.
    size_type grownCapacity(size_type wanted) const { return std::max(wanted, _capacity * 2); }

    template <typename Iterator>
    void append(Iterator first, Iterator last)
    {
        // Forward iterators can be walked twice, so the range is counted first and storage grows
        // at most once. Single-pass input iterators would be used up by counting, so they go
        // element by element.
        if constexpr (std::is_base_of<std::forward_iterator_tag,
                                      typename std::iterator_traits<Iterator>::iterator_category>::value)
        {
            size_type const count = static_cast<size_type>(std::distance(first, last));
            // Growth happens before the copy and frees the old storage, so the range must not
            // point into this vector.
            if (_size + count > _capacity)
                reallocate(grownCapacity(_size + count));
            std::uninitialized_copy(first, last, _data + _size);
            _size += count;
        }
        else
        {
            for (; first != last; ++first)
                emplace_back(*first);
        }
    }

    void reallocate(size_type capacity)
    {
        // Raw memory, with no elements built yet; capacity must be at least the current size.
        T* const fresh = static_cast<T*>(::operator new(capacity * sizeof(T)));
        std::uninitialized_move(_data, _data + _size, fresh);
        std::destroy(_data, _data + _size);
        // Only a heap block is freed; the inline buffer is part of the object.
        if (!isInline())
            ::operator delete(_data);
        _data = fresh;
        _capacity = capacity;
    }

    // Takes other's elements, leaving it empty and inline; this is empty.
    void take(SmallVector&& other)
    {
        if (other.isInline())
        {
            // Points at this object's own buffer, since other's address would dangle once other is
            // gone. Inline elements have to be moved one by one, at a cost linear in their number.
            _data = inlineData();
            _capacity = InlineCount;
            std::uninitialized_move(other._data, other._data + other._size, _data);
            _size = other._size;
            other.clear();
            return;
        }
        _data = other._data;
        _size = other._size;
        _capacity = other._capacity;
        // The heap block has changed owner without touching its elements; resetting other keeps
        // its destructor from freeing the block too.
        other._data = other.inlineData();
        other._size = 0;
        other._capacity = InlineCount;
    }

    void release() noexcept
    {
        std::destroy(_data, _data + _size);
        if (!isInline())
            ::operator delete(_data);
        // Back to the empty inline state, so the vector can be filled again, as move assignment
        // does.
        _data = inlineData();
        _size = 0;
        _capacity = InlineCount;
    }

    // Can hold an address inside this very object, so it must not be copied member by member
    // between vectors.
    T* _data = inlineData();
    size_type _size = 0;
    size_type _capacity = InlineCount;
    // Plain bytes aligned for T rather than an array of T, so unused slots run no constructor.
    alignas(T) unsigned char _inline[InlineCount * sizeof(T)];
};
} // namespace Vorn
