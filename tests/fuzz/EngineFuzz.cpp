// libFuzzer target: the engine driven by arbitrary parameter values (any double, NaN and infinities
// included), sample rates and block lengths (0 to 4096). Every read and write must stay inside its
// ring, so after each step the delays and positions are checked against what the rings hold, and
// finite input must give finite output.
#include "engine/Reverb.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// Cursor over the input that never reads past its end. Once the bytes run out, reads give zeros,
// so a step cut short still decodes in full.
struct Reader
{
    const uint8_t* data;
    size_t size;

    bool empty() const { return size == 0; }

    uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }

    // Takes eight bytes, the first as the most significant, and copies their bits into a double,
    // so NaN, infinities and denormals all occur. Input ending after 3F F0 is padded with zeros
    // and gives 1.0.
    double number()
    {
        uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | byte();
        double x;
        std::memcpy (&x, &bits, sizeof x);
        return x;
    }
};

// Aborts instead of using assert, so the checks also hold in builds with NDEBUG; libFuzzer reports
// the abort as a crash.
void require (bool condition)
{
    if (! condition)
        std::abort();
}

void checkInvariants (const ReverbState& s)
{
    // Positions stay strictly below the ring length, while the delay limits below are inclusive. A
    // NaN fails these comparisons too.
    require (s.fdnIndex >= 0 && s.fdnIndex < kFdnRingLength);
    require (s.preIndex >= 0 && s.preIndex < kPreRingLength);
    require (s.preSamples >= 0 && s.preSamples <= kMaxPreSamples);
    require (s.lateSamples >= 0 && s.lateSamples <= kMaxLateSamples);
    require (s.modDepth >= 0 && s.modDepth <= 1);
    for (int k = 0; k < 16; ++k)
        require (s.fdnDelay[k] >= 0 && s.fdnDelay[k] <= kMaxLineSamples);
    for (int k = 0; k < 8; ++k)
        require (s.erTapL[k] >= 0 && s.erTapL[k] <= kMaxTapSamples && s.erTapR[k] >= 0
                 && s.erTapR[k] <= kMaxTapSamples);
    require (std::isfinite (s.fs) && s.fs >= kMinSampleRate && s.fs <= kMaxSampleRate);
    for (double g : s.fdnGain)
        require (std::isfinite (g) && g >= 0.0 && g < 0.36);
    require (std::isfinite (s.driveGain) && s.driveGain > 0.0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Allocated once and reused by later inputs, so start-up runs again for each input before the
    // state is used.
    static auto storage = std::make_unique<ReverbState>();
    ReverbState* engine = storage.get();
    reverbStartUp (&engine);
    Reader in { data, size };
    reverbPrepare (&engine, in.number());
    checkInvariants (*engine);

    std::vector<double> left (kMaxBlockSamples);
    std::vector<double> right (kMaxBlockSamples);
    for (int step = 0; step < 64 && ! in.empty(); ++step)
    {
        switch (in.byte() % 5)
        {
            case 0:
            {
                // The signed cast gives indices from -128 to 127: byte FF becomes -1, so negative
                // indices are tried as well.
                const auto index = static_cast<int32_t> (static_cast<int8_t> (in.byte()));
                reverbSetParameter (&engine, index, in.number());
                break;
            }
            case 1:
                reverbPrepare (&engine, in.number());
                break;
            case 2:
                reverbSetSampleRate (*engine, in.number());
                reverbReset (*engine);
                break;
            case 3:
            {
                // Two bytes give 0 to 65535; the modulo brings that to 0 to kMaxBlockSamples, both
                // ends included.
                const int32_t n = static_cast<int32_t> ((in.byte() << 8 | in.byte()) % (kMaxBlockSamples + 1));
                // From 0 to 255 / 16 = 15.9375, so the input is finite but can go far beyond full
                // scale.
                const double level = static_cast<double> (in.byte()) / 16.0;
                for (int32_t i = 0; i < n; ++i)
                {
                    left[static_cast<size_t> (i)] = level * std::sin (0.01 * i);
                    right[static_cast<size_t> (i)] = level * std::cos (0.013 * i);
                }
                int32_t outL = 0;
                int32_t outR = 0;
                int32_t len = n;
                // Runs in place, with the same buffers as input and output. The output lengths
                // start at 0, so for a non-empty block the check below shows that the call set
                // them.
                reverbProcessBlock (&engine, n, left.data(), &len, right.data(), &len, left.data(), &outL, right.data(),
                                    &outR);
                require (outL == n && outR == n);
                for (int32_t i = 0; i < n; ++i)
                    require (std::isfinite (left[static_cast<size_t> (i)])
                             && std::isfinite (right[static_cast<size_t> (i)]));
                break;
            }
            // The next step may process or set a parameter straight after this, with no prepare in
            // between.
            default:
                reverbClearInit (&engine);
                break;
        }
        checkInvariants (*engine);
    }
    return 0;
}
