#pragma once

/**
    Counts heap allocations and releases made by the calling thread while a
    ScopedAllocationCount is alive. The test binary replaces the global allocation
    functions (AllocationCounter.cpp); outside such a scope, and on every other
    thread, they only forward to malloc/free, so other tests are unaffected.
*/
namespace velmora::test
{
    class ScopedAllocationCount
    {
    public:
        ScopedAllocationCount() noexcept;
        ~ScopedAllocationCount() noexcept;

        /** Allocations (any form of operator new) made on this thread so far. */
        long allocations() const noexcept;

        /** Releases (any form of operator delete of a non-null pointer) so far. */
        long releases() const noexcept;

        ScopedAllocationCount (const ScopedAllocationCount&) = delete;
        ScopedAllocationCount& operator= (const ScopedAllocationCount&) = delete;

    private:
        long allocationsAtStart, releasesAtStart;
    };
}
