#pragma once

#include <cstddef>

// Decides whether encoded image bytes may be handed to the framework's image loader.
//
// The framework's PNG reader, built against the system's libpng, does not survive a libpng error:
// its error handler returns into libpng, which then jumps into a stack frame that no longer
// exists. So every block that the loader would treat as PNG (bytes 1 to 3 are "PNG") must first
// be shown to decode without a libpng error: a valid signature, complete chunks with correct
// CRCs, a valid IHDR first, PLTE where needed, consecutive IDAT chunks whose zlib stream holds
// every scanline with a valid filter type, and IEND. Blocks of other formats pass unchanged.
// Images of more than 2^24 pixels are refused.
//
// Any thread. Allocates only a small inflation buffer; reads the block once and inflates its
// image data once.
bool isSafeToDecode (const void* data, std::size_t size);
