#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** Opens a web address in the user's default browser, without any shell.

        On Linux the system's opener ("xdg-open", looked up on PATH) is started directly,
        with the address as one single element of its argument vector, so quotes, blanks,
        "$(...)", backticks or line breaks in the address reach the browser as text and
        are never interpreted as a command. The call does not wait for the opener: the
        opener is started from a short-lived intermediate child that is reaped at once, so
        the opener itself is adopted by the system and leaves no zombie behind.
        (juce::URL::launchInDefaultBrowser cannot be used with outside input on Linux:
        it hands the address to /bin/sh -c inside double quotes.)

        Other platforms use juce::URL::launchInDefaultBrowser, which passes the address to
        the system without a shell.

        Returns true when the opener was found and started; false otherwise.

        Thread-safety: may be called from any thread; it blocks only for the few
        milliseconds that starting the child takes.
    */
    bool openInDefaultBrowser (const juce::String& address);
}
