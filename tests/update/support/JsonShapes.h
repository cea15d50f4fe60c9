#pragma once

#include <string>

namespace velmora::test::updatecore
{
    /** count copies of the item, joined by the separator. */
    inline std::string repeated (const std::string& item, int count, const std::string& separator = ",")
    {
        std::string s;

        for (int i = 0; i < count; ++i)
            s += (i > 0 ? separator : std::string()) + item;

        return s;
    }

    /** An object with the given number of distinct keys (prefix and a number), each
        holding 0. */
    inline std::string objectWithKeys (int count, const std::string& prefix = "k")
    {
        std::string s = "{";

        for (int i = 0; i < count; ++i)
            s += (i > 0 ? ",\"" : "\"") + prefix + std::to_string (i) + "\":0";

        return s + "}";
    }
}
