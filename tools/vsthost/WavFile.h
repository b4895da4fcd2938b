#pragma once

#include "Render.h"

#include <string>

namespace vsthost
{

// WAV reading and writing through libsndfile.

// Reads any file libsndfile reads; a mono file gives the same samples on both channels. More
// than two channels, or none, is an error.
bool readWav (const std::string& path, StereoBuffer<double>& signal, double& sampleRateHz, std::string& error);

// Writes a stereo WAV file of 32-bit floats (float input) or 64-bit floats (double input).
bool writeWav (const std::string& path, const StereoBuffer<float>& signal, double sampleRateHz, std::string& error);
bool writeWav (const std::string& path, const StereoBuffer<double>& signal, double sampleRateHz, std::string& error);

} // namespace vsthost
