#pragma once

#include <functional>
#include <map>
#include <string>

/** Lets a test re-invoke the test binary as a helper process.

    A test file registers a named entry point with VELMORA_CHILD_MODE; running the
    test binary with "--child-mode=<name> [args...]" then calls that entry point
    (after JUCE has been initialised) instead of running the tests, and exits with
    its return value.
*/
namespace velmora::test
{
    using ChildMain = std::function<int (int argc, char** argv)>;

    std::map<std::string, ChildMain>& childModes();

    struct ChildModeRegistration
    {
        ChildModeRegistration (const std::string& name, ChildMain entry)
        {
            childModes()[name] = std::move (entry);
        }
    };

    /** The path of the running test binary, for spawning helpers. */
    std::string currentExecutablePath();
}

#define VELMORA_CHILD_MODE(name, function) \
 static const velmora::test::ChildModeRegistration childModeRegistration_##function { name, function };
