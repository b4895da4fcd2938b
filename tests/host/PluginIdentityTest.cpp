#include "DynamicSymbols.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

using namespace hosttest;

TEST (PluginIdentity, BinaryExportsVSTPluginMainAsItsOneEntryPoint)
{
    std::set<std::string> exported;
    std::string error;
    ASSERT_TRUE (readExportedSymbols (pluginPath(), exported, error)) << error;

    EXPECT_EQ (exported.count ("VSTPluginMain"), 1u);

    std::string others;

    // Collects every surplus name first, so that one failure lists them all.
    for (const auto& name : exported)
        if (name != "VSTPluginMain")
            others += "\n  " + name;

    EXPECT_TRUE (others.empty()) << "exported besides VSTPluginMain:" << others;
}

TEST (PluginIdentity, EffectRecordHoldsTheHostTableValues)
{
    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);
    const auto& effect = plugin->getEffect();

    EXPECT_EQ (effect.magic, kEffectMagic);
    EXPECT_EQ (effect.uniqueID, CCONST ('Q', 'r', 'l', 'z'));
    EXPECT_EQ (effect.uniqueID, 0x51726c7a);
    EXPECT_EQ (effect.version, 0x10000);
    EXPECT_EQ (effect.numPrograms, 1);
    EXPECT_EQ (effect.numParams, 12);
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.initialDelay, 0);
    EXPECT_EQ (effect.flags, 0x1031) << std::hex << "flags are 0x" << effect.flags;
    static_assert ((effFlagsHasEditor | effFlagsCanReplacing | effFlagsProgramChunks | effFlagsCanDoubleReplacing)
                   == 0x1031);
    EXPECT_NE (effect.processReplacing, nullptr);
    EXPECT_NE (effect.processDoubleReplacing, nullptr);
}

TEST (PluginIdentity, DispatcherAnswersTheHostTableRequests)
{
    auto plugin = openResumedPlugin (48000.0, 512);
    ASSERT_TRUE (plugin);

    EXPECT_EQ (plugin->getEffectName(), "Quorlhall");
    EXPECT_EQ (plugin->getProductString(), "Quorlhall");
    EXPECT_EQ (plugin->getVendorString(), "KZ");
    EXPECT_EQ (plugin->getVendorVersion(), 0x10000);
    EXPECT_EQ (plugin->getPlugCategory(), kPlugCategEffect);
    EXPECT_EQ (plugin->getTailSize(), 0);
    EXPECT_EQ (plugin->getProgram(), 0);

    for (int32_t i = 0; i < plugin->getNumParameters(); ++i)
        EXPECT_TRUE (plugin->canBeAutomated (i)) << "parameter " << i;
}

TEST (PluginIdentity, CanDoAnswersFollowTheTable)
{
    struct Case
    {
        const char* query;
        VstIntPtr answer;
    };

    const Case cases[] = {
        { "receiveVstEvents", -1 },
        { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 },
        { "sendVstEvents", -1 },
        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },
        { "receiveVstTimeInfo", 1 },
        { "conformsToWindowRules", 1 },
        { "supportsViewDpiScaling", 1 },
        { "bypass", 1 },
        { "openCloseAnyThread", -1 },
        { "MPE", 0 },
        { "noSuchCapability", 0 },
        { "", 0 },
        { "Bypass", 0 },
    };

    auto plugin = openPlugin();
    ASSERT_TRUE (plugin);

    for (const auto& c : cases)
        EXPECT_EQ (plugin->canDo (c.query), c.answer) << "canDo \"" << c.query << "\"";
}

TEST (PluginIdentity, InstancesAreIndependent)
{
    auto first = openPlugin();
    auto second = openPlugin();
    ASSERT_TRUE (first);
    ASSERT_TRUE (second);
    EXPECT_NE (&first->getEffect(), &second->getEffect());

    // 0.25 differs from the default of 1.0, which the second instance must still show.
    first->setParameter (mix, 0.25f);
    EXPECT_FLOAT_EQ (first->getParameter (mix), 0.25f);
    EXPECT_FLOAT_EQ (second->getParameter (mix), 1.0f);
}
