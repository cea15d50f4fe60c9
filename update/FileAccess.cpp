/*
 * Opens and reads only regular files without blocking, by checking the path before opening and the
 * descriptor after. Reads grow a buffer up to a capped size, writes loop until every byte is out,
 * and replacement is handed to FilePlace. Temporary names are built and recognised here as bytes.
 */
#include "update/FileAccess.h"

#include "update/FilePlace.h"

#include <string>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ksupdate
{
    int openRegularFile (const juce::String& path, int flags, Links links, struct stat& info, mode_t mode)
    {
        const bool follow = links == Links::followed;
        struct stat entry
        {
        };

        if (path.isEmpty())
            return -1;

        // When the lookup fails, its errno decides below whether a missing file may be created.
        const bool existed = (follow ? ::stat (path.toRawUTF8(), &entry) : ::lstat (path.toRawUTF8(), &entry)) == 0;

        // A missing path is allowed only when errno is ENOENT and O_CREAT asks for creation; any
        // other lookup failure is refused.
        if (existed ? ! S_ISREG (entry.st_mode) : (errno != ENOENT || (flags & O_CREAT) == 0))
            return -1;

        // O_NONBLOCK keeps a FIFO swapped in after the check from blocking the open, and
        // O_NOFOLLOW makes a link in the last component fail when links are not followed.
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
        // This also refuses a read that stopped at the limit of maxSize + 1 bytes.
        return complete && (juce::int64) data.getSize() <= maxSize;
    }

    bool replaceFileContent (const juce::File& target, const void* data, size_t size, Links links)
    {
        const auto place = FilePlace::locate (target, links);
        return place.has_value() && place->replaceWith (data, size);
    }

    bool readUpTo (int fd, juce::MemoryBlock& data, size_t expected, size_t limit)
    {
        // The block grows geometrically from the expected size, so a large file is not
        // copied over and over while it is read.
        size_t size = 0;
        // One byte beyond the expected size lets the first pass reach the end of file without a
        // resize: for expected 10 and limit 101, the block starts at 11 bytes.
        data.setSize (juce::jmin (expected + 1, limit));

        for (;;)
        {
            if (size == data.getSize())
            {
                if (size >= limit)
                    break;

                // With 11 bytes filled, the block grows to min(limit, 4118).
                data.setSize (juce::jmin (limit, size * 2 + 4096));
            }

            const auto count = ::read (fd, static_cast<char*> (data.getData()) + size, data.getSize() - size);

            if (count == 0)
                break;

            if (count < 0)
            {
                // A read interrupted by a signal is retried instead of failing.
                if (errno == EINTR)
                    continue;

                return false;
            }

            size += (size_t) count;
        }

        // Trims the unused capacity, so data holds exactly the bytes read.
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

            // A zero-byte write makes no progress, so it fails like any other error.
            if (count <= 0)
                return false;

            bytes += count;
            size -= (size_t) count;
        }

        return true;
    }

    std::string temporaryPrefixOf (const std::string& name)
    {
        return "." + name + ".tmp-";
    }

    bool isTemporaryName (const std::string& name, const std::string& prefix)
    {
        // Bytes only: a directory entry's name is outside text, which must not become a
        // juce::String unchecked.
        if (name.size() != prefix.size() + temporaryDigits || name.compare (0, prefix.size(), prefix) != 0)
            return false;

        // For the name "a.txt" the prefix is ".a.txt.tmp-", and exactly 16 lowercase hex digits
        // must follow it.
        return name.find_first_not_of ("0123456789abcdef", prefix.size()) == std::string::npos;
    }

    bool isTemporaryNameOf (const juce::String& name, const juce::File& target)
    {
        return isTemporaryName (name.toStdString(), temporaryPrefixOf (target.getFileName().toStdString()));
    }
}
