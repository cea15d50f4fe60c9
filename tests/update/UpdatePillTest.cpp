/*
 * Exercises the update badge as an editor hosts it: visibility, tooltip and paint decided from a
 * cached feed, clicks that open a details panel over the top-level window, skipping, panel
 * lifetime, corner and hover painting, preferred width and hostile feed text. Each test first
 * builds an UpdateEnvironment, which points the update folder at a temporary folder and the feed
 * address at a loopback port with no listener. It then writes feed.json and state.json before any
 * badge exists, because a badge settles its state during construction. EditorWithBadge reproduces
 * the editor's component tree, and the last test replaces the dead port with a small in-process
 * HTTP server.
 */
#include <gtest/gtest.h>

#include "support/MessageLoop.h"
#include "ui/kit/Fonts.h"
#include "update/DetailsPanel.h"
#include "update/DisplayText.h"
#include "update/UpdatePill.h"
#include "update/Versions.h"
#include "update/UpdateTestSupport.h"

#include <atomic>

namespace
{
    using ksupdate::UpdatePill;
    using velmora::test::pumpMessages;
    using velmora::test::ScopedEnvironment;
    using velmora::test::TempFolder;

    // Product key shared by every feed, every skip record and every badge here; feedText files its
    // release under it unless a case passes another key.
    const juce::String product ("arvelle/velmora");

    // Builds a schema-1 feed holding one product entry whose "win" block offers the given version
    // and a download URL containing it. The arguments are spliced in unescaped, so callers pass
    // plain text; critical sets the release's critical flag, and productKey lets a case file the
    // release under a product no badge asks for.
    juce::String feedText (const juce::String& version, bool critical = false, const juce::String& productKey = product)
    {
        return "{\"schema\": 1, \"products\": {\"" + productKey + "\": {"
                                                                  "\"name\": \"Velmora\", \"date\": \"2026-11-30\", \"critical\": "
             + (critical ? "true" : "false") + ", "
                                               "\"notes\": [\"Lower CPU load\", \"Smoother TONE automation\"], "
                                               "\"win\": {\"version\": \""
             + version + "\", \"url\": \"https://downloads.example.com/velmora-" + version + ".exe\"}}}}";
    }

    int unusedLoopbackPort()
    {
        juce::StreamingSocket socket;
        socket.createListener (0, "127.0.0.1");
        return socket.getBoundPort();
    }

    /** An update folder of its own and a feed address on the loopback host that nobody
        answers, so that no test reaches the network. */
    struct UpdateEnvironment
    {
        // The feed address defaults to a port nobody answers, and the last test passes a live
        // server's port instead. Members are initialised in declaration order, so folder exists
        // before dir reads its path.
        UpdateEnvironment (int feedPort = unusedLoopbackPort())
            : dir ("KESTRIN_UPDATE_DIR", folder.folder.getFullPathName()),
              feed ("KESTRIN_UPDATE_FEED", "http://127.0.0.1:" + juce::String (feedPort) + "/feed.json")
        {
        }

        /** feed.json as a fetch that has just succeeded would leave it: no check is due. */
        void writeCachedFeed (const juce::String& feedJson, juce::int64 fetchedAt = juce::Time::currentTimeMillis())
        {
            // Both timestamps are set to fetchedAt, which defaults to now, so no check is due and
            // the badge works only from this file; the whole file is replaced on each call.
            folder.folder.getChildFile ("feed.json")
                .replaceWithText ("{\"attemptedAt\": " + juce::String (fetchedAt) + ", \"fetchedAt\": "
                                  + juce::String (fetchedAt) + ", \"feed\": " + feedJson + "}");
        }

        void writeSkipped (const juce::String& version)
        {
            // Replaces state.json with a skip record for this product only, so any state an
            // earlier write left is gone.
            folder.folder.getChildFile ("state.json")
                .replaceWithText ("{\"skipped\": {\"" + product + "\": \"" + version + "\"}}");
        }

        // Declared before dir and feed so that it is constructed first, since their initialisers
        // use its path.
        TempFolder folder;
        ScopedEnvironment dir, feed;
    };

    /** A badge inside a window-sized top-level component, placed as the editor places it. */
    struct EditorWithBadge
    {
        // Builds a 680 by 300 window with a full-width 60 px header and the badge inside the
        // header at x 480, y 20.
        explicit EditorWithBadge (UpdatePill::Style style = {})
            : badge (product, "1.2.0", std::move (style))
        {
            window.setSize (680, 300);
            window.addAndMakeVisible (header);
            header.setBounds (0, 0, 680, 60);
            // addChildComponent leaves the badge's own visibility alone, so what the tests read is
            // whatever the badge decided from the feed.
            header.addChildComponent (badge);
            // Width is the preferred width but at least 92, so the points the paint tests sample
            // stay inside; the height of 20 is what the corner and text tests assume.
            badge.setBounds (480, 20, juce::jmax (badge.getPreferredWidth(), 92), 20);
        }

        juce::Component window, header;
        UpdatePill badge;
    };

    // Builds a synthetic mouse event at p in c's own coordinates, with c as event and originating
    // component, no modifiers or pressure and a click count of 1; tests hand it straight to
    // mouseUp, so no real mouse input is involved.
    juce::MouseEvent mouseAt (juce::Component& c, juce::Point<int> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(), {},
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p.toFloat(), now, 1, false);
    }

    // Renders only c's own paint routine into a transparent ARGB image of c's size; children are
    // not drawn, and pixels the routine leaves alone keep alpha 0, which the tests read as nothing
    // painted.
    juce::Image paintOf (juce::Component& c)
    {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paint (g);
        return image;
    }

    TEST (UpdatePill, ShowsAtOnceOnlyForAnOfferedRelease)
    {
        struct Case
        {
            const char* name;
            juce::String feed;
            juce::String skipped;
            bool expectVisible;
        };

        // The installed version is always 1.2.0, so only a newer release for this product shows;
        // skipping the offered version hides it unless it is critical, while skipping an older
        // version hides nothing.
        const Case cases[] = {
            { "newer release", feedText ("1.3.0"), {}, true },
            { "same version", feedText ("1.2.0"), {}, false },
            { "older version", feedText ("1.1.9"), {}, false },
            { "no entry for the product", feedText ("1.3.0", false, "arvelle/other"), {}, false },
            { "skipped, not critical", feedText ("1.3.0"), "1.3.0", false },
            { "skipped, critical", feedText ("1.3.0", true), "1.3.0", true },
            { "older one skipped", feedText ("1.3.0"), "1.2.5", true },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            // A fresh environment per case, so files from one case never reach the next.
            UpdateEnvironment env;
            env.writeCachedFeed (c.feed);

            if (c.skipped.isNotEmpty())
                env.writeSkipped (c.skipped);

            int visibilityChanges = 0;
            EditorWithBadge editor;
            // Hooked after construction, so the initial decision is not counted; the refresh below
            // must not fire it at all.
            editor.badge.onVisibilityChanged = [&visibilityChanges] {
                ++visibilityChanges;
            };
            auto& badge = editor.badge;

            // Right after construction, before any message is handled.
            EXPECT_EQ (badge.isVisible(), c.expectVisible);
            // getRelease is valid exactly when the badge is shown, in every case.
            EXPECT_EQ (badge.getRelease().isValid(), c.expectVisible);

            const auto image = paintOf (badge);
            // Middle row near the left end, a point the test expects to hold the plain fill colour
            // whenever a release is shown.
            const auto inside = image.getPixelAt (6, 10);

            if (c.expectVisible)
            {
                EXPECT_EQ (badge.getRelease().version, "1.3.0");
                // The tooltip names both the offered and the installed version.
                EXPECT_EQ (badge.getTooltip(), "Velmora 1.3.0 is available (you have 1.2.0). Click for details.");
                EXPECT_EQ (inside, badge.getStyle().pillColour);
            }
            else
            {
                EXPECT_EQ (inside.getAlpha(), 0) << "a badge without a release paints nothing";
            }

            // A repeated refresh with nothing new changes nothing and reports nothing.
            badge.updateStateChanged();
            EXPECT_EQ (badge.isVisible(), c.expectVisible);
            EXPECT_EQ (visibilityChanges, 0);
        }
    }

    TEST (UpdatePill, OpensTheDetailsOnlyWhenReleasedInside)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.3.0"));

        struct Case
        {
            const char* name;
            juce::Point<int> position;
            bool opens;
        };

        // With the badge at 92 by 20, (91, 19) is its last pixel, and x of -1 or 92 or y of 20 are
        // the nearest points outside; only a release inside counts.
        const Case cases[] = {
            { "inside", { 5, 10 }, true },
            { "last pixel inside", { 91, 19 }, true },
            { "left of it", { -1, 10 }, false },
            { "right of it", { 92, 10 }, false },
            { "below it", { 40, 20 }, false },
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EditorWithBadge editor;
            // Overrides the laid-out width so the case coordinates mark the exact edges.
            editor.badge.setSize (92, 20);

            // Only the release is delivered, with no press before it, so the position given to
            // mouseUp alone decides.
            editor.badge.mouseUp (mouseAt (editor.badge, c.position));

            auto* panel = editor.badge.getDetailsPanel();
            EXPECT_EQ (panel != nullptr, c.opens);

            if (panel != nullptr)
            {
                // Over the whole window, not inside the header that holds the badge.
                EXPECT_EQ (panel->getParentComponent(), &editor.window);
                EXPECT_EQ (panel->getBounds(), editor.window.getLocalBounds());
                EXPECT_TRUE (panel->isVisible());
            }
        }

        {
            SCOPED_TRACE ("a badge without a parent");
            // A badge with a release but no parent: it is visible, yet with no top-level component
            // to cover, clicking creates no panel.
            UpdatePill orphan (product, "1.2.0", {});
            orphan.setSize (92, 20);
            ASSERT_TRUE (orphan.isVisible());
            orphan.mouseUp (mouseAt (orphan, { 5, 10 }));
            EXPECT_EQ (orphan.getDetailsPanel(), nullptr);
        }

        {
            SCOPED_TRACE ("the hook replaces the built-in panel");
            EditorWithBadge editor;
            juce::String handedVersion;
            // With onOpenDetails set, the click hands the release to the hook and the badge builds
            // no panel of its own.
            editor.badge.onOpenDetails = [&handedVersion] (const ksupdate::ReleaseInfo& r) {
                handedVersion = r.version;
            };
            editor.badge.mouseUp (mouseAt (editor.badge, { 5, 10 }));
            EXPECT_EQ (handedVersion, "1.3.0");
            EXPECT_EQ (editor.badge.getDetailsPanel(), nullptr);
        }
    }

    TEST (UpdatePill, NoReleaseIgnoresClicks)
    {
        UpdateEnvironment env;
        // The feed offers the installed version, so the badge has no release.
        env.writeCachedFeed (feedText ("1.2.0"));
        EditorWithBadge editor;
        bool hookCalled = false;
        editor.badge.onOpenDetails = [&hookCalled] (const ksupdate::ReleaseInfo&) {
            hookCalled = true;
        };
        // Called directly rather than by a click: with no release, the hook is not run and no
        // panel is added, leaving only the header in the window.
        editor.badge.openDetails();
        EXPECT_FALSE (hookCalled);
        EXPECT_EQ (editor.window.getNumChildComponents(), 1);
    }

    TEST (UpdatePill, SkippingHidesThisBadgeAtOnceAndOthersOnTheirNextUpdate)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.3.0"));

        // Two editors in one environment read the same state.json, so a skip recorded through one
        // affects the other.
        EditorWithBadge first, second;
        int firstChanges = 0;
        first.badge.onVisibilityChanged = [&firstChanges] {
            ++firstChanges;
        };
        ASSERT_TRUE (first.badge.isVisible());
        ASSERT_TRUE (second.badge.isVisible());

        first.badge.openDetails();
        auto* panel = first.badge.getDetailsPanel();
        ASSERT_NE (panel, nullptr);
        // Clicking Skip records the skip and closes the panel; the close is posted, so the panel
        // only goes once messages are pumped.
        panel->getSkipButton().triggerClick();

        EXPECT_TRUE (pumpMessages (2000, [&first] {
            return first.badge.getDetailsPanel() == nullptr;
        })) << "the panel closed and its owner destroyed it";
        EXPECT_FALSE (first.badge.isVisible());
        // Hiding because of the skip fires onVisibilityChanged exactly once.
        EXPECT_EQ (firstChanges, 1);
        // The panel was removed from the window, leaving only the header.
        EXPECT_EQ (first.window.getNumChildComponents(), 1);

        // The second badge keeps its release until told the state changed, then rereads it and
        // hides.
        EXPECT_TRUE (second.badge.isVisible());
        second.badge.updateStateChanged();
        EXPECT_FALSE (second.badge.isVisible());
    }

    TEST (UpdatePill, DestroyingTheBadgeTakesItsPanelAndDisarmsAQueuedClose)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.3.0"));

        juce::Component window;
        window.setSize (680, 300);

        {
            // Closed by Escape, then the editor goes before the posted close runs.
            auto badge = std::make_unique<UpdatePill> (product, "1.2.0", UpdatePill::Style());
            // Added straight to the window, so the window is the top-level component the panel
            // covers and its child count is badge plus panel.
            window.addChildComponent (*badge);
            badge->setBounds (480, 20, 92, 20);
            badge->openDetails();
            ASSERT_NE (badge->getDetailsPanel(), nullptr);
            // Escape is consumed and the close is queued rather than done at once, so the panel is
            // still a child here.
            EXPECT_TRUE (badge->getDetailsPanel()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
            EXPECT_EQ (window.getNumChildComponents(), 2);

            // Destroying the badge removes its panel with it; the pump afterwards runs the queued
            // close, which must do nothing now that the badge is gone.
            badge.reset();
            EXPECT_EQ (window.getNumChildComponents(), 0) << "the panel went with its badge";
            pumpMessages (100);   // the queued close finds no badge
        }

        {
            // Destroyed while the panel is open.
            auto badge = std::make_unique<UpdatePill> (product, "1.2.0", UpdatePill::Style());
            window.addChildComponent (*badge);
            // openDetails works even though no bounds were set on this badge.
            badge->openDetails();
            ASSERT_NE (badge->getDetailsPanel(), nullptr);
            badge.reset();
            EXPECT_EQ (window.getNumChildComponents(), 0);
        }

        {
            // A second click replaces the open panel.
            auto badge = std::make_unique<UpdatePill> (product, "1.2.0", UpdatePill::Style());
            window.addChildComponent (*badge);
            badge->openDetails();
            auto* firstPanel = badge->getDetailsPanel();
            // A second open gives a new panel while the window still holds only badge and one
            // panel, so the first was removed.
            badge->openDetails();
            EXPECT_NE (badge->getDetailsPanel(), firstPanel);
            EXPECT_EQ (window.getNumChildComponents(), 2);
        }
    }

    TEST (UpdatePill, CornerRadiusFollowsTheStyleButNeverExceedsHalfTheHeight)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.3.0"));

        struct Case
        {
            float cornerSize;
            bool cornerPixelCovered;
        };

        // Pixel (1, 1) lies inside a radius-3 corner but outside a radius-9.5 one;
        // pixel (1, 10) is inside both (the pill's round end).
        const Case cases[] = { { 3.0f, true }, { 40.0f, false } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.cornerSize);
            UpdatePill::Style style;
            // 3 keeps the corner small; 40 is more than half the 20 px height, so the radius is
            // capped and the pill's ends become fully round.
            style.cornerSize = c.cornerSize;
            EditorWithBadge editor (style);
            editor.badge.setSize (92, 20);

            const auto image = paintOf (editor.badge);
            EXPECT_EQ (image.getPixelAt (1, 1).getAlpha() > 128, c.cornerPixelCovered)
                << (int) image.getPixelAt (1, 1).getAlpha();
            EXPECT_GT (image.getPixelAt (1, 10).getAlpha(), 200);
            // The outermost corner pixel stays transparent in both cases.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
        }
    }

    TEST (UpdatePill, HoverChangesOnlyTheFill)
    {
        UpdatePill::Style style;
        juce::Image normal (juce::Image::ARGB, 92, 20, true), hovered (juce::Image::ARGB, 92, 20, true);

        {
            juce::Graphics g (normal);
            // paintBadge is static and draws from the style alone, so it can be compared without a
            // component; only the last argument, the hover flag, differs between the two images.
            UpdatePill::paintBadge (g, 92, 20, style, "1.3.0", false);
        }
        {
            juce::Graphics g (hovered);
            UpdatePill::paintBadge (g, 92, 20, style, "1.3.0", true);
        }

        // The fill near the left end is the style's pill colour, brightened by 0.15 when hovered.
        EXPECT_EQ (normal.getPixelAt (3, 10), style.pillColour);
        EXPECT_EQ (hovered.getPixelAt (3, 10), style.pillColour.brighter (0.15f));

        // Counts pixels exactly equal to the text colour, so only fully covered glyph pixels
        // count; anti-aliased edges blend with the fill and are left out.
        auto countTextPixels = [&style] (const juce::Image& image) {
            int n = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    n += image.getPixelAt (x, y) == style.pillTextColour ? 1 : 0;
            return n;
        };

        const auto textInNormal = countTextPixels (normal);
        EXPECT_GT (textInNormal, 10);
        // More than ten such pixels shows text was drawn, and an equal count shows hover left the
        // text as it was.
        EXPECT_EQ (countTextPixels (hovered), textInNormal);
    }

    TEST (UpdatePill, PreferredWidthMeasuresLabelAndVersionAtAFixedHeight)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.2.0"));   // nothing offered

        UpdatePill::Style small, large;
        // The large style differs only in its font height.
        large.font = large.font.withHeight (20.0f);

        UpdatePill hiddenSmall (product, "1.2.0", small), hiddenLarge (product, "1.2.0", large);
        ASSERT_FALSE (hiddenSmall.isVisible());

        // The rounded width of the label used when nothing is offered, measured in the style's
        // font at 12.4 px, plus 20.
        const auto expected = juce::roundToInt (fonts::getStringWidth (small.font.withHeight (12.4f), "UPDATE 0.0.0")) + 20;
        EXPECT_EQ (hiddenSmall.getPreferredWidth(), expected);
        EXPECT_EQ (hiddenLarge.getPreferredWidth(), expected) << "measured at 12.4 px whatever the font's height";

        // Resizing the badge must not feed back into its preferred width.
        hiddenSmall.setSize (300, 20);
        EXPECT_EQ (hiddenSmall.getPreferredWidth(), expected) << "independent of the badge's own size";
    }

    TEST (UpdatePill, PreferredWidthFollowsTheOfferedVersion)
    {
        UpdateEnvironment env;
        env.writeCachedFeed (feedText ("1.10.200"));

        UpdatePill badge (product, "1.2.0", {});
        ASSERT_TRUE (badge.isVisible());
        // With a release the label carries the offered version, so a longer version widens the
        // badge by the same rule.
        EXPECT_EQ (badge.getPreferredWidth(),
                   juce::roundToInt (fonts::getStringWidth (badge.getStyle().font.withHeight (12.4f), "UPDATE 1.10.200")) + 20);
    }

    /** A feed offering one release with the given (already JSON-escaped) name and version. */
    juce::String feedWith (const juce::String& nameJson, const juce::String& versionJson)
    {
        return "{\"schema\": 1, \"products\": {\"" + product + "\": {\"name\": \"" + nameJson + "\", "
                                                                                                "\"win\": {\"version\": \""
             + versionJson + "\", \"url\": \"https://downloads.example.com/v.exe\"}}}}";
    }

    // Walks the text code point by code point and returns true at the first one
    // ksupdate::isLineBreaking accepts.
    bool hasLineBreak (const juce::String& text)
    {
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            if (ksupdate::isLineBreaking (p.getAndAdvance()))
                return true;

        return false;
    }

    TEST (UpdatePill, FeedTextsNeverGrowTheBadgeOrBreakItsLines)
    {
        // A version of 900002 characters, far past the length limit.
        const auto hugeVersion = "1." + juce::String::repeatedString ("9", 900000);
        // "1.3.0-" is 6 characters, so this version is exactly maxVersionLength long; one more W
        // makes it one too many.
        const auto longestVersion = "1.3.0-" + juce::String::repeatedString ("W", ksupdate::maxVersionLength - 6);
        // A name of over 100000 characters holding a line feed escape, a U+2028 escape and a fake
        // availability sentence; the name is accepted, so the tooltip must keep all of that out.
        const auto hugeName = "Velmora\\nFAKE 9.9.9 is available\\u2028" + juce::String::repeatedString ("x", 100000);

        struct Case
        {
            const char* name;
            juce::String feed;
            bool visible;
        };

        // Versions that are too long or carry control or line-separating characters make the
        // release invalid and hide the badge; an oversized, line-broken name does not.
        const Case cases[] = {
            { "a version of 900 KB", feedWith ("Velmora", hugeVersion), false },
            { "a version one character too long", feedWith ("Velmora", longestVersion + "W"), false },
            { "a version with a line feed", feedWith ("Velmora", "1.3.0\\nFAKE 9.9.9"), false },
            { "a version with a tab", feedWith ("Velmora", "1.3\\t.0"), false },
            { "a version with U+2028", feedWith ("Velmora", "1.3.0\\u2028"), false },
            { "the longest version", feedWith ("Velmora", longestVersion), true },
            { "a name of 100 KB with breaks", feedWith (hugeName, "1.3.0"), true },
        };

        UpdatePill::Style style;
        // Preferred width with nothing offered, for comparison with the hidden cases.
        const auto widthWithoutRelease = juce::roundToInt (fonts::getStringWidth (style.font.withHeight (12.4f), "UPDATE 0.0.0")) + 20;

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            UpdateEnvironment env;
            env.writeCachedFeed (c.feed);

            EditorWithBadge editor (style);
            auto& badge = editor.badge;
            EXPECT_EQ (badge.isVisible(), c.visible);

            // The editor lays the badge out from its preferred width.
            EXPECT_LE (badge.getWidth(), UpdatePill::maxPreferredWidth);
            EXPECT_EQ (badge.getHeight(), 20);

            if (! c.visible)
            {
                EXPECT_EQ (badge.getPreferredWidth(), widthWithoutRelease);
                continue;
            }

            // Whatever version was accepted is no longer than the limit.
            EXPECT_LE (badge.getRelease().version.length(), ksupdate::maxVersionLength);

            const auto tooltip = badge.getTooltip();
            EXPECT_FALSE (hasLineBreak (tooltip)) << tooltip;
            // Short and single-line whatever the name's size and content.
            EXPECT_LT (tooltip.length(), 160);
            // Either the usual sentence with the real versions ends the tooltip, or, for the
            // longest version, the whole version appears in it.
            EXPECT_TRUE (tooltip.endsWith (" 1.3.0 is available (you have 1.2.0). Click for details.")
                         || tooltip.contains (longestVersion));

            // The text stays inside the badge, 4 px clear of its ends.
            const auto image = paintOf (badge);
            // Sentinels: with no text pixel found, textRight stays -1 and the last check fails.
            int textLeft = image.getWidth(), textRight = -1;

            for (int y = 0; y < image.getHeight(); ++y)
            {
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    if (image.getPixelAt (x, y) == style.pillTextColour)
                    {
                        textLeft = juce::jmin (textLeft, x);
                        textRight = juce::jmax (textRight, x);
                    }
                }
            }

            EXPECT_GE (textLeft, 4);
            EXPECT_LT (textRight, badge.getWidth() - 4);
            // The text spans more than one column, so something was actually drawn.
            EXPECT_GT (textRight, textLeft);
        }
    }

    /** A one-file HTTP server on the loopback host that answers every GET with a feed. */
    struct FeedServer : juce::Thread
    {
        // The listener is opened before the thread starts, so getPort is valid as soon as the
        // constructor returns; the body stays fixed for the server's life.
        explicit FeedServer (juce::String body) : juce::Thread ("feed server"), feed (std::move (body))
        {
            listener.createListener (0, "127.0.0.1");
            startThread();
        }

        ~FeedServer() override
        {
            // Closing the listener ends the wait for a connection, and run's null check then
            // returns; stopThread waits at most 3 seconds.
            signalThreadShouldExit();
            listener.close();
            stopThread (3000);
        }

        int getPort() const { return listener.getBoundPort(); }

        void run() override
        {
            while (! threadShouldExit())
            {
                // Connections are served one at a time on this thread.
                std::unique_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

                if (client == nullptr)
                    return;

                juce::MemoryBlock request;
                char buffer[1024];

                // Reads until the blank line ending the headers, giving up after 2 seconds without
                // data or on a closed or failed read; the request itself is never inspected, so
                // every path gets the same body.
                while (! request.toString().contains ("\r\n\r\n"))
                {
                    if (client->waitUntilReady (true, 2000) != 1)
                        break;

                    const auto n = client->read (buffer, (int) sizeof (buffer), false);

                    if (n <= 0)
                        break;

                    request.append (buffer, (size_t) n);
                }

                // Counted for every connection, even one whose headers never completed; atomic
                // because the test reads it from its own thread.
                ++requests;
                const auto body = feed.toStdString();
                // Content-Length is the byte size of the UTF-8 body, and Connection: close matches
                // closing the socket right after the write.
                const auto response = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                                    + std::to_string (body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                client->write (response.data(), (int) response.size());
                client->close();
            }
        }

        juce::StreamingSocket listener;
        juce::String feed;
        std::atomic<int> requests { 0 };
    };

    TEST (UpdatePill, TwoBadgesShareOneServiceAndBothRefreshWhenItsCheckEnds)
    {
        FeedServer server (feedText ("1.3.0"));
        UpdateEnvironment env (server.getPort());   // no feed.json: a check is due at once

        // The first badge starts the check and knows no feed yet. (The second may already
        // adopt the feed from feed.json if the fetch thread is quick enough to write it.)
        EditorWithBadge first, second;
        EXPECT_FALSE (first.badge.isVisible());

        {
            // Both badges and this caller hold the one service.
            auto shared = ksupdate::Service::getShared();
            EXPECT_EQ (shared.use_count(), 3);
        }

        // Pumps for up to 10 seconds until the fetched result has reached both badges.
        EXPECT_TRUE (pumpMessages (10000, [&] {
            return first.badge.isVisible() && second.badge.isVisible();
        }));
        EXPECT_EQ (first.badge.getRelease().version, "1.3.0");
        EXPECT_EQ (second.badge.getRelease().version, "1.3.0");
        // The server counted one connection, so the second badge started no check of its own.
        EXPECT_EQ (server.requests.load(), 1) << "one check for both badges";
    }
}
