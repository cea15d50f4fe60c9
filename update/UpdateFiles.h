#pragma once

#include <juce_core/juce_core.h>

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

    /** The process's named inter-process lock "KestrinUpdatesState", which orders every
        access to feed.json and state.json between processes. Threads of one process
        share it (it counts entries), so it does not order threads within a process.
    */
    juce::InterProcessLock& getStateLock();

    /** Largest file readJsonFile reads: 2 MiB. */
    constexpr juce::int64 maxJsonFileSize = 2097152;

    /** The file's JSON value; void when the file is missing, is a directory, is larger
        than maxJsonFileSize or holds no valid JSON. The caller holds getStateLock.
    */
    juce::var readJsonFile (const juce::File& file);

    /** Replaces the target by the value's multi-line JSON text, through a temporary
        file beside it. The target is replaced only when the whole text reached the
        temporary; on any failure the target keeps its old content. Reports nothing.
        The caller holds getStateLock.
    */
    void writeJsonFile (const juce::File& target, const juce::var& value);

    /** The root of state.json, always an object (a new, empty one when the file is
        missing or holds no object). Takes the lock itself.
    */
    juce::var readState();

    /** False only when state.json's "enabled" is present and reads as false. */
    bool isUpdateCheckEnabled();

    /** True when the user skipped this version of the product, or a newer one. */
    bool isVersionSkipped (const juce::String& productKey, const juce::String& version);

    /** Records the version as skipped for the product in state.json, keeping every
        other key and product. Takes the lock itself. Message thread.
    */
    void skipVersion (const juce::String& productKey, const juce::String& version);

    /** Sets root's "skipped" entry for the product to the version (a text value). */
    void setSkippedVersion (juce::DynamicObject& root, const juce::String& productKey, const juce::String& version);

    /** The named property's value when it is an object; otherwise a new, empty object
        stored under that name (in the place of the old value, or appended).
    */
    juce::var getOrCreateObjectProperty (juce::DynamicObject& object, const juce::Identifier& name);

    /** feed.json's value, read while holding the lock; void when missing or unreadable. */
    juce::var readFeedCache();
}
