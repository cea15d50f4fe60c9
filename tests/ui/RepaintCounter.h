#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Counts the repaint requests a visible component makes, without a window: JUCE hands
    every repaint of a component to its cached image first. Install it on the component
    under test (which takes ownership); the component then no longer paints itself. */
struct RepaintCounter : public juce::CachedComponentImage
{
    static RepaintCounter& installOn (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setVisible (true);
        component.setCachedComponentImage (counter);
        counter->count = 0;   // installing it asks for one repaint itself
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++count; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++count; return true; }
    void releaseResources() override {}

    int count = 0;
};
