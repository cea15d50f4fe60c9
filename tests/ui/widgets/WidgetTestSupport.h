#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velmora::test
{
    /** Counts the repaints a component asks for. Installed as the component's cached
        image, it sees every repaint request of a visible component without a window. */
    struct RepaintCounter : juce::CachedComponentImage
    {
        explicit RepaintCounter (juce::Component& c) : component (c)
        {
            component.setCachedComponentImage (this);   // the component owns it from here
        }

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override                          { ++count; return false; }
        bool invalidate (const juce::Rectangle<int>&) override { ++count; return false; }
        void releaseResources() override {}

        juce::Component& component;
        int count = 0;
    };

    /** Attaches a RepaintCounter to a visible component and returns it (owned by the component). */
    inline RepaintCounter& countRepaints (juce::Component& c)
    {
        c.setVisible (true);
        auto& counter = *new RepaintCounter (c);
        counter.count = 0;   // installing it repaints once
        return counter;
    }

    /** A mouse event at a position in a component's own coordinates. */
    inline juce::MouseEvent mouseEventAt (juce::Component& c, juce::Point<float> position, int clicks = 1,
                                          juce::Time time = juce::Time::getCurrentTime())
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                 juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation,
                                 juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX,
                                 juce::MouseInputSource::defaultTiltY,
                                 &c, &c, time, position, time, clicks, false);
    }

    /** Records what a parameter tells its listeners, in order: "b" begin gesture,
        "v" value change, "e" end gesture. */
    struct ParameterLog : juce::AudioProcessorParameter::Listener
    {
        explicit ParameterLog (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterLog() override { parameter.removeListener (this); }

        void parameterValueChanged (int, float) override             { log << "v"; }
        void parameterGestureChanged (int, bool starting) override   { log << (starting ? "b" : "e"); }

        juce::AudioProcessorParameter& parameter;
        juce::String log;
    };

    /** Renders a component on its own into a transparent ARGB image at scale 1. */
    inline juce::Image renderAlone (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, true);
        return image;
    }

    /** Whether two images have the same size and identical pixels. */
    inline bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    /** Whether any pixel of the image is not fully transparent. */
    inline bool anyInk (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return true;

        return false;
    }
}
