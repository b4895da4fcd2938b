#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <optional>
#include <utility>
#include <vector>

// The saved-state chunk of a value tree, kept up to date by the threads that change the tree.
//
// The value-tree state's timer writes parameter values into its tree on the message thread while
// holding a lock of its own, and restoring replaces the tree under the same lock; nothing else
// changes it. Both run this object's listener callbacks synchronously, still under that lock, and
// these copy each change into a mirror of the tree that this object owns. The chunk is built from
// the mirror alone, so neither saving (any thread) nor this object's own updates read the tree
// outside that lock.
//
// The chunk is the mirror with two differences, which keep the framework's tree complete while
// the chunk holds what the state format says:
//  - Every child linked to a parameter holds its "value" in the tree, so that the timer always
//    updates it without setting the parameter again (a tree child without a value makes the
//    timer's write set the parameter back to the value it had read, undoing a newer change made
//    meanwhile by another thread). A child whose value the state does not hold yet leaves it out
//    of the chunk: each child of the constructed tree until the timer's first tick, and a child
//    whose value a restored chunk lacked until the timer writes the parameter's value into it.
//  - Children of a restored chunk that the value-tree state is not given (children that repeat a
//    parameter's id) are written back at their places.
class StateSnapshot : private juce::ValueTree::Listener, private juce::Timer
{
public:
    // What a restored tree lacks compared with its chunk.
    struct Layout
    {
        // Children of the chunk left out of the tree, each with its index among the chunk's
        // children, in ascending order.
        std::vector<std::pair<int, juce::ValueTree>> heldBack;
        // Indices in the tree of the children whose "value" the chunk does not hold.
        std::vector<int> valueless;
    };

    StateSnapshot() = default;
    ~StateSnapshot() override;

    // Builds the chunk of `treeToFollow` and rebuilds it after every change from now on. The tree
    // object must outlive this one. Call once, right after the value-tree state that owns the tree
    // has been constructed and its tree assigned, on the thread that owns the tree at the time.
    // Until the value-tree state's first tick the chunk holds no child's "value".
    void follow (juce::ValueTree& treeToFollow);

    // The restoring thread, one restore at a time. Before the tree is replaced: what the new
    // tree lacks compared with its chunk. After: the indices of the children whose parameter the
    // restore changed (the framework writes their values into the state at once).
    void expectRestore (Layout layout);
    void restored (const std::vector<int>& changedChildren);

    // Any thread. Replaces the block's contents with the latest chunk. Allocates.
    void copyTo (juce::MemoryBlock& destination) const;

    // Any thread. The type of the tree that the chunk was built from.
    juce::String getType() const;

private:
    void mirrorTree(); // under lock, inside a tree callback
    void rebuildChunk(); // under lock

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { structureChanged(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { structureChanged(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { structureChanged(); }
    void valueTreeRedirected (juce::ValueTree&) override;
    void structureChanged();

    void timerCallback() override;

    juce::ValueTree* tree = nullptr;

    juce::CriticalSection lock;
    juce::ValueTree mirror; // under lock
    std::vector<std::pair<int, juce::ValueTree>> heldBack; // under lock
    std::vector<bool> omitValue; // under lock; per child of the mirror
    std::optional<Layout> pendingRestore; // under lock
    bool firstTickPassed = false; // under lock

    juce::CriticalSection chunkLock;
    juce::MemoryBlock chunk; // under chunkLock
    juce::String type; // under chunkLock

    JUCE_DECLARE_NON_COPYABLE (StateSnapshot)
};
