#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/kit/Fonts.h"
#include "update/ReleaseInfo.h"
#include "update/UpdateService.h"

#include <functional>
#include <memory>

namespace ksupdate
{
    namespace detail
    {
        class DetailsPanel;
    }

    /** The small rounded badge, "UPDATE" and a version, that an editor shows in its header.

        Each badge joins the process's one update service, asks it to check when a check is
        due, and shows itself only while the service offers a valid, newer release for its
        product that is critical or was not skipped. A click opens the details panel over
        the whole plug-in window (a child of the badge's top-level component, owned by the
        badge). The badge never moves or resizes itself.

        Thread-safety: message thread only (the service calls its listeners there).
    */
    class UpdatePill : public juce::Component,
                       public juce::SettableTooltipClient,
                       public Service::Listener
    {
    public:
        /** The look of the badge and of its details panel; filled by the editor. */
        struct Style
        {
            juce::Colour pillColour { 0xffe8702a };               ///< the badge's fill
            juce::Colour pillTextColour { 0xffffffff };           ///< the badge's text; the download button's text
            juce::Colour cardColour { 0xff1c1a18 };               ///< the panel's card
            juce::Colour textColour { 0xffede6d8 };               ///< the panel's title and notes
            juce::Colour dimTextColour { 0xff9a9186 };            ///< the panel's subtitle, skip and close buttons
            juce::Colour accentColour { 0xffe8702a };             ///< the panel's strip, bullets and download button
            juce::Font font = fonts::defaultSans (11.0f, true);   ///< every text, at the heights used where drawn
            float cornerSize = 4.0f;                              ///< badge and button radius; card +2, shadow +4
            juce::String label { "UPDATE" };                      ///< the word before the version
        };

        /** Joins the shared service, starts a check when one is due and shows itself at once
            when a suitable release is already known. */
        UpdatePill (juce::String productIdentifier, juce::String installedVersionText, Style lookToUse);

        /** Destroys an open details panel first, then leaves the service. */
        ~UpdatePill() override;

        /** Set to replace the built-in details panel: a click hands it the offered release. */
        std::function<void (const ReleaseInfo&)> onOpenDetails;

        /** Called by refresh() when the badge's visibility changed. */
        std::function<void()> onVisibilityChanged;

        /** Asks the service for the release to offer and updates tooltip and visibility. */
        void refresh();

        /** Widest that getPreferredWidth ever asks for: a longer text is drawn narrower,
            then cut with an ellipsis, so that the badge keeps to its place in the header. */
        static constexpr int maxPreferredWidth = 160;

        /** The width the badge needs for its text (measured with "0.0.0" while no release
            is known), at most maxPreferredWidth. */
        int getPreferredWidth() const;

        /** Opens the details for the offered release; does nothing while none is offered
            or while the badge has no parent. */
        void openDetails();

        /** Draws the badge's look for a version into a width × height area at the origin:
            what paint() draws while a release is offered. hovered selects the brighter fill. */
        static void paintBadge (juce::Graphics&, int width, int height, const Style&,
                                const juce::String& version, bool hovered);

        /** The release currently offered; an invalid record when none. */
        const ReleaseInfo& getRelease() const noexcept { return release; }

        /** The look handed to the constructor. */
        const Style& getStyle() const noexcept { return style; }

        /** The open details panel, or nullptr. */
        detail::DetailsPanel* getDetailsPanel() const noexcept { return detailsPanel.get(); }

        /** @internal */
        void mouseEnter (const juce::MouseEvent&) override;
        /** @internal */
        void mouseExit (const juce::MouseEvent&) override;
        /** @internal */
        void mouseUp (const juce::MouseEvent&) override;
        /** @internal */
        void paint (juce::Graphics&) override;
        /** @internal */
        void updateStateChanged() override;

    private:
        juce::String productKey;
        juce::String installedVersion;
        Style style;
        ReleaseInfo release;
        std::shared_ptr<Service> service;
        std::unique_ptr<detail::DetailsPanel> detailsPanel;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdatePill)
    };
}
