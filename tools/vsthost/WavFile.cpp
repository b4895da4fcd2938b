/*
 * Moves stereo signals between audio files and memory, converting between libsndfile's interleaved
 * frames and separate left and right vectors. Both writeWav overloads share writeFrames and differ
 * in sample type and subtype. Failures return false with a message that starts with the path, and
 * readWav assigns the caller's signal and rate only after reading has succeeded.
 */
#include "WavFile.h"

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace vsthost
{

namespace
{
// Lets unique_ptr close the file on every return path after a successful open, early errors
// included.
struct FileCloser
{
    void operator() (SNDFILE* file) const { sf_close (file); }
};

using FileHandle = std::unique_ptr<SNDFILE, FileCloser>;

template <typename Sample>
bool writeFrames (const std::string& path, const StereoBuffer<Sample>& signal, double sampleRateHz, int subtype,
                  std::string& error)
{
    SF_INFO info {};
    // SF_INFO holds the rate as an int, so 44099.6 is written as 44100.
    info.samplerate = static_cast<int> (std::lround (sampleRateHz));
    info.channels = 2;
    info.format = SF_FORMAT_WAV | subtype;

    FileHandle file (sf_open (path.c_str(), SFM_WRITE, &info));

    if (file == nullptr)
    {
        // A failed open leaves no handle to ask, hence the null argument.
        error = path + ": " + sf_strerror (nullptr);
        return false;
    }

    std::vector<Sample> frames (signal.size() * 2);

    for (size_t i = 0; i < signal.size(); ++i)
    {
        frames[2 * i] = signal.left[i];
        frames[2 * i + 1] = signal.right[i];
    }

    const auto count = static_cast<sf_count_t> (signal.size());
    sf_count_t written = 0;

    if constexpr (std::is_same_v<Sample, float>)
        written = sf_writef_float (file.get(), frames.data(), count);
    else
        written = sf_writef_double (file.get(), frames.data(), count);

    // Both counts are in frames, not single samples; a short write is a failure.
    if (written != count)
    {
        error = path + ": " + sf_strerror (file.get());
        return false;
    }

    return true;
}
} // namespace

bool readWav (const std::string& path, StereoBuffer<double>& signal, double& sampleRateHz, std::string& error)
{
    SF_INFO info {};
    FileHandle file (sf_open (path.c_str(), SFM_READ, &info));

    if (file == nullptr)
    {
        error = path + ": " + sf_strerror (nullptr);
        return false;
    }

    if (info.channels < 1 || info.channels > 2)
    {
        error = path + ": " + std::to_string (info.channels) + " channels (only mono and stereo are rendered)";
        return false;
    }

    const auto channels = static_cast<size_t> (info.channels);
    std::vector<double> frames (static_cast<size_t> (info.frames) * channels);
    const auto read = sf_readf_double (file.get(), frames.data(), info.frames);

    if (read < 0)
    {
        error = path + ": " + sf_strerror (file.get());
        return false;
    }

    // Sized by the frames actually read, so a file that ends early gives a shorter signal rather
    // than trailing zeros.
    signal = StereoBuffer<double> (static_cast<size_t> (read));

    for (size_t i = 0; i < signal.size(); ++i)
    {
        signal.left[i] = frames[i * channels];
        // The last channel of the frame: in stereo, frame 5 takes indexes 10 and 11; in mono,
        // index 5 serves both sides.
        signal.right[i] = frames[i * channels + channels - 1];
    }

    sampleRateHz = info.samplerate;
    return true;
}

bool writeWav (const std::string& path, const StereoBuffer<float>& signal, double sampleRateHz, std::string& error)
{
    return writeFrames (path, signal, sampleRateHz, SF_FORMAT_FLOAT, error);
}

bool writeWav (const std::string& path, const StereoBuffer<double>& signal, double sampleRateHz, std::string& error)
{
    return writeFrames (path, signal, sampleRateHz, SF_FORMAT_DOUBLE, error);
}

} // namespace vsthost
