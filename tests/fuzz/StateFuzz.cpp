// libFuzzer target: state restores on a live processor (prepared, processing between restores),
// from arbitrary bytes and from mutated valid chunks.
//
// Each input starts from the same place: a baseline chunk with every parameter away from its
// default, restored and applied to the engine. Then the input is restored, and:
//  - a chunk that the reader turns away leaves the saved state byte for byte, every parameter and
//    the engine as they were, and calls no parameter listener;
//  - after an accepted chunk every parameter is finite and inside its range, and the chunk saved
//    next restores, in a second processor, to the same values and saves back to the same bytes;
//  - either way the engine then holds exactly the parameters' values and finite input gives
//    finite output.
// The custom mutator keeps the envelope (magic, length, terminating zero) right for most
// mutations, so that they reach the XML reader, and splices in the markup the reader must survive.
#include "ParameterTable.h"
#include "QuorlAudioProcessor.h"
#include "StateChunk.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate (uint8_t* data, size_t size, size_t maxSize);

namespace
{
// Ends the run, naming the property that failed.
void require (bool condition, const char* property)
{
    if (! condition)
    {
        std::fprintf (stderr, "state fuzz: %s\n", property);
        std::abort();
    }
}

constexpr int blockSamples = 64;

// Counts every listener call of the value-tree state, for all twelve IDs.
struct CountingListener : juce::AudioProcessorValueTreeState::Listener
{
    void parameterChanged (const juce::String&, float) override { ++calls; }
    int calls = 0;
};

using Values = std::array<float, numParameters>;

// The parameters in user units, as the framework holds them.
Values parameterValues (QuorlAudioProcessor& processor)
{
    Values values {};
    auto& state = processor.getValueTreeState();

    for (int i = 0; i < numParameters; ++i)
        values[(size_t) i] = state.getRawParameterValue (parameterTable[(size_t) i].id)->load();

    return values;
}

bool sameBits (const Values& a, const Values& b)
{
    return std::memcmp (a.data(), b.data(), sizeof (a)) == 0;
}

// The engine's parameter fields and everything derived from them (not its rings, which every
// processed block changes).
std::vector<double> engineSettings (const ReverbState& s)
{
    std::vector<double> v { s.fs,        s.tPreMs,      s.preSamples, s.t60,     s.mixPct,    s.earlyDb,
                            s.tailDb,    s.lpfHz,       s.damp,       s.tLateMs, s.mix,       s.bypass ? 1.0 : 0.0,
                            s.modFreqHz, s.modDepthPct, s.modDepth,   s.driveDb, s.driveGain, s.lateSamples,
                            s.lpfCoef,   s.earlyGain,   s.tailGain };

    for (const auto* field : { s.erTapL, s.erTapR, s.erGainL, s.erGainR, s.inGain, s.outGain })
        v.insert (v.end(), field, field + 8);

    for (const auto* field : { s.fdnDelay, s.fdnGain, s.phaseDeg })
        v.insert (v.end(), field, field + 16);

    return v;
}

bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

// The engine field that each parameter lands in, in table order.
std::array<double, numParameters> engineParameters (const ReverbState& s)
{
    return { s.t60,       s.tPreMs,     s.tLateMs, s.lpfHz,  s.damp,
             s.driveDb,   s.earlyDb,    s.tailDb,  s.mixPct, s.bypass ? 1.0 : 0.0,
             s.modFreqHz, s.modDepthPct };
}

std::string saved (QuorlAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

void restore (QuorlAudioProcessor& processor, const std::string& chunk)
{
    processor.setStateInformation (chunk.data(), static_cast<int> (chunk.size()));
}

std::string chunkAround (const std::string& text)
{
    std::string chunk ("VC2!", 4);
    const auto length = static_cast<uint32_t> (text.size());

    for (int shift = 0; shift < 32; shift += 8)
        chunk.push_back (static_cast<char> ((length >> shift) & 0xff));

    return chunk + text + '\0';
}

// Every parameter away from its default, so that a restore which returns one to its default shows.
std::string baselineChunk()
{
    static const char* const values[numParameters] = { "3.5", "40",   "120", "2500", "0.25", "3",
                                                       "-18", "-4.5", "65",  "1",    "0.5",  "12.5" };
    std::string text = "<Quorl>";

    for (int i = 0; i < numParameters; ++i)
        text += std::string ("<PARAM id=\"") + parameterTable[(size_t) i].id + "\" value=\"" + values[i] + "\"/>";

    return chunkAround (text + "</Quorl>");
}

struct Fixture
{
    Fixture()
    {
        for (auto* processor : { live.get(), mirror.get() })
        {
            processor->enableAllBuses();
            processor->prepareToPlay (48000.0, blockSamples);
        }

        for (const auto& spec : parameterTable)
            live->getValueTreeState().addParameterListener (spec.id, &listener);
    }

    // Processes one block of a finite signal; false when any output sample is not finite.
    bool processFinite (QuorlAudioProcessor& processor)
    {
        for (int i = 0; i < blockSamples; ++i)
        {
            buffer.setSample (0, i, 0.5 * std::sin (0.05 * i));
            buffer.setSample (1, i, 0.5 * std::cos (0.07 * i));
        }

        processor.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSamples; ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }

    // The processor's parameters reach its engine unchanged (after the block's drain).
    static bool engineHolds (QuorlAudioProcessor& processor, const Values& values)
    {
        const auto fields = engineParameters (processor.getEngineState());

        for (int i = 0; i < numParameters; ++i)
        {
            const auto expected = i == 9 ? (values[(size_t) i] != 0.0f ? 1.0 : 0.0)
                                         : static_cast<double> (values[(size_t) i]);

            if (fields[(size_t) i] != expected)
                return false;
        }

        return true;
    }

    juce::ScopedJuceInitialiser_GUI gui; // this thread becomes the message thread
    std::unique_ptr<QuorlAudioProcessor> live = std::make_unique<QuorlAudioProcessor>();
    std::unique_ptr<QuorlAudioProcessor> mirror = std::make_unique<QuorlAudioProcessor>();
    CountingListener listener;
    juce::AudioBuffer<double> buffer { 2, blockSamples };
    juce::MidiBuffer midi;
    const std::string baseline = baselineChunk();
};

// Kept for the whole run and never destroyed: the framework's threads still run at exit.
Fixture* fixture = nullptr;

// Markup that the reader must take or turn away without harm.
const char* const tokens[] = { "<Quorl>",
                               "</Quorl>",
                               "<quorl>",
                               "<QUORL/>",
                               "<PARAM id=\"t60\" value=\"",
                               "<PARAM ",
                               "\"/>",
                               "/>",
                               " id=\"",
                               " value=\"",
                               "t60",
                               "tPre",
                               "tLateDel",
                               "fLpf1",
                               "damp",
                               "gDriveIn_gui",
                               "gEarly_dB",
                               "gDiff_dB",
                               "mix_gui",
                               "bypass",
                               "modFreq",
                               "modDepth_gui",
                               "nan",
                               "-nan",
                               "inf",
                               "-inf",
                               "1e39",
                               "-1e39",
                               "1e-46",
                               "3.4028235e38",
                               "0x1p3",
                               "-0",
                               "99999999999999999999999",
                               ".",
                               "-",
                               "&amp;",
                               "&quot;",
                               "&lt;",
                               "&#65;",
                               "&#x41;",
                               "&#x110000;",
                               "&#1234567890123;",
                               "&#x",
                               "&#",
                               "&unknown;",
                               "<!--",
                               "-->",
                               "<![CDATA[",
                               "]]>",
                               "<?xml version=\"1.0\"?>",
                               "<?",
                               "?>",
                               "<!DOCTYPE Quorl [<!ENTITY a \"&a;&a;\">]>",
                               "&a;",
                               "<a><a><a><a><a><a><a><a>",
                               "</a>",
                               "\xef\xbb\xbf",
                               "\xc3\xa9",
                               "\xff",
                               "\x00" };

// A chunk in the fuzzer's data: magic, length and a terminating zero around the text.
bool looksLikeChunk (const uint8_t* data, size_t size)
{
    return size >= 9 && std::memcmp (data, "VC2!", 4) == 0;
}

size_t wrapText (uint8_t* data, const std::string& text, size_t maxSize)
{
    const auto chunk = chunkAround (text);
    const auto size = std::min (chunk.size(), maxSize);
    std::memcpy (data, chunk.data(), size);
    return size;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fixture = new Fixture();
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator (uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand random (seed);

    // One mutation in eight works on the raw bytes, envelope included.
    if (! looksLikeChunk (data, size) || maxSize < 16 || random() % 8 == 0)
        return LLVMFuzzerMutate (data, size, maxSize);

    std::string text (reinterpret_cast<const char*> (data) + 8, size - 9);
    const auto room = maxSize - 9;

    if (random() % 3 == 0)
    {
        // Splice a token in at a random place, replacing up to a few bytes.
        const std::string token = tokens[random() % (sizeof (tokens) / sizeof (tokens[0]))];
        const auto at = text.empty() ? 0 : random() % (text.size() + 1);
        const auto replaced = std::min<size_t> (random() % 4, text.size() - at);
        text.replace (at, replaced, token.empty() ? std::string (1, '\0') : token);
    }
    else
    {
        std::vector<uint8_t> bytes (text.begin(), text.end());
        bytes.resize (room);
        bytes.resize (LLVMFuzzerMutate (bytes.data(), text.size(), room));
        text.assign (bytes.begin(), bytes.end());
    }

    if (text.size() > room)
        text.resize (room);

    return wrapText (data, text, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& f = *fixture;
    auto& live = *f.live;

    // The same starting point for every input.
    restore (live, f.baseline);
    require (f.processFinite (live), "finite output after the baseline");
    const auto before = parameterValues (live);
    const auto savedBefore = saved (live);
    const auto engineBefore = engineSettings (live.getEngineState());
    require (Fixture::engineHolds (live, before), "the engine holds the baseline");

    // The framework hands a restore only data of a positive size.
    if (size == 0 || size > 0x7fffffff)
        return 0;

    // libFuzzer's buffer ends exactly at `size`: a read past it is caught.
    f.listener.calls = 0;
    live.setStateInformation (data, static_cast<int> (size));
    const auto after = parameterValues (live);

    const auto xml = readStateChunk (data, static_cast<int> (size));
    const bool accepted = xml != nullptr && xml->getTagName().equalsIgnoreCase ("Quorl");

    if (! accepted)
    {
        require (f.listener.calls == 0, "a rejected chunk calls no listener");
        require (sameBits (before, after), "a rejected chunk changes no parameter");
        require (saved (live) == savedBefore, "a rejected chunk leaves the saved state");
        require (f.processFinite (live), "finite output after a rejected chunk");
        require (sameBits (engineSettings (live.getEngineState()), engineBefore), "a rejected chunk leaves the engine");
        return 0;
    }

    auto& parameters = live.getParameters();

    for (int i = 0; i < numParameters; ++i)
    {
        const auto& spec = parameterTable[(size_t) i];
        const auto value = after[(size_t) i];
        const auto position = parameters[i]->getValue();
        require (std::isfinite (value) && value >= spec.start && value <= spec.end, "values finite and in range");
        require (std::isfinite (position) && position >= 0.0f && position <= 1.0f, "positions in 0..1");

        if (spec.curve == ParameterCurve::choice)
            require (value == 0.0f || value == 1.0f, "bypass 0 or 1");
    }

    require (f.processFinite (live), "finite output after an accepted chunk");
    require (Fixture::engineHolds (live, after), "the engine holds the restored values");

    // What is saved now reads back: the same values in another processor, the same bytes saved.
    const auto chunk = saved (live);
    require (readStateChunk (chunk.data(), static_cast<int> (chunk.size())) != nullptr,
             "the next saved chunk reads back");
    restore (*f.mirror, f.baseline);
    restore (*f.mirror, chunk);
    require (sameBits (parameterValues (*f.mirror), after), "the saved chunk restores the same values elsewhere");
    require (saved (*f.mirror) == chunk, "and saves back to the same bytes");
    require (f.processFinite (*f.mirror), "finite output in the second processor");
    require (Fixture::engineHolds (*f.mirror, after), "the second engine holds the values");
    return 0;
}
