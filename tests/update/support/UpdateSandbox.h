#pragma once

#include "update/FilePlace.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace velmora::test::updatecore
{
    /** Sets (or, with nullptr, unsets) an environment variable for the object's lifetime. */
    class ScopedVariable
    {
    public:
        ScopedVariable (const char* nameToSet, const char* value) : name (nameToSet)
        {
            if (const char* old = std::getenv (name))
            {
                hadValue = true;
                oldValue = old;
            }

            if (value != nullptr)
                ::setenv (name, value, 1);
            else
                ::unsetenv (name);
        }

        ~ScopedVariable()
        {
            if (hadValue)
                ::setenv (name, oldValue.c_str(), 1);
            else
                ::unsetenv (name);
        }

    private:
        const char* name;
        bool hadValue = false;
        std::string oldValue;
    };

    /** A private update folder (KESTRIN_UPDATE_DIR) and feed address (KESTRIN_UPDATE_FEED)
        for one test; the folder is deleted afterwards.
    */
    class UpdateSandbox
    {
    public:
        explicit UpdateSandbox (const std::string& feedUrl = "http://127.0.0.1:9/updates.json")
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-update-core-" + juce::Uuid().toString())),
              dirVariable ("KESTRIN_UPDATE_DIR", folder.getFullPathName().toRawUTF8()),
              feedVariable ("KESTRIN_UPDATE_FEED", feedUrl.c_str())
        {
        }

        ~UpdateSandbox() { folder.deleteRecursively(); }

        juce::File feedFile() const { return folder.getChildFile ("feed.json"); }
        juce::File stateFile() const { return folder.getChildFile ("state.json"); }

        /** Writes a text file in the folder (creating the folder first). */
        void write (const juce::File& file, const juce::String& text) const
        {
            folder.createDirectory();
            file.replaceWithText (text);
        }

        const juce::File folder;

    private:
        ScopedVariable dirVariable, feedVariable;
    };

    /** A feed text offering one release of "arvelle/velmora" for "win". */
    inline juce::String feedText (const juce::String& version, bool critical = false,
                                  const juce::String& product = "arvelle/velmora")
    {
        return R"({ "schema": 1, "products": { ")" + product + R"(": {
                    "name": "Velmora", "critical": )"
             + (critical ? juce::String ("true") : juce::String ("false")) + R"(,
                    "notes": [ "Better air." ],
                    "win": { "version": ")"
             + version + R"(", "url": "/downloads/velmora.exe" } } } })";
    }

    /** Hidden entries of the folder other than the lock file: temporaries left behind. */
    inline juce::StringArray hiddenFilesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            if (f.getFileName() != ".lock")
                names.add (f.getFileName());

        return names;
    }

    inline juce::var parse (const juce::String& json) { return juce::JSON::parse (json); }

    /** The property names of a JSON object, in order. */
    inline juce::StringArray keysOf (const juce::var& object)
    {
        juce::StringArray keys;

        if (auto* o = object.getDynamicObject())
            for (const auto& p : o->getProperties())
                keys.add (p.name.toString());

        return keys;
    }

    /** The files a skip kept of the given file, beside it, by name. */
    inline juce::Array<juce::File> keptFilesOf (const juce::File& file)
    {
        auto kept = file.getParentDirectory().findChildFiles (juce::File::findFiles, false,
                                                              file.getFileName() + ksupdate::FilePlace::keptNamePrefix + "*");
        kept.sort();
        return kept;
    }

    /** A file's bytes; empty when it cannot be read. */
    inline std::string bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
    }
}
