/*
 * Replaces the replaceable global forms of operator new and delete so that the calling thread's
 * allocations and non-null releases are counted while at least one ScopedAllocationCount on that
 * thread is alive. Plain forms go to malloc, aligned forms to aligned_alloc, and all deletes to
 * free. A scope snapshots the running totals when it is built and reports differences from them,
 * so nested scopes each measure from their own start.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    // Plain thread-locals without constructors: safe to touch from inside operator new.
    thread_local int armed = 0;
    thread_local long allocationCount = 0;
    thread_local long releaseCount = 0;

    void* allocate (std::size_t size)
    {
        if (armed > 0)
            ++allocationCount;

        // malloc(0) may return null, which operator new must not do; asking for 1 byte keeps each
        // zero-size allocation a distinct non-null pointer.
        return std::malloc (size == 0 ? 1 : size);
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (armed > 0)
            ++allocationCount;

        const auto align = static_cast<std::size_t> (alignment);
        // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded
        // up: 10 bytes at alignment 16 become 16.
        const auto rounded = (size + align - 1) / align * align;
        return std::aligned_alloc (align, rounded == 0 ? align : rounded);
    }

    void release (void* p) noexcept
    {
        // Deleting null is legal, and it is not counted as a release.
        if (p != nullptr && armed > 0)
            ++releaseCount;

        std::free (p);
    }

    // The throwing forms must report failure with bad_alloc rather than a null pointer; the
    // nothrow forms return allocate's result directly.
    void* orThrow (void* p)
    {
        if (p == nullptr)
            throw std::bad_alloc();

        return p;
    }
}

namespace velmora::test
{
    ScopedAllocationCount::ScopedAllocationCount() noexcept
        : allocationsAtStart (allocationCount), releasesAtStart (releaseCount)
    {
        // armed is a counter, not a flag, so destroying a nested scope does not disarm the outer
        // one.
        ++armed;
    }

    ScopedAllocationCount::~ScopedAllocationCount() noexcept { --armed; }
    long ScopedAllocationCount::allocations() const noexcept { return allocationCount - allocationsAtStart; }
    long ScopedAllocationCount::releases() const noexcept { return releaseCount - releasesAtStart; }
}

void* operator new (std::size_t size) { return orThrow (allocate (size)); }
void* operator new[] (std::size_t size) { return orThrow (allocate (size)); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new[] (std::size_t size, std::align_val_t a) { return orThrow (allocateAligned (size, a)); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocateAligned (size, a); }

// free releases memory from both malloc and aligned_alloc, so every delete form ignores its size
// and alignment arguments.
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
