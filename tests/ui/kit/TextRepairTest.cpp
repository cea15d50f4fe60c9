/*
 * Table test for repairDoubleEncodedUtf8. Each input and expected text is built from explicit
 * UTF-8 bytes, and the function must undo exactly one level of UTF-8 read as Latin-1. Cases that
 * do not decode cleanly (a truncated sequence, real Latin-1 text, a string holding a character
 * above 255) must come back unchanged.
 */
#include <gtest/gtest.h>

#include "ui/kit/TextRepair.h"

TEST (TextRepair, UndoesOneLevelOfDoubleEncodingAndLeavesEverythingElse)
{
    // Decodes the byte literals as UTF-8, so the test does not depend on how the compiler reads
    // the source file.
    const auto utf8 = [] (const char* s) {
        return juce::String (juce::CharPointer_UTF8 (s));
    };

    struct Case
    {
        const char* what;
        juce::String input;
        juce::String expected;
    };

    // The mixed case shows that a character above 255 anywhere keeps the whole string as it is,
    // even where another part looks double-encoded.
    const Case cases[] = {
        { "é read as Ã©", utf8 ("Caf\xc3\x83\xc2\xa9"), utf8 ("Caf\xc3\xa9") },
        { "correct é (lone 0xE9 is no UTF-8)", utf8 ("Caf\xc3\xa9"), utf8 ("Caf\xc3\xa9") },
        { "arrow above 255 stays", utf8 ("WARM \xe2\x86\x94 BRIGHT"), utf8 ("WARM \xe2\x86\x94 BRIGHT") },
        { "arrow read as three Latin-1 chars", utf8 ("WARM \xc3\xa2\xc2\x86\xc2\x94 BRIGHT"), utf8 ("WARM \xe2\x86\x94 BRIGHT") },
        { "pure ASCII", "VELMORA 1.2.0", "VELMORA 1.2.0" },
        { "empty", juce::String(), juce::String() },
        { "truncated sequence: Ã alone", utf8 ("A\xc3\x83"), utf8 ("A\xc3\x83") },
        { "Latin-1 text that is no UTF-8", utf8 ("\xc3\xa9t\xc3\xa9"), utf8 ("\xc3\xa9t\xc3\xa9") },
        { "mixed with a char above 255", utf8 ("\xc3\x83\xc2\xa9 \xe2\x86\x94"), utf8 ("\xc3\x83\xc2\xa9 \xe2\x86\x94") },
        { "only one level is undone", utf8 ("\xc3\x83\xc2\x83\xc3\x82\xc2\xa9"), utf8 ("\xc3\x83\xc2\xa9") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (repairDoubleEncodedUtf8 (c.input), c.expected);
    }
}
