#include "BareXServer.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The widgets need the framework's GUI machinery (message manager, fonts, desktop); the tests run
// on this thread, which becomes the message thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    prepareBareXServer();
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
