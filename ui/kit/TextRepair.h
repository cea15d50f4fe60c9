#pragma once

#include <juce_core/juce_core.h>

/** Undoes one level of double UTF-8 encoding (UTF-8 bytes that were read as Latin-1),
    or returns the text unchanged when it is not such a text. */
juce::String repairDoubleEncodedUtf8 (const juce::String& text);
