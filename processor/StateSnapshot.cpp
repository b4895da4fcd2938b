#include "StateSnapshot.h"

#include "StateChunk.h"

namespace
{
const juce::Identifier valueId ("value");

// The value-tree state's timer starts at 10 Hz in its constructor. Started later with the same
// period, this one fires after that timer's first tick: the framework's timer queue keeps timers
// whose countdowns are equal in the order in which they were started.
constexpr int firstTickMs = 100;
} // namespace

StateSnapshot::~StateSnapshot()
{
    stopTimer();

    if (tree != nullptr)
        tree->removeListener (this);
}

void StateSnapshot::follow (juce::ValueTree& treeToFollow)
{
    jassert (tree == nullptr);
    tree = &treeToFollow;

    {
        const juce::ScopedLock sl (lock);
        mirrorTree();
        omitValue.assign (omitValue.size(), true);
        rebuildChunk();
    }

    tree->addListener (this);
    startTimer (firstTickMs);
}

void StateSnapshot::expectRestore (Layout layout)
{
    const juce::ScopedLock sl (lock);
    pendingRestore = std::move (layout);
}

void StateSnapshot::restored (const std::vector<int>& changedChildren)
{
    const juce::ScopedLock sl (lock);
    pendingRestore.reset();

    // Before the first tick every parameter counts as changed, so the framework writes them all.
    if (! firstTickPassed)
    {
        omitValue.assign (omitValue.size(), false);
    }
    else
    {
        for (auto index : changedChildren)
            if (juce::isPositiveAndBelow (index, (int) omitValue.size()))
                omitValue[(size_t) index] = false;
    }

    rebuildChunk();
}

void StateSnapshot::copyTo (juce::MemoryBlock& destination) const
{
    const juce::ScopedLock sl (chunkLock);
    destination.replaceAll (chunk.getData(), chunk.getSize());
}

juce::String StateSnapshot::getType() const
{
    const juce::ScopedLock sl (chunkLock);
    return type;
}

void StateSnapshot::mirrorTree()
{
    mirror = tree->createCopy();
    omitValue.resize ((size_t) mirror.getNumChildren(), false);
}

void StateSnapshot::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    const juce::ScopedLock sl (lock);

    // A restore's writes before its tree reaches this object: the redirection copies it whole.
    if (pendingRestore.has_value())
        return;

    auto target = mirror;

    if (changed != *tree)
    {
        const auto index = tree->indexOf (changed);

        if (index < 0 || index >= mirror.getNumChildren())
        {
            mirrorTree(); // deeper than the children, which the framework never writes
            rebuildChunk();
            return;
        }

        target = mirror.getChild (index);

        // The timer wrote the parameter's value: from now on the state holds it.
        if (property == valueId && firstTickPassed)
            omitValue[(size_t) index] = false;
    }

    if (changed.hasProperty (property))
        target.setProperty (property, changed.getProperty (property), nullptr);
    else
        target.removeProperty (property, nullptr);

    rebuildChunk();
}

void StateSnapshot::structureChanged()
{
    const juce::ScopedLock sl (lock);

    if (pendingRestore.has_value())
        return;

    mirrorTree();
    rebuildChunk();
}

void StateSnapshot::valueTreeRedirected (juce::ValueTree&)
{
    const juce::ScopedLock sl (lock);
    mirrorTree();
    heldBack.clear();
    omitValue.assign (omitValue.size(), false);

    if (pendingRestore.has_value())
    {
        heldBack = std::move (pendingRestore->heldBack);

        for (auto index : pendingRestore->valueless)
            if (juce::isPositiveAndBelow (index, (int) omitValue.size()))
                omitValue[(size_t) index] = true;

        // Later writes into the new tree are this object's to follow again.
        pendingRestore.reset();
    }

    rebuildChunk();
}

void StateSnapshot::timerCallback()
{
    stopTimer();

    const juce::ScopedLock sl (lock);
    firstTickPassed = true;
    omitValue.assign (omitValue.size(), false);
    rebuildChunk();
}

void StateSnapshot::rebuildChunk()
{
    // The mirror's children with the held-back ones at their places, in one pass.
    juce::ValueTree document (mirror.getType());
    document.copyPropertiesFrom (mirror, nullptr);

    const auto numChildren = mirror.getNumChildren();
    size_t nextHeldBack = 0;

    for (int mirrored = 0; mirrored < numChildren || nextHeldBack < heldBack.size();)
    {
        if (nextHeldBack < heldBack.size()
            && (mirrored == numChildren || heldBack[nextHeldBack].first <= document.getNumChildren()))
        {
            document.appendChild (heldBack[nextHeldBack++].second.createCopy(), nullptr);
            continue;
        }

        auto child = mirror.getChild (mirrored).createCopy();

        if (omitValue[(size_t) mirrored])
            child.removeProperty (valueId, nullptr);

        document.appendChild (child, nullptr);
        ++mirrored;
    }

    // Built outside the chunk's lock, swapped in under it; the old chunk is freed after it.
    juce::MemoryBlock fresh;
    writeStateChunk (document, fresh);
    auto freshType = document.getType().toString();

    const juce::ScopedLock sl (chunkLock);
    chunk.swapWith (fresh);
    type.swapWith (freshType);
}
