// The editor as a host shows it: the built plug-in loaded through the test host, its editor
// opened into a real X11 window (under Xvfb), idled, read back from the X server and closed.

#include "BareXServer.h"
#include "PluginInstance.h"
#include "PluginModule.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
constexpr std::uint32_t background = 0xefefef;

// The editor window's pixels as 0xRRGGBB, row by row.
struct Screenshot
{
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t at (int x, int y) const { return pixels[(size_t) (y * width + x)]; }

    bool sameArea (int x1, int y1, int x2, int y2, int w, int h) const
    {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (at (x1 + dx, y1 + dy) != at (x2 + dx, y2 + dy))
                    return false;

        return true;
    }

    void writePng (const std::string& path) const
    {
        std::vector<unsigned char> raw;
        for (int y = 0; y < height; ++y)
        {
            raw.push_back (0);
            for (int x = 0; x < width; ++x)
            {
                const auto p = at (x, y);
                raw.push_back ((unsigned char) (p >> 16));
                raw.push_back ((unsigned char) (p >> 8));
                raw.push_back ((unsigned char) p);
            }
        }

        uLongf packedSize = compressBound ((uLong) raw.size());
        std::vector<unsigned char> packed (packedSize);
        compress (packed.data(), &packedSize, raw.data(), (uLong) raw.size());
        packed.resize (packedSize);

        std::ofstream out (path, std::ios::binary);
        auto put32 = [&] (std::uint32_t v)
        {
            const char b[] = { (char) (v >> 24), (char) (v >> 16), (char) (v >> 8), (char) v };
            out.write (b, 4);
        };
        auto chunk = [&] (const char* type, const std::vector<unsigned char>& body)
        {
            put32 ((std::uint32_t) body.size());
            std::vector<unsigned char> typed (type, type + 4);
            typed.insert (typed.end(), body.begin(), body.end());
            out.write (reinterpret_cast<const char*> (typed.data()), (std::streamsize) typed.size());
            put32 ((std::uint32_t) crc32 (0, typed.data(), (uInt) typed.size()));
        };

        out.write ("\x89PNG\r\n\x1a\n", 8);
        std::vector<unsigned char> header (13, 0);
        for (int i = 0; i < 4; ++i)
        {
            header[(size_t) i] = (unsigned char) (width >> (24 - 8 * i));
            header[(size_t) (4 + i)] = (unsigned char) (height >> (24 - 8 * i));
        }
        header[8] = 8; // bit depth
        header[9] = 2; // truecolour
        chunk ("IHDR", header);
        chunk ("IDAT", packed);
        chunk ("IEND", {});
    }
};

struct EditorWindowTest : ::testing::Test
{
    Display* display = nullptr;
    Window parent = 0;
    std::shared_ptr<vsthost::PluginModule> module;
    std::unique_ptr<vsthost::PluginInstance> plugin;

    void SetUp() override
    {
        prepareBareXServer();
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr) << "no X display (run under Xvfb)";

        parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 800, 0,
                                      BlackPixel (display, DefaultScreen (display)),
                                      BlackPixel (display, DefaultScreen (display)));
        XMapWindow (display, parent);
        XSync (display, False);

        std::string error;
        module = vsthost::PluginModule::load (QUORL_PLUGIN_PATH, error);
        ASSERT_NE (module, nullptr) << error;
        plugin = vsthost::PluginInstance::create (module, error);
        ASSERT_NE (plugin, nullptr) << error;
        plugin->open();
    }

    void TearDown() override
    {
        plugin.reset();

        if (display != nullptr)
        {
            XDestroyWindow (display, parent);
            XCloseDisplay (display);
        }
    }

    // The window that the editor put into the parent, or 0.
    Window editorWindow()
    {
        Window root = 0, parentOfParent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;

        if (XQueryTree (display, parent, &root, &parentOfParent, &children, &count) != 0 && count > 0)
            found = children[count - 1];

        if (children != nullptr)
            XFree (children);

        return found;
    }

    std::unique_ptr<Screenshot> capture()
    {
        const auto window = editorWindow();

        if (window == 0)
            return nullptr;

        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return nullptr;

        auto* image = XGetImage (display, window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                                 AllPlanes, ZPixmap);

        if (image == nullptr)
            return nullptr;

        auto shot = std::make_unique<Screenshot>();
        shot->width = attributes.width;
        shot->height = attributes.height;

        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                shot->pixels.push_back ((std::uint32_t) XGetPixel (image, x, y) & 0xffffffu);

        XDestroyImage (image);
        return shot;
    }

    // Idles the editor, as a host does some 30 times a second, until `ready` holds for two
    // captures in a row (the window is painted in pieces).
    std::unique_ptr<Screenshot> idleUntil (const std::function<bool (const Screenshot&)>& ready)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        std::unique_ptr<Screenshot> previous;

        while (std::chrono::steady_clock::now() < end)
        {
            plugin->idleEditor();
            XSync (display, False);

            auto shot = capture();

            if (shot != nullptr && ready (*shot))
            {
                if (previous != nullptr && previous->pixels == shot->pixels)
                    return shot;

                previous = std::move (shot);
            }
            else
            {
                previous.reset();
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (30));
        }

        return nullptr;
    }

    // The right size, with the background in the four margins and an empty cell, and the caps
    // (light grey 208, 209, 210) of the knobs "t60" and "gDiff_dB" drawn.
    static bool painted (const Screenshot& s)
    {
        if (s.width != 560 || s.height != 725)
            return false;

        for (const auto& [x, y] : { std::pair { 5, 5 }, { 555, 5 }, { 5, 720 }, { 555, 720 }, { 170, 370 } })
            if (s.at (x, y) != background)
                return false;

        return s.at (60, 135) == 0xd0d1d2u && s.at (390, 360) == 0xd0d1d2u;
    }

    // The knob frames of "t60" (column 1, row 1) and "gDiff_dB" (column 4, row 2), which shows frame
    // 100 at its default: the same picture when "t60" stands at its maximum too.
    static bool reverbTimeLooksLikeReverbTail (const Screenshot& s)
    {
        return painted (s) && s.sameArea (10, 85, 340, 310, 100, 100);
    }
};
} // namespace

TEST_F (EditorWindowTest, OpensAtItsSizeAndShowsTheLayout)
{
    ASSERT_TRUE (plugin->hasEditor());

    ERect rect {};
    ASSERT_TRUE (plugin->getEditorRect (rect));
    EXPECT_EQ (rect.right - rect.left, 560);
    EXPECT_EQ (rect.bottom - rect.top, 725);

    ASSERT_TRUE (plugin->openEditor (reinterpret_cast<void*> (parent)));
    const auto shot = idleUntil (painted);
    ASSERT_NE (shot, nullptr) << "the editor did not show a 560 x 725 window";
    shot->writePng (QUORL_SCREENSHOT_DIR "/editor-window.png");

    // Background: the top band, the empty cells, the right and bottom margins.
    for (const auto& [x, y] :
         { std::pair { 5, 5 }, { 555, 60 }, { 170, 370 }, { 280, 600 }, { 390, 600 }, { 555, 720 } })
        EXPECT_EQ (shot->at (x, y), background) << x << ", " << y;

    // Each knob's cap at the centre of its frame, (50, 65) of its cell: light grey (208, 209, 210).
    for (const auto& [x, y] :
         { std::pair { 10, 70 }, { 120, 70 }, { 450, 70 }, { 10, 295 }, { 230, 295 }, { 10, 520 }, { 120, 520 } })
        EXPECT_EQ (shot->at (x + 50, y + 65), 0xd0d1d2u) << x << ", " << y;

    // The rocker's lever (frame 0, pointing down) below its bezel, in the switch at (480, 550).
    EXPECT_NE (shot->at (500, 550 + 45), background);
    EXPECT_NE (shot->at (500, 550 + 75), background);
    EXPECT_EQ (shot->at (500, 550 + 15), background);

    // Dark text in the name labels and the value boxes.
    auto hasDarkPixel = [&] (int x, int y, int w, int h)
    {
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if ((shot->at (x + dx, y + dy) & 0xff) < 0x60)
                    return true;
        return false;
    };
    EXPECT_TRUE (hasDarkPixel (10, 250, 100, 15)) << "Reverb Time";
    EXPECT_TRUE (hasDarkPixel (450, 700, 100, 15)) << "Master Bypass";
    EXPECT_TRUE (hasDarkPixel (450, 650, 100, 20)) << "In";
    EXPECT_TRUE (hasDarkPixel (22, 200, 75, 20)) << "2.000 s";

    EXPECT_FALSE (reverbTimeLooksLikeReverbTail (*shot));
    plugin->closeEditor();
}

TEST_F (EditorWindowTest, FollowsHostChangesAndReopensWithTheCurrentValues)
{
    ASSERT_TRUE (plugin->openEditor (reinterpret_cast<void*> (parent)));
    ASSERT_NE (idleUntil (painted), nullptr);

    // "t60" to its maximum, as host automation would.
    plugin->setParameter (0, 1.0f);
    EXPECT_NE (idleUntil (reverbTimeLooksLikeReverbTail), nullptr);

    plugin->closeEditor();
    XSync (display, False);
    EXPECT_EQ (editorWindow(), 0u);

    ASSERT_TRUE (plugin->openEditor (reinterpret_cast<void*> (parent)));
    EXPECT_NE (idleUntil (reverbTimeLooksLikeReverbTail), nullptr);
    plugin->closeEditor();
}
