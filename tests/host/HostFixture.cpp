#include "HostFixture.h"

#include <gtest/gtest.h>

#if defined(__SSE2__) || defined(_M_X64)
 #include <xmmintrin.h>
#endif

namespace hosttest
{

std::string pluginPath()
{
    return QUORL_PLUGIN_PATH;
}

std::shared_ptr<vsthost::PluginModule> loadedModule()
{
    // Runs once, so a failed load is reported once too; later calls get the same null pointer
    // without a new failure.
    static const auto module = []
    {
        std::string error;
        auto loaded = vsthost::PluginModule::load (pluginPath(), error);

        if (loaded == nullptr)
            ADD_FAILURE() << error;

        return loaded;
    }();

    return module;
}

std::unique_ptr<vsthost::PluginInstance> openPlugin()
{
    auto module = loadedModule();

    if (module == nullptr)
        return nullptr;

    std::string error;
    auto plugin = vsthost::PluginInstance::create (module, error);

    if (plugin == nullptr)
    {
        ADD_FAILURE() << error;
        return nullptr;
    }

    plugin->open();
    return plugin;
}

std::unique_ptr<vsthost::PluginInstance> openResumedPlugin (double rateHz, int32_t blockSize)
{
    auto plugin = openPlugin();

    if (plugin != nullptr)
    {
        plugin->setSampleRate (rateHz);
        plugin->setBlockSize (blockSize);
        plugin->resume();
    }

    return plugin;
}

ReferenceEngine::ReferenceEngine (double rateHz) : storage (std::make_unique<ReverbState>())
{
    // The engine functions take the address of a pointer to the state, so `engine` stands beside
    // the owning `storage` and must point to the same record.
    engine = storage.get();
    reverbStartUp (&engine);
    reverbAttach (&engine);
    reverbPrepare (&engine, rateHz);
}

ReferenceEngine::ReferenceEngine (const ReferenceEngine& other)
    : storage (std::make_unique<ReverbState> (*other.storage))
{
    engine = storage.get();
}

// Overwrites the record where it lies, so `engine` stays valid.
ReferenceEngine& ReferenceEngine::operator= (const ReferenceEngine& other)
{
    *storage = *other.storage;
    return *this;
}

void ReferenceEngine::setParameter (int32_t index, float value)
{
    reverbSetParameter (&engine, index, static_cast<double> (value));
}

void ReferenceEngine::process (double* left, double* right, size_t numSamples)
{
    // The plug-in processes with flush-to-zero and denormals-are-zero set; so must the
    // reference, or results that pass through a denormal would differ.
#if defined(__SSE2__) || defined(_M_X64)
    const auto savedMode = _mm_getcsr();
    _mm_setcsr (savedMode | 0x8040);
#endif

    constexpr size_t chunk = 4096;

    for (size_t offset = 0; offset < numSamples; offset += chunk)
    {
        auto n = static_cast<int32_t> (std::min (chunk, numSamples - offset));
        int32_t outLeft = 0;
        int32_t outRight = 0;
        reverbProcessBlock (&engine, n, left + offset, &n, right + offset, &n, left + offset, &outLeft, right + offset,
                            &outRight);
    }

#if defined(__SSE2__) || defined(_M_X64)
    _mm_setcsr (savedMode);
#endif
}

ExactSetting exactSetting (int32_t index, int32_t sixtyFourths)
{
    struct Range
    {
        int32_t index;
        float start;
        float end;
    };

    static const Range ranges[] = { { tPre, 0.0f, 200.0f },    { tLateDel, 0.0f, 200.0f }, { gDriveIn, -20.0f, 20.0f },
                                    { gEarly, -100.0f, 0.0f }, { gDiff, -100.0f, 0.0f },   { mix, 0.0f, 100.0f } };

    for (const auto& range : ranges)
    {
        if (range.index == index)
        {
            const auto position = static_cast<float> (sixtyFourths) / 64.0f;
            return { index, position, range.start + (range.end - range.start) * position };
        }
    }

    ADD_FAILURE() << "parameter " << index << " has no exact setting";
    return { index, 0.0f, 0.0f };
}

} // namespace hosttest
