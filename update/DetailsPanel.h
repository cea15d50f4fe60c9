#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "update/FlatButton.h"
#include "update/ReleaseInfo.h"
#include "update/UpdatePill.h"

#include <functional>
#include <memory>

namespace ksupdate::detail
{
    /** The overlay that the update badge opens over the whole plug-in window: a dimmed
        backdrop with a centred card naming the release and the installed version, up to
        six note lines, and download, skip and close buttons.

        It is an ordinary child of the window's top-level component and lays itself out in
        that component's coordinates. It never destroys itself: closing hides it and posts
        onClose asynchronously, in which its owner destroys it.

        Thread-safety: message thread only.
    */
    class DetailsPanel : public juce::Component
    {
    public:
        DetailsPanel (const ReleaseInfo& releaseToShow, const juce::String& installedVersion,
                      const UpdatePill::Style& styleToUse,
                      std::function<void()> onCloseCallback, std::function<void()> onSkippedCallback);

        ~DetailsPanel() override;

        /** Hides the panel and posts onClose; every way of closing ends here. */
        void close();

        /** The card's bounds in the panel, as the last layout placed it. */
        juce::Rectangle<int> getCardBounds() const noexcept { return card; }

        /** The number of note lines drawn, as the last layout decided it. */
        int getVisibleNoteLines() const noexcept { return visibleNoteLines; }

        /** The title as a whole; paint fits it to its line with fitTitle. */
        const juce::String& getTitle() const noexcept { return title; }
        const juce::String& getSubtitle() const noexcept { return subtitle; }
        const juce::StringArray& getNotes() const noexcept { return notes; }

        FlatButton& getDownloadButton() noexcept { return downloadButton; }
        FlatButton& getSkipButton() noexcept { return skipButton; }
        FlatButton& getCloseButton() noexcept { return closeButton; }

        /** The title line for a width: name followed by rest when drawFittedText can draw
            that whole (narrowed to at most 0.7), otherwise the longest start of the name
            that fits, an ellipsis, and rest; so a long name never pushes the version out
            of view. When not even the ellipsis and rest fit, the whole is returned and
            drawing cuts its end. */
        static juce::String fitTitle (const juce::String& name, const juce::String& rest,
                                      const juce::Font& font, int width);

        /** @internal */
        void mouseDown (const juce::MouseEvent&) override;
        /** @internal */
        void paint (juce::Graphics&) override;
        /** @internal */
        bool keyPressed (const juce::KeyPress&) override;
        /** @internal */
        void resized() override;

    private:
        juce::String titleRest() const;

        ReleaseInfo release;
        UpdatePill::Style style;
        std::function<void()> onClose;
        std::function<void()> onSkipped;
        juce::String titleName;
        juce::String title;
        juce::String subtitle;
        juce::StringArray notes;
        int visibleNoteLines = 0;
        juce::Rectangle<int> card;
        FlatButton downloadButton;
        FlatButton skipButton;
        FlatButton closeButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetailsPanel)
    };

    /** Opens the details panel over the whole of host (on top of its other children, with
        the keyboard focus) and hands it to the caller; returns nullptr for an invalid release.
        The panel's bounds are set once and do not follow the host's later size changes. */
    std::unique_ptr<DetailsPanel> showDetailsPanel (juce::Component& host, const ReleaseInfo& release,
                                                    const juce::String& installedVersion,
                                                    const UpdatePill::Style& style,
                                                    std::function<void()> onClose,
                                                    std::function<void()> onSkipped);
}
