#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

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
    // No test may reach the internet: unless a test says otherwise, the update checker
    // fetches from a closed loopback port and keeps its files in a private folder.
    void keepUpdateChecksOffline()
    {
        setenv ("KESTRIN_UPDATE_FEED", "http://127.0.0.1:9/updates.json", 0);

        if (getenv ("KESTRIN_UPDATE_DIR") == nullptr)
        {
            auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("velmora-test-updates-" + juce::String (juce::Time::currentTimeMillis()));
            setenv ("KESTRIN_UPDATE_DIR", folder.getFullPathName().toRawUTF8(), 1);
        }
    }
}

int main (int argc, char** argv)
{
    keepUpdateChecksOffline();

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
