#include "update/FilePlace.h"

#include <vector>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace ksupdate
{
    namespace
    {
        /** As many links as the system itself follows in one path. */
        constexpr int maxLinks = 40;

        /** The most numbers tried after a kept file's date when names are taken. */
        constexpr int maxKeptNumbers = 100;

        /** The largest old file kept as a copy, where a file system makes no second names:
            far beyond any state a person writes, and copied in a moment. */
        constexpr juce::int64 maxCopiedSize = 16 * 1024 * 1024;

        /** Only this user's own links are followed, and the administrator's (the system's
            own, such as a folder moved elsewhere): that account can write anything anyway.
        */
        bool isTrustedLink (const struct stat& link)
        {
            return link.st_uid == ::geteuid() || link.st_uid == 0;
        }

        /** The target of the link open at fd (O_PATH | O_NOFOLLOW), read from that
            descriptor; false when it cannot be read or is too long. */
        bool readLink (int fd, std::string& target)
        {
            char buffer[PATH_MAX];
            const auto size = ::readlinkat (fd, "", buffer, sizeof (buffer));

            if (size <= 0 || (size_t) size >= sizeof (buffer))
                return false;

            target.assign (buffer, (size_t) size);
            return true;
        }

        /** Opens the folder that path names, relative to the folder open at base (or
            from the root, when path is absolute), one name at a time, without letting
            the system follow any link: each link on the way is checked and followed here,
            counted in links. Returns an invalid descriptor on any failure.
        */
        ScopedFd openFolder (int base, const std::string& path, int& links)
        {
            ScopedFd current (path.front() == '/' ? ::open ("/", O_PATH | O_DIRECTORY | O_CLOEXEC)
                                                  : ::openat (base, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
            size_t start = 0;

            while (current.isValid() && start < path.size())
            {
                auto end = path.find ('/', start);

                if (end == std::string::npos)
                    end = path.size();

                const auto part = path.substr (start, end - start);
                start = end + 1;

                if (part.empty() || part == ".")
                    continue;

                ScopedFd next (::openat (current.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
                struct stat info
                {
                };

                if (! next.isValid() || ::fstat (next.get(), &info) != 0)
                    return {};

                if (S_ISDIR (info.st_mode))
                {
                    current = std::move (next);
                    continue;
                }

                std::string target;

                if (! S_ISLNK (info.st_mode) || ! isTrustedLink (info) || ++links > maxLinks
                    || ! readLink (next.get(), target))
                    return {};

                current = openFolder (current.get(), target, links);
            }

            return current;
        }

        /** Asks the test hook, when one is set, whether the step may go on; false, with
            errno set to the hook's answer, when it may not. */
        bool mayTake (FilePlace::Step step)
        {
            if (FilePlace::beforeStep == nullptr)
                return true;

            if (const auto refusal = FilePlace::beforeStep (step))
            {
                errno = refusal;
                return false;
            }

            return true;
        }

        /** Writes every byte to the file, flushes it to disk and closes it; false when any
            of these fails (a full disk, a size limit, an I/O error). */
        bool writeToDisk (ScopedFd out, const void* data, size_t size)
        {
            const bool written = writeAll (out.get(), data, size) && (::fsync (out.get()) == 0 || errno == EINVAL);
            return (::close (out.release()) == 0) && written;
        }

        std::string keptDate()
        {
            return juce::Time::getCurrentTime().formatted ("%Y%m%d-%H%M%S").toStdString();
        }
    }

    FilePlace::FilePlace (ScopedFd folderToUse, std::string nameInFolder, const struct stat* found)
        : folder (std::move (folderToUse)), name (std::move (nameInFolder)), exists (found != nullptr)
    {
        if (found != nullptr)
            info = *found;
    }

    std::optional<FilePlace> FilePlace::locate (const juce::File& file, Links links)
    {
        ScopedFd folder (::open (file.getParentDirectory().getFullPathName().toRawUTF8(),
                                 O_PATH | O_DIRECTORY | O_CLOEXEC));
        auto name = file.getFileName().toStdString();

        if (! folder.isValid() || name.empty())
            return {};

        for (int followed = 0;;)
        {
            ScopedFd entry (::openat (folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
            struct stat info
            {
            };

            if (! entry.isValid())
            {
                // A missing file is a place to create it; a link that leads there dangles.
                if (errno == ENOENT && followed == 0)
                    return FilePlace (std::move (folder), std::move (name), nullptr);

                return {};
            }

            if (::fstat (entry.get(), &info) != 0)
                return {};

            if (links == Links::notFollowed || ! S_ISLNK (info.st_mode))
            {
                if (followed > 0 && ! S_ISREG (info.st_mode))
                    return {};

                return FilePlace (std::move (folder), std::move (name), &info);
            }

            std::string target;

            if (! isTrustedLink (info) || ++followed > maxLinks || ! readLink (entry.get(), target))
                return {};

            const auto slash = target.rfind ('/');
            auto base = slash == std::string::npos ? target : target.substr (slash + 1);

            // A target that ends in a slash, "." or ".." names a folder, no file.
            if (base.empty() || base == "." || base == "..")
                return {};

            if (slash != std::string::npos)
            {
                folder = openFolder (folder.get(), target.substr (0, slash + 1), followed);

                if (! folder.isValid())
                    return {};
            }

            name = std::move (base);
        }
    }

    FilePlace::Content FilePlace::read (juce::int64 maxSize, juce::MemoryBlock& data) const
    {
        data.reset();

        if (! exists)
            return Content::missing;

        if (! S_ISREG (info.st_mode))
            return Content::notRegular;

        const ScopedFd in (::openat (folder.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {
        };

        // What is read must be the file that was located.
        if (! in.isValid() || ::fstat (in.get(), &opened) != 0 || ! S_ISREG (opened.st_mode)
            || opened.st_dev != info.st_dev || opened.st_ino != info.st_ino || opened.st_size > maxSize)
            return Content::unreadable;

        // At most one byte past the limit, so that a file that grew is refused.
        if (! readUpTo (in.get(), data, (size_t) opened.st_size, (size_t) maxSize + 1)
            || (juce::int64) data.getSize() > maxSize)
        {
            data.reset();
            return Content::unreadable;
        }

        return Content::read;
    }

    ScopedFd FilePlace::createTemporary (std::string& temporary) const
    {
        juce::Random random;

        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const auto digits = juce::String::toHexString (random.nextInt64()).paddedLeft ('0', (int) temporaryDigits);
            temporary = temporaryPrefixOf (name) + digits.toStdString();
            ScopedFd out (::openat (folder.get(), temporary.c_str(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));

            if (out.isValid() || errno != EEXIST)
                return out;
        }

        return {};
    }

    std::optional<mode_t> FilePlace::lentPermissions() const
    {
        // The user's own file keeps its permissions (a private file stays private), except
        // that its user may read and write it: the program must read back what it wrote.
        // No set-id or sticky bit is taken, and another account's file lends nothing.
        if (holdsRegularFile() && info.st_uid == ::geteuid())
            return (info.st_mode & 0777) | S_IRUSR | S_IWUSR;

        return {};
    }

    bool FilePlace::replaceWith (const void* data, size_t size, bool keepOld) const
    {
        removeTemporaries();

        std::string temporary;
        ScopedFd out = createTemporary (temporary);

        if (! out.isValid())
            return false;

        if (const auto mode = lentPermissions())
            ::fchmod (out.get(), *mode);

        // A short write (full disk, size limit, I/O error) must never replace a good
        // file: only a temporary that holds every byte, on disk, may take its place.
        const bool complete = mayTake (Step::writeTemporary) && writeToDisk (std::move (out), data, size);

        if (complete
            && (keepOld && holdsRegularFile() ? replaceKeepingOld (temporary) : renameOver (temporary)))
        {
            const ScopedFd folderToSync (::openat (folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));

            if (folderToSync.isValid() && mayTake (Step::syncFolder))
                ::fsync (folderToSync.get());

            return true;
        }

        ::unlinkat (folder.get(), temporary.c_str(), 0);
        return false;
    }

    bool FilePlace::replaceKeepingOld (const std::string& temporary) const
    {
        // The new text takes a kept name, then swaps names with the old file in one step:
        // the old bytes go from the file's name straight to the kept name.
        auto kept = takeKeptName (Step::nameNewTextKept, [&] (const char* keptName) {
            return ::renameat2 (folder.get(), temporary.c_str(), folder.get(), keptName, RENAME_NOREPLACE);
        });

        if (kept.has_value())
        {
            if (mayTake (Step::swapNames)
                && ::renameat2 (folder.get(), kept->c_str(), folder.get(), name.c_str(), RENAME_EXCHANGE) == 0)
                return true;

            // Nothing was swapped (another account's file in a sticky folder, say): the
            // kept name is given up again, and the new text goes back to its temporary.
            const auto refusal = errno;

            if (::renameat (folder.get(), kept->c_str(), folder.get(), temporary.c_str()) != 0)
            {
                ::unlinkat (folder.get(), kept->c_str(), 0);
                return false;
            }

            errno = refusal;
        }

        // Only a file system that swaps no names goes on. A kept name that is a second
        // name of this very file already serves again: it is one that an earlier
        // replacement could not give up (another account's file in a sticky folder), and
        // a retry must not add another. Otherwise the old file gets a kept name as a
        // second name or, where the file system makes none, a copy of it takes one; then
        // the new file takes the file's name.
        if (errno != EINVAL && errno != ENOSYS)
            return false;

        const auto earlier = keptNameOfThisFile();
        kept = earlier.has_value() ? earlier : takeKeptName (Step::linkOldKept, [&] (const char* keptName) {
            return ::linkat (folder.get(), name.c_str(), folder.get(), keptName, 0);
        });

        if (! kept.has_value())
            kept = keepCopy();

        if (! kept.has_value())
            return false;

        if (renameOver (temporary))
            return true;

        if (! earlier.has_value())
            ::unlinkat (folder.get(), kept->c_str(), 0);

        return false;
    }

    bool FilePlace::renameOver (const std::string& temporary) const
    {
        return mayTake (Step::renameOver)
            && ::renameat (folder.get(), temporary.c_str(), folder.get(), name.c_str()) == 0;
    }

    std::optional<std::string> FilePlace::takeKeptName (Step step, const std::function<int (const char* kept)>& make) const
    {
        if (! mayTake (step))
            return {};

        const auto base = name + keptNamePrefix + keptDate();

        // make never replaces a name that exists: the next number is tried then.
        for (int number = 1; number <= maxKeptNumbers; ++number)
        {
            const auto kept = number == 1 ? base : base + "-" + std::to_string (number);

            if (make (kept.c_str()) == 0)
                return kept;

            if (errno != EEXIST)
                break;
        }

        return {};
    }

    std::optional<std::string> FilePlace::keptNameOfThisFile() const
    {
        struct stat now
        {
        };

        if (::fstatat (folder.get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (now.st_mode))
            return {};

        const auto prefix = name + keptNamePrefix;
        const auto keptNames = namesInFolder ([&] (const std::string& entry) {
            return entry.rfind (prefix, 0) == 0;
        });

        for (const auto& candidate : keptNames)
        {
            struct stat kept
            {
            };

            if (::fstatat (folder.get(), candidate.c_str(), &kept, AT_SYMLINK_NOFOLLOW) == 0
                && kept.st_dev == now.st_dev && kept.st_ino == now.st_ino)
                return candidate;
        }

        return {};
    }

    std::optional<std::string> FilePlace::keepCopy() const
    {
        if (! mayTake (Step::copyOldBytes))
            return {};

        juce::MemoryBlock bytes;

        if (read (maxCopiedSize, bytes) != Content::read)
            return {};

        std::string copy;
        ScopedFd out = createTemporary (copy);

        if (! out.isValid())
            return {};

        // A copy of another account's file is private to this user.
        ::fchmod (out.get(), lentPermissions().value_or (S_IRUSR | S_IWUSR));

        const bool complete = writeToDisk (std::move (out), bytes.getData(), bytes.getSize());

        // The kept name is taken by creating it empty, which never replaces a name, and
        // the complete copy then replaces that empty file.
        std::optional<std::string> kept;

        if (complete)
            kept = takeKeptName (Step::nameCopyKept, [&] (const char* keptName) {
                const ScopedFd taken (::openat (folder.get(), keptName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
                return taken.isValid() ? 0 : -1;
            });

        if (kept.has_value() && ::renameat (folder.get(), copy.c_str(), folder.get(), kept->c_str()) == 0)
            return kept;

        if (kept.has_value())
            ::unlinkat (folder.get(), kept->c_str(), 0);

        ::unlinkat (folder.get(), copy.c_str(), 0);
        return {};
    }

    std::vector<std::string> FilePlace::namesInFolder (const std::function<bool (const std::string&)>& wanted) const
    {
        std::vector<std::string> names;
        ScopedFd listed (::openat (folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));

        if (! listed.isValid())
            return names;

        if (auto* dir = ::fdopendir (listed.get()))
        {
            listed.release();   // the stream owns it now

            while (auto* entry = ::readdir (dir))
                if (wanted (entry->d_name))
                    names.push_back (entry->d_name);

            ::closedir (dir);
        }

        return names;
    }

    void FilePlace::removeTemporaries() const
    {
        const auto prefix = temporaryPrefixOf (name);
        const auto leftovers = namesInFolder ([&] (const std::string& entry) {
            return isTemporaryName (entry, prefix);
        });

        // A folder of that name is not touched (unlinkat removes no folder).
        for (const auto& leftover : leftovers)
            ::unlinkat (folder.get(), leftover.c_str(), 0);
    }
}
