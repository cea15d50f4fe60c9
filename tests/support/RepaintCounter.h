#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::test
{
    /** Counts the repaint requests a visible component makes, without a window: JUCE hands
        every repaint of a component to its cached image first. Install it on the component
        under test (which takes ownership); the component then no longer paints itself. */
    struct RepaintCounter : public juce::CachedComponentImage
    {
        /** Makes the component visible, installs a counter on it and returns the counter
            (owned by the component), with the count at 0. */
        static RepaintCounter& installOn (juce::Component& component)
        {
            auto* counter = new RepaintCounter();
            component.setVisible (true);
            component.setCachedComponentImage (counter);
            counter->count = 0;   // installing it asks for one repaint itself
            return *counter;
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override
        {
            ++count;
            return true;
        }
        bool invalidate (const juce::Rectangle<int>&) override
        {
            ++count;
            return true;
        }
        void releaseResources() override {}

        int count = 0;
    };
}
