/*
 * Counts the calls of the replaced global operator new, failed ones included, and serves them from
 * malloc, which is why both forms of delete end in free.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

volatile long allocations = 0;

} // namespace

long allocationsSoFar()
{
    return allocations;
}

void* operator new(std::size_t size)
{
    allocations = allocations + 1;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}
