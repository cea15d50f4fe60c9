#pragma once

#include "update/JsonWriter.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace ksupdate
{
    /** The per-user update folder, created when missing: KESTRIN_UPDATE_DIR (trimmed)
        when it holds an absolute path, otherwise "Kestrin/Updates" in the user's
        application-data folder. Nothing is cached; safe on any thread.
    */
    juce::File getUpdateFolder();

    /** The update folder's "feed.json": the cached feed with its fetch times. */
    juce::File getFeedCacheFile();

    /** The update folder's "state.json": the user's choices. */
    juce::File getStateFile();

    /** Largest feed body the fetch thread accepts: 1 MiB. */
    constexpr juce::int64 maxFeedBodySize = 1048576;

    /** Largest file readJsonFile reads. It follows from the body limit, so that every
        accepted feed reads back from feed.json: the one-line JSON writer writes a parsed
        feed at most twice as long as the body it came from (JsonWriter.h), and the file's
        own keys add a few dozen bytes.
    */
    constexpr juce::int64 maxJsonFileSize = 2 * maxFeedBodySize + 65536;

    /** Who writes a JSON file, which decides how strictly it is read and what becomes
        of a symbolic link at its place.
    */
    enum class JsonSource
    {
        program,   ///< feed.json: read strictly (parseJsonFileData); a link is not followed
        person     ///< state.json, edited by hand: read leniently (parseLenientJsonFileData);
                   ///< a link to a regular file is followed, and kept when the file is written
    };

    /** The file's JSON value; void unless the file is a regular file (a directory, FIFO
        or device is never opened for reading; a symbolic link is followed only for a
        person's file) of at most maxJsonFileSize bytes holding JSON that the source's
        reading accepts. Never blocks on the file.
        The caller holds the update folder's ScopedStateLock.
    */
    juce::var readJsonFile (const juce::File& file, JsonSource source = JsonSource::program);

    /** Replaces the target by the value's JSON text through replaceFileContent (a
        temporary beside it, on disk before it takes the target's place; temporaries
        that a killed writer left are removed). For a person's file that is a symbolic
        link, the regular file it leads to is replaced and the link kept, provided every
        link on the way is this user's own (FilePlace::locate); otherwise nothing is
        written. The target is replaced only by a text that the source's reader reads
        back: a multi-line text beyond maxJsonFileSize is laid out on one line instead,
        and a value beyond the readers' limits is not written at all. Returns true when
        the target was replaced; on any failure it keeps its old content. The caller
        holds the folder's ScopedStateLock.
    */
    bool writeJsonFile (const juce::File& target, const juce::var& value, JsonLayout layout = JsonLayout::multiLine,
                        JsonSource source = JsonSource::program);

    /** The root of state.json, always an object (a new, empty one when the file is
        missing, holds no object, or the lock could not be taken within the message
        thread's brief wait), with the skips that are still waiting to be written
        applied. Takes the lock itself and writes waiting skips while it holds it; a
        skip stays waiting until it has been written.

        Waiting skips are written into exactly the file that is read for them, located
        once through this user's own links (FilePlace). A file whose content the new
        one cannot hold whole (one that cannot be read whole, as parseWholeJsonFileData
        reads it, or holds no object, or whose "skipped" a skip would replace more of than
        an earlier version text) is kept beside it under a name of its own, never
        overwritten.
    */
    juce::var readState();

    /** False only when state.json's "enabled" is present and reads as false. */
    bool isUpdateCheckEnabled();

    /** True when the user skipped this version of the product, or a newer one. */
    bool isVersionSkipped (const juce::String& productKey, const juce::String& version);

    /** Records the version as skipped for the product in state.json, keeping every
        other key and product. When the lock cannot be taken within the brief wait, the
        skip waits in memory (readState, and so isVersionSkipped, honour it meanwhile)
        and is written by the next readState, skipVersion or readFeedCache of this
        process that gets the lock. Message thread.
    */
    void skipVersion (const juce::String& productKey, const juce::String& version);

    /** Sets root's "skipped" entry for the product to the version (a text value). */
    void setSkippedVersion (juce::DynamicObject& root, const juce::String& productKey, const juce::String& version);

    /** The named property's value when it is an object; otherwise a new, empty object
        stored under that name (in the place of the old value, or appended).
    */
    juce::var getOrCreateObjectProperty (juce::DynamicObject& object, const juce::Identifier& name);

    /** feed.json's value, read while holding the lock (the message thread's brief wait);
        void when missing or unreadable, or when the lock could not be taken.
    */
    juce::var readFeedCache();

    /** How long the fetch thread waits for the lock before it gives up recording. */
    constexpr int fetchThreadLockWaitMs = 30000;

    /** Records a finished fetch attempt in feed.json, as one-line JSON: sets
        "attemptedAt" to the time and, when fetchedFeed is not void (a successful
        fetch), "fetchedAt" to the time and "feed" to the feed; every other key keeps
        its value and place (a root that is no object, or that would then hold more
        than the reader takes, is replaced by a new one). Waits up to
        fetchThreadLockWaitMs for the lock, and gives up, writing nothing, as soon as
        shouldGiveUp returns true (asked between the steps). Returns true when the attempt was written; false when
        the lock was not taken or feed.json could not be replaced. Fetch thread.
    */
    bool recordFetchAttempt (juce::int64 time, const juce::var& fetchedFeed, const std::function<bool()>& shouldGiveUp);
}
