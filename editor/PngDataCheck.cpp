/*
 * Walks a PNG block chunk by chunk and accepts it only if every check passes, while blocks that do
 * not look like PNG are let through. isSafeToDecode makes that choice and hands PNG data to
 * pngIsSafeToDecode, which fills a Header from the first chunk and joins the IDAT bodies. At IEND,
 * imageDataIsComplete inflates the joined data and compares it with the scanlines the Header calls
 * for. The first failed check ends the walk, and lengths are checked before the bytes they cover
 * are read.
 */
#include "PngDataCheck.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace
{
// The limit itself is allowed: 4096 x 4096 is exactly 2^24 pixels and passes.
constexpr std::uint64_t maxPixels = std::uint64_t (1) << 24;
constexpr std::uint32_t maxDimension = 1000000; // libpng's default user limit

// The caller guarantees four readable bytes. Each is widened before its shift, since a byte would
// otherwise promote to signed int and the shift by 24 could reach the sign bit.
std::uint32_t readBigEndian32 (const std::uint8_t* p)
{
    return (std::uint32_t (p[0]) << 24) | (std::uint32_t (p[1]) << 16) | (std::uint32_t (p[2]) << 8)
           | std::uint32_t (p[3]);
}

// Table-driven CRC-32 as PNG uses it, lowest bit first. Entry n holds the effect of shifting byte
// n through eight steps, so the main loop handles a whole byte at a time.
std::uint32_t crc32 (const std::uint8_t* data, std::size_t size)
{
    // Built on first use; the language makes this initialisation happen once even when several
    // threads arrive together.
    static const auto table = []
    {
        std::array<std::uint32_t, 256> t {};

        for (std::uint32_t n = 0; n < 256; ++n)
        {
            std::uint32_t c = n;

            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;

            t[n] = c;
        }

        return t;
    }();

    std::uint32_t c = 0xffffffffu;

    for (std::size_t i = 0; i < size; ++i)
        c = table[(c ^ data[i]) & 0xffu] ^ (c >> 8);

    return c ^ 0xffffffffu;
}

// Compares ASCII ranges directly, so the result does not depend on the locale.
bool isLetter (std::uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Bit 0x20 is the ASCII case bit, and PNG marks critical chunks with an upper-case first letter:
// "IDAT" is critical, "tEXt" is not.
bool isCritical (const std::uint8_t* type)
{
    return (type[0] & 0x20) == 0;
}

bool typeIs (const std::uint8_t* type, const char* name)
{
    return type[0] == (std::uint8_t) name[0] && type[1] == (std::uint8_t) name[1] && type[2] == (std::uint8_t) name[2]
           && type[3] == (std::uint8_t) name[3];
}

bool bitDepthFits (int colourType, int bitDepth)
{
    switch (colourType)
    {
        case 0:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 || bitDepth == 16;
        case 3:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

// The default covers types 0 and 3, with one value per pixel. Other types never get here, because
// bitDepthFits has already refused them.
int channelsOf (int colourType)
{
    switch (colourType)
    {
        case 2:
            return 3;
        case 4:
            return 2;
        case 6:
            return 4;
        default:
            return 1;
    }
}

struct Header
{
    std::uint32_t width = 0, height = 0;
    int bitDepth = 0, colourType = 0, interlace = 0;
};

// Reads every scanline of the inflated image data and checks its filter type byte (0 to 4).
bool imageDataIsComplete (const juce::MemoryBlock& compressed, const Header& header)
{
    // Neither object copies or owns its source: the stream reads the caller's block, and the
    // inflater does not delete the stream. source must therefore be declared before inflater, to
    // outlive it.
    juce::MemoryInputStream source (compressed, false);
    juce::GZIPDecompressorInputStream inflater (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);

    const auto bitsPerPixel = (std::uint64_t) channelsOf (header.colourType) * (std::uint64_t) header.bitDepth;

    // Adam7 passes: start and step in x and y. A plain image is one pass over every pixel.
    struct Pass
    {
        std::uint32_t x0, y0, dx, dy;
    };

    static constexpr Pass plain[] = { { 0, 0, 1, 1 } };
    static constexpr Pass adam7[] = { { 0, 0, 8, 8 }, { 4, 0, 8, 8 }, { 0, 4, 4, 8 }, { 2, 0, 4, 4 },
                                      { 0, 2, 2, 4 }, { 1, 0, 2, 2 }, { 0, 1, 1, 2 } };

    const Pass* passes = header.interlace == 0 ? plain : adam7;
    const int numPasses = header.interlace == 0 ? 1 : 7;

    juce::HeapBlock<std::uint8_t> row;
    std::size_t rowCapacity = 0;

    for (int p = 0; p < numPasses; ++p)
    {
        const auto& pass = passes[p];

        // A pass that starts outside a small image contributes no scanlines to the data. Skipping
        // it also keeps the unsigned subtractions below from wrapping.
        if (header.width <= pass.x0 || header.height <= pass.y0)
            continue;

        // Rounds up: a width of 10 in the first Adam7 pass gives (10 + 7) / 8 = 2 pixels, from
        // columns 0 and 8.
        const std::uint64_t passWidth = (header.width - pass.x0 + pass.dx - 1) / pass.dx;
        const std::uint64_t passHeight = (header.height - pass.y0 + pass.dy - 1) / pass.dy;
        // One filter byte plus the pixels rounded up to whole bytes: 10 pixels of 1 bit take 1 + 2
        // = 3 bytes.
        const auto rowBytes = (std::size_t) (1 + (passWidth * bitsPerPixel + 7) / 8);

        if (rowBytes > rowCapacity)
        {
            row.malloc (rowBytes);
            rowCapacity = rowBytes;
        }

        for (std::uint64_t y = 0; y < passHeight; ++y)
        {
            std::size_t got = 0;

            while (got < rowBytes)
            {
                // A read may return less than requested, hence the loop. The cap keeps the count
                // within int.
                const int n = inflater.read (row.get() + got, (int) juce::jmin<std::size_t> (rowBytes - got, 1 << 20));

                // The stream ended or failed before the row was full.
                if (n <= 0)
                    return false;

                got += (std::size_t) n;
            }

            if (row[0] > 4)
                return false;
        }
    }

    return true;
}

bool pngIsSafeToDecode (const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (size < 8 || std::memcmp (data, signature, 8) != 0)
        return false;

    Header header;
    bool seenHeader = false, seenPalette = false, inImageData = false, imageDataEnded = false;
    juce::MemoryBlock compressed;

    // offset never exceeds size, so size - offset cannot wrap. Each accepted chunk moves it on by
    // at least 12, so the loop ends at IEND or at a failed check.
    for (std::size_t offset = 8;;)
    {
        // 12 bytes is the smallest chunk: length, type and CRC of four bytes each around an empty
        // body.
        if (size - offset < 12)
            return false;

        const std::uint32_t length = readBigEndian32 (data + offset);
        const std::uint8_t* type = data + offset + 4;
        const std::uint8_t* body = type + 4;

        // Compares by subtraction so that no sum can overflow. With size 100 and offset 8 there is
        // room for 80 body bytes, so a length of 81 is refused.
        if (length > 0x7fffffffu || size - offset - 12 < length)
            return false;

        if (! (isLetter (type[0]) && isLetter (type[1]) && isLetter (type[2]) && isLetter (type[3])))
            return false;

        if (crc32 (type, 4 + (std::size_t) length) != readBigEndian32 (body + length))
            return false;

        // Advanced before the chunk is handled, so the continue below cannot skip it; type and
        // body still point into the current chunk.
        offset += 12 + (std::size_t) length;

        if (! seenHeader)
        {
            if (! typeIs (type, "IHDR") || length != 13)
                return false;

            header.width = readBigEndian32 (body);
            header.height = readBigEndian32 (body + 4);
            header.bitDepth = body[8];
            header.colourType = body[9];
            header.interlace = body[12];

            // The product is taken in 64 bits. Both limits matter: 1000000 x 17 meets the
            // dimension limit but exceeds the pixel limit.
            if (header.width == 0 || header.height == 0 || header.width > maxDimension || header.height > maxDimension
                || (std::uint64_t) header.width * header.height > maxPixels)
                return false;

            // Bytes 10 and 11 are the compression and filter methods, for which PNG defines only
            // 0.
            if (! bitDepthFits (header.colourType, header.bitDepth) || body[10] != 0 || body[11] != 0
                || header.interlace > 1)
                return false;

            seenHeader = true;
            continue;
        }

        // The first other chunk after IDAT closes the run for good, so a later IDAT is refused
        // below. This must come before the IEND test, which relies on imageDataEnded to know that
        // there was image data.
        if (inImageData && ! typeIs (type, "IDAT"))
        {
            inImageData = false;
            imageDataEnded = true;
        }

        if (typeIs (type, "IEND"))
            return imageDataEnded && length == 0 && imageDataIsComplete (compressed, header);

        if (typeIs (type, "IDAT"))
        {
            if (imageDataEnded || (header.colourType == 3 && ! seenPalette))
                return false;

            inImageData = true;
            // The zlib stream may be split between chunks at any byte, so the bodies are joined
            // before inflation.
            compressed.append (body, length);
        }
        else if (typeIs (type, "PLTE"))
        {
            // Bit 2 is set in types 2, 3 and 6; the grey types 0 and 4 may not carry a palette.
            const bool hasColour = (header.colourType & 2) != 0;
            const auto entries = length / 3;
            // A palette image cannot have more entries than its indices can address: 16 at 4 bits,
            // which is 48 bytes.
            const auto maxEntries = header.colourType == 3 ? (1u << header.bitDepth) : 256u;

            if (seenPalette || imageDataEnded || ! hasColour || length % 3 != 0 || entries == 0 || entries > maxEntries)
                return false;

            seenPalette = true;
        }
        else if (isCritical (type))
        {
            // A second IHDR or a critical chunk that the reader does not know.
            return false;
        }
    }
}
} // namespace

bool isSafeToDecode (const void* data, std::size_t size)
{
    if (data == nullptr)
        return false;

    const auto* bytes = static_cast<const std::uint8_t*> (data);

    // The framework's loader takes any block whose bytes 1 to 3 read "PNG" for a PNG file.
    const bool loaderSeesPng = size >= 4 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';

    // Short blocks and other formats pass without further checks. A block with "PNG" in place but
    // a wrong first byte is still checked, and fails on its signature.
    return ! loaderSeesPng || pngIsSafeToDecode (bytes, size);
}
