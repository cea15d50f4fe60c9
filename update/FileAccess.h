#pragma once

#include <juce_core/juce_core.h>

#include <string>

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

    /** Replaces the target by the bytes, through FilePlace: the place is located once
        (through links only when links says so, and only through this user's own links)
        and then replaced with its old content kept on any failure. Returns true when the
        target was replaced. A link that leads nowhere, to anything but a regular file,
        or through another account's link, is left alone and false returned. The caller
        must hold the lock that orders every writer of the target.
    */
    bool replaceFileContent (const juce::File& target, const void* data, size_t size,
                             Links links = Links::notFollowed);

    /** Reads from the descriptor until the end of the file, but no more than limit bytes,
        into data (replacing its content); expected is the size the file is believed to
        have. False when reading fails. Safe on any thread.
    */
    bool readUpTo (int fd, juce::MemoryBlock& data, size_t expected, size_t limit);

    /** Writes every byte to the descriptor, retrying short writes; false on failure. */
    bool writeAll (int fd, const void* data, size_t size);

    /** The name that the temporaries of a file of this name begin with: "." + the name +
        ".tmp-"; 16 hex digits follow. */
    std::string temporaryPrefixOf (const std::string& name);

    /** The number of hex digits that end a temporary's name. */
    constexpr size_t temporaryDigits = 16;

    /** True when the name (bytes, not yet text) is one of a temporary with that prefix. */
    bool isTemporaryName (const std::string& name, const std::string& prefix);

    /** True when the name is one that replaceFileContent gives a temporary of the target. */
    bool isTemporaryNameOf (const juce::String& name, const juce::File& target);
}
