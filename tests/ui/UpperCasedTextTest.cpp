/*
 * Checks that texts arriving double-encoded draw exactly like their proper spelling in every
 * widget that shows text, while the thread runs in a locale where toUpperCase also changes Latin-1
 * letters, the letters a doubled text is made of. Each case builds a fresh widget from one text
 * and renders it, and the proper and doubled renders must match pixel for pixel.
 */
#include <gtest/gtest.h>

#include "support/ImageTestSupport.h"
#include "ui/RackPanel.h"
#include "ui/kit/Palette.h"
#include "ui/kit/TextRepair.h"
#include "ui/kit/Theme.h"
#include "ui/widgets/AvCaption.h"
#include "ui/widgets/AvFader.h"
#include "ui/widgets/AvKnob.h"
#include "ui/widgets/VuMeter.h"
#include "ui/widgets/WidgetTestProcessor.h"

#include <clocale>
#include <locale.h>

namespace
{
    // Builds a juce::String from raw UTF-8 bytes.
    juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

    /** Puts the calling thread into the C.UTF-8 locale (present on every Debian system)
        for the object's lifetime, as a host that calls setlocale (LC_ALL, "") in a UTF-8
        environment does for its whole process. towupper, and so juce::String::toUpperCase,
        then upper-cases Latin-1 letters too (â becomes Â); in the C locale it leaves them. */
    class ScopedUtf8Locale
    {
    public:
        // newlocale returns null when the locale is not installed; then nothing is switched and
        // isActive reports false.
        ScopedUtf8Locale()
            : locale (newlocale (LC_ALL_MASK, "C.UTF-8", nullptr))
        {
            if (locale != nullptr)
                previous = uselocale (locale);
        }

        // Puts the thread's previous locale back before freeing this one, since a locale must not
        // be freed while a thread still uses it.
        ~ScopedUtf8Locale()
        {
            if (locale != nullptr)
            {
                uselocale (previous);
                freelocale (locale);
            }
        }

        bool isActive() const noexcept { return locale != nullptr; }

    private:
        locale_t locale;
        locale_t previous = nullptr;

        JUCE_DECLARE_NON_COPYABLE (ScopedUtf8Locale)
    };

    // Returns -1 for images of different sizes, so such a pair can never pass an expected count of
    // 0.
    int countDifferentPixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return -1;

        int n = 0;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++n;

        return n;
    }

    // Sets the component's size, then renders it on its own.
    template <typename ComponentType>
    juce::Image renderSized (ComponentType& component, int width, int height)
    {
        component.setSize (width, height);
        return velmora::test::renderAlone (component);
    }
}

TEST (UpperCasedText, DoubleEncodedTextsDrawAsTheirProperSpellingInAUtf8Locale)
{
    ScopedUtf8Locale locale;
    // Without the locale the test cannot show anything, so it stops here.
    ASSERT_TRUE (locale.isActive());
    ASSERT_EQ (utf8 ("\xc3\xa2").toUpperCase(), utf8 ("\xc3\x82")) << "the locale must upper-case Latin-1 letters";

    const auto proper = utf8 ("WARM \xe2\x86\x94 BRIGHT");
    const auto doubled = utf8 ("WARM \xc3\xa2\xc2\x86\xc2\x94 BRIGHT");   // its UTF-8 bytes read as Latin-1
    // The repair itself is taken as given, so the cases below only check that each widget applies
    // it before drawing.
    ASSERT_EQ (repairDoubleEncodedUtf8 (doubled), proper);

    WidgetTestProcessor processor;

    struct Case
    {
        const char* what;
        std::function<juce::Image (const juce::String&)> render;
    };

    // Every call constructs a new widget, so the proper and doubled renders share no state.
    const Case cases[] = {
        { "knob caption", [&] (const juce::String& text) {
             AvKnob knob (*processor.level, text, {});
             return velmora::test::renderAlone (knob);
         } },
        { "knob scale label", [&] (const juce::String& text) {
             AvKnob knob (*processor.level, "TONE", {});
             // Drops the first and last words, so the scale labels carry only the text between the
             // first and last blanks.
             knob.valueToText = [text] (float) {
                 return text.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false);
             };
             return velmora::test::renderAlone (knob);
         } },
        { "caption", [] (const juce::String& text) {
             AvCaption caption (text, theme::caption, 7.5f, 0.3f);
             return renderSized (caption, 160, 16);
         } },
        { "panel subtitle", [] (const juce::String& text) {
             RackPanel panel ("Velmora", text, Palette::cream());
             return renderSized (panel, 680, 300);
         } },
        { "right ear legend (and title)", [] (const juce::String& text) {
             RackPanel panel (text, {}, Palette::cream());
             return renderSized (panel, 680, 300);
         } },
        { "VU meter caption", [] (const juce::String& text) {
             VuMeter meter;
             meter.setCaption (text);
             return renderSized (meter, 200, 140);
         } },
        { "fader name", [&] (const juce::String& text) {
             AvFader fader (*processor.level, text);
             return renderSized (fader, 160, 226);
         } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto expected = c.render (proper);
        // A blank render would let a widget that draws nothing pass the comparison.
        EXPECT_FALSE (velmora::test::isBlank (expected));
        EXPECT_EQ (countDifferentPixels (c.render (doubled), expected), 0);
    }
}
