#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The saved-state chunk of a value tree, kept up to date by the threads that change the tree.
//
// The value-tree state's timer writes parameter values into its tree on the message thread while
// holding a lock of its own, and restoring replaces the tree under the same lock; nothing else
// changes it. Both run this object's listener callbacks synchronously, still under that lock, so
// the chunk is rebuilt from a tree that nobody is writing. Saving then copies the chunk and never
// reads the tree, whatever thread it runs on.
class StateSnapshot : private juce::ValueTree::Listener
{
public:
    StateSnapshot() = default;
    ~StateSnapshot() override;

    // Builds the chunk of `treeToFollow` and rebuilds it after every change from now on. The tree
    // object must outlive this one. Call once, on the thread that owns the tree at the time.
    void follow (juce::ValueTree& treeToFollow);

    // Any thread. Replaces the block's contents with the latest chunk. Allocates.
    void copyTo (juce::MemoryBlock& destination) const;

    // Any thread. The type of the tree that the chunk was built from.
    juce::String getType() const;

private:
    void rebuild();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { rebuild(); }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { rebuild(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { rebuild(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { rebuild(); }
    void valueTreeRedirected (juce::ValueTree&) override { rebuild(); }

    juce::ValueTree* tree = nullptr;
    juce::CriticalSection lock;
    juce::MemoryBlock chunk; // under lock
    juce::String type;       // under lock

    JUCE_DECLARE_NON_COPYABLE (StateSnapshot)
};
