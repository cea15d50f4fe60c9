#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace velmora::test
{
    /** A fresh folder under the system's temporary folder, deleted with the object. */
    struct TempFolder
    {
        TempFolder()
            : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-update-test-" + juce::Uuid().toString()))
        {
            folder.createDirectory();
        }

        ~TempFolder() { folder.deleteRecursively(); }

        juce::File folder;
    };

    /** Sets an environment variable for the lifetime of the object, then restores it. */
    struct ScopedEnvironment
    {
        ScopedEnvironment (const char* nameToSet, const juce::String& value) : name (nameToSet)
        {
            if (const char* old = std::getenv (name))
            {
                hadValue = true;
                oldValue = old;
            }

            ::setenv (name, value.toRawUTF8(), 1);
        }

        ~ScopedEnvironment()
        {
            if (hadValue)
                ::setenv (name, oldValue.toRawUTF8(), 1);
            else
                ::unsetenv (name);
        }

        const char* name;
        bool hadValue = false;
        juce::String oldValue;
    };

    /** A stand-in for the system's "xdg-open", placed first on PATH: it writes the number
        of arguments it received and each argument, each ended by the byte 0x1e, to a file. */
    struct StandInOpener
    {
        static constexpr juce::juce_wchar separator = 0x1e;

        /** secondsBeforeRecording: how long the stand-in lingers before it records, like
            an opener that stays until the browser has started. */
        explicit StandInOpener (int secondsBeforeRecording = 0)
            : record (temp.folder.getChildFile ("opener-args")),
              path ("PATH", temp.folder.getFullPathName() + ":" + juce::String (std::getenv ("PATH")))
        {
            auto script = temp.folder.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\n"
                                        + (secondsBeforeRecording > 0 ? "sleep " + juce::String (secondsBeforeRecording) + "\n" : juce::String())
                                        + "out='" + record.getFullPathName() + "'\n"
                                                                               "{ printf '%s\\036' \"$#\"; for a in \"$@\"; do printf '%s\\036' \"$a\"; done; } > \"$out.part\"\n"
                                                                               "mv \"$out.part\" \"$out\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
        }

        /** Waits up to a few seconds for the opener's record; returns count then arguments,
            or an empty array when the opener did not run. */
        juce::StringArray waitForArguments (int timeoutMs = 5000) const
        {
            const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

            while (! record.existsAsFile() && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::sleep_for (std::chrono::milliseconds (5));

            if (! record.existsAsFile())
                return {};

            juce::MemoryBlock bytes;
            record.loadFileAsData (bytes);
            auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());

            juce::StringArray parts;
            int start = 0;

            for (int i = 0; i < text.length(); ++i)
            {
                if (text[i] == separator)
                {
                    parts.add (text.substring (start, i));
                    start = i + 1;
                }
            }

            return parts;
        }

        TempFolder temp;
        juce::File record;
        ScopedEnvironment path;
    };
}
