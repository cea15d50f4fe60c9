#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace ksupdate
{
    /** A web address taken apart the way the update checker's address rules need it.

        Only addresses of the form scheme "://" authority [rest] with the scheme "http"
        or "https" (any letter case) are taken apart, and only when nothing in them can
        be read two ways. parse refuses an address that
        - holds a control character (isControlCharacter) or a backslash anywhere:
          browsers drop or convert some of these, so the address they would open
          could differ from the one checked;
        - has user information, "@", in its authority, or any "%" there;
        - has an empty host, a host of other characters than ASCII letters, digits,
          "-", "." and "_", or a bracketed IPv6 host of other characters than hex
          digits, ":" and ".";
        - has a port that is not 1 to 5 digits with a value from 1 to 65535.

        The authority ends at the first "/", "?" or "#"; everything from there on is
        the rest (path, query and fragment), in which blanks and non-ASCII characters
        are allowed. Thread-safety: a plain value; the functions are safe on any thread.
    */
    struct WebAddress
    {
        juce::String scheme;      ///< "http" or "https", lower case
        juce::String authority;   ///< as written: host, and ":" and the port when given
        juce::String host;        ///< as written; an IPv6 host keeps its brackets
        int port = 0;             ///< 0 when the address gives none
        juce::String rest;        ///< path, query and fragment as written; may be empty

        /** The address taken apart, or nothing when it is refused (see above). */
        static std::optional<WebAddress> parse (const juce::String& address);

        /** True for the loopback host as this checker names it: "127.0.0.1",
            "localhost" (any letter case) or "[::1]", exactly; other spellings of a
            loopback address are not recognised.
        */
        bool isLoopbackHost() const;

        /** This address with its rest replaced: scheme, "://", authority and newRest,
            which is empty or begins with "/", "?" or "#". The result names the same
            server, even when newRest begins with "//": parse reads newRest as its rest.
        */
        juce::String withRest (const juce::String& newRest) const;

        /** The address that a redirect's Location value leads to from this one: an
            absolute address as it is, otherwise the value resolved against this
            address as a browser would ("//host/x", "/x", "x", "?q" or "#f"). An empty
            value gives an empty text. Dot segments are left for the server.
        */
        juce::String resolve (const juce::String& reference) const;
    };
}
