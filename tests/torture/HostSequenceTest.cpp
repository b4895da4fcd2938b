// Host call sequences that hosts are known to send and that the interface does not forbid, each on
// a fresh instance of the built plug-in: every one must end without a crash, with finite output
// from every process call on finite input.
#include "HostFixture.h"
#include "TortureSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
enum class Op
{
    on, // effMainsChanged 1 (and effStartProcess), as the host's resume does
    off, // effStopProcess and effMainsChanged 0
    rawOn, // effMainsChanged 1 alone, also when already on
    rawOff, // effMainsChanged 0 alone, also when already off
    rate, // effSetSampleRate
    block, // effSetBlockSize
    // Only ever switches double precision on. No step switches it back, so in
    // PrecisionChangedWhileOn the float block arrives while 64-bit is still requested.
    precision64,
    text, // effString2Parameter for every parameter
    processFloat,
    processDouble
};

struct Step
{
    Op op;
    double value = 0.0; // the rate, the block size or the number of samples
    const char* text = "";
};

struct Sequence
{
    // Becomes the last part of the test's name, so it has to be unique in the list and made of
    // letters, digits and underscores.
    const char* name;
    std::vector<Step> steps;
};

// NaN fails every ordered comparison, so a check such as rate <= 0 does not catch it, unlike the 0
// and -48000 tried before it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Each entry runs as a test of its own. A process step may ask for at most 100000 samples, the
// room the test body reserves per channel. BlocksLongerThanAnnounced sends that maximum after
// announcing 16, 6250 times as much. The exponents in TextWithHugeExponents do not fit a 32-bit
// int: 9999999999 is above 2147483647, and 4294967296 is 2 to the 32nd, whose low 32 bits are all
// 0.
const Sequence sequences[] = {
    { "ProcessAfterSwitchOff", { { Op::on }, { Op::processFloat, 512 }, { Op::off }, { Op::processFloat, 512 } } },
    { "ProcessDoubleAfterSwitchOff",
      { { Op::precision64 }, { Op::on }, { Op::processDouble, 512 }, { Op::off }, { Op::processDouble, 512 } } },
    { "ProcessAfterSwitchOffThenOnAgain",
      { { Op::on },
        { Op::processFloat, 64 },
        { Op::off },
        { Op::processFloat, 64 },
        { Op::on },
        { Op::processFloat, 64 } } },
    { "SwitchOffBeforeAnyProcessing", { { Op::on }, { Op::off }, { Op::processFloat, 256 } } },
    { "SwitchOffWithoutSwitchOn", { { Op::rawOff }, { Op::processFloat, 256 }, { Op::processDouble, 256 } } },
    { "SwitchOnTwice", { { Op::rawOn }, { Op::rawOn }, { Op::processFloat, 256 }, { Op::rawOff }, { Op::rawOff } } },
    { "ProcessBeforeSwitchOn", { { Op::processDouble, 300 }, { Op::processFloat, 300 } } },
    { "RatesThatAreNoRate",
      { { Op::rate, 0.0 },
        { Op::on },
        { Op::processFloat, 512 },
        { Op::off },
        { Op::rate, -48000.0 },
        { Op::on },
        { Op::processFloat, 512 },
        { Op::off },
        { Op::rate, nan },
        { Op::on },
        { Op::processDouble, 512 } } },
    { "RateChangedWhileOn",
      { { Op::on },
        { Op::rate, 384000.0 },
        { Op::processFloat, 4097 },
        { Op::rate, 8000.0 },
        { Op::processFloat, 100 } } },
    { "ExtremeRates",
      { { Op::rate, 8000.0 },
        { Op::on },
        { Op::processFloat, 10000 },
        { Op::off },
        { Op::rate, 384000.0 },
        { Op::on },
        { Op::processDouble, 100000 } } },
    { "BlockSizeZero", { { Op::block, 0 }, { Op::on }, { Op::processFloat, 0 }, { Op::processFloat, 512 } } },
    { "BlocksLongerThanAnnounced",
      { { Op::block, 16 }, { Op::on }, { Op::processFloat, 100000 }, { Op::processDouble, 4097 } } },
    { "PrecisionChangedWhileOn",
      { { Op::on }, { Op::precision64 }, { Op::processDouble, 512 }, { Op::processFloat, 512 } } },
    // The framework's number reader keeps the exponent in an int.
    { "TextWithHugeExponents",
      { { Op::on },
        { Op::text, 0, "1e9999999999" },
        { Op::processFloat, 512 },
        { Op::text, 0, "-2.5E-00000000004294967296" },
        { Op::processDouble, 512 } } },
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Sequence's namespace;
// without it a failure would show the struct's raw bytes.
void PrintTo (const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

class HostSequence : public ::testing::TestWithParam<Sequence>
{
};
} // namespace

TEST_P (HostSequence, EndsWithoutACrashAndWithFiniteOutput)
{
    auto plugin = hosttest::openPlugin();
    ASSERT_TRUE (plugin);
    torture::Random random (7);
    // Four stretches of 100000 samples: left input, right input, left output, right output. A
    // longer step would run one stretch into the next and the last one past the end.
    std::vector<float> floats (4 * 100000);
    std::vector<double> doubles (4 * 100000);
    size_t stepIndex = 0;

    for (const auto& step : GetParam().steps)
    {
        // Adds the step's index, from 0, to failures raised in this iteration: the last process
        // call of ProcessAfterSwitchOff reports step 3. The checks in the loop use EXPECT, so a
        // failed one does not keep the later steps from running.
        SCOPED_TRACE ("step " + std::to_string (stepIndex++));
        const auto n = static_cast<int32_t> (step.value);

        switch (step.op)
        {
            case Op::on:
                plugin->resume();
                break;
            case Op::off:
                plugin->suspend();
                break;
            case Op::rawOn:
                plugin->dispatch (effMainsChanged, 0, 1);
                break;
            case Op::rawOff:
                plugin->dispatch (effMainsChanged, 0, 0);
                break;
            case Op::rate:
                plugin->setSampleRate (step.value);
                break;
            case Op::block:
                plugin->setBlockSize (n);
                break;
            case Op::precision64:
                (void) plugin->setProcessPrecision (true);
                break;

            case Op::text:
                // Whether the plug-in accepts the text does not matter here, only that the
                // positions read back below are still on the scale.
                for (int32_t i = 0; i < plugin->getNumParameters(); ++i)
                    (void) plugin->setParameterFromText (i, step.text);

                // A NaN position fails both comparisons, so it is reported too.
                for (auto position : torture::parameterPositions (*plugin))
                    EXPECT_TRUE (position >= 0.0f && position <= 1.0f) << position;

                break;

            case Op::processFloat:
            {
                float* in[2] = { floats.data(), floats.data() + 100000 };
                float* out[2] = { floats.data() + 200000, floats.data() + 300000 };
                // Input is written afresh for each step and lies apart from the output, so no step
                // here processes in place.
                torture::fillNoise (random, 0.5f, in[0], in[1], static_cast<size_t> (n));
                plugin->processReplacing (in, out, n);
                EXPECT_TRUE (torture::allFinite (out[0], static_cast<size_t> (n)));
                EXPECT_TRUE (torture::allFinite (out[1], static_cast<size_t> (n)));
                break;
            }

            case Op::processDouble:
            {
                // Double blocks are also sent without a precision64 step before them, as in
                // ProcessBeforeSwitchOn and RatesThatAreNoRate.
                double* in[2] = { doubles.data(), doubles.data() + 100000 };
                double* out[2] = { doubles.data() + 200000, doubles.data() + 300000 };
                torture::fillNoise (random, 0.5, in[0], in[1], static_cast<size_t> (n));
                plugin->processDoubleReplacing (in, out, n);
                EXPECT_TRUE (torture::allFinite (out[0], static_cast<size_t> (n)));
                EXPECT_TRUE (torture::allFinite (out[1], static_cast<size_t> (n)));
                break;
            }
        }
    }
}

// The lambda names each test after its sequence instead of its index, as in
// Odd/HostSequence.EndsWithoutACrashAndWithFiniteOutput/BlockSizeZero.
INSTANTIATE_TEST_SUITE_P (Odd, HostSequence, ::testing::ValuesIn (sequences),
                          [] (const ::testing::TestParamInfo<Sequence>& sequence)
                          { return std::string (sequence.param.name); });
