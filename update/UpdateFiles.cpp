#include "update/UpdateFiles.h"

#include "update/FileAccess.h"
#include "update/JsonWriter.h"
#include "update/PendingSkips.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UserState.h"
#include "update/Environment.h"
#include "update/Versions.h"

namespace ksupdate
{
    namespace
    {
        /** A file people edit may be a link they made (a dot-file manager's, say); the
            program's own files are taken only as they stand. */
        Links linksOf (JsonSource source)
        {
            return source == JsonSource::person ? Links::followed : Links::notFollowed;
        }
    }

    juce::File getUpdateFolder()
    {
        const auto value = environmentText ("KESTRIN_UPDATE_DIR").trim();

        const auto folder = (value.isNotEmpty() && juce::File::isAbsolutePath (value))
                              ? juce::File (value)
                              : juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                                    .getChildFile ("Kestrin")
                                    .getChildFile ("Updates");

        if (! folder.isDirectory())
            folder.createDirectory();

        return folder;
    }

    juce::File getFeedCacheFile()
    {
        return getUpdateFolder().getChildFile ("feed.json");
    }

    juce::File getStateFile()
    {
        return getUpdateFolder().getChildFile ("state.json");
    }

    juce::var readJsonFile (const juce::File& file, JsonSource source)
    {
        const bool person = source == JsonSource::person;
        juce::MemoryBlock data;

        if (! readRegularFile (file, maxJsonFileSize, data, linksOf (source)))
            return {};

        return person ? parseLenientJsonFileData (data.getData(), data.getSize())
                      : parseJsonFileData (data.getData(), data.getSize());
    }

    bool writeJsonFile (const juce::File& target, const juce::var& value, JsonLayout layout, JsonSource source)
    {
        const auto text = jsonFileText (value, layout);

        return (juce::int64) text.getSize() <= maxJsonFileSize
            && replaceFileContent (target, text.getData(), text.getSize(),
                                   linksOf (source));
    }

    juce::var readState()
    {
        const auto file = getStateFile();
        const ScopedStateLock holder (file.getParentDirectory());
        auto root = holder.isLocked() ? readJsonFile (file, JsonSource::person) : juce::var();

        if (! isJsonObject (root))
            root = juce::var (new juce::DynamicObject());

        // Skips that are still waiting count as made; once the lock is held they are
        // written (a root that was no object is then replaced, as by skipVersion).
        if (PendingSkips::getInstance().applyTo (file, *root.getDynamicObject()) && holder.isLocked()
            && writeJsonFile (file, root, JsonLayout::multiLine, JsonSource::person))
            PendingSkips::getInstance().forget (file);

        return root;
    }

    bool isUpdateCheckEnabled()
    {
        return isUpdateCheckEnabledIn (readState());
    }

    bool isVersionSkipped (const juce::String& productKey, const juce::String& version)
    {
        return productKey.isNotEmpty() && isVersionSkippedIn (readState(), productKey, version);
    }

    void skipVersion (const juce::String& productKey, const juce::String& version)
    {
        if (productKey.isEmpty())
            return;

        PendingSkips::getInstance().add (getStateFile(), productKey, version);
        readState();
    }

    void setSkippedVersion (juce::DynamicObject& root, const juce::String& productKey, const juce::String& version)
    {
        auto skipped = getOrCreateObjectProperty (root, "skipped");

        if (auto* object = skipped.getDynamicObject())
            object->setProperty (juce::Identifier (productKey), version);
    }

    juce::var getOrCreateObjectProperty (juce::DynamicObject& object, const juce::Identifier& name)
    {
        auto value = object.getProperty (name);

        if (isJsonObject (value))
            return value;

        juce::var created (new juce::DynamicObject());
        object.setProperty (name, created);
        return created;
    }

    juce::var readFeedCache()
    {
        const ScopedStateLock holder (getUpdateFolder());

        if (! holder.isLocked())
            return {};

        if (! PendingSkips::getInstance().isEmpty())
            readState();

        return readJsonFile (getFeedCacheFile());
    }

    bool recordFetchAttempt (juce::int64 time, const juce::var& fetchedFeed, const std::function<bool()>& shouldGiveUp)
    {
        const auto file = getFeedCacheFile();
        const ScopedStateLock holder (file.getParentDirectory(), fetchThreadLockWaitMs, shouldGiveUp);

        if (! holder.isLocked())
            return false;

        auto root = readJsonFile (file);

        if (! isJsonObject (root))
            root = juce::var (new juce::DynamicObject());

        auto* object = root.getDynamicObject();
        object->setProperty ("attemptedAt", time);

        if (! fetchedFeed.isVoid())
        {
            object->setProperty ("fetchedAt", time);
            object->setProperty ("feed", fetchedFeed);
        }

        return writeJsonFile (file, root, JsonLayout::oneLine);
    }
}
