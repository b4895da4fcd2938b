/*
 * Drives one effect through its record's functions and answers the calls the effect makes back to
 * the host. Requests leave through dispatch, or through the record's own function pointers for
 * parameters and audio. Callbacks arrive in hostCallback, which looks up the instance by its
 * record and passes the question to answerHost. The two directions share state: the rate, block
 * size and clock kept on the host side are what the plug-in reads back, and its automation events
 * and notifications wait here until the host collects them. The wrappers use the record unchecked,
 * so they rely on create having succeeded.
 */
#include "PluginInstance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vsthost
{

namespace
{
const char* const hostVendor = "KZ";
const char* const hostProduct = "quorl_host";
constexpr VstIntPtr hostVersion = 1;
constexpr double hostTempoBpm = 120.0;

// The capabilities this host claims (audioMasterCanDo).
const char* const hostCapabilities[] = { "sendVstTimeInfo", "sizeWindow", "startStopProcess", "supplyIdle" };

// Effect record -> instance, for the host callback. A lock and not AEffect::user, because the
// plug-in may call back from its own threads while create() is still filling in the record.
std::mutex registryLock;
// Owns neither pointer. An entry is added at the end of a successful create and removed after
// effClose, always under registryLock.
std::vector<std::pair<const AEffect*, PluginInstance*>> registry;

// The instance whose entry-point call is running on this thread; its callbacks come with no
// record, or with one not yet registered.
thread_local PluginInstance* instanceBeingCreated = nullptr;

void registerInstance (const AEffect* effect, PluginInstance* instance)
{
    std::lock_guard<std::mutex> lock (registryLock);
    registry.emplace_back (effect, instance);
}

void unregisterInstance (const AEffect* effect)
{
    std::lock_guard<std::mutex> lock (registryLock);
    registry.erase (std::remove_if (registry.begin(), registry.end(),
                                    [effect] (const auto& entry) { return entry.first == effect; }),
                    registry.end());
}

// A registered record wins. A null or unknown record falls back to the instance being created on
// this thread, which is null outside create.
PluginInstance* findInstance (const AEffect* effect)
{
    if (effect != nullptr)
    {
        std::lock_guard<std::mutex> lock (registryLock);

        for (const auto& entry : registry)
            if (entry.first == effect)
                return entry.second;
    }

    return instanceBeingCreated;
}

void copyString (void* destination, const char* text, size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;

    auto* out = static_cast<char*> (destination);
    // One byte is kept for the terminator: with capacity 8, a text of 10 characters is cut to 7.
    // The subtraction relies on the zero check above, since size_t would wrap.
    const auto length = std::min (std::strlen (text), capacity - 1);
    std::memcpy (out, text, length);
    out[length] = 0;
}
} // namespace

PluginInstance::PluginInstance (std::shared_ptr<PluginModule> moduleToUse, HostSettings settingsToUse)
    : module (std::move (moduleToUse)), settings (settingsToUse)
{
    timeInfo.sampleRate = sampleRate.load();
    timeInfo.tempo = hostTempoBpm;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    // The transport counts as playing throughout. The flags also declare the musical position
    // valid, which holds because answerHost computes it before handing the structure out.
    timeInfo.flags = kVstTransportPlaying | kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid;
}

std::unique_ptr<PluginInstance> PluginInstance::create (std::shared_ptr<PluginModule> module, std::string& error,
                                                        HostSettings settings)
{
    if (module == nullptr || module->getEntryPoint() == nullptr)
    {
        error = "no plug-in module";
        return nullptr;
    }

    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<PluginInstance> instance (new PluginInstance (module, settings));

    // Saved and put back afterwards, so that a create nested inside another on the same thread
    // does not lose the outer instance.
    auto* previous = instanceBeingCreated;
    instanceBeingCreated = instance.get();
    auto* effect = module->getEntryPoint() (&PluginInstance::hostCallback);
    instanceBeingCreated = previous;

    if (effect == nullptr)
    {
        error = module->getPath() + ": the entry point returned no effect";
        return nullptr;
    }

    if (effect->magic != kEffectMagic)
    {
        // Not an effect record: nothing of it can be trusted, not even its dispatcher.
        error = module->getPath() + ": the entry point returned a record without the effect magic";
        return nullptr;
    }

    // Set only after both checks. A rejected instance still has a null effect, and its destructor
    // then returns without calling into the plug-in.
    instance->effect = effect;
    registerInstance (effect, instance.get());
    return instance;
}

PluginInstance::~PluginInstance()
{
    if (effect == nullptr)
        return;

    // The order undoes the set-up: editor first, then processing, then the effect itself. The
    // first two do nothing if not needed. The module member is released after this body, so this
    // instance keeps the library loaded throughout.
    closeEditor();
    suspend();
    dispatch (effClose);
    // Comes after effClose so that callbacks made while closing still find this instance. The
    // record may be freed by now; its address serves only as a key and is not dereferenced.
    unregisterInstance (effect);
}

VstIntPtr PluginInstance::dispatch (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    return effect->dispatcher (effect, opcode, index, value, ptr, opt);
}

// ---- Host callback ------------------------------------------------------------------------

VstIntPtr VSTCALLBACK PluginInstance::hostCallback (AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                    void* ptr, float opt)
{
    if (auto* instance = findInstance (effect))
        return instance->answerHost (opcode, index, value, ptr, opt);

    // Without an instance, as for a null record outside create, only the version question gets a
    // real answer.
    return opcode == audioMasterVersion ? kVstVersion : 0;
}

// Runs on whichever thread the plug-in calls from, possibly inside a dispatch that has not
// returned yet. Hence the atomics and the automation lock.
VstIntPtr PluginInstance::answerHost (VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode)
    {
        case audioMasterVersion:
            return settings.interfaceVersion;

        case audioMasterAutomate:
        {
            std::lock_guard<std::mutex> lock (automationLock);
            automation.push_back ({ index, opt });
            return 0;
        }

        case audioMasterCurrentId:
            return 0; // not a shell

        case audioMasterGetTime:
        {
            // Audio thread: the plug-in asks while processing.
            timeInfo.sampleRate = sampleRate.load();
            // A rate of 0, below 0 or not a number (which hosts under test may set) gives position 0.
            const auto seconds = timeInfo.samplePos / timeInfo.sampleRate;
            // 120 BPM is two quarter notes a second: sample 132300 at 44100 Hz is 3 s, which gives
            // position 6.
            timeInfo.ppqPos = std::isfinite (seconds) && seconds > 0.0 ? seconds * hostTempoBpm / 60.0 : 0.0;
            // A 4/4 bar holds four quarter notes, so position 6 lies in the bar that started at 4.
            timeInfo.barStartPos = 4.0 * std::trunc (timeInfo.ppqPos / 4.0);
            (void) value; // the wanted flags: this host always fills in the same fields
            // The plug-in gets a pointer into this instance, not a copy: the next query or
            // processed block changes what it sees.
            return reinterpret_cast<VstIntPtr> (&timeInfo);
        }

        case audioMasterIOChanged:
            ++ioChangedCount;
            return 1;

        case audioMasterSizeWindow:
            // The width travels in index and the height in value. The request is only recorded;
            // resizing the parent window is left to the host.
            requestedWidth = index;
            requestedHeight = static_cast<int32_t> (value);
            return 1;

        case audioMasterGetSampleRate:
            return static_cast<VstIntPtr> (sampleRate.load());

        case audioMasterGetBlockSize:
            return blockSize.load();

        case audioMasterGetCurrentProcessLevel:
            return settings.offline ? kVstProcessLevelOffline : kVstProcessLevelRealtime;

        case audioMasterGetAutomationState:
            return kVstAutomationUnsupported;

        case audioMasterGetVendorString:
            // The capacity includes the terminator, hence the added 1.
            copyString (ptr, hostVendor, kVstMaxVendorStrLen + 1);
            return 1;

        case audioMasterGetProductString:
            copyString (ptr, hostProduct, kVstMaxProductStrLen + 1);
            return 1;

        case audioMasterGetVendorVersion:
            return hostVersion;

        case audioMasterCanDo:
        {
            if (ptr == nullptr)
                return 0;

            // The match is exact, including case; any other text gets 0.
            for (auto* capability : hostCapabilities)
                if (std::strcmp (static_cast<const char*> (ptr), capability) == 0)
                    return 1;

            return 0;
        }

        case audioMasterGetLanguage:
            return kVstLangEnglish;

        case audioMasterUpdateDisplay:
            ++updateDisplayCount;
            return 1;

        case audioMasterBeginEdit:
        case audioMasterEndEdit:
            return 1;

        default:
            return 0;
    }
}

// ---- Set-up -------------------------------------------------------------------------------

void PluginInstance::open()
{
    dispatch (effOpen);
}

void PluginInstance::setSampleRate (double rateHz)
{
    // Stored before the dispatch, so a plug-in that asks for the rate while handling the opcode
    // already gets the new one. setBlockSize keeps the same order.
    sampleRate = rateHz;
    dispatch (effSetSampleRate, 0, 0, nullptr, static_cast<float> (rateHz));
}

void PluginInstance::setBlockSize (int32_t maximumSamples)
{
    blockSize = maximumSamples;
    dispatch (effSetBlockSize, 0, maximumSamples);
}

bool PluginInstance::setProcessPrecision (bool useDouble)
{
    return dispatch (effSetProcessPrecision, 0, useDouble ? kVstProcessPrecision64 : kVstProcessPrecision32) != 0;
}

void PluginInstance::resume()
{
    if (resumed)
        return;

    // Switched on before processing starts; suspend sends the reverse pair in reverse order. The
    // flag makes repeated calls harmless.
    dispatch (effMainsChanged, 0, 1);
    dispatch (effStartProcess);
    resumed = true;
}

void PluginInstance::suspend()
{
    if (! resumed)
        return;

    dispatch (effStopProcess);
    dispatch (effMainsChanged, 0, 0);
    resumed = false;
}

// ---- Identity ------------------------------------------------------------------------------

std::string PluginInstance::getString (VstInt32 opcode, VstInt32 index)
{
    // Far more than any string length of the interface: plug-ins are known to write past them.
    char text[512] = {};
    dispatch (opcode, index, 0, text);
    // Ends the text even if the plug-in filled the whole buffer. If it wrote nothing, the zeroed
    // buffer gives an empty string.
    text[sizeof (text) - 1] = 0;
    return text;
}

std::string PluginInstance::getEffectName()
{
    return getString (effGetEffectName, 0);
}

std::string PluginInstance::getVendorString()
{
    return getString (effGetVendorString, 0);
}

std::string PluginInstance::getProductString()
{
    return getString (effGetProductString, 0);
}

VstIntPtr PluginInstance::getVendorVersion()
{
    return dispatch (effGetVendorVersion);
}

VstIntPtr PluginInstance::getVstVersion()
{
    return dispatch (effGetVstVersion);
}

VstIntPtr PluginInstance::getPlugCategory()
{
    return dispatch (effGetPlugCategory);
}

VstIntPtr PluginInstance::canDo (const std::string& capability)
{
    return dispatch (effCanDo, 0, 0, const_cast<char*> (capability.c_str()));
}

VstIntPtr PluginInstance::getTailSize()
{
    return dispatch (effGetTailSize);
}

bool PluginInstance::getInputProperties (int32_t input, VstPinProperties& properties)
{
    // Cleared first, so a refused or partly filled answer shows no values from an earlier call.
    properties = {};
    return dispatch (effGetInputProperties, input, 0, &properties) != 0;
}

bool PluginInstance::getOutputProperties (int32_t output, VstPinProperties& properties)
{
    properties = {};
    return dispatch (effGetOutputProperties, output, 0, &properties) != 0;
}

// ---- Parameters and programs --------------------------------------------------------------

std::string PluginInstance::getParameterName (int32_t index)
{
    return getString (effGetParamName, index);
}

std::string PluginInstance::getParameterLabel (int32_t index)
{
    return getString (effGetParamLabel, index);
}

std::string PluginInstance::getParameterDisplay (int32_t index)
{
    return getString (effGetParamDisplay, index);
}

bool PluginInstance::canBeAutomated (int32_t index)
{
    return dispatch (effCanBeAutomated, index) != 0;
}

bool PluginInstance::setParameterFromText (int32_t index, const std::string& text)
{
    return dispatch (effString2Parameter, index, 0, const_cast<char*> (text.c_str())) != 0;
}

void PluginInstance::setParameter (int32_t index, float value)
{
    // Goes straight to the record's function, not through the dispatcher. Neither index nor value
    // is checked or clamped here.
    effect->setParameter (effect, index, value);
}

float PluginInstance::getParameter (int32_t index)
{
    return effect->getParameter (effect, index);
}

VstIntPtr PluginInstance::getProgram()
{
    return dispatch (effGetProgram);
}

std::string PluginInstance::getProgramName()
{
    return getString (effGetProgramName, 0);
}

// ---- State ---------------------------------------------------------------------------------

std::vector<uint8_t> PluginInstance::getChunk (bool programOnly)
{
    // The plug-in stores the address of its own data here and returns the size in bytes. A null
    // address and a size of zero or less both give an empty vector.
    void* data = nullptr;
    const auto size = dispatch (effGetChunk, programOnly ? 1 : 0, 0, &data);

    if (data == nullptr || size <= 0)
        return {};

    // The plug-in owns the memory only until its next call: copy it now.
    const auto* bytes = static_cast<const uint8_t*> (data);
    return std::vector<uint8_t> (bytes, bytes + size);
}

void PluginInstance::setChunk (const void* data, size_t size, bool programOnly)
{
    // The caller's bytes are passed on without a copy, so they must stay valid during the call.
    // Index 1 selects the program and 0 the bank, as in getChunk.
    dispatch (effSetChunk, programOnly ? 1 : 0, static_cast<VstIntPtr> (size), const_cast<void*> (data));
}

bool PluginInstance::setBypass (bool bypassed)
{
    return dispatch (effSetBypass, 0, bypassed ? 1 : 0) != 0;
}

// ---- Editor --------------------------------------------------------------------------------

bool PluginInstance::getEditorRect (ERect& rect)
{
    ERect* pluginRect = nullptr;
    dispatch (effEditGetRect, 0, 0, &pluginRect);

    if (pluginRect == nullptr)
        return false;

    // Copied out of the plug-in's own rectangle. When there is none, the caller's rect keeps its
    // old contents.
    rect = *pluginRect;
    return true;
}

bool PluginInstance::openEditor (void* parentWindow)
{
    // One return serves two cases: true for an editor already open, which is not opened twice, and
    // false for a plug-in without one.
    if (editorOpen || ! hasEditor())
        return editorOpen;

    // If the plug-in refuses, the flag stays false and closeEditor will send no effEditClose.
    editorOpen = dispatch (effEditOpen, 0, 0, parentWindow) != 0;
    return editorOpen;
}

void PluginInstance::idleEditor()
{
    dispatch (effEditIdle);
}

void PluginInstance::closeEditor()
{
    if (! editorOpen)
        return;

    dispatch (effEditClose);
    editorOpen = false;
}

// ---- Audio thread --------------------------------------------------------------------------

void PluginInstance::processReplacing (float** inputs, float** outputs, int32_t numSamples)
{
    effect->processReplacing (effect, inputs, outputs, numSamples);
    // Advanced only after the call, so a time query made during processing gets the position of
    // the block's first sample.
    advanceClock (numSamples);
}

void PluginInstance::processDoubleReplacing (double** inputs, double** outputs, int32_t numSamples)
{
    // On this path the outputs stay untouched and the clock stands still.
    if (! canProcessDouble())
        return;

    effect->processDoubleReplacing (effect, inputs, outputs, numSamples);
    advanceClock (numSamples);
}

void PluginInstance::advanceClock (int32_t numSamples)
{
    // Counts samples since creation: three blocks of 512 give 1536. Suspending and resuming do not
    // reset it.
    timeInfo.samplePos += numSamples;
}

std::vector<AutomationEvent> PluginInstance::takeAutomationEvents()
{
    std::lock_guard<std::mutex> lock (automationLock);
    // Takes the list and leaves an empty one under a single lock, so an event arriving meanwhile
    // goes into the next batch and is neither lost nor reported twice.
    return std::exchange (automation, {});
}

} // namespace vsthost
