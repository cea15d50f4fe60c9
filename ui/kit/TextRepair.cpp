/*
 * Reverses one layer of UTF-8 that was read as Latin-1. A text whose code points all fit in a
 * byte, with at least one above ASCII, is turned back into those bytes and decoded again as UTF-8.
 * Any text that fails a check comes back as it was.
 */
#include "ui/kit/TextRepair.h"

juce::String repairDoubleEncodedUtf8 (const juce::String& text)
{
    bool anyAboveAscii = false;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        // A code point above 255 cannot stand for a single byte, so the text cannot be one that
        // was read as Latin-1.
        if (c > 255)
            return text;

        if (c > 127)
            anyAboveAscii = true;
    }

    // Pure ASCII reads the same either way, so there is nothing to repair.
    if (! anyAboveAscii)
        return text;

    // Every code point is one Latin-1 character: take them back as the bytes they were.
    juce::MemoryBlock bytes;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto byte = (char) (juce::uint8) p.getAndAdvance();
        bytes.append (&byte, 1);
    }

    const auto* data = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();

    // Bytes that are not valid UTF-8 mean the Latin-1 reading was the real one. For example, a
    // lone 'é' gives the single byte 0xE9, which starts a multi-byte sequence that never follows.
    if (! juce::CharPointer_UTF8::isValidString (data, size))
        return text;

    return juce::String::fromUTF8 (data, size);
}

juce::String upperCaseRepaired (const juce::String& text)
{
    return repairDoubleEncodedUtf8 (text).toUpperCase();
}
