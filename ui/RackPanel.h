#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/Palette.h"

/** Collapses a text typed with blanks between its letters ("V E L M O R A") into
    one word: when there are at least four blank-separated tokens and all but at most
    one are a single character, every blank is removed; otherwise the text is returned
    unchanged. Repeated blanks do not make empty tokens. */
juce::String collapseLetterSpacing (const juce::String& text);

/**
    The chrome of the editor: the front of a 19-inch rack unit with metal ears (or
    wooden cheeks), a grained face, a header with title and subtitle, two hairlines
    and framed sections. Every widget of the editor is a child of the panel.

    The whole background is drawn through a cached opaque image; it is re-rendered
    only when the physical size or pixel scale changes or the sections change.
    The panel itself never takes mouse clicks; its children do.

    Message thread only.
*/
class RackPanel : public juce::Component
{
public:
    /** One framed area of the face, in panel coordinates. */
    struct Section
    {
        juce::Rectangle<int> bounds;
        juce::String title;
        bool withScrews = true;

        bool operator== (const Section& other) const noexcept
        {
            return bounds == other.bounds && title == other.title && withScrews == other.withScrews;
        }

        bool operator!= (const Section& other) const noexcept { return ! operator== (other); }
    };

    /** Title and subtitle are collapsed with collapseLetterSpacing; the palette is copied. */
    RackPanel (juce::String title, juce::String subtitle, const Palette& palette);
    ~RackPanel() override;

    /** @internal */
    void paint (juce::Graphics&) override;

    /** Replaces the framed sections. Passing the list already held does nothing, so this
        may be called on every layout pass; any change drops the cached background and
        repaints the panel. */
    void setSections (juce::Array<Section> newSections);

    /** The face between the two side pieces. */
    juce::Rectangle<int> getFaceArea() const;

    /** The header band left of the switch area, where the title and subtitle sit. */
    juce::Rectangle<int> getHeaderArea() const;

    /** The body below the header and the hairlines, where the sections go. */
    juce::Rectangle<int> getBodyArea() const;

    /** A 54×26 area at the right end of the header, for the main switch. */
    juce::Rectangle<int> getSwitchArea() const;

    /** The palette of the nearest RackPanel above the component (its parent first),
        or Palette::graphite() when there is none. Widgets call it at every paint. */
    static Palette paletteFor (const juce::Component& component);

private:
    friend struct RackPanelTestAccess;

    int getRailWidth() const noexcept;
    int getInnerWidth() const noexcept;
    int getHeaderHeight() const noexcept;
    void paintBackground (juce::Graphics& g);

    juce::String title;
    juce::String subtitle;
    juce::String brand;
    juce::String headerText;
    Palette palette;
    juce::Array<Section> sections;
    juce::Image backgroundCache;
    float backgroundCacheScale = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RackPanel)
};
