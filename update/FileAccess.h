#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>

namespace ksupdate
{
    /** What a file operation does with a path that is a symbolic link. */
    enum class Links
    {
        notFollowed,   ///< the link itself counts: it is no regular file
        followed       ///< the file it leads to counts (a link loop or dangling link: none)
    };

    /** Opens the regular file at the path and returns its descriptor, or -1. Only a
        regular file is ever opened: the path is looked at first (lstat, or stat when
        links are followed), so a FIFO cannot block the caller and a device cannot act on
        being opened; then what was opened must be a regular file and, when the path
        named one before, that same file. With O_CREAT in flags a missing file is
        created with the mode. O_NONBLOCK and O_CLOEXEC are always added, and O_NOFOLLOW
        unless links are followed. info receives fstat of the opened file.
        Safe on any thread.
    */
    int openRegularFile (const juce::String& path, int flags, Links links, struct stat& info, mode_t mode = 0600);

    /** Reads a regular file whole into data (replacing its content). Returns false when
        the path names anything else (a directory, FIFO or device is never opened; a
        symbolic link is followed only when links says so), when the file is larger than
        maxSize bytes, or when reading fails. Never blocks on the file. Safe on any
        thread.
    */
    bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& data,
                          Links links = Links::notFollowed);

    /** Replaces the target by the bytes, through a new temporary file beside it that
        takes the target's place only once it holds every byte; on any failure the
        target keeps its old content and the temporary is removed. Returns true when the
        target was replaced.

        When links are followed and the target is a symbolic link, the regular file it
        finally leads to is replaced instead (its temporary beside it), so the link keeps
        working; a link that leads nowhere (dangling, a loop) or to anything but a
        regular file, or that another account owns, is left alone and false returned. Otherwise a link at the target is
        replaced like a file.

        Temporaries are named "." + the replaced file's name + ".tmp-" + 16 hex digits.
        Those that a writer killed mid-write left behind are removed first, so the
        caller must hold the lock that orders every writer of the target.
    */
    bool replaceFileContent (const juce::File& target, const void* data, size_t size,
                             Links links = Links::notFollowed);

    /** True when the name is one that replaceFileContent gives a temporary of the target. */
    bool isTemporaryNameOf (const juce::String& name, const juce::File& target);
}
