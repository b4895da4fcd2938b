/*
 * Checks isSafeToDecode in two ways: by asking it directly about blocks of bytes, and by loading
 * the same blocks through FilmstripLookAndFeel, the way the editor gets its pictures. PngBuilder
 * assembles a PNG in memory, and decodeOnce turns a block into an image or a null image. Valid
 * layouts have to pass the check and decode to the expected size, while damaged ones have to fail
 * and give no image. Blocks that are not PNG data pass the check, because it judges PNG data only.
 */
#include "FilmstripLookAndFeel.h"
#include "PngDataCheck.h"
#include "TestImages.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <functional>

namespace
{
// Builds PNG files chunk by chunk, so that tests can lay out and damage them at will.
struct PngBuilder
{
    // The file so far. The building methods append to it and return the builder, so the order of
    // the calls is the order of the chunks. No order is enforced, which is what lets a test leave
    // out or misplace a chunk.
    juce::MemoryOutputStream out;

    // The length is passed explicitly because these are raw bytes, not text. All eight belong to
    // the PNG signature, including the line-end characters.
    PngBuilder() { out.write ("\x89PNG\r\n\x1a\n", 8); }

    // PNG stores its integers with the highest byte first, whatever the machine's own order: 10100
    // is 0x2774 and goes out as 00 00 27 74.
    static void putBigEndian32 (juce::MemoryOutputStream& s, juce::uint32 v)
    {
        const juce::uint8 b[] = { (juce::uint8) (v >> 24), (juce::uint8) (v >> 16), (juce::uint8) (v >> 8),
                                  (juce::uint8) v };
        s.write (b, 4);
    }

    // The CRC-32 that PNG puts behind each chunk, computed bit by bit: it starts with all bits set
    // and is inverted at the end. It covers the type and the body but not the length field.
    static juce::uint32 crcOf (const juce::MemoryBlock& typeAndBody)
    {
        juce::uint32 c = 0xffffffffu;

        for (size_t i = 0; i < typeAndBody.getSize(); ++i)
        {
            // The cast matters where char is signed: a byte such as 0x89 would otherwise be
            // sign-extended and flip the upper 24 bits of c as well.
            c ^= (juce::uint8) typeAndBody[i];

            for (int k = 0; k < 8; ++k)
                c = (c & 1) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }

        return c ^ 0xffffffffu;
    }

    // Writes length, type, body and CRC. The type must have four characters. The length counts the
    // body alone, so an empty body gives a chunk of 12 bytes.
    PngBuilder& chunk (const char* type, const juce::MemoryBlock& body)
    {
        juce::MemoryBlock typeAndBody (type, 4);
        typeAndBody.append (body.getData(), body.getSize());
        putBigEndian32 (out, (juce::uint32) body.getSize());
        out.write (typeAndBody.getData(), typeAndBody.getSize());
        putBigEndian32 (out, crcOf (typeAndBody));
        return *this;
    }

    PngBuilder& header (juce::uint32 width, juce::uint32 height, int bitDepth, int colourType, int interlace = 0)
    {
        juce::MemoryOutputStream body;
        putBigEndian32 (body, width);
        putBigEndian32 (body, height);
        // With the two 4-byte sizes this makes the 13 bytes of an IHDR body. The two zeros are the
        // compression and filter methods, for which PNG defines only 0. Values are written
        // unchecked, so tests can ask for impossible ones.
        const juce::uint8 rest[] = { (juce::uint8) bitDepth, (juce::uint8) colourType, 0, 0, (juce::uint8) interlace };
        body.write (rest, 5);
        return chunk ("IHDR", body.getMemoryBlock());
    }

    // The scanlines, zlib-compressed and split over `parts` IDAT chunks.
    PngBuilder& imageData (const juce::MemoryBlock& scanlines, int parts = 1)
    {
        juce::MemoryOutputStream compressed;
        {
            // The compressor writes the end of the zlib stream when it is destroyed. The inner
            // scope forces that before the bytes are read below; without it the stream would be
            // cut short.
            juce::GZIPCompressorOutputStream zlib (compressed, 9);
            zlib.write (scanlines.getData(), scanlines.getSize());
        }

        const auto all = compressed.getMemoryBlock();
        // Rounded up, so `parts` is the most chunks that result: 25 bytes in 10 parts give a step
        // of 3 and nine chunks. `parts` must be at least 1.
        const size_t step = (all.getSize() + (size_t) parts - 1) / (size_t) parts;

        for (size_t start = 0; start < all.getSize(); start += step)
        {
            // The last chunk takes whatever remains, which may be less than a full step.
            const auto n = juce::jmin (step, all.getSize() - start);
            chunk ("IDAT", juce::MemoryBlock (static_cast<const char*> (all.getData()) + start, n));
        }

        return *this;
    }

    PngBuilder& end() { return chunk ("IEND", {}); }

    juce::MemoryBlock bytes() const { return out.getMemoryBlock(); }
};

// Scanlines of an RGBA image, each with the given filter type byte and opaque grey pixels.
juce::MemoryBlock rgbaScanlines (int width, int height, juce::uint8 filter = 0)
{
    juce::MemoryOutputStream s;

    for (int y = 0; y < height; ++y)
    {
        // Every row starts with its own filter byte, so the result has height * (1 + 4 * width)
        // bytes: 26 for 3 x 2 pixels. With filter 2 a decoder adds the row above, so the decoded
        // colours drift away from 90; the tests compare only sizes.
        s.writeByte ((char) filter);

        for (int x = 0; x < width; ++x)
        {
            const juce::uint8 px[] = { 90, 90, 90, 255 };
            s.write (px, 4);
        }
    }

    return s.getMemoryBlock();
}

juce::MemoryBlock smallRgba()
{
    return PngBuilder().header (3, 2, 8, 6).imageData (rgbaScanlines (3, 2)).end().bytes();
}

// Decodes through the look-and-feel, as the editor does; a block is decoded at most once per address.
juce::Image decodeOnce (juce::MemoryBlock block)
{
    // As decoding happens once per address, a block freed after one case could pass its address,
    // and with it the earlier result, on to the next.
    const auto& kept = keepForever (std::move (block));
    // The frame size of 1 x 1 is arbitrary, since only the whole strip is looked at. The returned
    // image shares its pixels by reference count and so outlives this local object.
    FilmstripLookAndFeel lookAndFeel (kept.getData(), (int) kept.getSize(), 1, 1);
    return lookAndFeel.getFilmstrip();
}
} // namespace

TEST (PngDataCheck, AcceptsValidLayoutsAndTheLoaderDecodesThem)
{
    // The explicit length keeps the zero byte that separates keyword and text in a tEXt chunk: 8 +
    // 1 + 7 = 16.
    juce::MemoryBlock text ("Software\0our own", 16);
    const juce::uint8 palette[] = { 255, 0, 0, 0, 0, 255 };
    juce::MemoryBlock paletteRows;
    for (int y = 0; y < 4; ++y)
    {
        const juce::uint8 row[] = { 0, 0b01000000 }; // filter 0, 1-bit indices 0 1 0 0
        paletteRows.append (row, 2);
    }

    // Adam7 over 3 x 2 pixels: passes 1, 2 (none: x starts at 4), 3 (none), 4 (1 pixel), 5 (none),
    // 6 (1 pixel), 7 (3 pixels): rows of 1 + 4n bytes.
    juce::MemoryBlock interlacedRows;
    // One row for each pass that has pixels: 5 + 5 + 5 + 13 = 28 bytes, against 26 for the same
    // image without interlacing.
    for (const int n : { 1, 1, 1, 3 })
        interlacedRows.append (rgbaScanlines (n, 1).getData(), (size_t) (1 + 4 * n));

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        int width, height;
    };

    // The two embedded strips are included so that a stricter check cannot start refusing the
    // editor's own pictures. Their heights are 101 knob frames of 100 pixels and 2 rocker frames
    // of 90.
    const Case cases[] = {
        { "plain RGBA", smallRgba(), 3, 2 },
        { "image data over ten IDAT chunks",
          PngBuilder().header (40, 30, 8, 6).imageData (rgbaScanlines (40, 30, 2), 10).end().bytes(), 40, 30 },
        { "sRGB, gAMA, pHYs and tEXt before the image data",
          PngBuilder()
              .header (3, 2, 8, 6)
              .chunk ("sRGB", juce::MemoryBlock ("\0", 1))
              .chunk ("gAMA", juce::MemoryBlock ("\0\0\xb1\x8f", 4))
              .chunk ("pHYs", juce::MemoryBlock ("\0\0\x0e\xc3\0\0\x0e\xc3\x01", 9))
              .chunk ("tEXt", text)
              .imageData (rgbaScanlines (3, 2))
              .end()
              .bytes(),
          3, 2 },
        { "1-bit palette",
          PngBuilder()
              .header (4, 4, 1, 3)
              .chunk ("PLTE", juce::MemoryBlock (palette, sizeof (palette)))
              .imageData (paletteRows)
              .end()
              .bytes(),
          4, 4 },
        { "interlaced", PngBuilder().header (3, 2, 8, 6, 1).imageData (interlacedRows).end().bytes(), 3, 2 },
        { "the knob filmstrip",
          juce::MemoryBlock (QuorlBinaryData::knob_filmstrip_png, (size_t) QuorlBinaryData::knob_filmstrip_pngSize),
          100, 10100 },
        { "the rocker filmstrip",
          juce::MemoryBlock (QuorlBinaryData::rocker_filmstrip_png, (size_t) QuorlBinaryData::rocker_filmstrip_pngSize),
          40, 180 },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (isSafeToDecode (c.bytes.getData(), c.bytes.getSize())) << c.what;
        // Decoding as well shows that the check and the loader agree; a null image would have size
        // 0 x 0.
        const auto image = decodeOnce (c.bytes);
        EXPECT_EQ (image.getWidth(), c.width) << c.what;
        EXPECT_EQ (image.getHeight(), c.height) << c.what;
    }
}

TEST (PngDataCheck, RefusesDamagedFilesThatWouldStopTheReader)
{
    using Edit = std::function<juce::MemoryBlock()>;

    // Takes the block by value, so the edit touches a copy.
    auto withByte = [] (juce::MemoryBlock b, size_t at, juce::uint8 value)
    {
        b[at] = (char) value;
        return b;
    };

    struct Case
    {
        const char* what;
        Edit make;
    };

    // PngBuilder gives every chunk a correct CRC, so a refusal comes from the named defect and not
    // from a checksum. The first case changes byte 4 only and leaves the letters PNG in place, so
    // the block still counts as PNG data. "ABCD" is critical because its first letter is a
    // capital. The palette case has complete image data, a filter byte and one index, and lacks
    // only its palette.
    const Case cases[] = {
        { "signature damaged after PNG", [&] { return withByte (smallRgba(), 4, 0x0a); } },
        { "no IHDR first", [] { return PngBuilder().chunk ("tEXt", juce::MemoryBlock ("a\0b", 3)).end().bytes(); } },
        { "zero width",
          [] { return PngBuilder().header (0, 2, 8, 6).imageData (rgbaScanlines (0, 2)).end().bytes(); } },
        { "bit depth 3",
          [] { return PngBuilder().header (3, 2, 3, 0).imageData (rgbaScanlines (3, 2)).end().bytes(); } },
        { "colour type 5",
          [] { return PngBuilder().header (3, 2, 8, 5).imageData (rgbaScanlines (3, 2)).end().bytes(); } },
        { "more pixels than allowed",
          [] { return PngBuilder().header (5000, 5000, 8, 6).imageData (rgbaScanlines (1, 1)).end().bytes(); } },
        { "filter type 5",
          [] { return PngBuilder().header (3, 2, 8, 6).imageData (rgbaScanlines (3, 2, 5)).end().bytes(); } },
        { "too little image data",
          [] { return PngBuilder().header (3, 2, 8, 6).imageData (rgbaScanlines (3, 1)).end().bytes(); } },
        { "image data that does not inflate",
          [] {
              return PngBuilder().header (3, 2, 8, 6).chunk ("IDAT", juce::MemoryBlock ("garbage!", 8)).end().bytes();
          } },
        { "palette image without PLTE",
          [] { return PngBuilder().header (1, 1, 8, 3).imageData (juce::MemoryBlock ("\0\0", 2)).end().bytes(); } },
        { "unknown critical chunk",
          [] {
              return PngBuilder().header (3, 2, 8, 6).chunk ("ABCD", {}).imageData (rgbaScanlines (3, 2)).end().bytes();
          } },
        { "no IEND", [] { return PngBuilder().header (3, 2, 8, 6).imageData (rgbaScanlines (3, 2)).bytes(); } },
        { "no image data", [] { return PngBuilder().header (3, 2, 8, 6).end().bytes(); } },
        { "only PNG in bytes 1 to 3", [] { return juce::MemoryBlock ("xPNG and then nothing of the sort", 33); } },
    };

    for (const auto& c : cases)
    {
        const auto bytes = c.make();
        EXPECT_FALSE (isSafeToDecode (bytes.getData(), bytes.getSize())) << c.what;
        EXPECT_TRUE (decodeOnce (bytes).isNull()) << c.what;
    }
}

TEST (PngDataCheck, EveryTruncationAndEveryDamagedByteYieldsNoImage)
{
    // Only the image is asserted below, not the check's answer, because the check passes an empty
    // block on to the loader.
    const auto good = smallRgba();

    for (size_t length = 0; length < good.getSize(); ++length)
        ASSERT_TRUE (decodeOnce (juce::MemoryBlock (good.getData(), length)).isNull()) << "length " << length;

    for (size_t at = 0; at < good.getSize(); ++at)
    {
        auto damaged = good;
        // XOR with a non-zero value changes every byte, whatever it held. Each round starts from a
        // fresh copy, so exactly one byte is wrong.
        damaged[at] = (char) (damaged[at] ^ 0x41);
        ASSERT_TRUE (decodeOnce (damaged).isNull()) << "byte " << at;
    }
}

TEST (PngDataCheck, OtherFormatsAndEmptyBlocksAreLeftToTheLoader)
{
    // True here means only that there is no PNG data to object to, not that the block can be
    // decoded: these are mere beginnings of a GIF and a JPEG file.
    EXPECT_TRUE (isSafeToDecode ("GIF89a", 6));
    EXPECT_TRUE (isSafeToDecode ("\xff\xd8\xff", 3));
    EXPECT_TRUE (isSafeToDecode ("", 0));
    EXPECT_FALSE (isSafeToDecode (nullptr, 10));

    // A negative size or a null pointer never reaches the loader.
    FilmstripLookAndFeel negative (QuorlBinaryData::rocker_filmstrip_png + 1, -5, 40, 90);
    // The pointer lies one byte into the strip, so an image already decoded at the strip's own
    // address cannot be returned here.
    EXPECT_TRUE (negative.getFilmstrip().isNull());
    FilmstripLookAndFeel null (nullptr, 100, 40, 90);
    EXPECT_TRUE (null.getFilmstrip().isNull());
}
