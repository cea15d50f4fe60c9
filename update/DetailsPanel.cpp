/*
 * Shows an overlay with a centred card that describes an available release: a title with name and
 * version, an installed-version subtitle, a list of notes, and download, skip and close buttons.
 * The constructor turns the release fields into bounded single lines and wires the buttons, each
 * of which ends in close. resized sizes the card to the number of notes that fit and stores card
 * and visibleNoteLines; paint and mouseDown read those values. close hides the panel and calls
 * onClose asynchronously. showDetailsPanel builds a panel for a valid release, spreads it over the
 * host and returns ownership to the caller.
 */
#include "update/DetailsPanel.h"

#include "ui/kit/Fonts.h"
#include "update/BrowserLauncher.h"
#include "update/DisplayText.h"
#include "update/UpdateFiles.h"

namespace ksupdate::detail
{
    namespace
    {
        // Used by resized to size the card and by paint to step through the notes, so the two
        // agree.
        constexpr int noteLineHeight = 16;
        constexpr float titleHeight = 13.5f;
        // fitTitle and the title's drawFittedText share this scale, so a title that fitTitle
        // accepts is drawn whole.
        constexpr float titleMinimumScale = 0.7f;

        // A line of the card holds fewer characters than this even at its narrowest
        // drawing; feed texts are cut here before anything lays them out.
        constexpr int maxLineCharacters = 200;

        // The multiplication sign is a small glyph (in condensed faces barely 3 px at the
        // text height): the close button draws it larger so that it reads as a close mark.
        constexpr float closeMarkHeight = 16.0f;

        /** inner area of the card: 14 px off left and right, 10 px off top and bottom. */
        juce::Rectangle<int> innerOf (juce::Rectangle<int> card)
        {
            // The inner size is held at zero or above for cards smaller than the padding.
            return { card.getX() + 14, card.getY() + 10,
                     juce::jmax (card.getWidth() - 28, 0), juce::jmax (card.getHeight() - 20, 0) };
        }
    }

    DetailsPanel::DetailsPanel (const ReleaseInfo& releaseToShow, const juce::String& installedVersion,
                                const UpdatePill::Style& styleToUse,
                                std::function<void()> onCloseCallback, std::function<void()> onSkippedCallback)
        : release (releaseToShow),
          style (styleToUse),
          onClose (std::move (onCloseCallback)),
          onSkipped (std::move (onSkippedCallback)),
          downloadButton ("DOWNLOAD " + release.version, style.accentColour, style.pillTextColour,
                          style.font, style.cornerSize),
          skipButton ("SKIP THIS VERSION", juce::Colour (0x00000000), style.dimTextColour,
                      style.font, style.cornerSize),
          closeButton (juce::String::charToString ((juce::juce_wchar) 0x00d7), juce::Colour (0x00000000),
                       style.dimTextColour, style.font.withHeight (closeMarkHeight), style.cornerSize)
    {
        // Every text from the feed is made one line of bounded length; the version
        // of a valid release already is one.
        titleName = toDisplayLine (release.name, maxLineCharacters);
        // The full title is stored here, but paint shortens titleName through fitTitle to the
        // width available.
        title = titleName + titleRest();

        subtitle = "You have " + installedVersion;

        // The release date part is added only when the feed supplied one.
        if (release.date.isNotEmpty())
            subtitle << "  " << juce::String::charToString ((juce::juce_wchar) 0x00b7) << "  released "
                     << toDisplayLine (release.date, maxLineCharacters);

        for (const auto& note : release.notes)
        {
            // Notes that are empty after trimming are dropped.
            const auto line = toDisplayLine (note, maxLineCharacters).trim();

            if (line.isNotEmpty())
                notes.add (line);
        }

        // A release without usable notes still shows one line.
        if (notes.isEmpty())
            notes.add ("Fixes and improvements.");

        addAndMakeVisible (downloadButton);
        addAndMakeVisible (skipButton);
        addAndMakeVisible (closeButton);

        // A critical release cannot be skipped; with the skip button hidden, resized gives the
        // download button the whole row.
        if (release.critical)
            skipButton.setVisible (false);

        closeButton.setTooltip ("Close");

        downloadButton.onClick = [this] {
            // Only the release's download address is opened, and never through a shell.
            openInDefaultBrowser (release.url);
            // The panel closes whatever openInDefaultBrowser returns.
            close();
        };

        skipButton.onClick = [this] {
            // Records the skip for this product and version, tells the owner through onSkipped
            // when one is set, then closes.
            skipVersion (release.productKey, release.version);

            if (onSkipped)
                onSkipped();

            close();
        };

        closeButton.onClick = [this] {
            close();
        };

        // Keyboard focus lets keyPressed receive Escape.
        setWantsKeyboardFocus (true);
    }

    DetailsPanel::~DetailsPanel() = default;

    juce::String DetailsPanel::titleRest() const
    {
        return " " + release.version + " is available";
    }

    juce::String DetailsPanel::fitTitle (const juce::String& name, const juce::String& rest,
                                         const juce::Font& font, int width)
    {
        // The widest text that drawFittedText still draws whole, narrowed to the
        // minimum scale (with a little room for rounding).
        const auto limit = (float) width / titleMinimumScale * 0.98f;
        auto fits = [&] (const juce::String& text) {
            return fonts::getStringWidth (font, text) <= limit;
        };

        const auto whole = name + rest;
        const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

        // When even the ellipsis and the rest do not fit, the whole title is returned and
        // drawFittedText squeezes it as far as it can.
        if (fits (whole) || ! fits (ellipsis + rest))
            return whole;

        // The longest start of the name that fits before the ellipsis and the rest, so
        // that the version stays in view however long the name is.
        int fitting = 0, tooLong = name.length();

        // Binary search: a prefix of length fitting is known to fit (0 does, by the check above)
        // and one of length tooLong is known not to (the whole name did not). The loop ends when
        // the two are adjacent.
        while (tooLong - fitting > 1)
        {
            const auto middle = (fitting + tooLong) / 2;

            if (fits (name.substring (0, middle).trimEnd() + ellipsis + rest))
                fitting = middle;
            else
                tooLong = middle;
        }

        return name.substring (0, fitting).trimEnd() + ellipsis + rest;
    }

    void DetailsPanel::close()
    {
        // The panel hides at once. onClose runs later on the message thread from a copy of the
        // callback, so it may delete this panel without doing so inside one of its own member
        // functions.
        setVisible (false);

        juce::MessageManager::callAsync ([callback = onClose] {
            if (callback)
                callback();
        });
    }

    bool DetailsPanel::keyPressed (const juce::KeyPress& key)
    {
        const auto modifiers = key.getModifiers();

        // Only a plain Escape closes; Escape with Shift, Ctrl or Alt is passed on.
        if (key.getKeyCode() == juce::KeyPress::escapeKey
            && ! modifiers.isShiftDown() && ! modifiers.isCtrlDown() && ! modifiers.isAltDown())
        {
            close();
            return true;
        }

        return false;
    }

    void DetailsPanel::mouseDown (const juce::MouseEvent& e)
    {
        const auto p = e.getPosition();

        // A click outside the card closes the panel; a click on the card but off the buttons does
        // nothing.
        if (p.x < card.getX() || p.y < card.getY() || p.x >= card.getRight() || p.y >= card.getBottom())
            close();
    }

    void DetailsPanel::resized()
    {
        const auto w = getWidth();
        const auto h = getHeight();

        // The room left for notes is the height minus 138 px, shown as whole 16 px lines, kept
        // between 1 and 6 and at most the number of notes. For a height of 300 with three notes
        // this gives 3 lines and a card 166 px tall.
        auto lines = juce::jlimit (1, 6, (h - 138) / noteLineHeight);
        lines = juce::jmin (lines, notes.size());
        visibleNoteLines = lines;

        // The card is at most 340 px wide and is centred in the panel.
        const auto cardWidth = juce::jmin (w - 20, 340);
        const auto cardHeight = juce::jmin (h - 20, lines * noteLineHeight + 118);
        card = { w / 2 - cardWidth / 2, h / 2 - cardHeight / 2, cardWidth, cardHeight };

        // The close button sits in the card's top right corner; paint leaves 22 px at the right of
        // the title row for it.
        closeButton.setBounds (card.getX() + card.getWidth() - 30, card.getY() + 6, 24, 20);

        auto inner = innerOf (card);
        auto row = inner.removeFromBottom (juce::jmin (26, inner.getHeight()));

        // With the skip button shown, download takes half the row up to 160 px, then an 8 px gap,
        // and skip takes the rest.
        auto downloadWidth = skipButton.isVisible() ? juce::jmin (row.getWidth() / 2, 160) : row.getWidth();
        downloadWidth = juce::jmin (downloadWidth, row.getWidth());
        downloadButton.setBounds (row.removeFromLeft (downloadWidth));
        row.removeFromLeft (juce::jmin (8, row.getWidth()));
        skipButton.setBounds (row);
    }

    void DetailsPanel::paint (juce::Graphics& g)
    {
        // Dims everything the panel covers behind the card.
        g.fillAll (juce::Colours::black.withAlpha (0.45f));

        const auto cardF = card.toFloat();

        g.setColour (juce::Colours::black.withAlpha (0.35f));
        // A slightly larger rounded rectangle shifted 3 px down stands as the card's shadow.
        g.fillRoundedRectangle (cardF.translated (0.0f, 3.0f).expanded (2.0f), style.cornerSize + 4.0f);

        g.setColour (style.cardColour);
        g.fillRoundedRectangle (cardF, style.cornerSize + 2.0f);

        {
            // The strip follows the card's rounded corners instead of poking out past them.
            juce::Graphics::ScopedSaveState state (g);
            juce::Path cardShape;
            cardShape.addRoundedRectangle (cardF, style.cornerSize + 2.0f);
            g.reduceClipRegion (cardShape);
            g.setColour (style.accentColour);
            g.fillRoundedRectangle (cardF.withWidth (4.0f), 2.0f);
        }

        auto inner = innerOf (card);
        // Each row takes at most the height that remains, so on a small card the lower rows shrink
        // to zero instead of going negative.
        auto takeTop = [&inner] (int height) {
            return inner.removeFromTop (juce::jmin (height, inner.getHeight()));
        };

        auto titleArea = takeTop (20);
        titleArea.removeFromRight (juce::jmin (22, titleArea.getWidth()));
        g.setColour (style.textColour);
        const auto titleFont = style.font.withHeight (titleHeight);
        fonts::drawFittedText (g, fitTitle (titleName, titleRest(), titleFont, titleArea.getWidth()), titleArea,
                               titleFont, juce::Justification::centredLeft, 1, titleMinimumScale);

        const auto plain = style.font.withStyle (juce::Font::plain);

        g.setColour (style.dimTextColour);
        fonts::drawFittedText (g, subtitle, takeTop (16), plain.withHeight (10.0f),
                               juce::Justification::centredLeft, 1, 0.8f);

        takeTop (10);

        const auto noteFont = plain.withHeight (11.0f);

        // Only the note lines chosen in resized are drawn.
        for (int i = 0; i < visibleNoteLines && i < notes.size(); ++i)
        {
            auto line = takeTop (noteLineHeight);
            const auto bullet = line.removeFromLeft (juce::jmin (10, line.getWidth()));

            g.setColour (style.accentColour);
            g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre (bullet.toFloat().getCentre()));

            g.setColour (style.textColour.withAlpha (0.9f));
            fonts::drawFittedText (g, notes[i], line, noteFont, juce::Justification::centredLeft, 1, 0.7f);
        }
    }

    std::unique_ptr<DetailsPanel> showDetailsPanel (juce::Component& host, const ReleaseInfo& release,
                                                    const juce::String& installedVersion,
                                                    const UpdatePill::Style& style,
                                                    std::function<void()> onClose,
                                                    std::function<void()> onSkipped)
    {
        // No panel is created or added for an invalid release.
        if (! release.isValid())
            return nullptr;

        auto panel = std::make_unique<DetailsPanel> (release, installedVersion, style,
                                                     std::move (onClose), std::move (onSkipped));
        panel->setVisible (true);
        // The host gets only a child pointer; the returned unique_ptr owns the panel, so the
        // caller must keep it for as long as the panel is shown.
        host.addChildComponent (panel.get(), -1);
        // The panel covers the whole host, so the dimming and the click-outside test span all of
        // it.
        panel->setBounds (0, 0, host.getWidth(), host.getHeight());
        // toFront (true) also asks for keyboard focus, so Escape works at once.
        panel->toFront (true);
        return panel;
    }
}
