/*
 * Each rebuild serialises the whole tree afresh, and one lock guards the finished chunk and type
 * that readers copy.
 */
#include "StateSnapshot.h"

#include "StateChunk.h"

StateSnapshot::~StateSnapshot()
{
    if (tree != nullptr)
        tree->removeListener (this);
}

void StateSnapshot::follow (juce::ValueTree& treeToFollow)
{
    jassert (tree == nullptr);
    tree = &treeToFollow;
    tree->addListener (this);
    rebuild();
}

void StateSnapshot::copyTo (juce::MemoryBlock& destination) const
{
    const juce::ScopedLock sl (lock);
    destination.replaceAll (chunk.getData(), chunk.getSize());
}

juce::String StateSnapshot::getType() const
{
    const juce::ScopedLock sl (lock);
    return type;
}

void StateSnapshot::rebuild()
{
    // Built outside the lock, swapped in under it; the old chunk is freed after it.
    juce::MemoryBlock fresh;
    writeStateChunk (*tree, fresh);
    auto freshType = tree->getType().toString();

    // Declared last, so it is destroyed first: the lock is already released when the two locals
    // free the old contents.
    const juce::ScopedLock sl (lock);
    chunk.swapWith (fresh);
    type.swapWith (freshType);
}
