#pragma once

#include "PluginModule.h"

#include "pluginterfaces/vst2.x/aeffectx.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vsthost
{

// How the host presents itself to the plug-in.
struct HostSettings
{
    // Answer to audioMasterGetCurrentProcessLevel: offline (4) for rendering, else real time (2).
    bool offline = false;

    // Answer to audioMasterVersion. A plug-in gives a host that answers 0 no effect.
    VstIntPtr interfaceVersion = kVstVersion;
};

// A parameter change that the plug-in reported to the host (audioMasterAutomate).
struct AutomationEvent
{
    int32_t index = 0;
    float value = 0.0f; // normalised, 0..1
};

// One effect instance created through the module's entry point, with the host's side of the
// conversation: the host callback and thin wrappers over the effect record's functions.
//
// Threads: create, the dispatcher wrappers and destruction belong to one thread, the host's main
// thread (the plug-in's framework makes the thread that calls the entry point its message thread).
// processReplacing and processDoubleReplacing belong to the audio thread. setParameter and
// getParameter may be called from any thread. The host callback answers on any thread.
class PluginInstance
{
public:
    // Calls the entry point with the host callback. nullptr and a message in `error` when the
    // plug-in returns no effect or a record without the effect magic.
    static std::unique_ptr<PluginInstance> create (std::shared_ptr<PluginModule> module, std::string& error,
                                                   HostSettings settings = {});

    // Closes the editor if open, suspends if resumed, then effClose (the plug-in frees its record).
    ~PluginInstance();

    PluginInstance (const PluginInstance&) = delete;
    PluginInstance& operator= (const PluginInstance&) = delete;

    AEffect& getEffect() noexcept { return *effect; }
    const AEffect& getEffect() const noexcept { return *effect; }

    VstIntPtr dispatch (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                        float opt = 0.0f);

    // ---- Set-up: effOpen, then rate and block size, then resume (effMainsChanged 1).
    void open();
    void setSampleRate (double rateHz);
    void setBlockSize (int32_t maximumSamples);
    // True if the plug-in accepts the precision (sent while suspended).
    bool setProcessPrecision (bool useDouble);
    void resume();
    void suspend();
    bool isResumed() const noexcept { return resumed; }

    // ---- Identity and capabilities.
    std::string getEffectName();
    std::string getVendorString();
    std::string getProductString();
    VstIntPtr getVendorVersion();
    VstIntPtr getVstVersion();
    VstIntPtr getPlugCategory();
    // 1 yes, -1 no, 0 don't know.
    VstIntPtr canDo (const std::string& capability);
    // In samples.
    VstIntPtr getTailSize();
    bool getInputProperties (int32_t input, VstPinProperties& properties);
    bool getOutputProperties (int32_t output, VstPinProperties& properties);

    // ---- Parameters and programs.
    int32_t getNumParameters() const noexcept { return effect->numParams; }
    std::string getParameterName (int32_t index);
    std::string getParameterLabel (int32_t index);
    std::string getParameterDisplay (int32_t index);
    bool canBeAutomated (int32_t index);
    // effString2Parameter: the plug-in parses `text` in its own units.
    bool setParameterFromText (int32_t index, const std::string& text);
    // Any thread; value normalised to 0..1.
    void setParameter (int32_t index, float value);
    float getParameter (int32_t index);
    VstIntPtr getProgram();
    std::string getProgramName();

    // ---- State: the bank chunk (or the program chunk).
    std::vector<uint8_t> getChunk (bool programOnly = false);
    void setChunk (const void* data, size_t size, bool programOnly = false);
    void setChunk (const std::vector<uint8_t>& chunk, bool programOnly = false)
    {
        setChunk (chunk.data(), chunk.size(), programOnly);
    }

    // ---- Host bypass (effSetBypass); true if the plug-in took it.
    bool setBypass (bool bypassed);

    // ---- Editor. `parentWindow` is the native parent: an X11 Window id on Linux, an HWND on
    // Windows. The host calls idleEditor regularly while the editor is open.
    bool hasEditor() const noexcept { return (effect->flags & effFlagsHasEditor) != 0; }
    // The editor's size in pixels; false if the plug-in gives none.
    bool getEditorRect (ERect& rect);
    bool openEditor (void* parentWindow);
    void idleEditor();
    void closeEditor();
    bool isEditorOpen() const noexcept { return editorOpen; }
    // The last size the plug-in asked for through audioMasterSizeWindow (0 x 0 before any).
    int32_t getRequestedEditorWidth() const noexcept { return requestedWidth.load(); }
    int32_t getRequestedEditorHeight() const noexcept { return requestedHeight.load(); }

    bool canProcessDouble() const noexcept
    {
        return (effect->flags & effFlagsCanDoubleReplacing) != 0 && effect->processDoubleReplacing != nullptr;
    }

    // ---- Audio thread. inputs and outputs hold numInputs and numOutputs channels of
    // `numSamples` each; they may be the same arrays (in place). Advances the host's clock.
    void processReplacing (float** inputs, float** outputs, int32_t numSamples);
    // Does nothing when the plug-in cannot process doubles.
    void processDoubleReplacing (double** inputs, double** outputs, int32_t numSamples);

    // ---- What the plug-in told the host: parameter changes in order of arrival (cleared by
    // the call), and the number of other notifications.
    std::vector<AutomationEvent> takeAutomationEvents();
    int32_t getUpdateDisplayCount() const noexcept { return updateDisplayCount.load(); }
    int32_t getIoChangedCount() const noexcept { return ioChangedCount.load(); }

private:
    PluginInstance (std::shared_ptr<PluginModule> module, HostSettings settings);

    static VstIntPtr VSTCALLBACK hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                               void* ptr, float opt);
    VstIntPtr answerHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
    std::string getString (VstInt32 opcode, VstInt32 index);
    void advanceClock (int32_t numSamples);

    std::shared_ptr<PluginModule> module;
    HostSettings settings;
    AEffect* effect = nullptr;
    bool resumed = false;
    bool editorOpen = false;

    // Rate and block size as last sent; the plug-in may ask for them from any thread.
    std::atomic<double> sampleRate { 44100.0 };
    std::atomic<int32_t> blockSize { 1024 };

    // Transport for audioMasterGetTime: written and read on the audio thread.
    VstTimeInfo timeInfo {};

    std::mutex automationLock;
    std::vector<AutomationEvent> automation;
    std::atomic<int32_t> updateDisplayCount { 0 };
    std::atomic<int32_t> ioChangedCount { 0 };
    std::atomic<int32_t> requestedWidth { 0 };
    std::atomic<int32_t> requestedHeight { 0 };
};

} // namespace vsthost
