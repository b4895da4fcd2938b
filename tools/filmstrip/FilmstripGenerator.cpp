// Draws the editor's two filmstrips and writes them as PNG files:
//   knob_filmstrip.png    100 x 10100, 101 frames of 100 x 100, pointer at -150 + 3k degrees
//   rocker_filmstrip.png  40 x 180, 2 frames of 40 x 90, lever down (off) then up (on)
// Usage: QuorlFilmstrip <output folder>
// The build embeds the committed PNG files; run this only to redraw them.

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr int knobSize = 100;
constexpr int knobFrames = 101;
constexpr int rockerWidth = 40;
constexpr int rockerHeight = 90;

constexpr float degreesToRadians (float degrees)
{
    return degrees * juce::MathConstants<float>::pi / 180.0f;
}

// A point at radius r (pixels) and angle a (radians, clockwise from 12 o'clock) around (cx, cy).
juce::Point<float> polar (float cx, float cy, float r, float a)
{
    return { cx + r * std::sin (a), cy - r * std::cos (a) };
}

// The parts of the knob that every frame shares and that lie under the pointer.
void drawKnobBase (juce::Graphics& g, float cx, float cy)
{
    // Scale ticks: radial dashes from 40 to 48 pixels, every 30 degrees from -150 to 150.
    const juce::Colour tickColour (juce::Colour::fromRGBA (167, 171, 172, 154));
    for (int i = 0; i <= 10; ++i)
    {
        const auto angle = degreesToRadians (-150.0f + 30.0f * (float) i);
        juce::Path tick;
        tick.startNewSubPath (polar (cx, cy, 40.0f, angle));
        tick.lineTo (polar (cx, cy, 48.0f, angle));
        g.setColour (tickColour);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // Skirt: radius 38 with a darker rim.
    const auto skirt = juce::Rectangle<float> (76.0f, 76.0f).withCentre ({ cx, cy });
    g.setColour (juce::Colour (187, 189, 191));
    g.fillEllipse (skirt);
    g.setColour (juce::Colour (140, 143, 146));
    g.drawEllipse (skirt.reduced (0.6f), 1.2f);

    // Soft shadow of the cap, cast downwards onto the skirt.
    juce::Path cap;
    cap.addEllipse (juce::Rectangle<float> (44.0f, 44.0f).withCentre ({ cx, cy }));
    juce::DropShadow (juce::Colour (0x70000000), 6, { 0, 3 }).drawForPath (g, cap);
}

// The fin with its red pointer at the given angle (radians, clockwise from 12 o'clock).
void drawKnobPointer (juce::Graphics& g, float cx, float cy, float angle)
{
    const auto across = angle + juce::MathConstants<float>::halfPi;

    // Fin: a light triangle whose base lies under the cap and whose tip meets the skirt's rim.
    const auto finBase = polar (cx, cy, 18.0f, angle);
    juce::Path fin;
    fin.startNewSubPath (finBase + polar (0.0f, 0.0f, 7.5f, across));
    fin.lineTo (polar (cx, cy, 36.5f, angle));
    fin.lineTo (finBase - polar (0.0f, 0.0f, 7.5f, across));
    fin.closeSubPath();
    g.setColour (juce::Colour (221, 222, 223));
    g.fillPath (fin);
    g.setColour (juce::Colour (150, 153, 156));
    g.strokePath (fin, juce::PathStrokeType (0.8f));

    // Red pointer: a narrow triangle along the middle of the fin, pointing outwards.
    const auto redBase = polar (cx, cy, 21.0f, angle);
    juce::Path red;
    red.startNewSubPath (redBase + polar (0.0f, 0.0f, 2.2f, across));
    red.lineTo (polar (cx, cy, 34.5f, angle));
    red.lineTo (redBase - polar (0.0f, 0.0f, 2.2f, across));
    red.closeSubPath();
    g.setColour (juce::Colour (224, 65, 69));
    g.fillPath (red);
}

// The cap, drawn over the inner end of the fin: radius 22, dark outline, highlight on its upper edge.
void drawKnobCap (juce::Graphics& g, float cx, float cy)
{
    const auto cap = juce::Rectangle<float> (44.0f, 44.0f).withCentre ({ cx, cy });
    g.setColour (juce::Colour (208, 209, 210));
    g.fillEllipse (cap);

    juce::Path highlight;
    highlight.addCentredArc (cx, cy, 20.3f, 20.3f, 0.0f, degreesToRadians (-65.0f), degreesToRadians (65.0f), true);
    g.setColour (juce::Colour (0xc0ffffff));
    g.strokePath (highlight, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colour (96, 99, 103));
    g.drawEllipse (cap.reduced (0.5f), 1.0f);
}

juce::Image drawKnobFilmstrip()
{
    juce::Image strip (juce::Image::ARGB, knobSize, knobSize * knobFrames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    for (int k = 0; k < knobFrames; ++k)
    {
        const auto cx = 0.5f * (float) knobSize;
        const auto cy = (float) (k * knobSize) + 0.5f * (float) knobSize;

        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, k * knobSize, knobSize, knobSize);
        drawKnobBase (g, cx, cy);
        drawKnobPointer (g, cx, cy, degreesToRadians (-150.0f + 3.0f * (float) k));
        drawKnobCap (g, cx, cy);
    }

    return strip;
}

// One rocker frame. pointsDown: the lever's free end at the bottom (off), else at the top (on).
// The light comes from above in both frames.
void drawRockerFrame (juce::Graphics& g, int top, bool pointsDown)
{
    const auto cx = 0.5f * (float) rockerWidth;
    const auto frameTop = (float) top;
    const auto frameBottom = frameTop + (float) rockerHeight;

    // Rows in frame 0; frame 1 mirrors them about the frame's horizontal middle.
    auto row = [&] (float y) { return pointsDown ? frameTop + y : frameBottom - y; };

    const auto pivotY = row (45.0f);

    // Bezel: a grey ring about 28 pixels across around the pivot.
    const auto bezel = juce::Rectangle<float> (28.0f, 28.0f).withCentre ({ cx, pivotY });
    g.setGradientFill (juce::ColourGradient (juce::Colour (176, 178, 181), cx, pivotY - 14.0f,
                                             juce::Colour (120, 123, 127), cx, pivotY + 14.0f, false));
    g.fillEllipse (bezel);
    g.setColour (juce::Colour (88, 90, 94));
    g.drawEllipse (bezel.reduced (0.5f), 1.0f);
    g.setColour (juce::Colour (70, 72, 76));
    g.fillEllipse (bezel.reduced (5.0f));

    // Paddle: narrow at the pivot, 32 pixels wide near its free end, which is rounded.
    juce::Path paddle;
    // Half-width 15.5 plus half the outline keeps the paddle in columns 4 to 35.
    paddle.startNewSubPath (cx - 7.0f, row (41.0f));
    paddle.lineTo (cx + 7.0f, row (41.0f));
    paddle.lineTo (cx + 15.5f, row (70.0f));
    paddle.cubicTo (cx + 15.5f, row (79.0f), cx + 9.7f, row (87.6f), cx, row (87.6f));
    paddle.cubicTo (cx - 9.7f, row (87.6f), cx - 15.5f, row (79.0f), cx - 15.5f, row (70.0f));
    paddle.closeSubPath();

    const auto shadeTop = juce::jmin (row (41.0f), row (87.6f));
    const auto shadeBottom = juce::jmax (row (41.0f), row (87.6f));
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, cx, shadeTop, juce::Colour (200, 202, 205), cx,
                                             shadeBottom, false));
    g.fillPath (paddle);

    // Darker rim along the free end.
    juce::Path rim;
    rim.startNewSubPath (cx + 14.6f, row (72.0f));
    rim.cubicTo (cx + 14.6f, row (78.8f), cx + 9.1f, row (86.7f), cx, row (86.7f));
    rim.cubicTo (cx - 9.1f, row (86.7f), cx - 14.6f, row (78.8f), cx - 14.6f, row (72.0f));
    g.setColour (juce::Colour (138, 141, 145));
    g.strokePath (rim, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));

    g.setColour (juce::Colour (150, 153, 157));
    g.strokePath (paddle, juce::PathStrokeType (0.8f));
}

juce::Image drawRockerFilmstrip()
{
    juce::Image strip (juce::Image::ARGB, rockerWidth, rockerHeight * 2, true, juce::SoftwareImageType());
    juce::Graphics g (strip);

    for (int k = 0; k < 2; ++k)
    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (0, k * rockerHeight, rockerWidth, rockerHeight);
        drawRockerFrame (g, k * rockerHeight, k == 0);
    }

    return strip;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);

    if (! out.openedOk())
        return false;

    juce::PNGImageFormat png;
    return png.writeImageToStream (image, out);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: QuorlFilmstrip <output folder>\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);

    if (! folder.isDirectory())
    {
        std::cerr << "not a folder: " << argv[1] << "\n";
        return 2;
    }

    const bool ok = writePng (drawKnobFilmstrip(), folder.getChildFile ("knob_filmstrip.png"))
                    && writePng (drawRockerFilmstrip(), folder.getChildFile ("rocker_filmstrip.png"));

    if (! ok)
    {
        std::cerr << "could not write the PNG files into " << folder.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
