/*
 * Builds a repeatable stereo signal by adding clicks, a noise burst and a chord into a zeroed
 * buffer, and narrows such a signal to float. Event times are in seconds and become sample indexes
 * through toSample, so they hold at different sample rates. Events are checked against the
 * buffer's length, so a short signal loses the later ones or their ends.
 */
#include "TestSignal.h"

#include <algorithm>
#include <cmath>

namespace vsthost
{

namespace
{
// xorshift32: a generator whose output does not depend on the standard library.
struct NoiseSource
{
    // A zero state would stay zero through the shifts and XORs, so a zero seed is replaced.
    explicit NoiseSource (uint32_t seed) : state (seed != 0 ? seed : 0x9e3779b9u) {}

    // Uniform in [-1, 1).
    double next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The top 24 bits run from 0 to 16777215; 8388608, the middle, becomes 0.0.
        return static_cast<double> (state >> 8) * (2.0 / 16777216.0) - 1.0;
    }

    uint32_t state;
};

size_t toSample (double seconds, double sampleRateHz)
{
    return static_cast<size_t> (std::lround (seconds * sampleRateHz));
}
} // namespace

StereoBuffer<double> makeTestSignal (double sampleRateHz, double seconds, uint32_t seed)
{
    // A negative duration gives an empty signal.
    const auto total = toSample (std::max (0.0, seconds), sampleRateHz);
    StereoBuffer<double> signal (total);

    auto click = [&] (double at, bool left, bool right)
    {
        const auto i = toSample (at, sampleRateHz);

        if (i < total)
        {
            signal.left[i] += left ? 0.9 : 0.0;
            signal.right[i] += right ? 0.9 : 0.0;
        }
    };

    click (0.10, true, true);
    click (0.35, true, false);
    click (0.60, false, true);

    // Noise burst with linear fades.
    NoiseSource noise (seed);
    const auto burstStart = toSample (1.0, sampleRateHz);
    const auto burstLength = toSample (0.120, sampleRateHz);
    // At least 1, since the gain below divides by it.
    const auto fadeLength = std::max<size_t> (1, toSample (0.005, sampleRateHz));

    for (size_t k = 0; k < burstLength && burstStart + k < total; ++k)
    {
        // The distance to the nearer end lets one formula serve both fades. At 48000 Hz the burst
        // has 5760 samples and the fade 240, so k = 120 gives a gain of 0.25.
        const auto edge = std::min (k, burstLength - 1 - k);
        const auto gain = 0.5 * std::min (1.0, static_cast<double> (edge) / static_cast<double> (fadeLength));
        signal.left[burstStart + k] += gain * noise.next();
        signal.right[burstStart + k] += gain * noise.next();
    }

    // Chord: 10 ms linear attack, then exp (-t / 0.3 s); cut off after 1 s.
    const double frequenciesHz[] = { 220.0, 261.63, 329.63 };
    const double twoPi = 6.283185307179586;
    const auto chordStart = toSample (1.8, sampleRateHz);
    const auto chordLength = toSample (1.0, sampleRateHz);

    for (size_t k = 0; k < chordLength && chordStart + k < total; ++k)
    {
        const auto t = static_cast<double> (k) / sampleRateHz;
        // By the cut-off at 1 s the envelope has fallen to about 0.036.
        const auto envelope = std::min (1.0, t / 0.010) * std::exp (-t / 0.3);
        double sum = 0.0;

        for (auto f : frequenciesHz)
            sum += 0.15 * std::sin (twoPi * f * t);

        signal.left[chordStart + k] += envelope * sum;
        signal.right[chordStart + k] += envelope * sum;
    }

    return signal;
}

StereoBuffer<float> toFloat (const StereoBuffer<double>& signal)
{
    StereoBuffer<float> narrowed (signal.size());
    std::transform (signal.left.begin(), signal.left.end(), narrowed.left.begin(),
                    [] (double x) { return static_cast<float> (x); });
    std::transform (signal.right.begin(), signal.right.end(), narrowed.right.begin(),
                    [] (double x) { return static_cast<float> (x); });
    return narrowed;
}

} // namespace vsthost
