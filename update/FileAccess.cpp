#include "update/FileAccess.h"

#include "common/Utf8.h"

#include <string>
#include <vector>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksupdate
{
    namespace
    {
        constexpr int temporaryDigits = 16;

        juce::String temporaryPrefix (const juce::File& target)
        {
            return "." + target.getFileName() + ".tmp-";
        }

        /** Compares bytes only: a directory entry's name is outside text, which must not
            become a juce::String unchecked.
        */
        bool isTemporaryName (const std::string& name, const std::string& prefix)
        {
            if (name.size() != prefix.size() + temporaryDigits || name.compare (0, prefix.size(), prefix) != 0)
                return false;

            return name.find_first_not_of ("0123456789abcdef", prefix.size()) == std::string::npos;
        }

        /** Reads until the end of the file, but no more than limit bytes. The block
            grows geometrically from the expected size, so a large file is not copied
            over and over while it is read.
        */
        bool readUpTo (int fd, juce::MemoryBlock& data, size_t expected, size_t limit)
        {
            size_t size = 0;
            data.setSize (juce::jmin (expected + 1, limit));

            for (;;)
            {
                if (size == data.getSize())
                {
                    if (size >= limit)
                        break;

                    data.setSize (juce::jmin (limit, size * 2 + 4096));
                }

                const auto count = ::read (fd, static_cast<char*> (data.getData()) + size, data.getSize() - size);

                if (count == 0)
                    break;

                if (count < 0)
                {
                    if (errno == EINTR)
                        continue;

                    return false;
                }

                size += (size_t) count;
            }

            data.setSize (size);
            return true;
        }

        bool writeAll (int fd, const void* data, size_t size)
        {
            auto* bytes = static_cast<const char*> (data);

            while (size > 0)
            {
                const auto count = ::write (fd, bytes, size);

                if (count < 0 && errno == EINTR)
                    continue;

                if (count <= 0)
                    return false;

                bytes += count;
                size -= (size_t) count;
            }

            return true;
        }

        void removeTemporariesOf (const juce::File& target)
        {
            const auto folder = target.getParentDirectory().getFullPathName().toStdString();
            const auto prefix = temporaryPrefix (target).toStdString();
            std::vector<std::string> leftovers;

            if (auto* dir = ::opendir (folder.c_str()))
            {
                while (auto* entry = ::readdir (dir))
                    if (isTemporaryName (entry->d_name, prefix))
                        leftovers.push_back (folder + "/" + entry->d_name);

                ::closedir (dir);
            }

            for (const auto& path : leftovers)
            {
                struct stat info
                {
                };

                if (::lstat (path.c_str(), &info) == 0 && ! S_ISDIR (info.st_mode))
                    ::unlink (path.c_str());
            }
        }

        /** The file that replacing the target through its links replaces: the target
            itself unless it is a symbolic link, else the regular file the link finally
            leads to. False when the link leads nowhere (dangling, a loop, too long) or to
            anything else, or its path is no UTF-8, and when the link is not this user's
            own: a link that another account placed in a folder both can write must not
            steer the write to a file of its choosing.
        */
        bool resolveLink (const juce::File& target, juce::File& resolved)
        {
            const auto path = target.getFullPathName();
            struct stat entry
            {
            };

            if (::lstat (path.toRawUTF8(), &entry) != 0 || ! S_ISLNK (entry.st_mode))
                return true;

            if (entry.st_uid != ::geteuid())
                return false;

            char* real = ::realpath (path.toRawUTF8(), nullptr);

            if (real == nullptr)
                return false;

            const std::string finalPath (real);
            ::free (real);

            if (::stat (finalPath.c_str(), &entry) != 0 || ! S_ISREG (entry.st_mode)
                || ! utf8::isValid (finalPath.data(), finalPath.size()))
                return false;

            resolved = juce::File (juce::String::fromUTF8 (finalPath.data(), (int) finalPath.size()));
            return true;
        }

        /** Creates a new temporary beside the target: its descriptor, or -1. */
        int createTemporaryFor (const juce::File& target, juce::String& path)
        {
            juce::Random random;

            for (int attempt = 0; attempt < 8; ++attempt)
            {
                const auto digits = juce::String::toHexString (random.nextInt64()).paddedLeft ('0', temporaryDigits);
                path = target.getParentDirectory().getChildFile (temporaryPrefix (target) + digits).getFullPathName();

                const int fd = ::open (path.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);

                if (fd >= 0 || errno != EEXIST)
                    return fd;
            }

            return -1;
        }
    }

    int openRegularFile (const juce::String& path, int flags, Links links, struct stat& info, mode_t mode)
    {
        const bool follow = links == Links::followed;
        struct stat entry
        {
        };

        if (path.isEmpty())
            return -1;

        const bool existed = (follow ? ::stat (path.toRawUTF8(), &entry) : ::lstat (path.toRawUTF8(), &entry)) == 0;

        if (existed ? ! S_ISREG (entry.st_mode) : (errno != ENOENT || (flags & O_CREAT) == 0))
            return -1;

        const int fd = ::open (path.toRawUTF8(), flags | O_NONBLOCK | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW), mode);

        if (fd < 0)
            return -1;

        // What was opened must be what was looked at: a path swapped in between (for a
        // FIFO, say) is refused.
        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode)
            || (existed && (info.st_dev != entry.st_dev || info.st_ino != entry.st_ino)))
        {
            ::close (fd);
            return -1;
        }

        return fd;
    }

    bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& data, Links links)
    {
        data.reset();
        struct stat info
        {
        };

        const int fd = openRegularFile (file.getFullPathName(), O_RDONLY, links, info);

        if (fd < 0)
            return false;

        // At most one byte past the limit, so that a file that grew is refused.
        const bool complete = info.st_size <= maxSize
                           && readUpTo (fd, data, (size_t) info.st_size, (size_t) maxSize + 1);

        ::close (fd);
        return complete && (juce::int64) data.getSize() <= maxSize;
    }

    bool replaceFileContent (const juce::File& target, const void* data, size_t size, Links links)
    {
        auto replaced = target;

        if (links == Links::followed && ! resolveLink (target, replaced))
            return false;

        removeTemporariesOf (replaced);

        juce::String temporary;
        const int fd = createTemporaryFor (replaced, temporary);

        if (fd < 0)
            return false;

        // The replaced file keeps its permissions (a private file stays private).
        struct stat old
        {
        };

        if (::stat (replaced.getFullPathName().toRawUTF8(), &old) == 0 && S_ISREG (old.st_mode))
            ::fchmod (fd, old.st_mode & 07777);

        // A short write (full disk, size limit, I/O error) must never replace a good
        // target: only a temporary that holds every byte may take its place.
        bool complete = writeAll (fd, data, size);
        complete = (::close (fd) == 0) && complete;

        if (complete && ::rename (temporary.toRawUTF8(), replaced.getFullPathName().toRawUTF8()) == 0)
            return true;

        ::unlink (temporary.toRawUTF8());
        return false;
    }

    bool isTemporaryNameOf (const juce::String& name, const juce::File& target)
    {
        return isTemporaryName (name.toStdString(), temporaryPrefix (target).toStdString());
    }
}
