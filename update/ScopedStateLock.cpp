#include "update/ScopedStateLock.h"

#include "update/FileAccess.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksupdate
{
    namespace
    {
        using Clock = std::chrono::steady_clock;

        /** The process side of the lock. flock orders open file descriptions, not threads,
            so the threads of this process queue on the mutex first; only the thread that
            holds it has the lock file open and locked.
            Thread safety: owner is atomic; depth, fd and folder are touched only by the owner.
        */
        struct ProcessSide
        {
            std::mutex mutex;
            std::atomic<std::thread::id> owner {};
            int depth = 0;
            int fd = -1;
            juce::String folder;
            std::atomic<bool> briefWaitRanOut { false };
        };

        ProcessSide& processSide()
        {
            static ProcessSide side;
            return side;
        }

        juce::String lockFilePath (const juce::File& folder)
        {
            return folder.getChildFile (".lock").getFullPathName();
        }

        /** Opens the folder's lock file, creating it when missing. Returns -1 unless it
            is a regular file owned by this user: nothing else is ever opened (a device
            may act on being opened), and a symbolic link is not followed.
        */
        int openLockFile (const juce::String& path)
        {
            struct stat info
            {
            };

            const int fd = openRegularFile (path, O_RDWR | O_CREAT, Links::notFollowed, info, 0600);

            if (fd >= 0 && info.st_uid != ::geteuid())
            {
                ::close (fd);
                return -1;
            }

            return fd;
        }

        /** True while the open lock file is still the one at the path: a file that was
            removed or replaced after it was opened orders nobody.
        */
        bool isStillAtPath (int fd, const juce::String& path)
        {
            struct stat open
            {
            }, atPath {};

            return ::fstat (fd, &open) == 0
                && ::lstat (path.toRawUTF8(), &atPath) == 0
                && open.st_dev == atPath.st_dev
                && open.st_ino == atPath.st_ino;
        }

        enum class Taken
        {
            yes,
            no,
            fileChanged
        };

        Taken lockFile (int fd, const juce::String& path, const std::function<bool()>& stop)
        {
            for (;;)
            {
                if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
                    return isStillAtPath (fd, path) ? Taken::yes : Taken::fileChanged;

                if ((errno != EWOULDBLOCK && errno != EINTR) || stop())
                    return Taken::no;

                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }
    }

    ScopedStateLock::ScopedStateLock (const juce::File& folder)
        : ScopedStateLock (folder, processSide().briefWaitRanOut ? retryWaitMs : briefWaitMs, {})
    {
        if (! refusedAtOnce)
            processSide().briefWaitRanOut = ! locked;
    }

    ScopedStateLock::ScopedStateLock (const juce::File& folder, int timeoutMs, std::function<bool()> shouldGiveUp)
    {
        auto& side = processSide();

        // This thread holds the lock already: of this folder, it enters again; of
        // another folder, it is refused, since waiting for a second folder's lock while
        // holding one could deadlock with a thread that takes them the other way round.
        if (side.owner.load() == std::this_thread::get_id())
        {
            locked = side.folder == folder.getFullPathName();
            refusedAtOnce = ! locked;

            if (locked)
                ++side.depth;

            return;
        }

        const auto deadline = Clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
        const std::function<bool()> stop = [&] {
            return Clock::now() >= deadline || (shouldGiveUp && shouldGiveUp());
        };

        // Polled rather than a timed wait: the timed lock calls of newer C libraries
        // are not seen by ThreadSanitizer, which then reports every release as wrong.
        while (! side.mutex.try_lock())
        {
            if (stop())
                return;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        const auto path = lockFilePath (folder);

        for (;;)
        {
            const int fd = openLockFile (path);

            if (fd < 0)
                break;

            const auto taken = lockFile (fd, path, stop);

            if (taken == Taken::yes)
            {
                side.fd = fd;
                side.depth = 1;
                side.folder = folder.getFullPathName();
                side.owner = std::this_thread::get_id();
                locked = true;
                return;
            }

            ::close (fd);

            if (taken == Taken::no || stop())
                break;
        }

        side.mutex.unlock();
    }

    ScopedStateLock::~ScopedStateLock()
    {
        if (! locked)
            return;

        auto& side = processSide();

        if (--side.depth > 0)
            return;

        // Unlock before closing: a copy of the descriptor inherited by a forked child
        // must not keep the lock.
        ::flock (side.fd, LOCK_UN);
        ::close (side.fd);
        side.fd = -1;
        side.folder = {};
        side.owner = std::thread::id();
        side.mutex.unlock();
    }
}
