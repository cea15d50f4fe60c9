#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Reads a regular file whole into data (replacing its content). Returns false when
        the path names anything else (a symbolic link is not followed; a directory, FIFO
        or device is never opened), when the file is larger than maxSize bytes, or when
        reading fails. Never blocks on the file. Safe on any thread.
    */
    bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& data);

    /** Replaces the target by the bytes, through a new temporary file beside it that
        takes the target's place only once it holds every byte; on any failure the
        target keeps its old content and the temporary is removed. Returns true when the
        target was replaced.

        Temporaries are named "." + the target's name + ".tmp-" + 16 hex digits. Those
        of the target that a writer killed mid-write left behind are removed first, so
        the caller must hold the lock that orders every writer of the target.
    */
    bool replaceFileContent (const juce::File& target, const void* data, size_t size);

    /** True when the name is one that replaceFileContent gives a temporary of the target. */
    bool isTemporaryNameOf (const juce::String& name, const juce::File& target);
}
