// Every form of the global operator new and delete but the over-aligned
// ones (which nothing here uses, and which keep the library's own pair):
// each block comes from malloc and goes back to free, and is counted while a
// HeapCount lives. Under AddressSanitizer these replace its own operators
// too; its checks of malloc and free stay, those of new against delete go.
#include "tests/renderer/HeapCount.h"

#include <cstdlib>
#include <new>

namespace {

// The test program runs on one thread.
bool counting = false;
HeapUse use;

void* allocated(std::size_t size)
{
    if (counting) {
        ++use.blocks;
        use.bytes += size;
    }
    return std::malloc(size == 0 ? 1 : size);
}

void* allocatedOrThrown(std::size_t size)
{
    if (void* block = allocated(size)) {
        return block;
    }
    throw std::bad_alloc();
}

}  // namespace

HeapCount::HeapCount()
{
    use = {};
    counting = true;
}

HeapCount::~HeapCount() { counting = false; }

HeapUse HeapCount::counted() const { return use; }

void* operator new(std::size_t size) { return allocatedOrThrown(size); }
void* operator new[](std::size_t size) { return allocatedOrThrown(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocated(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocated(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
