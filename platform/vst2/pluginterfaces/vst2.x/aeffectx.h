/*
    VST 2.4 plug-in interface, extended declarations: the extended opcodes, events, time info, pin properties,
    speaker arrangements and plug-in categories.

    Written for this project from the binary interface, like aeffect.h. Plain C, no namespace;
    the only include is aeffect.h.
*/

#ifndef QUORL_VST2_AEFFECTX_H
#define QUORL_VST2_AEFFECTX_H

#include "aeffect.h"

#pragma pack(push, 8)

/* Extended host opcodes (audioMasterCallback), continuing AudioMasterOpcodes. */
typedef enum AudioMasterOpcodesX
{
    audioMasterWantMidi = 6, /* unused since 2.4, still sent by plug-ins that take MIDI */
    audioMasterGetTime = 7, /* value: VstTimeInfoFlags wanted; returns VstTimeInfo* or 0 */
    audioMasterProcessEvents = 8, /* ptr: VstEvents* sent by the plug-in */
    audioMasterSetTime = 9, /* unused since 2.4 */
    audioMasterTempoAt = 10, /* unused since 2.4 */
    audioMasterGetNumAutomatableParameters = 11, /* unused since 2.4 */
    audioMasterGetParameterQuantization = 12, /* unused since 2.4 */
    audioMasterIOChanged = 13, /* the plug-in's inputs, outputs or latency changed */
    audioMasterNeedIdle = 14, /* unused since 2.4 */
    audioMasterSizeWindow = 15, /* index: width, value: height in pixels */
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetPreviousPlug = 20, /* unused since 2.4 */
    audioMasterGetNextPlug = 21, /* unused since 2.4 */
    audioMasterWillReplaceOrAccumulate = 22, /* unused since 2.4 */
    audioMasterGetCurrentProcessLevel = 23, /* returns VstProcessLevels */
    audioMasterGetAutomationState = 24, /* returns VstAutomationStates */
    audioMasterOfflineStart = 25,
    audioMasterOfflineRead = 26,
    audioMasterOfflineWrite = 27,
    audioMasterOfflineGetCurrentPass = 28,
    audioMasterOfflineGetCurrentMetaPass = 29,
    audioMasterSetOutputSampleRate = 30, /* unused since 2.4 */
    audioMasterGetOutputSpeakerArrangement = 31, /* unused since 2.4 */
    audioMasterGetVendorString = 32, /* ptr: char[kVstMaxVendorStrLen + 1] */
    audioMasterGetProductString = 33, /* ptr: char[kVstMaxProductStrLen + 1] */
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterSetIcon = 36, /* unused since 2.4 */
    audioMasterCanDo = 37, /* ptr: const char* capability; returns 1 yes, 0 don't know, -1 no */
    audioMasterGetLanguage = 38, /* returns VstHostLanguage */
    audioMasterOpenWindow = 39, /* unused since 2.4 */
    audioMasterCloseWindow = 40, /* unused since 2.4 */
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42, /* the plug-in's parameter texts or programs changed */
    audioMasterBeginEdit = 43, /* index: parameter; the user starts a gesture */
    audioMasterEndEdit = 44, /* index: parameter; the gesture ends */
    audioMasterOpenFileSelector = 45,
    audioMasterCloseFileSelector = 46,
    audioMasterEditFile = 47, /* unused since 2.4 */
    audioMasterGetChunkFile = 48, /* unused since 2.4 */
    audioMasterGetInputSpeakerArrangement = 49 /* unused since 2.4 */
} AudioMasterOpcodesX;

/* Extended effect opcodes (AEffect::dispatcher), continuing AEffectOpcodes. */
typedef enum AEffectXOpcodes
{
    effProcessEvents = 25, /* ptr: VstEvents* */
    effCanBeAutomated = 26, /* index: parameter; returns 1 if automatable */
    effString2Parameter = 27, /* index: parameter, ptr: text; returns 1 if converted */
    effGetNumProgramCategories = 28, /* unused since 2.4 */
    effGetProgramNameIndexed = 29, /* index: program, ptr: char[kVstMaxProgNameLen + 1] */
    effCopyProgram = 30, /* unused since 2.4 */
    effConnectInput = 31, /* unused since 2.4 */
    effConnectOutput = 32, /* unused since 2.4 */
    effGetInputProperties = 33, /* index: input, ptr: VstPinProperties* */
    effGetOutputProperties = 34, /* index: output, ptr: VstPinProperties* */
    effGetPlugCategory = 35, /* returns VstPlugCategory */
    effGetCurrentPosition = 36, /* unused since 2.4 */
    effGetDestinationBuffer = 37, /* unused since 2.4 */
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetSpeakerArrangement = 42, /* value: VstSpeakerArrangement* input, ptr: VstSpeakerArrangement* output */
    effSetBlockSizeAndSampleRate = 43, /* unused since 2.4 */
    effSetBypass = 44, /* value: 1 bypassed by the host, 0 not; answered when canDo "bypass" */
    effGetEffectName = 45, /* ptr: char[kVstMaxEffectNameLen + 1] */
    effGetErrorText = 46, /* unused since 2.4 */
    effGetVendorString = 47, /* ptr: char[kVstMaxVendorStrLen + 1] */
    effGetProductString = 48, /* ptr: char[kVstMaxProductStrLen + 1] */
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51, /* ptr: const char* capability; returns 1 yes, 0 don't know, -1 no */
    effGetTailSize = 52, /* returns the tail in samples; 0 default, 1 no tail */
    effIdle = 53, /* unused since 2.4 */
    effGetIcon = 54, /* unused since 2.4 */
    effSetViewPosition = 55, /* unused since 2.4 */
    effGetParameterProperties = 56,
    effKeysRequired = 57, /* unused since 2.4 */
    effGetVstVersion = 58, /* returns kVstVersion */
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetCurrentMidiProgram = 63,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69, /* value: VstSpeakerArrangement** input, ptr: VstSpeakerArrangement** output */
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77, /* value: VstProcessPrecision, sent while suspended */
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79
} AEffectXOpcodes;

enum
{
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100
};

/* Events ---------------------------------------------------------------------------------- */

typedef enum VstEventTypes
{
    kVstMidiType = 1,
    kVstSysExType = 6
} VstEventTypes;

/* Common head of every event; byteSize counts the bytes after byteSize's own field. */
typedef struct VstEvent
{
    VstInt32 type; /* VstEventTypes */
    VstInt32 byteSize;
    VstInt32 deltaFrames; /* offset in samples from the start of the current block */
    VstInt32 flags;
    char data[16];
} VstEvent;

/* A list of events; events[] really holds numEvents pointers. */
typedef struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved; /* 0 */
    VstEvent* events[2];
} VstEvents;

typedef enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
} VstMidiEventFlags;

typedef struct VstMidiEvent
{
    VstInt32 type; /* kVstMidiType */
    VstInt32 byteSize; /* sizeof (VstMidiEvent) */
    VstInt32 deltaFrames;
    VstInt32 flags; /* VstMidiEventFlags */
    VstInt32 noteLength; /* in samples, 0 if unknown */
    VstInt32 noteOffset; /* in samples from the note's start */
    char midiData[4]; /* one to three MIDI bytes, the fourth is 0 */
    char detune; /* -64..63 cents */
    char noteOffVelocity;
    char reserved1;
    char reserved2;
} VstMidiEvent;

typedef struct VstMidiSysexEvent
{
    VstInt32 type; /* kVstSysExType */
    VstInt32 byteSize; /* sizeof (VstMidiSysexEvent) */
    VstInt32 deltaFrames;
    VstInt32 flags; /* 0 */
    VstInt32 dumpBytes; /* bytes in sysexDump */
    VstIntPtr resvd1; /* 0 */
    char* sysexDump;
    VstIntPtr resvd2; /* 0 */
} VstMidiSysexEvent;

/* Time info (audioMasterGetTime) ---------------------------------------------------------- */

typedef struct VstTimeInfo
{
    double samplePos; /* position of the block's first sample, in samples */
    double sampleRate; /* Hz */
    double nanoSeconds; /* system time */
    double ppqPos; /* position in quarter notes */
    double tempo; /* beats per minute */
    double barStartPos; /* quarter-note position of the last bar start */
    double cycleStartPos; /* loop start, in quarter notes */
    double cycleEndPos; /* loop end, in quarter notes */
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset; /* in eightieths of a frame */
    VstInt32 smpteFrameRate; /* VstSmpteFrameRate */
    VstInt32 samplesToNextClock; /* MIDI clock, 24 per quarter note */
    VstInt32 flags; /* VstTimeInfoFlags */
} VstTimeInfo;

typedef enum VstTimeInfoFlags
{
    kVstTransportChanged = 1 << 0,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
} VstTimeInfoFlags;

typedef enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
} VstSmpteFrameRate;

/* Host states --------------------------------------------------------------------------- */

typedef enum VstProcessLevels
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1, /* a user thread, not the audio thread */
    kVstProcessLevelRealtime = 2, /* the audio thread */
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4 /* rendering faster or slower than real time */
} VstProcessLevels;

typedef enum VstAutomationStates
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff = 1,
    kVstAutomationRead = 2,
    kVstAutomationWrite = 3,
    kVstAutomationReadWrite = 4
} VstAutomationStates;

typedef enum VstHostLanguage
{
    kVstLangEnglish = 1,
    kVstLangGerman = 2,
    kVstLangFrench = 3,
    kVstLangItalian = 4,
    kVstLangSpanish = 5,
    kVstLangJapanese = 6
} VstHostLanguage;

typedef enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0, /* processReplacing */
    kVstProcessPrecision64 = 1 /* processDoubleReplacing */
} VstProcessPrecision;

/* Plug-in categories (effGetPlugCategory) ------------------------------------------------- */

typedef enum VstPlugCategory
{
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
    kPlugCategMaxCount = 12
} VstPlugCategory;

/* Pin properties (effGetInputProperties, effGetOutputProperties) -------------------------- */

typedef enum VstPinPropertiesFlags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1, /* this pin is the first of a stereo pair */
    kVstPinUseSpeaker = 1 << 2 /* arrangementType is valid */
} VstPinPropertiesFlags;

typedef struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags; /* VstPinPropertiesFlags */
    VstInt32 arrangementType; /* VstSpeakerArrangementType */
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
} VstPinProperties;

/* Speaker arrangements -------------------------------------------------------------------- */

typedef enum VstSpeakerArrangementType
{
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    kSpeakerArr102 = 28,
    kNumSpeakerArr = 29
} VstSpeakerArrangementType;

typedef enum VstSpeakerType
{
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL = 1,
    kSpeakerR = 2,
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerCs = kSpeakerS,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19
} VstSpeakerType;

typedef struct VstSpeakerProperties
{
    float azimuth; /* radians, -pi..pi */
    float elevation; /* radians, -pi/2..pi/2 */
    float radius; /* metres */
    float reserved; /* 0 */
    char name[kVstMaxNameLen];
    VstInt32 type; /* VstSpeakerType */
    char future[28];
} VstSpeakerProperties;

/* speakers[] holds numChannels entries; records for more than 8 channels are allocated longer. */
typedef struct VstSpeakerArrangement
{
    VstInt32 type; /* VstSpeakerArrangementType */
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

#pragma pack(pop)

/* Layout checks (QUORL_VST2_CHECK and QUORL_VST2_OFFSET come from aeffect.h). */
#if defined(QUORL_VST2_CHECK)
QUORL_VST2_CHECK (sizeof (VstMidiEvent) == 32, "VstMidiEvent size");
QUORL_VST2_CHECK (sizeof (VstTimeInfo) == 88, "VstTimeInfo size");
QUORL_VST2_CHECK (sizeof (VstPinProperties) == 128, "VstPinProperties size");
QUORL_VST2_CHECK (sizeof (VstSpeakerProperties) == 112, "VstSpeakerProperties size");
QUORL_VST2_CHECK (sizeof (VstSpeakerArrangement) == 8 + 8 * 112, "VstSpeakerArrangement size");

 #if defined(QUORL_VST2_OFFSET)
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiEvent, midiData) == 24, "VstMidiEvent::midiData");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiEvent, reserved2) == 31, "VstMidiEvent::reserved2");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, cycleEndPos) == 56, "VstTimeInfo::cycleEndPos");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo::timeSigNumerator");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, smpteOffset) == 72, "VstTimeInfo::smpteOffset");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, smpteFrameRate) == 76, "VstTimeInfo::smpteFrameRate");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, samplesToNextClock) == 80, "VstTimeInfo::samplesToNextClock");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstTimeInfo, flags) == 84, "VstTimeInfo::flags");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstPinProperties, flags) == 64, "VstPinProperties::flags");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstPinProperties, arrangementType) == 68, "VstPinProperties::arrangementType");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstPinProperties, shortLabel) == 72, "VstPinProperties::shortLabel");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstPinProperties, future) == 80, "VstPinProperties::future");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstSpeakerProperties, name) == 16, "VstSpeakerProperties::name");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstSpeakerProperties, type) == 80, "VstSpeakerProperties::type");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement::speakers");
 #endif

 #if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
QUORL_VST2_CHECK (sizeof (VstEvent) == 32, "VstEvent size");
QUORL_VST2_CHECK (sizeof (VstEvents) == 32, "VstEvents size on 64-bit");
QUORL_VST2_CHECK (sizeof (VstMidiSysexEvent) == 48, "VstMidiSysexEvent size on 64-bit");
  #if defined(QUORL_VST2_OFFSET)
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstEvents, reserved) == 8, "VstEvents::reserved");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstEvents, events) == 16, "VstEvents::events");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiSysexEvent, dumpBytes) == 16, "VstMidiSysexEvent::dumpBytes");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiSysexEvent, resvd1) == 24, "VstMidiSysexEvent::resvd1");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiSysexEvent, sysexDump) == 32, "VstMidiSysexEvent::sysexDump");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (VstMidiSysexEvent, resvd2) == 40, "VstMidiSysexEvent::resvd2");
  #endif
 #endif
#endif

#endif /* QUORL_VST2_AEFFECTX_H */
