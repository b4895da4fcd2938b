#pragma once

// The framework's X11 windows set and read properties such as WM_PROTOCOLS and WM_STATE without
// creating their atoms: it expects a window manager to have done so. On a bare Xvfb there is none, the request fails
// with BadAtom and Xlib's default error handler ends the process (a plug-in installs no handler
// of its own). This opens a connection that creates the atoms and stays open until the process
// ends, so that the server does not reset and forget them. Does nothing when there is no display, or on systems without X11.
void prepareBareXServer();
