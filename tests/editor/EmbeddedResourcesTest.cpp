#include "TestImages.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image decode (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

bool isPointerRed (juce::Colour c)
{
    // The thresholds keep strongly red, nearly opaque pixels and drop the faint ones at the
    // pointer's blended edges.
    return c.getAlpha() > 200 && c.getRed() > 180 && c.getGreen() < 110 && c.getBlue() < 110;
}

// Clockwise from 12 o'clock, in degrees, of the red pointer's centre of mass in knob frame k.
double pointerAngle (const juce::Image& strip, int k)
{
    double sx = 0.0, sy = 0.0;
    int n = 0;

    for (int y = 0; y < 100; ++y)
    {
        for (int x = 0; x < 100; ++x)
        {
            if (isPointerRed (strip.getPixelAt (x, 100 * k + y)))
            {
                // Adding 0.5 takes the pixel's centre, and subtracting 50 measures it from the
                // middle of the 100 x 100 frame.
                sx += x + 0.5 - 50.0;
                sy += y + 0.5 - 50.0;
                ++n;
            }
        }
    }

    // NaN fails every EXPECT_NEAR, so a frame without a red pixel cannot pass by accident.
    if (n == 0)
        return std::nan ("");

    // The sums need no division by n, since atan2 depends only on their ratio. Rows grow
    // downwards, hence -sy, and passing x first makes 12 o'clock zero and clockwise positive: a
    // mass straight to the right gives 90.
    return std::atan2 (sx, -sy) * 180.0 / juce::MathConstants<double>::pi;
}

// Rows are counted from `top`, and first and last stay -1 when nothing is drawn. The widest row is
// its number of drawn pixels, so gaps inside it do not count.
int opaqueRows (const juce::Image& strip, int top, int height, int& first, int& last, int& widest)
{
    first = -1;
    last = -1;
    widest = 0;
    int count = 0;

    for (int y = 0; y < height; ++y)
    {
        const int drawn = countDrawnPixels (strip, { 0, top + y, strip.getWidth(), 1 });

        if (drawn > 0)
        {
            if (first < 0)
                first = y;

            last = y;
            widest = juce::jmax (widest, drawn);
            ++count;
        }
    }

    return count;
}
} // namespace

TEST (EmbeddedResources, FilmstripsAreEightBitRgbaPngsOfTheirFrameGrids)
{
    struct Case
    {
        const char* data;
        int size, width, height;
    };

    // 10100 rows are 101 knob frames of 100, and 180 rows are two rocker frames of 90.
    const Case cases[] = {
        { QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize, 100, 10100 },
        { QuorlBinaryData::rocker_filmstrip_png, QuorlBinaryData::rocker_filmstrip_pngSize, 40, 180 },
    };

    for (const auto& c : cases)
    {
        const auto* bytes = reinterpret_cast<const juce::uint8*> (c.data);
        // The 8-byte signature and the 25-byte IHDR chunk take up 33 bytes; stopping here on
        // shorter data keeps the fixed offsets below inside it.
        ASSERT_GT (c.size, 33);
        EXPECT_EQ (juce::String::fromUTF8 (c.data + 12, 4), "IHDR");
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 16), (juce::uint32) c.width);
        EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes + 20), (juce::uint32) c.height);
        EXPECT_EQ (bytes[24], 8) << "bit depth";
        EXPECT_EQ (bytes[25], 6) << "colour type: RGBA";
        EXPECT_EQ (bytes[28], 0) << "not interlaced";

        const auto image = decode (c.data, c.size);
        EXPECT_EQ (image.getWidth(), c.width);
        EXPECT_EQ (image.getHeight(), c.height);
        EXPECT_TRUE (image.hasAlphaChannel());
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "transparent background";
    }
}

TEST (EmbeddedResources, KnobPointerTurnsThreeDegreesPerFrame)
{
    const auto strip = decode (QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize);

    // 7 o'clock, 9:30, 12, 2:30 and 5 o'clock, then every frame. The centre of mass of a few
    // dozen anti-aliased pixels lies within a degree of the drawn angle.
    for (int k = 0; k <= 100; ++k)
        EXPECT_NEAR (pointerAngle (strip, k), -150.0 + 3.0 * k, 1.0) << "frame " << k;
}

TEST (EmbeddedResources, KnobFramesDifferOnlyAroundThePointer)
{
    const auto strip = decode (QuorlBinaryData::knob_filmstrip_png, QuorlBinaryData::knob_filmstrip_pngSize);

    // Ticks, skirt rim and cap are the same in every frame; the fin lies between the cap
    // (radius 22) and the skirt's rim (radius 38), give or take a pixel of anti-aliasing.
    for (int k = 1; k <= 100; ++k)
    {
        for (int y = 0; y < 100; ++y)
        {
            for (int x = 0; x < 100; ++x)
            {
                const double r = std::hypot (x + 0.5 - 50.0, y + 0.5 - 50.0);

                if (r < 16.0 || r > 39.0)
                {
                    ASSERT_EQ (strip.getPixelAt (x, 100 * k + y), strip.getPixelAt (x, y))
                        << k << ": " << x << ", " << y;
                }
            }
        }
    }

    // Scale ticks at radius 44 every 30 degrees from -150 to 150, none at 6 o'clock.
    for (int i = 0; i <= 10; ++i)
    {
        const double a = (-150.0 + 30.0 * i) * juce::MathConstants<double>::pi / 180.0;
        const auto tick = strip.getPixelAt ((int) (50.0 + 44.0 * std::sin (a)), (int) (50.0 - 44.0 * std::cos (a)));
        EXPECT_GT (tick.getAlpha(), 100) << "tick " << i;
    }
    EXPECT_EQ (strip.getPixelAt (50, 94).getAlpha(), 0) << "no tick at 6 o'clock";
    EXPECT_EQ (strip.getPixelAt (50, 50).getAlpha(), 255) << "the cap is opaque";
}

TEST (EmbeddedResources, RockerLeverPointsDownWhenOffAndUpWhenOn)
{
    const auto strip = decode (QuorlBinaryData::rocker_filmstrip_png, QuorlBinaryData::rocker_filmstrip_pngSize);

    int first = 0, last = 0, widest = 0;
    opaqueRows (strip, 0, 90, first, last, widest);
    EXPECT_NEAR (first, 31, 1);
    EXPECT_NEAR (last, 87, 1);
    EXPECT_NEAR (widest, 32, 1);
    // More of the picture below the bezel's centre: the lever points down.
    EXPECT_GT (countDrawnPixels (strip, { 0, 45, 40, 45 }), 2 * countDrawnPixels (strip, { 0, 0, 40, 45 }));

    // The second frame mirrors the first within its 90 rows: 89 - 87 = 2 and 89 - 31 = 58.
    opaqueRows (strip, 90, 90, first, last, widest);
    EXPECT_NEAR (first, 2, 1);
    EXPECT_NEAR (last, 58, 1);
    EXPECT_NEAR (widest, 32, 1);
    // The halves change places: the upper one must now hold more than twice the drawn pixels of
    // the lower.
    EXPECT_GT (countDrawnPixels (strip, { 0, 90, 40, 45 }), 2 * countDrawnPixels (strip, { 0, 135, 40, 45 }));
}

TEST (EmbeddedResources, FontIsTrueTypeNotoSansRegular)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (QuorlBinaryData::NotoSansRegular_ttf);
    ASSERT_GT (QuorlBinaryData::NotoSansRegular_ttfSize, 12);
    EXPECT_EQ (juce::ByteOrder::bigEndianInt (bytes), 0x00010000u) << "TrueType outlines";

    auto typeface = juce::Typeface::createSystemTypefaceFor (QuorlBinaryData::NotoSansRegular_ttf,
                                                             (size_t) QuorlBinaryData::NotoSansRegular_ttfSize);
    // Must stop here on failure, since the next lines dereference the pointer.
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Noto Sans");
    EXPECT_EQ (typeface->getStyle(), "Regular");
}
