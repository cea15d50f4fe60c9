#include "update/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ksupdate
{
    namespace
    {
        void writeEscape (juce::OutputStream& out, juce::juce_wchar c)
        {
            out << "\\u" << juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        }

        void writeText (juce::OutputStream& out, const juce::String& text)
        {
            out << '"';

            for (auto p = text.getCharPointer(); ! p.isEmpty();)
            {
                const auto c = p.getAndAdvance();

                switch (c)
                {
                    case '"': out << "\\\""; break;
                    case '\\': out << "\\\\"; break;
                    case '\b': out << "\\b"; break;
                    case '\f': out << "\\f"; break;
                    case '\t': out << "\\t"; break;
                    case '\r': out << "\\r"; break;
                    case '\n': out << "\\n"; break;

                    default:
                        if (c < 0x20 || c == 0x7f || (c >= 0xd800 && c <= 0xdfff))
                        {
                            writeEscape (out, c);
                        }
                        else if (c > 0x10ffff)
                        {
                            writeEscape (out, 0xfffd);
                        }
                        else
                        {
                            char bytes[4];
                            juce::CharPointer_UTF8 utf8 (bytes);
                            utf8.write (c);
                            out.write (bytes, (size_t) juce::CharPointer_UTF8::getBytesRequiredFor (c));
                        }

                        break;
                }
            }

            out << '"';
        }

        void writeFraction (juce::OutputStream& out, double d)
        {
            if (! std::isfinite (d))
            {
                out << "null";
                return;
            }

            char digits[32];
            const auto end = std::to_chars (digits, digits + sizeof (digits), d).ptr;
            out.write (digits, (size_t) (end - digits));

            // "3" would read back as an integer.
            if (std::find_if (digits, end, [] (char c) {
                    return c == '.' || c == 'e';
                })
                == end)
                out << ".0";
        }
    }

    void writeJson (juce::OutputStream& out, const juce::var& value, JsonLayout layout)
    {
        if (layout == JsonLayout::multiLine)
        {
            out.writeText (juce::JSON::toString (value, false, 15), false, false, "\r\n");
            return;
        }

        if (value.isString())
        {
            writeText (out, value.toString());
        }
        else if (value.isBool())
        {
            out << (static_cast<bool> (value) ? "true" : "false");
        }
        else if (value.isInt() || value.isInt64())
        {
            out << value.toString();
        }
        else if (value.isDouble())
        {
            writeFraction (out, static_cast<double> (value));
        }
        else if (auto* array = value.getArray())
        {
            out << '[';

            for (int i = 0; i < array->size(); ++i)
            {
                if (i > 0)
                    out << ',';

                writeJson (out, array->getReference (i), layout);
            }

            out << ']';
        }
        else if (auto* object = value.getDynamicObject())
        {
            out << '{';
            const auto& properties = object->getProperties();

            for (int i = 0; i < properties.size(); ++i)
            {
                if (i > 0)
                    out << ',';

                writeText (out, properties.getName (i).toString());
                out << ':';
                writeJson (out, properties.getValueAt (i), layout);
            }

            out << '}';
        }
        else
        {
            out << "null";   // void, and what JSON cannot hold
        }
    }

    juce::MemoryBlock jsonFileText (const juce::var& value, JsonLayout layout)
    {
        juce::MemoryOutputStream text;
        writeJson (text, value, layout);
        return text.getMemoryBlock();
    }
}
