/*
 * Tests the update details panel that showDetailsPanel opens over a host component: its layout for
 * several host sizes and note counts, its texts and labels, its painting, how Escape, outside
 * presses and its buttons close it, and how feed texts with line breaks or huge lengths become
 * single bounded lines. OpenPanel builds a host with one other child and counts the close and skip
 * callbacks. Closing hides the panel at once and posts the close callback, so tests pump messages
 * with pumpMessages before checking counts. The last tests compare pixels against a plain panel
 * and check how DetailsPanel::fitTitle shortens long names.
 */
#include <gtest/gtest.h>

#include "support/ImageTestSupport.h"
#include "support/MessageLoop.h"
#include "ui/kit/Fonts.h"
#include "update/DetailsPanel.h"
#include "update/DisplayText.h"
#include "update/UpdateFiles.h"
#include "update/UpdateTestSupport.h"

#include <iostream>

namespace
{
    using ksupdate::detail::DetailsPanel;
    using ksupdate::detail::showDetailsPanel;
    using Style = ksupdate::UpdatePill::Style;
    using velmora::test::pumpMessages;

    // Builds a valid release with notes "Note number 1" onward; an empty date and zero notes reach
    // the subtitle's and notes' fallbacks.
    ksupdate::ReleaseInfo makeRelease (int numNotes, bool critical = false, juce::String date = "2026-11-30")
    {
        ksupdate::ReleaseInfo r;
        r.productKey = "arvelle/velmora";
        r.name = "Velmora";
        r.version = "1.3.0";
        r.url = "https://downloads.example.com/velmora-1.3.0.exe";
        r.date = date;
        r.critical = critical;

        for (int i = 1; i <= numNotes; ++i)
            r.notes.add ("Note number " + juce::String (i));

        return r;
    }

    /** A host the size of the plug-in window with the panel opened over it. */
    struct OpenPanel
    {
        // otherChild is added first, so the panel's index among the host's children shows whether
        // it went on top, and an invalid release leaves exactly one child.
        OpenPanel (int width, int height, const ksupdate::ReleaseInfo& release, Style style = {})
        {
            host.setSize (width, height);
            host.addAndMakeVisible (otherChild);
            // The two lambdas only count calls, so tests can tell whether and how often each
            // callback was invoked.
            panel = showDetailsPanel (
                host, release, "1.2.0", style,
                [this] {
                    ++closeCalls;
                },
                [this] {
                    ++skipCalls;
                });
        }

        juce::Component host, otherChild;
        std::unique_ptr<DetailsPanel> panel;
        int closeCalls = 0, skipCalls = 0;
    };

    // Builds a single-click press at p with c as both event and originator component, for calling
    // mouseDown directly.
    juce::MouseEvent pressAt (juce::Component& c, juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), mods,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 1, false);
    }

    TEST (DetailsPanel, LaysOutCardAndButtonsForTheHostSize)
    {
        struct Case
        {
            const char* name;
            int width, height, numNotes;
            bool critical;
            int expectedLines;
            juce::Rectangle<int> card, close, download, skip;
        };

        // The expected card is 340 wide and centred, 170 = (680 - 340) / 2, or host width minus 20
        // when the host is narrower; its height is 118 plus 16 per visible line (166 for 3, 214
        // for the six-line cap with 8 notes) and it is centred vertically, (300 - 166) / 2 = 67.
        // Buttons sit 14 px in and 36 px above the card's bottom, 67 + 166 - 36 = 197, and
        // download plus an 8 px gap plus skip fill 340 - 28 = 312.
        const Case cases[] = {
            { "design size, three notes", 680, 300, 3, false, 3, { 170, 67, 340, 166 }, { 480, 73, 24, 20 }, { 184, 197, 156, 26 }, { 348, 197, 148, 26 } },
            { "design size, eight notes", 680, 300, 8, false, 6, { 170, 43, 340, 214 }, { 480, 49, 24, 20 }, { 184, 221, 156, 26 }, { 348, 221, 148, 26 } },
            { "critical: download spans the row", 680, 300, 3, true, 3, { 170, 67, 340, 166 }, { 480, 73, 24, 20 }, { 184, 197, 312, 26 }, { 496, 197, 0, 26 } },
            { "narrow host", 300, 300, 3, false, 3, { 10, 67, 280, 166 }, { 260, 73, 24, 20 }, { 24, 197, 126, 26 }, { 158, 197, 118, 26 } },
            { "low host: one line, card H - 20", 680, 140, 3, false, 1, { 170, 10, 340, 120 }, { 480, 16, 24, 20 }, { 184, 94, 156, 26 }, { 348, 94, 148, 26 } },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            OpenPanel open (c.width, c.height, makeRelease (c.numNotes, c.critical));
            ASSERT_NE (open.panel, nullptr);
            auto& panel = *open.panel;

            // The panel covers the whole host, so its backdrop dims everything around the card.
            EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
            EXPECT_EQ (panel.getVisibleNoteLines(), c.expectedLines);
            EXPECT_EQ (panel.getCardBounds(), c.card);
            EXPECT_EQ (panel.getCloseButton().getBounds(), c.close);
            EXPECT_EQ (panel.getDownloadButton().getBounds(), c.download);
            EXPECT_EQ (panel.getSkipButton().getBounds(), c.skip);
            // For a critical release skip is hidden and download takes the whole row, leaving skip
            // a zero-width slot at 184 + 312 = 496.
            EXPECT_EQ (panel.getSkipButton().isVisible(), ! c.critical);
            EXPECT_TRUE (panel.getDownloadButton().isVisible());
            EXPECT_TRUE (panel.getCloseButton().isVisible());
        }
    }

    TEST (DetailsPanel, OpensOnTopOfTheHostOnlyForAValidRelease)
    {
        OpenPanel open (680, 300, makeRelease (3));
        ASSERT_NE (open.panel, nullptr);
        EXPECT_EQ (open.panel->getParentComponent(), &open.host);
        // Being the last child means it is painted above otherChild.
        EXPECT_EQ (open.host.getIndexOfChildComponent (open.panel.get()), open.host.getNumChildComponents() - 1);
        EXPECT_TRUE (open.panel->isVisible());
        EXPECT_TRUE (open.panel->getWantsKeyboardFocus());

        // The bounds are set once and do not follow the host.
        open.host.setSize (800, 400);
        // The host grew to 800 x 400 but the panel kept its first bounds.
        EXPECT_EQ (open.panel->getBounds(), juce::Rectangle<int> (0, 0, 680, 300));

        // A default ReleaseInfo counts as invalid: nothing is returned and the host keeps only
        // otherChild.
        OpenPanel invalid (680, 300, ksupdate::ReleaseInfo());
        EXPECT_EQ (invalid.panel, nullptr);
        EXPECT_EQ (invalid.host.getNumChildComponents(), 1);
    }

    TEST (DetailsPanel, TextsAndButtonLabels)
    {
        {
            OpenPanel open (680, 300, makeRelease (2));
            auto& panel = *open.panel;
            EXPECT_EQ (panel.getTitle(), "Velmora 1.3.0 is available");
            // The subtitle joins the installed version given to showDetailsPanel and the release
            // date with a separator written here as UTF-8 bytes.
            EXPECT_EQ (panel.getSubtitle(), juce::String (juce::CharPointer_UTF8 ("You have 1.2.0  \xc2\xb7  released 2026-11-30")));
            EXPECT_EQ (panel.getNotes(), juce::StringArray ("Note number 1", "Note number 2"));
            EXPECT_EQ (panel.getDownloadButton().getButtonText(), "DOWNLOAD 1.3.0");
            EXPECT_EQ (panel.getSkipButton().getButtonText(), "SKIP THIS VERSION");
            EXPECT_EQ (panel.getCloseButton().getButtonText(), juce::String (juce::CharPointer_UTF8 ("\xc3\x97")));
            EXPECT_EQ (panel.getCloseButton().getTooltip(), "Close");
        }

        {
            // Neither date nor notes: no release part, and one stand-in line.
            OpenPanel open (680, 300, makeRelease (0, false, {}));
            auto& panel = *open.panel;
            EXPECT_EQ (panel.getSubtitle(), "You have 1.2.0");
            // With no notes one fallback line is shown, so the card is 118 + 16 = 134 tall at (300
            // - 134) / 2 = 83.
            EXPECT_EQ (panel.getNotes(), juce::StringArray ("Fixes and improvements."));
            EXPECT_EQ (panel.getVisibleNoteLines(), 1);
            EXPECT_EQ (panel.getCardBounds(), juce::Rectangle<int> (170, 83, 340, 134));
        }
    }

    TEST (DetailsPanel, PaintsBackdropCardStripAndOneBulletPerVisibleNote)
    {
        Style style;
        OpenPanel open (680, 300, makeRelease (8), style);
        auto& panel = *open.panel;
        const auto card = panel.getCardBounds();   // (170, 43, 340, 214)

        // The image starts fully transparent, so each pixel read below shows only what the panel
        // painted.
        juce::Image image (juce::Image::ARGB, 680, 300, true);
        {
            juce::Graphics g (image);
            panel.paintEntireComponent (g, true);
        }

        const auto backdrop = image.getPixelAt (5, 5);
        // Away from the card only the backdrop is drawn: black at alpha 115.
        EXPECT_EQ (backdrop.getAlpha(), 115);
        EXPECT_EQ (backdrop.getRed(), 0);

        // 5 px inside the right edge is plain card colour; one pixel inside the left edge lies in
        // the accent strip.
        EXPECT_EQ (image.getPixelAt (card.getRight() - 5, card.getCentreY()), style.cardColour);
        EXPECT_EQ (image.getPixelAt (card.getX() + 1, card.getCentreY()), style.accentColour);

        // Shadow under the card: black over the backdrop, darker than the backdrop alone.
        EXPECT_GT (image.getPixelAt (card.getCentreX(), card.getBottom() + 2).getAlpha(), 150);

        // Notes start 56 px below the card's top (10 + 20 + 16 + 10), 16 px apart; the
        // bullet sits in the first 10 px of the inner area.
        const int bulletX = card.getX() + 14 + 5;

        for (int line = 0; line < 8; ++line)
        {
            // Centre of line N is card.getY() + 56 + N * 16 + 8, e.g. 43 + 64 = 107 for the first
            // line.
            const int bulletY = card.getY() + 56 + line * 16 + 8;
            const auto pixel = image.getPixelAt (bulletX, bulletY);
            SCOPED_TRACE ("line " + juce::String (line));

            if (line < 6)
                EXPECT_EQ (pixel, style.accentColour) << pixel.toDisplayString (true);
            else
                EXPECT_EQ (pixel, style.cardColour) << pixel.toDisplayString (true);
        }
    }

    TEST (DetailsPanel, EscapeAloneCloses)
    {
        struct Case
        {
            const char* name;
            juce::KeyPress key;
            bool closes;
        };

        // Only an unmodified Escape closes; a modifier or another key must be left unhandled, so
        // keyPressed returns false.
        const Case cases[] = {
            { "Escape", juce::KeyPress (juce::KeyPress::escapeKey), true },
            { "Shift+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), false },
            { "Ctrl+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0), false },
            { "Alt+Escape", juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::altModifier, 0), false },
            { "Return", juce::KeyPress (juce::KeyPress::returnKey), false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            OpenPanel open (680, 300, makeRelease (3));

            EXPECT_EQ (open.panel->keyPressed (c.key), c.closes);
            EXPECT_EQ (open.panel->isVisible(), ! c.closes);
            // A closing case waits up to 2000 ms for the posted callback; otherwise a 30 ms pump
            // gives a wrongly posted callback a chance to run before the count is checked.
            pumpMessages (c.closes ? 2000 : 30, [&open] {
                return open.closeCalls > 0;
            });
            EXPECT_EQ (open.closeCalls, c.closes ? 1 : 0);
        }
    }

    TEST (DetailsPanel, PressOutsideTheCardClosesAndOnTheCardDoesNot)
    {
        struct Case
        {
            const char* name;
            juce::Point<int> position;
            bool closes;
        };

        // Card at (170, 67, 340, 166): right edge 510, bottom edge 233 are outside.
        const Case cases[] = {
            { "dimmed area, top left", { 5, 5 }, true },
            { "just left of the card", { 169, 150 }, true },
            { "just below the card", { 300, 233 }, true },
            { "just right of the card", { 510, 150 }, true },
            { "card's top-left pixel", { 170, 67 }, false },
            { "between the buttons", { 344, 205 }, false },
            { "card's bottom-right pixel", { 509, 232 }, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            OpenPanel open (680, 300, makeRelease (3));

            // Positions are in panel coordinates, which equal the host's since the panel sits at
            // (0, 0).
            open.panel->mouseDown (pressAt (*open.panel, c.position));
            // A press on the card does not close, even between download (ending at x 340) and skip
            // (starting at 348).
            EXPECT_EQ (open.panel->isVisible(), ! c.closes);
            pumpMessages (c.closes ? 2000 : 30, [&open] {
                return open.closeCalls > 0;
            });
            EXPECT_EQ (open.closeCalls, c.closes ? 1 : 0);
        }
    }

    TEST (DetailsPanel, ClosingPostsTheOwnersCallbackWhichMayDestroyThePanel)
    {
        juce::Component host;
        host.setSize (680, 300);

        // The owner destroys the panel in its callback, as the badge does.
        std::unique_ptr<DetailsPanel> owned;
        // Stays null until the callback runs, which is how the pump below notices it.
        DetailsPanel* panelSeenInCallback = nullptr;
        bool visibleInCallback = true;

        owned = showDetailsPanel (host, makeRelease (3), "1.2.0", {},
                                  [&] {
                                      panelSeenInCallback = owned.get();
                                      visibleInCallback = owned->isVisible();
                                      // Resetting the unique_ptr deletes the panel inside its own
                                      // callback, so the panel must not touch itself after
                                      // invoking it.
                                      owned.reset();
                                  },
                                  {});
        auto* panel = owned.get();

        // The callback can only arrive through the pump below, never during the click.
        panel->getCloseButton().triggerClick();
        EXPECT_TRUE (pumpMessages (2000, [&] {
            return panelSeenInCallback != nullptr;
        }));

        EXPECT_EQ (panelSeenInCallback, panel) << "the panel is still alive when the callback runs";
        // The panel is already hidden when the owner's callback runs.
        EXPECT_FALSE (visibleInCallback);
        EXPECT_EQ (owned, nullptr);
        // Deleting a juce::Component removes it from its parent, leaving the host empty.
        EXPECT_EQ (host.getNumChildComponents(), 0) << "the destroyed panel left the host";
    }

    TEST (DetailsPanel, CloseCallbackIsNotCalledSynchronously)
    {
        OpenPanel open (680, 300, makeRelease (3));
        // close() hides at once while the count stays 0 until messages are pumped.
        open.panel->close();
        EXPECT_FALSE (open.panel->isVisible());
        EXPECT_EQ (open.closeCalls, 0);
        EXPECT_TRUE (pumpMessages (2000, [&open] {
            return open.closeCalls == 1;
        }));
    }

    TEST (DetailsPanel, DownloadOpensOnlyTheReleaseAddressAndCloses)
    {
        velmora::test::StandInOpener opener;
        auto release = makeRelease (3);
        // The address holds blanks, $(...) and backticks; it must reach the opener unchanged, and
        // the page address must not be opened instead.
        release.url = "https://downloads.example.com/Velmora 1.3.0.exe?$(id)&x=`id`";
        release.page = "https://example.com/page";

        OpenPanel open (680, 300, release);
        open.panel->getDownloadButton().triggerClick();
        pumpMessages (2000, [&open] {
            return open.closeCalls == 1;
        });

        EXPECT_EQ (open.closeCalls, 1);
        EXPECT_FALSE (open.panel->isVisible());
        EXPECT_EQ (opener.waitForArguments(), juce::StringArray ("1", release.url));
    }

    TEST (DetailsPanel, SkipRecordsTheVersionBeforeNotifyingAndClosing)
    {
        velmora::test::TempFolder updateFolder;
        // Points the update files at a temporary folder, so state.json there is the one the skip
        // writes.
        velmora::test::ScopedEnvironment dir ("KESTRIN_UPDATE_DIR", updateFolder.folder.getFullPathName());

        juce::String stateAtSkip;
        // -1 shows whether the skip callback ran at all; 0 means it ran before the close callback.
        int closeCallsAtSkip = -1;
        int closeCalls = 0;
        juce::Component host;
        host.setSize (680, 300);

        auto panel = showDetailsPanel (
            host, makeRelease (3), "1.2.0", {},
            [&closeCalls] {
                ++closeCalls;
            },
            [&] {
                // Reading state.json inside the skip callback proves the version is on disk before
                // the owner is told.
                stateAtSkip = updateFolder.folder.getChildFile ("state.json").loadFileAsString();
                closeCallsAtSkip = closeCalls;
            });
        panel->getSkipButton().triggerClick();
        pumpMessages (2000, [&closeCalls] {
            return closeCalls == 1;
        });

        EXPECT_EQ (closeCalls, 1);
        EXPECT_EQ (closeCallsAtSkip, 0);
        const auto state = juce::JSON::parse (stateAtSkip);
        // The state maps each product key under "skipped" to its skipped version.
        EXPECT_EQ (state["skipped"]["arvelle/velmora"].toString(), "1.3.0") << stateAtSkip;
    }
}

namespace
{
    // True if any character is line-breaking by ksupdate::isLineBreaking.
    bool hasLineBreak (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (ksupdate::isLineBreaking (p.getAndAdvance()))
                return true;

        return false;
    }

    TEST (DetailsPanel, FeedTextsStayOnTheirLinesAndInsideTheCard)
    {
        const juce::String fake ("FAKE 9.9.9 is available");
        const auto separator = juce::String::charToString ((juce::juce_wchar) 0x2028);

        auto hostile = makeRelease (0);
        // Name and date carry newlines, a carriage return, a fake title and tens of thousands of
        // characters; the notes add a separator character, a note of two control characters, a tab
        // and 1000 extra entries.
        hostile.name = "Velmora\n" + fake + "\r" + juce::String::repeatedString ("Long name ", 10000);
        hostile.date = "2026-11-30\n\n" + fake + juce::String::repeatedString ("d", 100000);
        hostile.notes = { "First\n" + fake, separator + juce::String::repeatedString ("y", 100000),
                          juce::String::fromUTF8 ("\x01\x02"), "Third\tnote" };

        for (int i = 0; i < 1000; ++i)
            hostile.notes.add ("More " + juce::String (i));

        Style style;
        // reference is a plain panel with six notes, the line count the hostile panel should show.
        OpenPanel open (680, 300, hostile, style), reference (680, 300, makeRelease (6), style);
        auto& panel = *open.panel;

        // Each text is one line of bounded length; the version stays in the title.
        juce::StringArray texts (panel.getTitle(), panel.getSubtitle());
        texts.addArray (panel.getNotes());

        for (const auto& text : texts)
        {
            EXPECT_FALSE (hasLineBreak (text)) << text;
            // No text may exceed 250 characters, however long its source.
            EXPECT_LE (text.length(), 250);
        }

        // Line breaks became single blanks, and the version still ends the title however long the
        // name.
        EXPECT_TRUE (panel.getTitle().startsWith ("Velmora " + fake + " Long name"));
        EXPECT_TRUE (panel.getTitle().endsWith (" 1.3.0 is available"));
        EXPECT_EQ (panel.getNotes()[0], "First " + fake);
        EXPECT_EQ (panel.getNotes()[2], "Third note");   // a note of control characters only is dropped
        EXPECT_EQ (panel.getVisibleNoteLines(), 6);
        // Capped at six lines, the card matches the reference card, so extra notes cannot enlarge
        // it.
        EXPECT_EQ (panel.getCardBounds(), reference.panel->getCardBounds());

        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto image = velmora::test::renderAlone (panel);
        // The paint time is printed for information only; nothing asserts on it.
        std::cout << "[ figures  ] details panel with hostile feed texts painted in "
                  << juce::String (juce::Time::getMillisecondCounterHiRes() - start, 1) << " ms" << std::endl;
        const auto expected = velmora::test::renderAlone (*reference.panel);

        // Outside the card, exactly what a plain panel of six notes draws.
        const auto card = panel.getCardBounds();   // (170, 43, 340, 214)
        int differences = 0;

        // Every pixel outside the card must equal the plain panel's, so no text spills past the
        // card.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! card.contains (x, y) && image.getPixelAt (x, y) != expected.getPixelAt (x, y))
                    ++differences;

        EXPECT_EQ (differences, 0);

        // Between the rows of text the card stays empty: the gap under the subtitle and
        // the space between the last note and the buttons.
        const int innerTop = card.getY() + 10;
        // First band: rows 36 to 46 below the inner top, under the 20 px title and 16 px subtitle;
        // second band: from the end of six 16 px note lines to the buttons' top, 10 + 26 above the
        // card's bottom.
        const juce::Range<int> emptyRows[] = { { innerTop + 36, innerTop + 46 },
                                               { innerTop + 46 + 6 * 16, card.getBottom() - 10 - 26 } };

        for (const auto& rows : emptyRows)
        {
            SCOPED_TRACE ("rows " + juce::String (rows.getStart()) + " to " + juce::String (rows.getEnd()));
            int marks = 0;

            for (int y = rows.getStart(); y < rows.getEnd(); ++y)
                for (int x = card.getX() + 6; x < card.getRight() - 2; ++x)
                    if (image.getPixelAt (x, y) != style.cardColour)
                        ++marks;

            EXPECT_EQ (marks, 0);
        }
    }

    TEST (DetailsPanel, ALongNameGivesWayToTheVersionInTheTitle)
    {
        // fitTitle is tested alone with the panel's font at 13.5 px and a 290 px line.
        const auto font = Style().font.withHeight (13.5f);
        const juce::String rest (" 1.3.0 is available");
        const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
        constexpr int width = 290;

        EXPECT_EQ (DetailsPanel::fitTitle ("Velmora", rest, font, width), "Velmora" + rest);

        // A name that fits only when the line is drawn narrower stays whole.
        juce::String name ("Velmora");

        // Grows the name by " Pro" until name plus rest is wider than the line measured at full
        // width.
        while (fonts::getStringWidth (font, name + rest) <= (float) width)
            name << " Pro";

        // Scaled by 0.7 the same text is under 95 % of the line, and fitTitle keeps such a name
        // whole.
        ASSERT_LT (fonts::getStringWidth (font, name + rest) * 0.7f, (float) width * 0.95f);
        EXPECT_EQ (DetailsPanel::fitTitle (name, rest, font, width), name + rest);

        // A longer one is cut, as little as the line allows.
        const auto longName = juce::String::repeatedString ("Long name ", 20);
        const auto fitted = DetailsPanel::fitTitle (longName, rest, font, width);
        // kept is the part of the name before the ellipsis.
        const auto kept = fitted.upToFirstOccurrenceOf (ellipsis, false, false);

        EXPECT_TRUE (fitted.endsWith (ellipsis + rest)) << fitted;
        EXPECT_TRUE (longName.startsWith (kept));
        EXPECT_LE (fonts::getStringWidth (font, fitted) * 0.7f, (float) width);
        // Keeping two more characters would push the scaled width past 95 % of the line, so no
        // more is cut than needed.
        EXPECT_GT (fonts::getStringWidth (font, longName.substring (0, kept.length() + 2) + ellipsis + rest) * 0.7f,
                   (float) width * 0.95f);

        // With no room even for the rest, the whole is left for drawing to cut.
        EXPECT_EQ (DetailsPanel::fitTitle (longName, rest, font, 20), longName + rest);
    }
}
