#pragma once

/**
    The plug-in's identity, declared once in the top-level CMakeLists.txt and handed to
    every target as compile definitions: the VST3 wrapper reports the same name, maker
    and version, and the update badge compares the feed against this version.
*/
namespace identity
{
    inline constexpr const char* name = VELMORA_NAME;              /**< "Velmora" */
    inline constexpr const char* company = VELMORA_COMPANY;        /**< the maker, "Kestrin" */
    inline constexpr const char* version = VELMORA_VERSION;        /**< the installed version, "1.2.0" */
    inline constexpr const char* brand = VELMORA_BRAND;            /**< the product line on the left rack ear */
    inline constexpr const char* productKey = VELMORA_PRODUCT_KEY; /**< the product's entry in the update feed */
}
