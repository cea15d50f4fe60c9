#include "update/UpdateFiles.h"

#include "update/SafeJson.h"
#include "update/UserState.h"

namespace ksupdate
{
    juce::File getUpdateFolder()
    {
        const auto value = juce::SystemStats::getEnvironmentVariable ("KESTRIN_UPDATE_DIR", {}).trim();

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

    juce::InterProcessLock& getStateLock()
    {
        static juce::InterProcessLock lock ("KestrinUpdatesState");
        return lock;
    }

    juce::var readJsonFile (const juce::File& file)
    {
        if (! file.existsAsFile() || file.getSize() > maxJsonFileSize)
            return {};

        juce::FileInputStream in (file);

        if (! in.openedOk())
            return {};

        // Read at most one byte past the limit, so a file that grew since its size was
        // looked at is still refused rather than read whole.
        juce::MemoryBlock data;
        in.readIntoMemoryBlock (data, (ssize_t) maxJsonFileSize + 1);

        if ((juce::int64) data.getSize() > maxJsonFileSize)
            return {};

        return parseJsonFileData (data.getData(), data.getSize());
    }

    void writeJsonFile (const juce::File& target, const juce::var& value)
    {
        // The whole text as it will lie on disk (UTF-8, CR LF line ends), so that the
        // temporary's size can be checked before it replaces the target.
        juce::MemoryOutputStream text;
        text.writeText (juce::JSON::toString (value, false, 15), false, false, "\r\n");

        juce::TemporaryFile temp (target, juce::TemporaryFile::useHiddenFile);
        bool complete = false;

        {
            juce::FileOutputStream out (temp.getFile(), 16384);

            if (out.openedOk())
            {
                complete = out.write (text.getData(), text.getDataSize());
                out.flush();
                complete = complete && out.getStatus().wasOk();
            }
        }

        // A short write (full disk, size limit, I/O error) in the final flush leaves a
        // partial file while the stream still reports success: only a temporary that
        // holds every byte may replace a good target.
        if (complete && temp.getFile().getSize() == (juce::int64) text.getDataSize())
            temp.overwriteTargetFileWithTemporary();
    }

    juce::var readState()
    {
        juce::InterProcessLock::ScopedLockType holder (getStateLock());
        auto root = readJsonFile (getStateFile());

        if (isJsonObject (root))
            return root;

        return juce::var (new juce::DynamicObject());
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

        juce::InterProcessLock::ScopedLockType holder (getStateLock());
        const auto file = getStateFile();
        auto root = readJsonFile (file);

        if (! isJsonObject (root))
            root = juce::var (new juce::DynamicObject());

        setSkippedVersion (*root.getDynamicObject(), productKey, version);
        writeJsonFile (file, root);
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
        juce::InterProcessLock::ScopedLockType holder (getStateLock());
        return readJsonFile (getFeedCacheFile());
    }
}
