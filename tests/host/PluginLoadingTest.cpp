#include "HostFixture.h"

#include <gtest/gtest.h>

// These tests load the library themselves, not through loadedModule(), so that it really leaves
// the process when the last reference goes (each test runs in a process of its own).

TEST (PluginLoading, LibraryUnloadsAndLoadsAgainWithInstancesEachTime)
{
    for (int round = 0; round < 3; ++round)
    {
        std::string error;
        auto module = vsthost::PluginModule::load (hosttest::pluginPath(), error);
        ASSERT_NE (module, nullptr) << error;

        auto first = vsthost::PluginInstance::create (module, error);
        auto second = vsthost::PluginInstance::create (module, error);
        ASSERT_NE (first, nullptr) << error;
        ASSERT_NE (second, nullptr) << error;

        first->open();
        first->setSampleRate (48000.0);
        first->resume();
        const auto output = vsthost::render (*first, vsthost::makeTestSignal (48000.0, 0.2), { 512, false });
        EXPECT_EQ (output.size(), 9600u) << "round " << round;
        EXPECT_EQ (second->getEffectName(), "Quorlhall") << "round " << round;
    }
}

TEST (PluginLoading, HostAnsweringVersionZeroGetsNoEffect)
{
    std::string error;
    auto module = vsthost::PluginModule::load (hosttest::pluginPath(), error);
    ASSERT_NE (module, nullptr) << error;

    vsthost::HostSettings settings;
    settings.interfaceVersion = 0;
    EXPECT_EQ (vsthost::PluginInstance::create (module, error, settings), nullptr);

    // The refusal leaves nothing behind that would stop a proper host.
    EXPECT_NE (vsthost::PluginInstance::create (module, error), nullptr) << error;
}
