#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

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

int main (int argc, char** argv)
{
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
