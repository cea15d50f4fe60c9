#pragma once

#include <unistd.h>

namespace ksupdate
{
    /** Owns a file descriptor and closes it when it goes; -1 holds none.
        Thread safety: an object belongs to one thread.
    */
    class ScopedFd
    {
    public:
        ScopedFd() = default;
        explicit ScopedFd (int descriptor) noexcept : fd (descriptor) {}
        ScopedFd (ScopedFd&& other) noexcept : fd (other.fd) { other.fd = -1; }

        ScopedFd& operator= (ScopedFd&& other) noexcept
        {
            if (this != &other)
            {
                reset();
                fd = other.fd;
                other.fd = -1;
            }

            return *this;
        }

        ~ScopedFd() { reset(); }

        /** The descriptor, or -1. */
        int get() const noexcept { return fd; }

        bool isValid() const noexcept { return fd >= 0; }

        /** Gives the descriptor up without closing it. */
        int release() noexcept
        {
            const auto released = fd;
            fd = -1;
            return released;
        }

        /** Closes the descriptor held, if any. */
        void reset() noexcept
        {
            if (fd >= 0)
                ::close (fd);

            fd = -1;
        }

    private:
        int fd = -1;

        ScopedFd (const ScopedFd&) = delete;
        ScopedFd& operator= (const ScopedFd&) = delete;
    };
}
