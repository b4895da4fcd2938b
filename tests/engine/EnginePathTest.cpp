#include "engine/EnginePath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// CTest runs the reference and golden tests once per kernel path, naming it in QUORL_ENGINE_PATH.
// A path this machine cannot run skips the whole program; one it can run must be the one in use.
namespace
{
const char* requestedPath()
{
    return std::getenv ("QUORL_ENGINE_PATH");
}

struct RequestedPath : testing::Environment
{
    void SetUp() override
    {
        const char* wanted = requestedPath();
        if (wanted != nullptr && *wanted != '\0' && ! reverbEnginePathAvailable (wanted))
            GTEST_SKIP() << "this machine cannot run the " << wanted << " path";
    }
};

[[maybe_unused]] testing::Environment* const requested = testing::AddGlobalTestEnvironment (new RequestedPath);
} // namespace

TEST (EnginePath, RunsTheRequestedOrTheWidestPath)
{
    const std::string inUse = reverbEnginePath();
    EXPECT_TRUE (reverbEnginePathAvailable (inUse.c_str())) << inUse;
    const char* wanted = requestedPath();
    if (wanted != nullptr && *wanted != '\0')
    {
        EXPECT_EQ (inUse, wanted);
    }
#if QUORL_ENGINE_PLAIN
    EXPECT_EQ (inUse, "plain");
#else
    EXPECT_TRUE (reverbEnginePathAvailable ("sse2"));
    EXPECT_FALSE (reverbEnginePathAvailable ("plain"));
    if (wanted == nullptr)
    {
        EXPECT_EQ (inUse, reverbEnginePathAvailable ("avx512") ? "avx512"
                          : reverbEnginePathAvailable ("avx2") ? "avx2"
                                                               : "sse2");
    }
#endif
    EXPECT_FALSE (reverbEnginePathAvailable ("neon"));
}
