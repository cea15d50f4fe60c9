/*
 * Exercises RackPanel's layout rectangles, the collapsing of letter-spaced texts, the palette
 * lookup through parent components, its repaint and background-cache behaviour, and the pixels its
 * header and hairlines draw. RackPanelTestAccess reads the panel's stored texts and cached
 * background directly, RepaintCounter counts repaint requests without a window, and the local
 * render helpers paint a sized panel into images that the tests compare column by column or row by
 * row.
 */
#include <gtest/gtest.h>

#include "common/PluginIdentity.h"
#include "ui/RackPanel.h"
#include "ui/kit/Fonts.h"
#include "support/RepaintCounter.h"

using velmora::test::RepaintCounter;

// Gives the tests direct access to the panel's stored texts and background cache; cache returns a
// mutable reference so a test can plant its own image and see whether the panel later drops it.
struct RackPanelTestAccess
{
    static juce::Image& cache (RackPanel& p) { return p.backgroundCache; }
    static const juce::String& brand (RackPanel& p) { return p.brand; }
    static const juce::String& header (RackPanel& p) { return p.headerText; }
    static const juce::String& title (RackPanel& p) { return p.title; }
    static const juce::String& subtitle (RackPanel& p) { return p.subtitle; }
};

namespace
{
    using Rect = juce::Rectangle<int>;

    // Returns a copy of the palette with woodCheeks turned on, which narrows the side rails (22 px
    // instead of 30 in the layout cases below).
    Palette withCheeks (Palette p)
    {
        p.woodCheeks = true;
        return p;
    }

    // Paints the panel and its children into a transparent ARGB image of the panel's current size,
    // so the panel must be sized first.
    juce::Image render (RackPanel& panel)
    {
        juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, false);
        return image;
    }

    // Mean perceived brightness of row y over columns x0 to x1 - 1; x1 must be greater than x0 or
    // the division is by zero.
    float rowBrightness (const juce::Image& image, int y, int x0, int x1)
    {
        float sum = 0.0f;

        for (int x = x0; x < x1; ++x)
            sum += image.getPixelAt (x, y).getPerceivedBrightness();

        return sum / (float) (x1 - x0);
    }
}

//==============================================================================
TEST (RackPanel, AreasFollowTheLayoutFormulas)
{
    struct Case
    {
        bool cheeks;
        int w, h;
        Rect face, header, switchArea, body;
    };

    // Worked through the first row: the face is inset 30 on each side (620 wide), the body is the
    // face reduced by 14 at the sides, 50 on top and 14 at the bottom (44..636, 300 - 64 = 236
    // high), the switch ends at the body's right edge (582 + 54 = 636), and the header stops 10 px
    // before the switch (44 + 528 = 572). With cheeks the same rules start from an inset of 22.
    const Case cases[] = {
        // The editor's design size, with ears and with wood cheeks.
        { false, 680, 300, { 30, 0, 620, 300 }, { 44, 10, 528, 40 }, { 582, 17, 54, 26 }, { 44, 50, 592, 236 } },
        { true, 680, 300, { 22, 0, 636, 300 }, { 36, 10, 544, 40 }, { 590, 17, 54, 26 }, { 36, 50, 608, 236 } },
        // A short panel: the body keeps what is left after 50 on top and 14 at the bottom.
        { false, 680, 70, { 30, 0, 620, 70 }, { 44, 10, 528, 40 }, { 582, 17, 54, 26 }, { 44, 50, 592, 6 } },
        // Odd leftovers: the centring halves truncate toward zero ((13-54)/2 = -20, (25-26)/2 = 0).
        { false, 101, 35, { 30, 0, 41, 35 }, { 44, 10, 0, 25 }, { 24, 10, 54, 26 }, { 44, 35, 13, 0 } },
        // Narrower than both rails: nothing goes negative.
        { false, 40, 5, { 30, 0, 0, 5 }, { 44, 10, 0, 0 }, { 17, -3, 54, 26 }, { 44, 5, 0, 0 } },
    };

    for (auto& c : cases)
    {
        RackPanel panel ("Velmora", "SUB", c.cheeks ? withCheeks (Palette::cream()) : Palette::cream());
        panel.setSize (c.w, c.h);
        // Labels any failure with the size and side-rail kind of its case.
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h) + (c.cheeks ? " cheeks" : " ears"));

        EXPECT_EQ (panel.getFaceArea(), c.face);
        EXPECT_EQ (panel.getHeaderArea(), c.header);
        EXPECT_EQ (panel.getSwitchArea(), c.switchArea);
        EXPECT_EQ (panel.getBodyArea(), c.body);
    }
}

TEST (RackPanel, CollapsesLetterSpacedTexts)
{
    struct Case
    {
        const char* in;
        const char* out;
    };

    // Read together, the cases give the rule: a text collapses only when it splits into at least
    // four blank-separated tokens of which at most one is longer than a single code point; then
    // every blank goes, and otherwise the text comes back unchanged.
    const Case cases[] = {
        { "V E L M O R A", "VELMORA" },
        { "Velmora", "Velmora" },
        { "REMASTER \xc2\xb7 PRESENCE + WIDTH", "REMASTER \xc2\xb7 PRESENCE + WIDTH" },   // 5 tokens, 2 singles
        { "A B C", "A B C" },                                                             // fewer than four tokens
        { "A B C DE", "ABCDE" },                                                          // one longer token is allowed
        { "A B CD EF", "A B CD EF" },                                                     // two are not
        { "  V   E  L M  ", "VELM" },                                                     // repeated blanks are no tokens, all go
        { "\xc3\xa9 \xc3\xa0 \xc3\xbc \xc3\xb6", "\xc3\xa9\xc3\xa0\xc3\xbc\xc3\xb6" },    // one code point each
        { "", "" },
    };

    // Both sides are built with fromUTF8 so that a multi-byte letter counts as one code point.
    for (auto& c : cases)
        EXPECT_EQ (collapseLetterSpacing (juce::String::fromUTF8 (c.in)), juce::String::fromUTF8 (c.out)) << c.in;
}

TEST (RackPanel, ConstructorSetsTextsAndClickBehaviour)
{
    // Both texts are letter-spaced, so the constructor must collapse each before storing it; the
    // title keeps its mixed case.
    RackPanel panel ("V e l m o r a", "R E M A S T E R", Palette::cream());

    EXPECT_EQ (RackPanelTestAccess::title (panel), "Velmora");
    EXPECT_EQ (RackPanelTestAccess::subtitle (panel), "REMASTER");
    EXPECT_EQ (RackPanelTestAccess::brand (panel), identity::brand);
    EXPECT_EQ (RackPanelTestAccess::header (panel), juce::String ("VELMORA   v") + identity::version);

    // The panel is opaque, and it lets clicks pass through its own face while its children still
    // receive them.
    EXPECT_TRUE (panel.isOpaque());
    // Seeded with the opposite of the expected answers so the checks prove the call overwrote
    // both.
    bool self = true, children = false;
    panel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);
}

TEST (RackPanel, SetSectionsDropsTheCacheAndRepaintsOnlyOnChange)
{
    RackPanel panel ("Velmora", "SUB", Palette::cream());
    panel.setSize (680, 300);
    // Installing the counter makes the panel visible and routes its repaint requests to the
    // counter; the panel no longer paints itself, which does not matter here because only the
    // count is checked.
    auto& repaints = RepaintCounter::installOn (panel);

    juce::Array<RackPanel::Section> two;
    two.add ({ { 44, 56, 462, 230 }, "Remaster", true });
    two.add ({ { 516, 56, 120, 230 }, "Ceiling", true });
    // A small non-null image planted before each step: if it is null afterwards, setSections
    // dropped the cache.
    const juce::Image stand (juce::Image::RGB, 4, 4, true);

    struct Step
    {
        const char* what;
        juce::Array<RackPanel::Section> list;
        bool changes;
    };

    // Each variant is copied from the previous one and changes exactly one thing: a title, the
    // screws flag, the bounds, then the order.
    auto retitled = two;
    retitled.getReference (1).title = "Output";
    auto unscrewed = retitled;
    unscrewed.getReference (0).withScrews = false;
    auto moved = unscrewed;
    moved.getReference (0).bounds = moved[0].bounds.translated (1, 0);
    auto reversed = moved;
    reversed.swap (0, 1);

    // The steps run in order on one panel, so changes means different from the list the previous
    // step set.
    const Step steps[] = {
        { "first list", two, true },
        { "same list again", two, false },
        { "one title changed", retitled, true },
        { "screws changed", unscrewed, true },
        { "bounds changed", moved, true },
        { "same again", moved, false },
        { "order changed", reversed, true },
        { "one section dropped", juce::Array<RackPanel::Section> (reversed[0]), true },
        { "emptied", {}, true },
        { "still empty", {}, false },
    };

    for (auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        // Planted again on every step, so a step that changes nothing must leave this very image
        // in place.
        RackPanelTestAccess::cache (panel) = stand;
        const auto before = repaints.count;

        panel.setSections (step.list);

        EXPECT_EQ (RackPanelTestAccess::cache (panel).isNull(), step.changes);
        // A change must ask for exactly one repaint, and an unchanged list for none.
        EXPECT_EQ (repaints.count - before, step.changes ? 1 : 0);
    }
}

TEST (RackPanel, PaletteForFindsTheNearestPanel)
{
    RackPanel cream ("A", "", Palette::cream());
    RackPanel cheeks ("B", "", withCheeks (Palette::graphite()));
    juce::Component group, widget;

    // Outside any panel: graphite. A panel asks its own ancestors, not itself.
    EXPECT_EQ (RackPanel::paletteFor (widget).panelTop, Palette::graphite().panelTop);
    // Even the cheeks panel would answer graphite here, since neither panel has a parent yet.
    EXPECT_EQ (RackPanel::paletteFor (cream).panelTop, Palette::graphite().panelTop);

    cream.addAndMakeVisible (group);
    group.addAndMakeVisible (widget);
    EXPECT_EQ (RackPanel::paletteFor (widget).panelTop, Palette::cream().panelTop);
    EXPECT_EQ (RackPanel::paletteFor (group).panelTop, Palette::cream().panelTop);

    // Moved onto another panel, the widget takes that panel's palette at once.
    cheeks.addAndMakeVisible (widget);
    EXPECT_TRUE (RackPanel::paletteFor (widget).woodCheeks);
    // The group is still a child of the cream panel, so only the moved widget switched.
    EXPECT_FALSE (RackPanel::paletteFor (group).woodCheeks);

    // A panel nested in a panel answers for its own children.
    cream.addAndMakeVisible (cheeks);
    EXPECT_TRUE (RackPanel::paletteFor (widget).woodCheeks);
    // Nested in cream, the cheeks panel asks its ancestors and so answers cream, while its own
    // child gets cheeks.
    EXPECT_EQ (RackPanel::paletteFor (cheeks).panelTop, Palette::cream().panelTop);

    cheeks.removeChildComponent (&widget);
    EXPECT_EQ (RackPanel::paletteFor (widget).panelTop, Palette::graphite().panelTop);
    // Detaches the remaining children before the local components are destroyed.
    cream.removeAllChildren();
    group.removeAllChildren();
}

TEST (RackPanel, HeaderDrawsDividerAndSubtitleOnlyWhenThereIsOne)
{
    // Compare against a panel with no header texts: the columns that differ show
    // how far the header reaches to the right.
    auto rightmostHeaderColumn = [] (const juce::String& title, const juce::String& subtitle) {
        // The bare panel has empty texts, so pixels that differ between the two renders belong to
        // the header texts alone; the scanned rows and columns are the header area from the first
        // layout case.
        RackPanel bare ("", "", Palette::graphite()), panel (title, subtitle, Palette::graphite());
        bare.setSize (680, 300);
        panel.setSize (680, 300);
        const auto a = render (bare), b = render (panel);
        int rightmost = -1;

        for (int y = 10; y < 50; ++y)
            for (int x = 44; x < 572; ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    rightmost = juce::jmax (rightmost, x);

        return rightmost;
    };

    // The expected right edge of the title box: the header's left edge 44 plus the kerned width of
    // the collapsed, upper-cased title and 4 px, rounded up.
    const auto titleFont = fonts::bebasNeue (30.0f).withExtraKerningFactor (0.04f);
    const auto titleEnd = 44 + (int) std::ceil (fonts::getStringWidth (titleFont, "VELMORA") + 4.0f);

    const auto titleOnly = rightmostHeaderColumn ("Velmora", "");
    EXPECT_GT (titleOnly, 44);
    // Allows one column beyond the computed box.
    EXPECT_LE (titleOnly, titleEnd + 1);

    // The divider sits 12 - 6 = 6 px right of the title box, the subtitle beyond it.
    const auto withSubtitle = rightmostHeaderColumn ("Velmora", "REMASTER");
    EXPECT_GT (withSubtitle, titleEnd + 6);
}

TEST (RackPanel, HairlinesSitAtFixedRowsUnderTheHeader)
{
    // Both palettes must draw the two lines, whatever their face colour.
    for (auto palette : { Palette::cream(), Palette::graphite() })
    {
        RackPanel panel ("Velmora", "SUB", palette);
        panel.setSize (680, 300);
        const auto image = render (panel);

        // Dark line at 53, light line at 54, against the face around them.
        EXPECT_LT (rowBrightness (image, 53, 60, 600), rowBrightness (image, 52, 60, 600) - 0.02f);
        EXPECT_GT (rowBrightness (image, 54, 60, 600), rowBrightness (image, 55, 60, 600) + 0.01f);
    }
}

TEST (RackPanel, RendersItsBackgroundOncePerSizeScaleAndSectionList)
{
    RackPanel panel ("Velmora", "SUB", Palette::cream());
    panel.setSize (680, 300);

    // Draws through a scale transform into an image of the scaled size, so the panel sees the
    // physical scale it paints at.
    auto paintAt = [&panel] (float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (680 * scale), juce::roundToInt (300 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        panel.paintEntireComponent (g, false);
        return image;
    };

    juce::Array<RackPanel::Section> sections;
    sections.add ({ { 44, 56, 462, 230 }, "Remaster", true });

    paintAt (1.0f);
    const auto first = RackPanelTestAccess::cache (panel);
    ASSERT_TRUE (first.isValid());
    // The cache is RGB, with no alpha channel, which fits a panel that reports itself opaque.
    EXPECT_EQ (first.getFormat(), juce::Image::RGB);
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, 680, 300));

    paintAt (1.0f);
    // Image equality compares shared pixel data, so equal means the same cached image was reused.
    EXPECT_EQ (RackPanelTestAccess::cache (panel), first);   // reused, not re-rendered

    panel.setSections (sections);
    paintAt (1.0f);
    const auto withSection = RackPanelTestAccess::cache (panel);
    // A new section list forces a fresh background.
    EXPECT_NE (withSection, first);

    panel.setSections (sections);
    paintAt (1.0f);
    // Setting an identical list again keeps the cache.
    EXPECT_EQ (RackPanelTestAccess::cache (panel), withSection);

    const auto big = paintAt (2.0f);
    // At scale 2 the cache is rendered at 1360 by 600 physical pixels rather than being stretched
    // from the 680 by 300 one.
    EXPECT_EQ (RackPanelTestAccess::cache (panel).getBounds(), juce::Rectangle<int> (0, 0, 1360, 600));
    EXPECT_EQ (big.getPixelAt (0, 0).getAlpha(), 255);   // opaque
}

TEST (RackPanel, TitleArrivingDoubleEncodedDrawsRepaired)
{
    // Two titles given in different byte spellings; the panel must draw both identically.
    RackPanel proper (juce::String::fromUTF8 ("Caf\xc3\xa9"), "SUB", Palette::cream());
    RackPanel doubled (juce::String::fromUTF8 ("Caf\xc3\x83\xc2\xa9"), "SUB", Palette::cream());
    proper.setSize (680, 300);
    doubled.setSize (680, 300);

    const auto a = render (proper), b = render (doubled);
    int differing = 0;

    // Only the top 60 rows are compared; they hold the header band, which ends at row 50.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 680; ++x)
            differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}
