/*
 * Takes X11 screenshots for editor tests. grabScreen copies a rectangle of the root window into an
 * RGB juce::Image. grabEditorWindow puts the plug-in's editor on the desktop and waits until its
 * pixels stop changing. It then grabs the editor's screen bounds and tears the editor down again.
 */
#include "host/ScreenGrab.h"

#include "support/ImageTestSupport.h"
#include "support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velmora::hosttest
{
    juce::Image grabScreen (juce::Rectangle<int> area)
    {
        auto* display = XOpenDisplay (nullptr);

        // Without a display, an invalid default image is returned, which callers can test for.
        if (display == nullptr)
            return {};

        juce::Image image;
        auto root = DefaultRootWindow (display);

        // If XGetImage fails, image stays default-constructed and that invalid image is returned
        // once the display is closed.
        if (auto* x = XGetImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                 (unsigned) area.getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
                for (int xx = 0; xx < area.getWidth(); ++xx)
                {
                    const auto p = XGetPixel (x, xx, y);
                    // Bits 16 to 23, 8 to 15 and 0 to 7 of each pixel are taken as red, green and
                    // blue.
                    pixels.setPixelColour (xx, y, juce::Colour ((juce::uint8) ((p >> 16) & 0xff), (juce::uint8) ((p >> 8) & 0xff), (juce::uint8) (p & 0xff)));
                }

            XDestroyImage (x);
        }

        XCloseDisplay (display);
        return image;
    }

    juce::Image grabEditorWindow (juce::AudioProcessor& plugin)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor == nullptr)
            return {};

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        // Until two grabs in a row agree: on a busy machine the first paint can come late.
        velmora::test::pumpMessages (500);
        auto shot = grabScreen (editor->getScreenBounds());

        // Takes at most 21 grabs in all; if the picture never settles, the last grab is returned
        // anyway.
        for (int attempt = 0; attempt < 20; ++attempt)
        {
            velmora::test::pumpMessages (250);
            auto next = grabScreen (editor->getScreenBounds());
            const bool settled = velmora::test::sameImage (shot, next);
            shot = next;

            if (settled)
                break;
        }

        editor->removeFromDesktop();
        // The processor is told before the editor object is destroyed, so it no longer refers to
        // the editor.
        plugin.editorBeingDeleted (editor.get());
        editor.reset();
        // Lets the window's removal be processed before the caller continues.
        velmora::test::pumpMessages (100);
        return shot;
    }
}
