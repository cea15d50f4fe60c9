#pragma once

#include "update/FileAccess.h"
#include "update/ScopedFd.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace ksupdate
{
    /** Where a file lies: an open descriptor of the folder that holds it, and its name in
        that folder. The place is decided once, on descriptors, and every later step
        (reading, keeping the old file, replacing it) acts on that folder descriptor and
        that name, so nothing that changes along the path in between can steer a step
        elsewhere.

        Thread safety: an object belongs to one thread. The files it acts on are guarded
        by the update folder's lock.
    */
    class FilePlace
    {
    public:
        /** What stood at the place when it was located, as read now. */
        enum class Content
        {
            missing,      ///< no file there
            read,         ///< a regular file, read whole
            unreadable,   ///< a regular file that cannot be read (no permission, too large, changed)
            notRegular    ///< a directory, FIFO, device or socket: never opened
        };

        /** Locates the file at the path. The folder that holds it is opened as the path
            names it. With Links::notFollowed the place is that folder and the file's name,
            whatever stands there.

            With Links::followed a symbolic link at the path is followed hop by hop: each
            link is opened itself (O_PATH | O_NOFOLLOW), its owner checked and its target
            read from that same descriptor, and every folder on the way to the target is
            opened the same way, links among them checked likewise. Every link on the way
            must belong to this user (or to the system's administrator): another account's
            link decides nothing. The place is then the folder and the name the last link
            leads to, which must be a regular file.

            Returns nothing when no place can be decided: the folder cannot be opened, a
            link belongs to another account, leads nowhere (dangling, a loop, more than 40
            links) or to anything but a regular file.
        */
        static std::optional<FilePlace> locate (const juce::File& file, Links links);

        /** Reads the regular file at the place whole into data (replacing its content), as
            long as it is the file that was located and holds at most maxSize bytes. Never
            blocks on the file.
        */
        Content read (juce::int64 maxSize, juce::MemoryBlock& data) const;

        /** Replaces what stands at the place by the bytes: through a new temporary in the
            place's folder, flushed to disk before it takes the place, then the folder
            flushed. A regular file of this user's that is replaced lends the new one its
            read, write and execute permissions, to which its user's reading and writing
            are added; the new file never takes a set-user-id, set-group-id or sticky bit,
            and replacing another account's file gives it the permissions of a new file.
            On any failure what stood there stays as it was, the temporary is removed,
            and false is returned.

            With keepOld, a regular file at the place keeps its bytes under a name of its
            own in the same folder (keptNamePrefix, a date and time, and a number when that
            is taken), which is never one that exists already: a kept file is never
            overwritten. The new file first takes that name, then the two swap names in one
            step. Where the file system swaps no names, the old file gets the kept name as
            a second name before the new file takes its place (a kept name that is already
            a second name of that file serves again); where it makes no second names
            either (FAT, exFAT), a complete copy of the old bytes, on disk, takes the kept
            name. At every moment the old bytes stand under the file's name or the kept
            name (a kill between two steps leaves at worst an extra kept name, holding the
            new text or a copy of the old), and the file's name holds the old file or the
            new one. When the replacement fails, the kept name it made is given up again;
            when no kept name can be had, nothing is replaced.

            Temporaries that a writer killed mid-write left in the folder are removed first,
            so the caller must hold the lock that orders every writer of the file.
        */
        bool replaceWith (const void* data, size_t size, bool keepOld = false) const;

        /** True when a regular file stood at the place when it was located. */
        bool holdsRegularFile() const noexcept { return exists && S_ISREG (info.st_mode); }

        /** What a kept file's name begins with, after the kept file's own name. */
        static constexpr const char* keptNamePrefix = ".kept-";

        /** The steps of a replacement, in the order they are taken. */
        enum class Step
        {
            writeTemporary,    ///< the temporary exists, empty: the bytes are written next
            nameNewTextKept,   ///< the temporary is complete and on disk: it takes a kept name next
            swapNames,         ///< the kept name holds the new text: it swaps names with the old file next
            linkOldKept,       ///< no swap was to be had: the old file gets a kept name as a second name next
            copyOldBytes,      ///< no second name was to be had: the old bytes are copied to a temporary next
            nameCopyKept,      ///< the copy is complete and on disk: it takes a kept name next
            renameOver,        ///< the temporary replaces the file next
            syncFolder         ///< the file is replaced: the folder is flushed next
        };

        /** For tests that stop a writer between two steps, or have the system refuse one:
            called before each step when set, it returns 0 to let the step go on, or an
            errno value for the step to fail with. The program never sets it.
        */
        static inline int (*beforeStep) (Step) = nullptr;

    private:
        FilePlace (ScopedFd folderToUse, std::string nameInFolder, const struct stat* found);

        ScopedFd createTemporary (std::string& temporary) const;
        std::optional<mode_t> lentPermissions() const;
        bool replaceKeepingOld (const std::string& temporary) const;
        bool renameOver (const std::string& temporary) const;
        std::optional<std::string> takeKeptName (Step step, const std::function<int (const char* kept)>& make) const;
        std::optional<std::string> keptNameOfThisFile() const;
        std::optional<std::string> keepCopy() const;
        std::vector<std::string> namesInFolder (const std::function<bool (const std::string&)>& wanted) const;
        void removeTemporaries() const;

        ScopedFd folder;
        std::string name;
        bool exists = false;
        struct stat info
        {
        };
    };
}
