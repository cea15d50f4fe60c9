/*
 * Keeps the child-mode registry as a function-local static, built on first use, so static
 * registrations in any file find it constructed.
 */
#include "support/ChildMode.h"

#include <juce_core/juce_core.h>

namespace velmora::test
{
    std::map<std::string, ChildMain>& childModes()
    {
        static std::map<std::string, ChildMain> modes;
        return modes;
    }

    std::string currentExecutablePath()
    {
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName().toStdString();
    }
}
