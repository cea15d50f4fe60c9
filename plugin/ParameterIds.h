#pragma once

/**
    The plug-in's four host parameters as hosts and stored projects know them. The IDs
    are binding: projects save values under them and automation refers to them, so
    they never change. Plain constants, so that code built without the plug-in (the
    command-line host, the end-to-end tests) names them the same way.
*/
namespace params
{
    /** One parameter's ID and the name a host shows for it. */
    struct Definition
    {
        const char* id;
        const char* name;
    };

    inline constexpr Definition in { "in", "In" };
    inline constexpr Definition air { "air", "Air" };
    inline constexpr Definition tone { "tone", "Warm/Bright" };
    inline constexpr Definition wide { "wide", "Wide" };

    /** All four, in host order. */
    inline constexpr Definition all[] { in, air, tone, wide };
}
