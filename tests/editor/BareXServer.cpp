#include "BareXServer.h"

#if QUORL_X11

 #include <X11/Xlib.h>

 #include <cstdlib>
 #include <initializer_list>

void prepareBareXServer()
{
    static Display* display = nullptr;

    // After a failed open the pointer is still null, so a later call tries again.
    if (display != nullptr)
        return;

    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    // The atoms that the framework looks up without creating and then uses unchecked.
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                              "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
        XInternAtom (display, name, False);

    XSync (display, False);

    // The lambda needs no capture because the pointer is static.
    std::atexit ([] { XCloseDisplay (display); });
}

#else

void prepareBareXServer() {}

#endif
