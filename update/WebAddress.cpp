/*
 * Takes http and https addresses apart into scheme, authority, host, port and rest, refusing any
 * that could be read two ways, and resolves redirect targets against a parsed address. parse first
 * scans the whole text for control characters and backslashes, then splits at the first "://" and
 * at the first "/", "?" or "#" after it, and checks the host one way when the authority opens with
 * "[" and another way when it does not. The small character tests below serve the host, IPv6 and
 * port checks. resolve builds each result that stays on this server through withRest.
 */
#include "update/WebAddress.h"

#include "update/DisplayText.h"

namespace ksupdate
{
    namespace
    {
        bool isAsciiDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
        bool isAsciiLetter (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

        bool isHostNameCharacter (juce::juce_wchar c)
        {
            return isAsciiLetter (c) || isAsciiDigit (c) || c == '-' || c == '.' || c == '_';
        }

        bool isIpv6Character (juce::juce_wchar c)
        {
            return isAsciiDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
        }

        // Empty text passes, so callers that need a non-empty part check that first.
        bool consistsOf (const juce::String& text, bool (*allowed) (juce::juce_wchar))
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty();)
                if (! allowed (p.getAndAdvance()))
                    return false;

            return true;
        }

        /** A port of 1 to 5 digits, 1 to 65535; 0 when it is anything else. */
        int parsePort (const juce::String& text)
        {
            // Capping the length at five digits keeps getIntValue from overflowing; leading zeros
            // pass, so "00080" gives 80, while "0" gives 0 and is refused.
            if (text.isEmpty() || text.length() > 5 || ! consistsOf (text, isAsciiDigit))
                return 0;

            const auto value = text.getIntValue();
            return value >= 1 && value <= 65535 ? value : 0;
        }

        /** True when the reference begins with a scheme (RFC 3986: a letter, then
            letters, digits, "+", "-" or ".", then ":"). */
        bool hasScheme (const juce::String& reference)
        {
            // On empty text this reads the terminating zero, which is no letter, so the result is
            // false.
            auto p = reference.getCharPointer();

            if (! isAsciiLetter (*p))
                return false;

            for (++p; ! p.isEmpty(); ++p)
            {
                const auto c = *p;

                if (c == ':')
                    return true;

                if (! (isAsciiLetter (c) || isAsciiDigit (c) || c == '+' || c == '-' || c == '.'))
                    return false;
            }

            // Reached when no ":" follows, as in "page.html", which is then a relative path.
            return false;
        }
    }

    std::optional<WebAddress> WebAddress::parse (const juce::String& address)
    {
        for (auto p = address.getCharPointer(); ! p.isEmpty();)
        {
            const auto c = p.getAndAdvance();

            if (isControlCharacter (c) || c == '\\')
                return std::nullopt;
        }

        const auto schemeEnd = address.indexOf ("://");

        // Refuses both a missing "://" (-1) and an empty scheme, as in "://host" (0).
        if (schemeEnd <= 0)
            return std::nullopt;

        WebAddress result;
        result.scheme = address.substring (0, schemeEnd).toLowerCase();

        if (result.scheme != "http" && result.scheme != "https")
            return std::nullopt;

        const auto authorityStart = schemeEnd + 3;
        auto authorityEnd = address.indexOfAnyOf ("/?#", authorityStart);

        if (authorityEnd < 0)
            authorityEnd = address.length();

        result.authority = address.substring (authorityStart, authorityEnd);
        result.rest = address.substring (authorityEnd);

        const auto& authority = result.authority;

        // Checked on the whole authority before it is split, so "@" or "%" in the port is refused
        // too.
        if (authority.containsAnyOf ("@%"))
            return std::nullopt;

        juce::String portText;
        bool hasPort = false;

        if (authority.startsWithChar ('['))
        {
            const auto close = authority.indexOfChar (']');

            // Refuses a missing "]" (-1) and the empty "[]" (1), so the text between the brackets
            // is never empty.
            if (close < 2)
                return std::nullopt;

            result.host = authority.substring (0, close + 1);

            if (! consistsOf (result.host.substring (1, close), isIpv6Character))
                return std::nullopt;

            const auto after = authority.substring (close + 1);

            if (after.isNotEmpty())
            {
                // Refuses text glued to the bracket, as in "[::1]x"; "[::1]:" leaves an empty port
                // text, which parsePort refuses.
                if (! after.startsWithChar (':'))
                    return std::nullopt;

                hasPort = true;
                portText = after.substring (1);
            }
        }
        else
        {
            // Splits at the first colon, so "a:b:c" gives the port text "b:c", which fails the
            // digit check.
            const auto colon = authority.indexOfChar (':');
            result.host = colon < 0 ? authority : authority.substring (0, colon);

            if (colon >= 0)
            {
                hasPort = true;
                portText = authority.substring (colon + 1);
            }

            if (result.host.isEmpty() || ! consistsOf (result.host, isHostNameCharacter))
                return std::nullopt;
        }

        if (hasPort)
        {
            result.port = parsePort (portText);

            // parsePort never returns 0 for a valid port, so 0 marks only a refusal here.
            if (result.port == 0)
                return std::nullopt;
        }

        return result;
    }

    bool WebAddress::isLoopbackHost() const
    {
        return host == "127.0.0.1" || host.equalsIgnoreCase ("localhost") || host == "[::1]";
    }

    juce::String WebAddress::withRest (const juce::String& newRest) const
    {
        // Uses the authority as written, so a given port is kept.
        return scheme + "://" + authority + newRest;
    }

    juce::String WebAddress::resolve (const juce::String& reference) const
    {
        if (reference.isEmpty())
            return {};

        if (hasScheme (reference))
            return reference;

        // Keeps only the scheme, so the result may name another server.
        if (reference.startsWith ("//"))
            return scheme + ":" + reference;

        if (reference.startsWithChar ('/'))
            return withRest (reference);

        // The current fragment never carries over to the result.
        const auto withoutFragment = rest.upToFirstOccurrenceOf ("#", false, false);

        // For the rest "/a?q#old", "#f" gives "/a?q#f".
        if (reference.startsWithChar ('#'))
            return withRest (withoutFragment + reference);

        const auto path = withoutFragment.upToFirstOccurrenceOf ("?", false, false);

        // For the rest "/a/b?x", "?q" gives "/a/b?q".
        if (reference.startsWithChar ('?'))
            return withRest (path + reference);

        // A relative path replaces the last segment of the current path.
        const auto directory = path.containsChar ('/') ? path.upToLastOccurrenceOf ("/", true, false)
                                                       : juce::String ("/");
        // For the rest "/a/b?x", "c" gives the directory "/a/" and so "/a/c"; an empty rest gives
        // "/c".
        return withRest (directory + reference);
    }
}
