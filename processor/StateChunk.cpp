#include "StateChunk.h"

#include "NumberText.h"

#include <cmath>
#include <cstring>

namespace
{
juce::String numberText (double value)
{
    // Fixed point with twenty decimals. The framework's formatter has room for 48 characters,
    // which every value below 1e20 fits; parameter values never come near that.
    if (std::isfinite (value) && std::abs (value) < 1.0e20)
        return juce::String (value, 20);

    return juce::var (value).toString();
}

// The framework writes numbers as their shortest round-trip text; the chunk wants twenty decimals.
void rewriteNumbers (const juce::ValueTree& tree, juce::XmlElement& xml)
{
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        const auto& value = tree.getProperty (name);

        if (value.isDouble())
            xml.setAttribute (name, numberText (static_cast<double> (value)));
    }

    int childIndex = 0;
    for (auto* child : xml.getChildIterator())
        rewriteNumbers (tree.getChild (childIndex++), *child);
}

// A strict scanner for the XML that states are written in. The framework's parser recurses once
// per level of elements, follows document-type entities without limit and can step past the end
// of its text on an unterminated hexadecimal reference, so text goes to it only when this scanner,
// which never recurses, has seen all of it and found nothing of that kind.
class SafeTextScanner
{
public:
    explicit SafeTextScanner (const char* textToScan) noexcept : p (textToScan) {}

    bool scanDocument() noexcept
    {
        if (! skipMisc())
            return false;

        if (*p != '<')
            return false;

        bool selfClosed = false;
        if (! openTag (selfClosed))
            return false;

        int depth = selfClosed ? 0 : 1;

        while (depth > 0)
        {
            const char c = *p;

            if (c == 0)
                return false;

            if (c == '&')
            {
                if (! reference())
                    return false;

                continue;
            }

            if (c != '<')
            {
                ++p;
                continue;
            }

            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                if (! skipPast ("<![CDATA[", "]]>") || ! countNode())
                    return false;
            }
            else if (p[1] == '?')
            {
                // Inside an element the parser skips instructions, comments and blanks in one go,
                // and loops for ever when text comes after them (juce::XmlDocument::
                // readChildElements steps back to the instruction to read the text).
                if (! skipPast ("<?", "?>") || ! markupFollows())
                    return false;
            }
            else if (p[1] == '/')
            {
                // As the parser does: the end tag runs to the next '>', its name is not checked.
                const char* close = std::strchr (p, '>');
                if (close == nullptr)
                    return false;

                p = close + 1;
                --depth;
            }
            else
            {
                if (! openTag (selfClosed))
                    return false;

                if (! selfClosed && ++depth > maxDepth)
                    return false;
            }
        }

        // What follows the root element is never read.
        return true;
    }

private:
    static constexpr int maxDepth = 32;
    static constexpr int maxNodes = 16384;

    static bool isBlank (char c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isNameChar (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
               || c == ':' || c == '.';
    }

    static bool isDigit (char c) noexcept { return c >= '0' && c <= '9'; }

    static bool isHexDigit (char c) noexcept { return isDigit (c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

    static char lower (char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char> (c - 'A' + 'a') : c; }

    bool startsWith (const char* prefix) const noexcept { return std::strncmp (p, prefix, std::strlen (prefix)) == 0; }

    bool startsWithIgnoringCase (const char* prefix) const noexcept
    {
        for (size_t i = 0; prefix[i] != 0; ++i)
            if (lower (p[i]) != prefix[i]) // stops at the text's end: 0 matches no letter
                return false;

        return true;
    }

    // Past the terminator, searched for after the opener, as the parser does ("<!-->" opens a
    // comment and does not close it).
    bool skipPast (const char* opener, const char* terminator) noexcept
    {
        const char* found = std::strstr (p + std::strlen (opener), terminator);
        if (found == nullptr)
            return false;

        p = found + std::strlen (terminator);
        return true;
    }

    void skipBlanks() noexcept
    {
        while (isBlank (*p))
            ++p;
    }

    bool countNode() noexcept { return ++nodes <= maxNodes; }

    // After blanks, comments and processing instructions: markup, or the end of the text.
    bool markupFollows() const noexcept
    {
        const char* q = p;

        for (;;)
        {
            while (isBlank (*q))
                ++q;

            const bool comment = std::strncmp (q, "<!--", 4) == 0;

            if (! comment && std::strncmp (q, "<?", 2) != 0)
                return *q == '<' || *q == 0;

            const char* end = std::strstr (q + (comment ? 4 : 2), comment ? "-->" : "?>");
            if (end == nullptr)
                return false;

            q = end + (comment ? 3 : 2);
        }
    }

    // Blanks, comments and processing instructions (the XML declaration among them).
    bool skipMisc() noexcept
    {
        for (;;)
        {
            skipBlanks();

            if (startsWith ("<!--"))
            {
                if (! skipPast ("<!--", "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast ("<?", "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name() noexcept
    {
        if (! isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        return true;
    }

    // At '&': the five predefined entities in any letter case, or a terminated numeric reference
    // of the lengths the parser accepts.
    bool reference() noexcept
    {
        ++p;

        for (const char* entity : { "amp;", "quot;", "apos;", "lt;", "gt;" })
        {
            if (startsWithIgnoringCase (entity))
            {
                p += std::strlen (entity);
                return true;
            }
        }

        if (*p != '#')
            return false;

        ++p;
        const bool hex = (*p == 'x' || *p == 'X');
        if (hex)
            ++p;

        int digits = 0;
        while (hex ? isHexDigit (*p) : isDigit (*p))
        {
            ++p;
            ++digits;
        }

        if (digits == 0 || digits > (hex ? 8 : 12) || *p != ';')
            return false;

        ++p;
        return true;
    }

    // At '<': a start tag with its attributes, up to and including '>' or "/>".
    bool openTag (bool& selfClosed) noexcept
    {
        ++p;
        skipBlanks(); // the parser allows a gap after '<'

        if (! name() || ! countNode())
            return false;

        for (;;)
        {
            skipBlanks();

            if (p[0] == '/' && p[1] == '>')
            {
                p += 2;
                selfClosed = true;
                return true;
            }

            if (*p == '>')
            {
                ++p;
                selfClosed = false;
                return true;
            }

            if (! name() || ! countNode())
                return false;

            skipBlanks();
            if (*p != '=')
                return false;

            ++p;
            skipBlanks();

            const char quote = *p;
            if (quote != '"' && quote != '\'')
                return false;

            ++p;
            while (*p != quote)
            {
                if (*p == 0)
                    return false;

                if (*p == '&')
                {
                    if (! reference())
                        return false;
                }
                else
                {
                    ++p;
                }
            }

            ++p;
        }
    }

    const char* p;
    int nodes = 0;
};
} // namespace

namespace
{
// Whether the framework would read an attribute of the tree wrongly: a number with an overlong
// exponent, or an attribute repeated in its element (not well-formed XML), of which the tree
// would keep both and read the first while the next save writes the last.
bool misreadsAnAttribute (const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (findOverlongExponent (element.getAttributeValue (i).toRawUTF8()))
            return true;

        for (int j = 0; j < i; ++j)
            if (element.getAttributeName (j) == element.getAttributeName (i))
                return true;
    }

    for (const auto* child : element.getChildIterator())
        if (misreadsAnAttribute (*child))
            return true;

    return false;
}
} // namespace

void writeStateChunk (const juce::ValueTree& tree, juce::MemoryBlock& destination)
{
    destination.reset();

    const auto xml = tree.createXml();
    if (xml == nullptr)
        return;

    rewriteNumbers (tree, *xml);

    {
        juce::MemoryOutputStream out (destination, false);
        out.writeInt (static_cast<int> (stateChunkMagic));
        out.writeInt (0);
        xml->writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
        out.writeByte (0);
    }

    const auto length = static_cast<juce::uint32> (destination.getSize() - 9);
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
    destination.copyFrom (&littleEndian, 4, sizeof (littleEndian));
}

std::unique_ptr<juce::XmlElement> readStateChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    const auto* bytes = static_cast<const char*> (data);

    if (juce::ByteOrder::littleEndianInt (bytes) != stateChunkMagic)
        return {};

    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (bytes + 4));
    if (length <= 0)
        return {};

    // Text that is not UTF-8 is no text: the framework reads a stray byte as a character in some
    // places and as an end in others, so a value would be read as one number and saved as another.
    const auto textBytes = juce::jmin (length, sizeInBytes - 8);
    if (! juce::CharPointer_UTF8::isValidString (bytes + 8, textBytes))
        return {};

    const auto text = juce::String::fromUTF8 (bytes + 8, textBytes);

    if (! isSafeStateText (text.toRawUTF8()))
        return {};

    auto xml = juce::parseXML (text);

    if (xml != nullptr && misreadsAnAttribute (*xml))
        return {};

    return xml;
}

bool isSafeStateText (const char* text)
{
    return text != nullptr && SafeTextScanner (text).scanDocument();
}
