#include "FloatWav.h"

#include "FileBytes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace wintest
{

namespace
{
constexpr uint16_t formatIeeeFloat = 3;
constexpr uint16_t formatExtensible = 0xfffe;

using filebytes::readAt;
} // namespace

bool readFloatWav (const std::string& path, vsthost::StereoBuffer<double>& signal, double& rateHz, int& bitsPerSample,
                   std::string& error)
{
    const auto fail = filebytes::failureReport (path, error);

    std::vector<char> bytes;

    if (! filebytes::readFile (path, bytes))
        return fail (": cannot open");

    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0
        || std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
        return fail (" is not a WAV file");

    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    bool haveFormat = false;
    size_t dataAt = 0;
    uint32_t dataSize = 0;

    // Chunks: four-character id, 32-bit size, data padded to an even length.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = 0;
        readAt (bytes, at + 4, size);
        const auto body = at + 8;

        if (size > bytes.size() - body)
            return fail (": truncated chunk");

        if (std::memcmp (bytes.data() + at, "fmt ", 4) == 0 && size >= 16)
        {
            readAt (bytes, body, format);
            readAt (bytes, body + 2, channels);
            readAt (bytes, body + 4, rate);
            readAt (bytes, body + 14, bits);

            // WAVE_FORMAT_EXTENSIBLE: the format tag is the first word of the sub-format GUID.
            if (format == formatExtensible && (size < 40 || ! readAt (bytes, body + 24, format)))
                return fail (": bad extensible format chunk");

            haveFormat = true;
        }
        else if (std::memcmp (bytes.data() + at, "data", 4) == 0)
        {
            dataAt = body;
            dataSize = size;
        }

        at = body + size + (size & 1u);
    }

    if (! haveFormat || dataAt == 0)
        return fail (": no format or data chunk");

    if (format != formatIeeeFloat || (bits != 32 && bits != 64) || (channels != 1 && channels != 2) || rate == 0)
        return fail (": not 32- or 64-bit float samples in one or two channels");

    const size_t frameBytes = size_t (channels) * bits / 8;
    const size_t frames = dataSize / frameBytes;
    signal = vsthost::StereoBuffer<double> (frames);

    for (size_t i = 0; i < frames; ++i)
    {
        double values[2] {};

        for (uint16_t c = 0; c < channels; ++c)
        {
            const auto offset = dataAt + i * frameBytes + c * size_t (bits / 8);

            if (bits == 32)
            {
                float sample = 0.0f;
                readAt (bytes, offset, sample);
                values[c] = sample;
            }
            else
            {
                readAt (bytes, offset, values[c]);
            }
        }

        signal.left[i] = values[0];
        signal.right[i] = channels == 2 ? values[1] : values[0];
    }

    rateHz = rate;
    bitsPerSample = bits;
    return true;
}

} // namespace wintest
