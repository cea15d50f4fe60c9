/*
 * Implements the header badge that shows an offered update. The constructor joins the shared
 * update service and asks it to check if one is due. Each service notification re-runs refresh,
 * which reads the release to offer, sets the tooltip and visibility, and fires onVisibilityChanged
 * on a change. A click inside the bounds goes to the caller's onOpenDetails, or else opens a
 * built-in panel over the top-level component, owned through detailsPanel. Drawing goes through
 * the static paintBadge, which takes every input as an argument.
 */
#include "update/UpdatePill.h"

#include "update/DetailsPanel.h"
#include "update/DisplayText.h"

namespace ksupdate
{
    namespace
    {
        /** Longest release name the tooltip shows, in characters. */
        constexpr int maxTooltipNameLength = 64;
    }

    UpdatePill::UpdatePill (juce::String productIdentifier, juce::String installedVersionText, Style lookToUse)
        : productKey (std::move (productIdentifier)),
          installedVersion (std::move (installedVersionText)),
          style (std::move (lookToUse)),
          service (Service::getShared())
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Starting hidden lets refresh see a change, and fire onVisibilityChanged, as soon as a
        // release is found.
        setVisible (false);
        service->addListener (this);
        // Any check started here reports back later through updateStateChanged; the refresh below
        // uses whatever feed the service already holds.
        service->checkForUpdatesIfDue();
        refresh();
    }

    UpdatePill::~UpdatePill()
    {
        detailsPanel.reset();
        service->removeListener (this);
    }

    void UpdatePill::refresh()
    {
        // Read before setVisible so that a change can be detected below.
        const auto wasVisible = isVisible();

        release = service->getAvailableUpdate (productKey, installedVersion);
        const auto available = release.isValid();

        // The release name is cut to maxTooltipNameLength characters so that a long name cannot
        // flood the tooltip.
        if (available)
            setTooltip (toDisplayLine (release.name, maxTooltipNameLength) + " " + release.version + " is available (you have "
                        + installedVersion + "). Click for details.");

        setVisible (available);
        repaint();

        // Only a real change fires the callback: a second refresh that finds a release again
        // leaves the badge visible and calls nothing.
        if (available != wasVisible && onVisibilityChanged)
            onVisibilityChanged();
    }

    void UpdatePill::updateStateChanged()
    {
        refresh();
    }

    int UpdatePill::getPreferredWidth() const
    {
        const auto f = style.font.withHeight (12.4f);
        const auto text = style.label + " " + (release.isValid() ? release.version : juce::String ("0.0.0"));
        // The text is measured at 12.4 px with 20 px of padding: 90 px of text gives 110, while
        // 150 px gives min(170, 160) = 160.
        return juce::jmin (juce::roundToInt (fonts::getStringWidth (f, text)) + 20, maxPreferredWidth);
    }

    void UpdatePill::openDetails()
    {
        if (! release.isValid())
            return;

        // A caller's handler replaces the built-in panel entirely.
        if (onOpenDetails)
        {
            onOpenDetails (release);
            return;
        }

        if (getParentComponent() == nullptr)
            return;

        auto* host = getTopLevelComponent();

        // The panel's callbacks may run after the badge is deleted; the SafePointer is then null
        // and they do nothing.
        juce::Component::SafePointer<UpdatePill> self (this);

        auto onClose = [self] {
            if (auto* badge = self.getComponent())
                badge->detailsPanel.reset();
        };

        // After a skip the service treats that version as skipped, so this refresh hides the badge
        // unless the release is critical.
        auto onSkipped = [self] {
            if (auto* badge = self.getComponent())
                badge->refresh();
        };

        // Assigning to the unique_ptr destroys any panel that was already open.
        detailsPanel = detail::showDetailsPanel (*host, release, installedVersion, style,
                                                 std::move (onClose), std::move (onSkipped));
    }

    void UpdatePill::mouseEnter (const juce::MouseEvent&)
    {
        repaint();
    }

    void UpdatePill::mouseExit (const juce::MouseEvent&)
    {
        repaint();
    }

    void UpdatePill::mouseUp (const juce::MouseEvent& e)
    {
        const auto p = e.getPosition();

        // A press that is dragged off the badge and released outside it opens nothing.
        if (p.x >= 0 && p.y >= 0 && p.x < getWidth() && p.y < getHeight())
            openDetails();
    }

    void UpdatePill::paint (juce::Graphics& g)
    {
        if (! release.isValid())
            return;

        // mouseEnter and mouseExit repaint, so the hover state read here stays current.
        paintBadge (g, getWidth(), getHeight(), style, release.version, isMouseOver (true));
    }

    void UpdatePill::paintBadge (juce::Graphics& g, int width, int height, const Style& look,
                                 const juce::String& version, bool hovered)
    {
        // The area is inset half a pixel and made one pixel smaller; jmax keeps a 0 or 1 px area
        // at 0 rather than negative.
        const juce::Rectangle<float> bounds (0.5f, 0.5f,
                                             (float) juce::jmax (width - 1, 0),
                                             (float) juce::jmax (height - 1, 0));

        g.setColour (hovered ? look.pillColour.brighter (0.15f) : look.pillColour);
        // The radius is capped at half the height: a height of 12 gives bounds of 11 and min(5.5,
        // 4) = 4, while a height of 6 gives min(2.5, 4) = 2.5.
        g.fillRoundedRectangle (bounds, juce::jmin (bounds.getHeight() * 0.5f, look.cornerSize));

        g.setColour (look.pillTextColour);
        // The text takes 62% of the bounds but never more than the style font: at 20 px tall, 19 ×
        // 0.62 = 11.78, capped at 11 for the default font.
        const auto font = look.font.withHeight (juce::jmin (bounds.getHeight() * 0.62f, look.font.getHeight()));
        // A 4 px margin on each side; one line, squeezed down to 70% width before being cut.
        fonts::drawFittedText (g, look.label + " " + version,
                               { 4, 0, juce::jmax (width - 8, 0), height },
                               font, juce::Justification::centred, 1, 0.7f);
    }
}
