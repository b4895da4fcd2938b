#pragma once

#include "Render.h"

#include <string>

namespace wintest
{

// Reads a WAV file of 32-bit or 64-bit IEEE floats, one or two channels (a mono file gives the
// same samples on both sides), as the Linux test host writes them. `bitsPerSample` receives 32 or
// 64. False with a message in `error` for any other file. Allocates.
bool readFloatWav (const std::string& path, vsthost::StereoBuffer<double>& signal, double& rateHz, int& bitsPerSample,
                   std::string& error);

} // namespace wintest
