#include "update/UpdateFiles.h"

#include "update/FileAccess.h"
#include "update/FilePlace.h"
#include "update/JsonWriter.h"
#include "update/PendingSkips.h"
#include "update/SafeJson.h"
#include "update/ScopedStateLock.h"
#include "update/UserState.h"
#include "update/Environment.h"
#include "update/Versions.h"

#include <algorithm>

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

        juce::var parseAs (JsonSource source, const void* data, size_t size)
        {
            return source == JsonSource::person ? parseLenientJsonFileData (data, size)
                                                : parseJsonFileData (data, size);
        }

        /** The value's file text in the layout, provided the source's reader reads it
            back: a multi-line text beyond the size limit is laid out on one line instead.
            Nothing when neither reads back (a value beyond the readers' limits).
        */
        std::optional<juce::MemoryBlock> fileTextThatReadsBack (const juce::var& value, JsonLayout layout, JsonSource source)
        {
            for (const auto tried : { layout, JsonLayout::oneLine })
            {
                auto text = jsonFileText (value, tried);

                if ((juce::int64) text.getSize() <= maxJsonFileSize && ! parseAs (source, text.getData(), text.getSize()).isVoid())
                    return text;

                if (tried == JsonLayout::oneLine)
                    break;
            }

            return {};
        }

        /** What is left of a state that cannot be written as it is: its opt-out, as it
            reads, and its skips. */
        juce::var essentialsOf (const juce::var& state)
        {
            auto* essentials = new juce::DynamicObject();

            if (state.hasProperty ("enabled"))
                essentials->setProperty ("enabled", isUpdateCheckEnabledIn (state));

            if (auto* skipped = state["skipped"].getDynamicObject())
                essentials->setProperty ("skipped", skipped->clone().get());

            return juce::var (essentials);
        }

        /** Applies the skips that wait for the state file to its root. True when they
            replaced nothing but earlier skipped versions: the root's "skipped", if it has
            one, is an object, and none of its entries that a skip replaced held anything
            but a text.
        */
        bool applySkipsOverVersionsOnly (const juce::File& file, juce::DynamicObject& root)
        {
            const auto before = root.getProperty ("skipped");
            const bool skippedIsNoObject = root.hasProperty ("skipped") && ! isJsonObject (before);
            juce::Array<juce::Identifier> noVersions;

            if (auto* skipped = before.getDynamicObject())
                for (const auto& entry : skipped->getProperties())
                    if (! entry.value.isString())
                        noVersions.add (entry.name);

            if (! PendingSkips::getInstance().applyTo (file, root))
                return true;

            // A skip writes a text, so an entry that was none and is one now was replaced.
            const auto after = root.getProperty ("skipped");
            return ! skippedIsNoObject && std::none_of (noVersions.begin(), noVersions.end(), [&] (const juce::Identifier& product) {
                       return after[product].isString();
                   });
        }

        /** Writes the skips that wait for the state file, through exactly the file that
            is read (FilePlace): the state read from it, with the skips applied. A file
            whose content the rewrite cannot keep whole (unreadable, read only in part,
            no object, a "skipped" that a skip replaces more of than an earlier version,
            or beyond what can be written back) is first kept beside it, never
            overwritten. Nothing when no place can be decided (a link of another
            account, say): the skips then keep waiting. The caller holds the lock.
        */
        std::optional<juce::var> writeWaitingSkips (const juce::File& file)
        {
            const auto place = FilePlace::locate (file, Links::followed);

            if (! place.has_value())
                return {};

            juce::MemoryBlock bytes;
            const auto content = place->read (maxJsonFileSize, bytes);
            juce::var root;
            auto keepOld = content == FilePlace::Content::unreadable;

            // A file that reads strictly and whole, as an object, loses nothing of what its
            // bytes say when it is written again. One read only leniently (bytes that are no
            // UTF-8, numbers beyond range, text after the root), with escapes that JSON does
            // not define or repeated keys, or as no object would.
            if (content == FilePlace::Content::read)
            {
                root = parseWholeJsonFileData (bytes.getData(), bytes.getSize());

                if (! isJsonObject (root))
                {
                    root = parseLenientJsonFileData (bytes.getData(), bytes.getSize());
                    keepOld = true;
                }
            }

            if (! isJsonObject (root))
                root = juce::var (new juce::DynamicObject());

            if (! applySkipsOverVersionsOnly (file, *root.getDynamicObject()))
                keepOld = true;

            auto text = fileTextThatReadsBack (root, JsonLayout::multiLine, JsonSource::person);

            if (! text.has_value())
            {
                root = essentialsOf (root);
                text = fileTextThatReadsBack (root, JsonLayout::multiLine, JsonSource::person);
                keepOld = true;
            }

            if (text.has_value() && place->replaceWith (text->getData(), text->getSize(), keepOld))
                PendingSkips::getInstance().forget (file);

            return root;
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
        juce::MemoryBlock data;

        if (! readRegularFile (file, maxJsonFileSize, data, linksOf (source)))
            return {};

        return parseAs (source, data.getData(), data.getSize());
    }

    bool writeJsonFile (const juce::File& target, const juce::var& value, JsonLayout layout, JsonSource source)
    {
        const auto text = fileTextThatReadsBack (value, layout, source);
        return text.has_value() && replaceFileContent (target, text->getData(), text->getSize(), linksOf (source));
    }

    juce::var readState()
    {
        const auto file = getStateFile();
        const ScopedStateLock holder (file.getParentDirectory());
        auto& skips = PendingSkips::getInstance();

        // Skips that are still waiting are written once the lock is held.
        if (holder.isLocked() && skips.hasSkipsFor (file))
            if (auto written = writeWaitingSkips (file))
                return *written;

        auto root = holder.isLocked() ? readJsonFile (file, JsonSource::person) : juce::var();

        if (! isJsonObject (root))
            root = juce::var (new juce::DynamicObject());

        // Skips that could not be written count as made.
        skips.applyTo (file, *root.getDynamicObject());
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

        // A service that is going away writes nothing: asked between the steps.
        auto givingUp = [&] {
            return shouldGiveUp && shouldGiveUp();
        };

        auto root = readJsonFile (file);

        if (givingUp())
            return false;

        auto record = [&] (juce::var into) {
            if (! isJsonObject (into))
                into = juce::var (new juce::DynamicObject());

            auto* object = into.getDynamicObject();
            object->setProperty ("attemptedAt", time);

            if (! fetchedFeed.isVoid())
            {
                object->setProperty ("fetchedAt", time);
                object->setProperty ("feed", fetchedFeed);
            }

            return fileTextThatReadsBack (into, JsonLayout::oneLine, JsonSource::program);
        };

        // Keys that others added to the root stay, unless the root would then hold more
        // than the reader takes: the attempt goes into a new root then.
        auto text = record (root);

        if (! text.has_value() && ! givingUp())
            text = record ({});

        return text.has_value() && ! givingUp() && replaceFileContent (file, text->getData(), text->getSize());
    }
}
