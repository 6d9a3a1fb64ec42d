// The heap blocks that a piece of code asks for, counted by the test
// program's own global operator new (HeapCount.cpp): it counts only while a
// test asks, and otherwise allocates as the library's does. It replaces
// operator new for the whole program that links it, so it is linked into a
// program of its own (tests/CMakeLists.txt).
#pragma once

#include <cstddef>

struct HeapUse {
    std::size_t blocks = 0;  // allocations made
    std::size_t bytes = 0;   // bytes asked for, in all of them
};

// Counts the allocations made while it lives, from nothing, one at a time.
class HeapCount {
public:
    HeapCount();
    ~HeapCount();
    HeapCount(const HeapCount&) = delete;
    HeapCount& operator=(const HeapCount&) = delete;

    [[nodiscard]] HeapUse counted() const;
};

// What `work` asks of the heap while it runs.
template <class Work>
HeapUse heapUseOf(Work&& work)
{
    const HeapCount count;
    work();
    return count.counted();
}
