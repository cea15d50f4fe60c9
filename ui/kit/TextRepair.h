#pragma once

#include <juce_core/juce_core.h>

/** Undoes one level of double UTF-8 encoding (UTF-8 bytes that were read as Latin-1),
    or returns the text unchanged when it is not such a text. */
juce::String repairDoubleEncodedUtf8 (const juce::String& text);

/** The text repaired (repairDoubleEncodedUtf8), then upper-cased. Every text that is
    drawn in capitals goes through this: upper-casing first would, in a UTF-8 locale,
    turn the Latin-1 stand-ins of a double-encoded text into other letters (â into Â)
    and leave it beyond repair. */
juce::String upperCaseRepaired (const juce::String& text);
