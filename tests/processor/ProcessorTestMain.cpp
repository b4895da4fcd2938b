#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The processor needs the framework's message machinery (the value-tree state's timer, the
// editor); the tests run on this thread, which becomes the message thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
