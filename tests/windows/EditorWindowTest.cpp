// The editor in a real top-level window, opened through the effect record as a Windows host opens
// it, under Wine and Xvfb. Leaves a screenshot, editor-wine.png, in the build folder.

#include "HostFixture.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include "WindowsApi.h"

#include <png.h>

#include <chrono>
#include <cstdint>
#include <vector>

using namespace hosttest;
using namespace std::chrono_literals;

namespace
{
constexpr int editorWidth = 560;
constexpr int editorHeight = 725;

// A host's window: a plain top-level window whose client area the editor fills.
class HostWindow
{
public:
    HostWindow (int clientWidth, int clientHeight)
    {
        WNDCLASSW windowClass {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.lpszClassName = className;
        windowClass.hCursor = LoadCursor (nullptr, IDC_ARROW);
        RegisterClassW (&windowClass);

        const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
        RECT outer { 0, 0, clientWidth, clientHeight };
        AdjustWindowRect (&outer, style, FALSE);
        handle = CreateWindowExW (0, className, L"Quorlhall", style | WS_VISIBLE, 40, 40, outer.right - outer.left,
                                  outer.bottom - outer.top, nullptr, nullptr, windowClass.hInstance, nullptr);
    }

    ~HostWindow()
    {
        if (handle != nullptr)
            DestroyWindow (handle);

        UnregisterClassW (className, GetModuleHandleW (nullptr));
    }

    HWND get() const noexcept { return handle; }

private:
    static constexpr const wchar_t* className = L"QuorlWineTestHost";
    HWND handle = nullptr;
};

SIZE clientSize (HWND window)
{
    RECT r {};
    GetClientRect (window, &r);
    return { r.right - r.left, r.bottom - r.top };
}

// Runs the window messages and the plug-in's idle call, as a host's main loop does.
void runHostLoopFor (vsthost::PluginInstance& plugin, std::chrono::milliseconds duration)
{
    const auto until = std::chrono::steady_clock::now() + duration;

    while (std::chrono::steady_clock::now() < until)
    {
        vsthost::runMessageLoopFor (10ms);
        plugin.idleEditor();
    }
}

// The pixels of a window's client area as the screen shows them: 0xAARRGGBB, top row first.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t at (int x, int y) const { return pixels[static_cast<size_t> (y) * width + x] & 0xffffff; }
};

Capture capture (HWND window)
{
    Capture result;
    const auto size = clientSize (window);
    result.width = size.cx;
    result.height = size.cy;

    if (size.cx <= 0 || size.cy <= 0)
        return result;

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    const auto screen = GetDC (window);
    const auto memory = CreateCompatibleDC (screen);
    void* bits = nullptr;
    const auto bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const auto previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, size.cx, size.cy, screen, 0, 0, SRCCOPY);
    GdiFlush();

    const auto* source = static_cast<const uint32_t*> (bits);
    result.pixels.assign (source, source + static_cast<size_t> (size.cx) * size.cy);

    SelectObject (memory, previous);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (window, screen);
    return result;
}

bool writePng (const Capture& picture, const char* path)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32> (picture.width);
    image.height = static_cast<png_uint_32> (picture.height);
    image.format = PNG_FORMAT_BGRA;

    // The screen gives no alpha: make every pixel opaque.
    std::vector<uint32_t> opaque (picture.pixels);

    for (auto& p : opaque)
        p |= 0xff000000u;

    return png_image_write_to_file (&image, path, 0, opaque.data(), 0, nullptr) != 0;
}

// Pixels that differ inside a rectangle of two captures of the same size.
int differingPixels (const Capture& a, const Capture& b, RECT area)
{
    int count = 0;

    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (a.at (x, y) != b.at (x, y))
                ++count;

    return count;
}

HWND editorWindowIn (HWND host)
{
    return GetWindow (host, GW_CHILD);
}

// Runs the host loop until `done` gives true, for at most `patience`; returns the last answer.
// Wine paints late on a busy machine: the test waits for what it checks, not for a fixed time.
template <typename Done>
bool runHostLoopUntil (vsthost::PluginInstance& plugin, Done&& done, std::chrono::milliseconds patience = 20000ms)
{
    const auto until = std::chrono::steady_clock::now() + patience;

    while (! done())
    {
        if (std::chrono::steady_clock::now() >= until)
            return done();

        vsthost::runMessageLoopFor (10ms);
        plugin.idleEditor();
    }

    return true;
}

// Runs the host loop until a capture of the window shows what `wanted` looks for and the next,
// 200 ms later, is the same; returns the last capture (also when 20 s pass first).
template <typename Wanted>
Capture settledCapture (vsthost::PluginInstance& plugin, HWND window, Wanted&& wanted)
{
    auto last = capture (window);

    runHostLoopUntil (plugin,
                      [&]
                      {
                          runHostLoopFor (plugin, 200ms);
                          auto next = capture (window);
                          const bool settled = wanted (next) && next.pixels == last.pixels;
                          last = std::move (next);
                          return settled;
                      });

    return last;
}
} // namespace

TEST (EditorWindow, OpensAtItsSizeRepaintsAfterAParameterChangeAndCloses)
{
    auto plugin = openResumedPlugin (48000.0, 512);
    ASSERT_TRUE (plugin);
    ASSERT_TRUE (plugin->hasEditor());

    // A host asks for the size first and makes its window to fit.
    ERect rect {};
    ASSERT_TRUE (plugin->getEditorRect (rect));
    EXPECT_EQ (rect.right - rect.left, editorWidth);
    EXPECT_EQ (rect.bottom - rect.top, editorHeight);

    HostWindow host (editorWidth, editorHeight);
    ASSERT_NE (host.get(), nullptr);
    EXPECT_EQ (clientSize (host.get()).cx, editorWidth);
    EXPECT_EQ (clientSize (host.get()).cy, editorHeight);

    ASSERT_TRUE (plugin->openEditor (host.get()));
    const auto editor = editorWindowIn (host.get());
    ASSERT_NE (editor, nullptr) << "the plug-in made no child window in the host's";
    EXPECT_EQ (GetParent (editor), host.get());
    EXPECT_TRUE (IsWindowVisible (editor));
    EXPECT_EQ (clientSize (editor).cx, editorWidth);
    EXPECT_EQ (clientSize (editor).cy, editorHeight);

    runHostLoopFor (*plugin, 1500ms);
    const auto before = settledCapture (*plugin, editor,
                                        [] (const Capture& c) {
                                            return c.width == editorWidth && c.height == editorHeight
                                                   && c.at (5, 5) == 0xefefefu;
                                        });
    ASSERT_EQ (before.width, editorWidth);
    ASSERT_EQ (before.height, editorHeight);

    // The band above the first row of knobs shows only the background, 0xEFEFEF.
    EXPECT_EQ (before.at (5, 5), 0xefefefu);
    EXPECT_EQ (before.at (280, 35), 0xefefefu);
    EXPECT_EQ (before.at (554, 60), 0xefefefu);

    // The host moves "t60" from 2 s towards its top; the knob and its value box redraw. The cell
    // of the knob: 10, 70, 100 x 150; the cell of "tPre" beside it stays as it was.
    plugin->setParameter (t60, 0.9f);
    const auto after = settledCapture (*plugin, editor,
                                       [&] (const Capture& c)
                                       {
                                           return c.width == editorWidth && c.height == editorHeight
                                                  && differingPixels (before, c, { 10, 70, 110, 220 }) > 100;
                                       });
    ASSERT_EQ (after.width, editorWidth);

    EXPECT_GT (differingPixels (before, after, { 10, 70, 110, 220 }), 100) << "the window did not repaint";
    EXPECT_EQ (differingPixels (before, after, { 120, 70, 220, 220 }), 0);

    EXPECT_TRUE (writePng (after, QUORL_SCREENSHOT_PATH)) << QUORL_SCREENSHOT_PATH;

    plugin->closeEditor();
    runHostLoopUntil (*plugin, [&] { return ! IsWindow (editor); });
    EXPECT_FALSE (IsWindow (editor)) << "the editor's window outlived effEditClose";
    EXPECT_EQ (editorWindowIn (host.get()), nullptr);

    // And again: a new editor in the same host window, then closed with the plug-in still alive.
    ASSERT_TRUE (plugin->openEditor (host.get()));
    runHostLoopFor (*plugin, 300ms);
    runHostLoopUntil (*plugin, [&] { return editorWindowIn (host.get()) != nullptr; });
    EXPECT_NE (editorWindowIn (host.get()), nullptr);
    plugin->closeEditor();
    runHostLoopUntil (*plugin, [&] { return editorWindowIn (host.get()) == nullptr; });
    EXPECT_EQ (editorWindowIn (host.get()), nullptr);
    EXPECT_EQ (plugin->getEffectName(), "Quorlhall");
}
