/*
 * Follows a parameter change from its id to the engine. The first two tests call the listener
 * directly and drain the queue behind it, to see which index and value it stored. The others go
 * through a whole processor, where a change waits in the queue until the pending changes are
 * applied and only then shows in the engine's fields.
 */
#include "ParameterTable.h"
#include "ProcessorTestUtils.h"
#include "onParamChangeListener.h"

#include "engine/Reverb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
struct Applied
{
    int index;
    float value;
};

std::vector<Applied> drainAll (ParameterQueue& queue)
{
    std::vector<Applied> applied;
    queue.drain ([&] (int index, float value) { applied.push_back ({ index, value }); });
    return applied;
}

// Compares bytes because == would fail for two equal NaNs and would take -0.0 for 0.0.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

TEST (onParamChangeListener, DispatchesEachIdToItsIndexWithTheValueUnchanged)
{
    ParameterQueue queue;
    onParamChangeListener listener (queue);

    const float values[] = { 0.13f, -0.0f, std::numeric_limits<float>::quiet_NaN(), 1.0e30f, 0.5f };

    for (int i = 0; i < numParameters; ++i)
    {
        for (const auto value : values)
        {
            listener.parameterChanged (parameterTable[(size_t) i].id, value);
            // Draining after each call leaves the queue empty for the next, so exactly one entry
            // is expected.
            const auto applied = drainAll (queue);
            ASSERT_EQ (applied.size(), 1u);
            EXPECT_EQ (applied[0].index, i);
            EXPECT_TRUE (sameBits (applied[0].value, value)) << parameterTable[(size_t) i].id << " " << value;
        }
    }
}

TEST (onParamChangeListener, IgnoresIdsThatAreNotInTheTable)
{
    ParameterQueue queue;
    onParamChangeListener listener (queue);

    // Ids match exactly: another letter case, a trailing space or an empty id queues nothing.
    for (const char* id : { "T60", "t60 ", "Damp", "BYPASS", "", "PARAM" })
        listener.parameterChanged (id, 1.0f);

    EXPECT_TRUE (drainAll (queue).empty());
}

TEST (onParamChangeListener, ChangesReachTheEngineBeforeTheNextEngineCall)
{
    auto processor = makeProcessor();
    const auto& engine = processor->getEngineState();

    // 0.13 is the default of damp, so the value moves away first; that makes the return to 0.13 a
    // real change. The engine has to end with the later of the two.
    setParameterValue (*processor, 4, 0.13f - 0.01f);
    setParameterValue (*processor, 4, 0.13f);
    setParameterValue (*processor, 0, 3.5f);
    setParameterValue (*processor, 10, 0.25f);

    // Queued, not applied: the engine runs only on the audio thread.
    EXPECT_EQ (engine.t60, 2.0);

    applyPendingChanges (*processor);
    EXPECT_EQ (engine.damp, 0.12999999523162841796875); // the widening of the float nearest 0.13
    EXPECT_EQ (engine.t60, 3.5);
    EXPECT_EQ (engine.modFreqHz, static_cast<double> (parameterValue (*processor, 10)));

    // The derived coefficients follow the stored fields.
    EXPECT_EQ (engine.earlyGain, powChecked (10.0, engine.earlyDb / 20.0));
}

TEST (onParamChangeListener, BypassOutSetsTheEnginesPassThroughFlag)
{
    auto processor = makeProcessor();
    const auto& engine = processor->getEngineState();

    setParameterValue (*processor, 9, 1.0f);
    applyPendingChanges (*processor);
    EXPECT_TRUE (engine.bypass);

    setParameterValue (*processor, 9, 0.0f);
    applyPendingChanges (*processor);
    EXPECT_FALSE (engine.bypass);
}
