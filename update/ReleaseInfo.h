#pragma once

#include <juce_core/juce_core.h>

namespace ksupdate
{
    /** One product's release on one platform, as read from the update feed.

        A default-constructed record is empty and stands for "no release". The record
        is a plain value: copy and move it freely, on any thread.
    */
    struct ReleaseInfo
    {
        juce::String productKey;   ///< the product identifier it was read for
        juce::String name;         ///< display name
        juce::String version;      ///< version text of the release
        juce::String url;          ///< download address
        juce::String page;         ///< web page address; empty unless allowed
        juce::String sha256;       ///< hash text, lower case
        juce::String date;         ///< release date text, free-form
        juce::int64 size = 0;      ///< size value from the feed
        juce::StringArray notes;   ///< release notes, one line each
        bool critical = false;     ///< offered even when the user skipped it

        /** True when the record names a product, carries a showable version (see
            isShowableVersion) with at least one part other than 0, and its download
            address is allowed.
        */
        bool isValid() const;
    };
}
