/*
 * Tests AvLookAndFeel by drawing with it into small transparent images and probing single pixels,
 * alpha maxima or whole images, and by checking its colour tables and tooltip placement
 * arithmetic. The pixel coordinates in the expectations follow from the sizes, margins and offsets
 * each test sets up, so a geometry change in the look and feel means re-deriving them here. Each
 * test builds its own look and feel, so no state carries between tests.
 */
#include <gtest/gtest.h>

#include "ui/AvLookAndFeel.h"
#include "ui/kit/Fonts.h"

namespace
{
    juce::Image blank (int w, int h)
    {
        // The final true clears the image to fully transparent pixels.
        return juce::Image (juce::Image::ARGB, w, h, true);
    }

    /** The button's background with a 4 px margin around it, so that its shadow shows:
        pixel (x, y) of the button is pixel (x + 4, y + 4) of the image. */
    juce::Image renderButton (AvLookAndFeel& lf, juce::TextButton& button, bool highlighted, bool down)
    {
        // Eight extra pixels in each direction give the 4 px margin on all sides.
        auto image = blank (button.getWidth() + 8, button.getHeight() + 8);
        juce::Graphics g (image);
        g.setOrigin (4, 4);
        lf.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image;
    }

    int maxAlpha (const juce::Image& image)
    {
        // Starts at 0, so a fully transparent image gives 0, which is the blank check used below.
        int result = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                result = juce::jmax (result, (int) image.getPixelAt (x, y).getAlpha());

        return result;
    }
}

//==============================================================================
TEST (AvLookAndFeel, ColourSchemeAndTable)
{
    AvLookAndFeel lf;

    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    // Each scheme entry is compared as full ARGB, so alpha must match as well as colour.
    const std::pair<UI, juce::uint32> scheme[] = {
        { UI::windowBackground, 0xff191613 },
        { UI::widgetBackground, 0xff14110f },
        { UI::menuBackground, 0xff211d1a },
        { UI::outline, 0xff3e3a36 },
        { UI::defaultText, 0xffe9e8e6 },
        { UI::defaultFill, 0xff3e3a36 },
        { UI::highlightedText, 0xffffffff },
        { UI::highlightedFill, 0xfff56b0f },
        { UI::menuText, 0xffe9e8e6 },
    };

    for (auto& [ui, argb] : scheme)
        EXPECT_EQ (lf.getCurrentColourScheme().getUIColour (ui).getARGB(), argb) << (int) ui;

    const std::pair<int, juce::uint32> table[] = {
        { juce::Slider::rotarySliderFillColourId, 0xfff56b0f },
        { juce::Slider::rotarySliderOutlineColourId, 0xff706b63 },
        { juce::Slider::thumbColourId, 0xffcbcbce },
        { juce::Slider::trackColourId, 0xfff56b0f },
        { juce::Slider::backgroundColourId, 0xff100e0c },
        { juce::Slider::textBoxTextColourId, 0xffe9e8e6 },
        { juce::Slider::textBoxBackgroundColourId, 0xff14110f },
        { juce::Slider::textBoxOutlineColourId, 0xff3e3a36 },
        { juce::TextButton::buttonColourId, 0xff3a3a40 },
        { juce::TextButton::buttonOnColourId, 0xfff56b0f },
        { juce::TextButton::textColourOffId, 0xffe9e8e6 },
        { juce::TextButton::textColourOnId, 0xffffffff },
        { juce::ToggleButton::textColourId, 0xffb9b9bd },
        { juce::ToggleButton::tickColourId, 0xfff56b0f },
        { juce::Label::textColourId, 0xffe9e8e6 },
        { juce::Label::backgroundColourId, 0x00000000 },
        { juce::Label::outlineColourId, 0x00000000 },
        { juce::ComboBox::backgroundColourId, 0xff14110f },
        { juce::ComboBox::textColourId, 0xffe9e8e6 },
        { juce::ComboBox::outlineColourId, 0xff3e3a36 },
        { juce::ComboBox::arrowColourId, 0xfff56b0f },
        { juce::ComboBox::focusedOutlineColourId, 0xfff56b0f },
        { juce::PopupMenu::backgroundColourId, 0xff211d1a },
        { juce::PopupMenu::textColourId, 0xffe9e8e6 },
        { juce::PopupMenu::headerTextColourId, 0xffb9b9bd },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xfff56b0f },
        { juce::PopupMenu::highlightedTextColourId, 0xffffffff },
        { juce::TooltipWindow::backgroundColourId, 0xff2a2622 },
        { juce::TooltipWindow::textColourId, 0xffe9e8e6 },
        { juce::TooltipWindow::outlineColourId, 0x59f56b0f },
        { juce::TextEditor::backgroundColourId, 0xff14110f },
        { juce::TextEditor::textColourId, 0xffe9e8e6 },
        { juce::TextEditor::highlightColourId, 0x59f56b0f },
        { juce::TextEditor::outlineColourId, 0xff3e3a36 },
        { juce::TextEditor::focusedOutlineColourId, 0xfff56b0f },
        { juce::CaretComponent::caretColourId, 0xfff56b0f },
        { juce::AlertWindow::backgroundColourId, 0xff2a2622 },
        { juce::AlertWindow::textColourId, 0xffe9e8e6 },
        { juce::AlertWindow::outlineColourId, 0xff3e3a36 },
        { juce::ResizableWindow::backgroundColourId, 0xff191613 },
        { juce::ScrollBar::thumbColourId, 0xff706b63 },
        { juce::BubbleComponent::backgroundColourId, 0xff191613 },
        { juce::BubbleComponent::outlineColourId, 0xff3e3a36 },
    };

    // Pins the table to 43 rows, so a row added or removed without updating this count fails at
    // compile time.
    static_assert (std::size (table) == 43);

    for (auto& [id, argb] : table)
    {
        // Each colour must be set explicitly on the look and feel, not merely found through a
        // default.
        EXPECT_TRUE (lf.isColourSpecified (id)) << juce::String::toHexString (id);
        EXPECT_EQ (lf.findColour (id).getARGB(), argb) << juce::String::toHexString (id);
    }
}

TEST (AvLookAndFeel, TooltipBoundsFollowThePointerQuadrant)
{
    AvLookAndFeel lf;
    const juce::String tip ("Tilt around 700 Hz");
    const auto layout = AvLookAndFeel::layoutTooltipText (tip, juce::Colours::black);
    // The card size is the text layout plus 14 px across and 10 px down, truncated to whole
    // pixels.
    const auto w = (int) (layout.getWidth() + 14.0f), h = (int) (layout.getHeight() + 10.0f);

    // A parent area that does not start at the origin: its middle is at (400, 250).
    const juce::Rectangle<int> parent (100, 50, 600, 400);

    struct Case
    {
        const char* what;
        juce::Point<int> p;
        int x, y;
    };

    // From the rows: when the pointer is left of or on the middle, the card goes 24 px right of
    // it, otherwise the card's right edge sits 12 px left of it. When the pointer is above or on
    // the middle, the card goes 6 px below it, otherwise the card's bottom sits 6 px above it. The
    // card is then kept inside the parent: (0, 0) would give (24, 6) and becomes (100, 50), and
    // (300, 900) ends with its bottom on 450.
    const Case cases[] = {
        { "upper left", { 200, 100 }, 224, 106 },
        { "upper right", { 600, 100 }, 600 - w - 12, 106 },
        { "lower left", { 200, 300 }, 224, 300 - h - 6 },
        { "lower right", { 600, 300 }, 600 - w - 12, 300 - h - 6 },
        { "exactly on the middle: left/up", { 400, 250 }, 424, 256 },
        { "one past the middle", { 401, 251 }, 401 - w - 12, 251 - h - 6 },
        { "pointer left of the area", { 20, 60 }, 100, 66 },
        { "right edge, pushed back in", { 690, 440 }, 690 - w - 12, 440 - h - 6 },
        { "bottom edge", { 300, 449 }, 324, 449 - h - 6 },
        { "top-left corner outside", { 0, 0 }, 100, 50 },
        { "far below the area", { 300, 900 }, 324, 450 - h },
    };

    for (auto& c : cases)
        EXPECT_EQ (lf.getTooltipBounds (tip, c.p, parent), juce::Rectangle<int> (c.x, c.y, w, h)) << c.what;

    // A long tip wraps at 400 px and is then moved inside from the right.
    const juce::String longTip ("WIDE: stereo spread (15 ms tap into the sides). Mono-compatible; 0 = untouched. "
                                "WIDE: stereo spread (15 ms tap into the sides). Mono-compatible; 0 = untouched.");
    // Wrapped at 400 px, the card is at most 414 wide. Placed right of the pointer at 390 + 24 =
    // 414, it would pass the parent's right edge at 700, so it is moved left until its right edge
    // is 700.
    const auto wide = lf.getTooltipBounds (longTip, { 390, 100 }, parent);
    EXPECT_LE (wide.getWidth(), 414);
    EXPECT_GT (wide.getHeight(), h);
    EXPECT_EQ (wide.getRight(), 700);

    // Larger than the parent: shrunk to it.
    EXPECT_EQ (lf.getTooltipBounds (longTip, { 10, 10 }, { 0, 0, 100, 20 }), juce::Rectangle<int> (0, 0, 100, 20));
}

TEST (AvLookAndFeel, OneLineTipIsItsTextPlusPadding)
{
    const juce::String tip ("AIR");
    // The font the test expects the tooltip text to be laid out in.
    const auto font = fonts::defaultSans (13.0f, true);
    const auto layout = AvLookAndFeel::layoutTooltipText (tip, juce::Colours::black);

    // A three-letter tip fits on one line.
    EXPECT_EQ (layout.getNumLines(), 1);
    EXPECT_NEAR (layout.getWidth(), fonts::getStringWidth (font, tip), 0.5f);
    // One line of text is exactly one font height tall, with no leading added.
    EXPECT_NEAR (layout.getHeight(), font.getHeight(), 0.01f);
}

TEST (AvLookAndFeel, DrawsTheTooltipCard)
{
    AvLookAndFeel lf;
    auto image = blank (120, 24);
    {
        juce::Graphics g (image);
        // Drawn over the full 120 × 24 image, so x = 60 is the card's horizontal centre.
        lf.drawTooltip (g, "AIR", 120, 24);
    }

    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);                                  // rounded corner
    EXPECT_EQ (image.getPixelAt (8, 12).getARGB(), 0xff2a2622u);                        // card
    EXPECT_GT (image.getPixelAt (0, 12).getRed(), image.getPixelAt (8, 12).getRed());   // accent rim

    // The text is centred and light.
    int brightestX = -1;
    float brightest = 0.0f;

    // Scans every pixel for the brightest one; a tie keeps the first found, scanning column by
    // column from the left.
    for (int x = 0; x < 120; ++x)
        for (int y = 0; y < 24; ++y)
            if (image.getPixelAt (x, y).getPerceivedBrightness() > brightest)
                brightest = image.getPixelAt (x, y).getPerceivedBrightness(), brightestX = x;

    EXPECT_GT (brightest, 0.8f);
    // The brightest pixel must lie within 15 px of 60, since the text is centred.
    EXPECT_NEAR (brightestX, 60, 15);
}

TEST (AvLookAndFeel, CornerResizerShowsDotsOnlyWhenTouched)
{
    AvLookAndFeel lf;

    struct Case
    {
        bool over, dragging;
    };

    // Covers all four combinations of the over and dragging flags.
    for (auto c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        auto image = blank (20, 16);
        {
            juce::Graphics g (image);
            lf.drawCornerResizer (g, 20, 16, c.over, c.dragging);
        }

        const auto shown = c.over || c.dragging;
        SCOPED_TRACE (juce::String ((int) c.over) + juce::String ((int) c.dragging));

        if (! shown)
        {
            // With neither flag set, nothing at all is drawn.
            EXPECT_EQ (maxAlpha (image), 0);
            continue;
        }

        // Dots at (w − 4 − 4i, h − 4 − 4j): columns of 3, 2 and 1 from the right.
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                // Pixel (16 − 4i, 12 − 4j) holds a dot when j ≤ 2 − i: three dots at x = 16, two
                // at x = 12 and one at x = 8, all counted upward from y = 12.
                const auto pixel = image.getPixelAt (16 - 4 * i, 12 - 4 * j);
                const auto isDot = j <= 2 - i;
                EXPECT_EQ (pixel.getAlpha() > 0, isDot) << i << "," << j;

                if (isDot)
                {
                    EXPECT_NEAR (pixel.getAlpha(), 0x66, 0x16);
                }
            }
        }

        // Nothing beyond the dots: the pixel just past the lowest right dot is only its edge.
        EXPECT_LT (image.getPixelAt (18, 14).getAlpha(), 0x10);
        // (10, 3) lies outside the triangle of dots, so it must stay empty.
        EXPECT_EQ (image.getPixelAt (10, 3).getAlpha(), 0);
    }
}

TEST (AvLookAndFeel, ButtonFaceColourStateAndPress)
{
    AvLookAndFeel lf;
    juce::TextButton button ("OK");
    button.setSize (80, 24);

    // Toggled on: the accent, or the "onColour" property's colour.
    button.setToggleState (true, juce::dontSendNotification);
    // Image (10, 22) is button (6, 18), low inside the face and away from the centred text.
    auto face = renderButton (lf, button, false, false).getPixelAt (10, 22);
    EXPECT_GT (face.getRed(), face.getGreen());

    // The property is read as a hex ARGB string; with it set, green must dominate the face.
    button.getProperties().set ("onColour", "ff2e8b57");
    face = renderButton (lf, button, false, false).getPixelAt (10, 22);
    EXPECT_GT (face.getGreen(), face.getRed());
    EXPECT_GT (face.getGreen(), face.getBlue());

    // Off: grey face; pressed draws it 1 px lower (top edge 2 instead of 1) without the shadow.
    button.setToggleState (false, juce::dontSendNotification);
    const auto released = renderButton (lf, button, false, false);
    const auto pressed = renderButton (lf, button, false, true);
    // Image row 5 is button row 1, the released face's top edge.
    EXPECT_EQ (released.getPixelAt (44, 4 + 1).getAlpha(), 255);
    EXPECT_LT (pressed.getPixelAt (44, 4 + 1).getAlpha(), 0x48);   // only the outline's upper half
    EXPECT_EQ (pressed.getPixelAt (44, 4 + 2).getAlpha(), 255);
    // Image (3, 16) is button (−1, 12), just left of the face; (44, 29) is button row 25, just
    // below it.
    EXPECT_GT (released.getPixelAt (4 - 1, 4 + 12).getAlpha(), 0);   // shadow beyond the face
    EXPECT_EQ (pressed.getPixelAt (4 - 1, 4 + 12).getAlpha(), 0);
    EXPECT_GT (released.getPixelAt (44, 4 + 25).getAlpha(), 0);
    EXPECT_EQ (pressed.getPixelAt (44, 4 + 25).getAlpha(), 0);

    // Hover brightens, press darkens.
    const auto hovered = renderButton (lf, button, true, false);
    EXPECT_GT (hovered.getPixelAt (10, 22).getBrightness(), released.getPixelAt (10, 22).getBrightness());
    EXPECT_LT (pressed.getPixelAt (10, 22).getBrightness(), released.getPixelAt (10, 22).getBrightness());
}

TEST (AvLookAndFeel, DisabledButtonFadesFaceAndTextDifferently)
{
    AvLookAndFeel lf;
    juce::TextButton button ("OK");
    button.setSize (80, 24);

    struct Case
    {
        bool enabled;
        int faceLow, faceHigh, textMax;
    };

    // Disabled, 0.45 of 255 is about 115 for the face alone, and the shadow beneath adds some,
    // hence the 110 to 150 window; 0.5 × 255 ≈ 128 gives the text.
    for (auto c : { Case { true, 255, 255, 255 }, Case { false, 110, 150, 128 } })
    {
        // The same button is reused, and only its enabled state changes between cases.
        button.setEnabled (c.enabled);
        SCOPED_TRACE (c.enabled ? "enabled" : "disabled");

        // The face at 0.45 over a shadow also at 0.45 of its strength.
        const auto faceAlpha = (int) renderButton (lf, button, false, false).getPixelAt (10, 22).getAlpha();
        EXPECT_GE (faceAlpha, c.faceLow);
        EXPECT_LE (faceAlpha, c.faceHigh);

        // The text alone at 0.5.
        auto text = blank (80, 24);
        {
            juce::Graphics g (text);
            lf.drawButtonText (g, button, false, false);
        }
        // The tolerance of 1 covers rounding of 0.5 × 255.
        EXPECT_NEAR (maxAlpha (text), c.textMax, 1);
    }
}

TEST (AvLookAndFeel, LabelOutlineOnlyWhileEditing)
{
    AvLookAndFeel lf;
    juce::Label label ("l", "Label");
    label.setSize (80, 20);
    // A red outline colour is set, so any outline drawn shows plainly at the left edge pixel (0,
    // 10).
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setEditable (true);

    auto draw = [&] {
        auto image = blank (80, 20);
        juce::Graphics g (image);
        lf.drawLabel (g, label);
        return image;
    };

    const auto idle = draw();
    EXPECT_EQ (idle.getPixelAt (0, 10).getAlpha(), 0);
    // The label is not blank, so the missing outline is not just an empty drawing.
    EXPECT_GT (maxAlpha (idle), 200);   // the text

    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());
    // While the label is being edited, its left edge is the outline colour, fully opaque.
    EXPECT_EQ (draw().getPixelAt (0, 10).getARGB(), 0xffff0000u);
    // Closes the editor and discards its contents before the label is destroyed.
    label.hideEditor (true);
}

TEST (AvLookAndFeel, ComboBoxArrowDimsWhenDisabled)
{
    AvLookAndFeel lf;
    juce::ComboBox box;
    box.setSize (120, 24);
    // Attached so that colour lookups through the box resolve against lf, whose arrow colour the
    // enabled check expects exactly.
    box.setLookAndFeel (&lf);

    auto arrowPixel = [&] {
        auto image = blank (120, 24);
        juce::Graphics g (image);
        lf.drawComboBox (g, 120, 24, false, 0, 0, 0, 0, box);
        return image.getPixelAt (107, 12);   // cx = 1 + 118 − 12, cy = 1 + 11
    };

    const auto enabled = arrowPixel();
    box.setEnabled (false);
    const auto disabled = arrowPixel();

    EXPECT_EQ (enabled.getARGB(), 0xfff56b0fu);
    // Disabled, the arrow's red channel drops to between 0x50 and 0xa0, so it is dimmed but not
    // gone.
    EXPECT_LT (disabled.getRed(), 0xa0);
    EXPECT_GT (disabled.getRed(), 0x50);
    // Detaches lf from the box before either goes out of scope.
    box.setLookAndFeel (nullptr);
}

TEST (AvLookAndFeel, DrawsDoubleEncodedTextsRepaired)
{
    AvLookAndFeel lf;
    // The same text is written once as proper UTF-8 and once double-encoded, and the look and feel
    // must draw both the same.
    const auto proper = juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x93 Men\xc3\xbc");
    const auto doubled = juce::String::fromUTF8 ("Caf\xc3\x83\xc2\xa9 \xc3\xa2\xc2\x80\xc2\x93 Men\xc3\x83\xc2\xbc");
    ASSERT_NE (proper, doubled);

    using DrawFn = std::function<void (juce::Graphics&, const juce::String&)>;
    juce::TextButton button;
    button.setSize (160, 24);
    juce::Label label;
    label.setSize (160, 24);

    // Covers every text-drawing entry point: tooltip, button text, label, popup item text and
    // shortcut, and section header.
    const std::pair<const char*, DrawFn> painters[] = {
        { "tooltip", [&] (juce::Graphics& g, const juce::String& t) {
             lf.drawTooltip (g, t, 160, 24);
         } },
        { "button", [&] (juce::Graphics& g, const juce::String& t) {
             // The button and label carry their own text, so each lambda sets it before drawing.
             button.setButtonText (t);
             lf.drawButtonText (g, button, false, false);
         } },
        { "label", [&] (juce::Graphics& g, const juce::String& t) {
             label.setText (t, juce::dontSendNotification);
             lf.drawLabel (g, label);
         } },
        { "menu item", [&] (juce::Graphics& g, const juce::String& t) {
             // Here the string is the item text; the next painter passes it as the shortcut key
             // text instead.
             lf.drawPopupMenuItem (g, { 0, 0, 160, 24 }, false, true, false, false, false, t, {}, nullptr, nullptr);
         } },
        { "menu shortcut", [&] (juce::Graphics& g, const juce::String& t) {
             lf.drawPopupMenuItem (g, { 0, 0, 160, 24 }, false, true, false, false, false, "x", t, nullptr, nullptr);
         } },
        { "menu header", [&] (juce::Graphics& g, const juce::String& t) {
             lf.drawPopupMenuSectionHeader (g, { 0, 0, 160, 24 }, t);
         } },
    };

    for (auto& [what, paint] : painters)
    {
        // Fresh transparent images are made for each painter and each text.
        auto a = blank (160, 24), b = blank (160, 24);
        {
            juce::Graphics g (a);
            paint (g, proper);
        }
        {
            juce::Graphics g (b);
            paint (g, doubled);
        }

        int differing = 0;

        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 160; ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << what;
        // Something must actually be drawn, or two blank images would match trivially.
        EXPECT_GT (maxAlpha (a), 0) << what;
    }

    // Tooltip sizing must also measure the repaired text, so both strings give the same bounds.
    EXPECT_EQ (lf.getTooltipBounds (doubled, { 10, 10 }, { 0, 0, 600, 400 }),
               lf.getTooltipBounds (proper, { 10, 10 }, { 0, 0, 600, 400 }));
}
