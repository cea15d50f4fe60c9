#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ChildMode.h"

#if JUCE_LINUX
 #include <X11/Xlib.h>

namespace
{
    // A bare Xvfb has no window manager; JUCE installs its own forgiving X error
    // handler only for a JUCEApplication, so tests that open windows need one.
    int lenientXErrorHandler (Display*, XErrorEvent*) { return 0; }
}
#endif

namespace
{
    /** No test may reach the internet: unless a test says otherwise, the update checker
        fetches from a closed loopback port and keeps its files in a folder of this
        process's own, made at start-up and deleted with everything in it at exit.
        Helper processes inherit the parent's folder and leave it to the parent.
    */
    struct OfflineUpdateChecks
    {
        OfflineUpdateChecks()
        {
            setenv ("KESTRIN_UPDATE_FEED", "http://127.0.0.1:9/updates.json", 0);

            if (getenv ("KESTRIN_UPDATE_DIR") != nullptr)
                return;

            auto path = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-test-updates-XXXXXX")
                            .getFullPathName()
                            .toStdString();

            if (mkdtemp (path.data()) == nullptr)
            {
                std::perror (("cannot make a folder like " + path).c_str());
                std::exit (1);
            }

            setenv ("KESTRIN_UPDATE_DIR", path.c_str(), 1);
            folder = juce::File (path);
        }

        ~OfflineUpdateChecks()
        {
            if (folder != juce::File())
                folder.deleteRecursively();
        }

        juce::File folder;
    };
}

int main (int argc, char** argv)
{
    const OfflineUpdateChecks offlineUpdateChecks;   // outlives the JUCE initialisers below

#if JUCE_LINUX
    XSetErrorHandler (lenientXErrorHandler);
#endif

    constexpr const char* childPrefix = "--child-mode=";

    if (argc > 1 && std::strncmp (argv[1], childPrefix, std::strlen (childPrefix)) == 0)
    {
        const std::string name (argv[1] + std::strlen (childPrefix));
        auto& modes = velmora::test::childModes();
        auto it = modes.find (name);

        if (it == modes.end())
            return 111;

        juce::ScopedJuceInitialiser_GUI juceInitialiser;
        return it->second (argc - 1, argv + 1);
    }

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
