/*
 * Reads an environment variable as text. Windows goes through JUCE; elsewhere the raw bytes are
 * accepted only when they are valid UTF-8, and are otherwise returned as empty.
 */
#include "update/Environment.h"

#include "common/Utf8.h"

#include <cstdlib>
#include <cstring>

namespace ksupdate
{
    juce::String environmentText (const char* name)
    {
#if JUCE_WINDOWS
        return juce::SystemStats::getEnvironmentVariable (name, {});
#else
        const char* value = std::getenv (name);

        if (value == nullptr || ! utf8::isValid (value, std::strlen (value)))
            return {};

        return juce::String::fromUTF8 (value);
#endif
    }
}
