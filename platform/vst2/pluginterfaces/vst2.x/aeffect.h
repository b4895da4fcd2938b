/*
    VST 2.4 plug-in interface, basic declarations: types, the effect record, its function types and the
    basic opcodes.

    Written for this project from the binary interface that hosts and plug-ins speak: the struct
    layouts, the calling convention and the numbers that cross the plug-in boundary. Plain C, no
    namespace and no includes, so that a C++ user may wrap it in a namespace of its own.

    Layout: 8-byte packing. The checks at the end hold for 64-bit Linux (LP64) and 64-bit Windows
    (LLP64), where pointers and VstIntPtr are 8 bytes.
*/

#ifndef QUORL_VST2_AEFFECT_H
#define QUORL_VST2_AEFFECT_H

/* Interface version answered to audioMasterVersion and effGetVstVersion. */
#define kVstVersion 2400

/* Every function crossing the boundary uses the C calling convention. */
#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

/* Four characters packed big-endian into an int, as used for unique IDs: CCONST ('Q','r','l','z'). */
#define CCONST(a, b, c, d)                                                                           \
 ((int) ((((unsigned int) (unsigned char) (a)) << 24) | (((unsigned int) (unsigned char) (b)) << 16) \
         | (((unsigned int) (unsigned char) (c)) << 8) | ((unsigned int) (unsigned char) (d))))

typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;

/* Pointer-sized integer: the dispatcher's value argument and its return value. */
#if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
typedef VstInt64 VstIntPtr;
#else
typedef VstInt32 VstIntPtr;
#endif

#pragma pack(push, 8)

struct AEffect;

/* Host callback: the plug-in calls it with an audioMaster* opcode. effect is 0 during the entry point. */
typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                      VstIntPtr value, void* ptr, float opt);

/* The effect's functions, called by the host. */
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (struct AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                        VstIntPtr value, void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (struct AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (struct AEffect* effect, double** inputs, double** outputs,
                                                      VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (struct AEffect* effect, VstInt32 index, float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (struct AEffect* effect, VstInt32 index);

/* The plug-in's entry point, exported as "VSTPluginMain". Returns 0 when the plug-in refuses the host. */
typedef struct AEffect*(VSTCALLBACK* VstPluginMainProc) (audioMasterCallback host);

enum
{
    kEffectMagic = 0x56737450 /* 'VstP' */
};

/* The effect record: allocated and owned by the plug-in, valid until effClose returns. */
typedef struct AEffect
{
    VstInt32 magic; /* kEffectMagic */
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process; /* accumulating process; unused since 2.4 */
    AEffectSetParameterProc setParameter; /* value normalised to 0..1 */
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags; /* VstAEffectFlags */
    VstIntPtr resvd1; /* reserved, 0 */
    VstIntPtr resvd2; /* reserved, 0 */
    VstInt32 initialDelay; /* latency in samples */
    VstInt32 realQualities; /* unused */
    VstInt32 offQualities; /* unused */
    float ioRatio; /* unused */
    void* object; /* the plug-in's own object */
    void* user; /* free for the host */
    VstInt32 uniqueID; /* four characters, CCONST */
    VstInt32 version; /* plug-in version, e.g. 0x10000 for 1.0.0 */
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
} AEffect;

/* Bits of AEffect::flags. */
typedef enum VstAEffectFlags
{
    effFlagsHasEditor = 1 << 0,
    effFlagsHasClip = 1 << 1, /* unused since 2.4 */
    effFlagsHasVu = 1 << 2, /* unused since 2.4 */
    effFlagsCanMono = 1 << 3, /* unused since 2.4 */
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsExtIsAsync = 1 << 10, /* unused since 2.4 */
    effFlagsExtHasBuffer = 1 << 11, /* unused since 2.4 */
    effFlagsCanDoubleReplacing = 1 << 12
} VstAEffectFlags;

/* Basic host opcodes (audioMasterCallback). */
typedef enum AudioMasterOpcodes
{
    audioMasterAutomate = 0, /* index: parameter, opt: new value 0..1 */
    audioMasterVersion = 1, /* returns the host's interface version, 2400 */
    audioMasterCurrentId = 2, /* returns the unique ID of the shell plug-in being loaded */
    audioMasterIdle = 3,
    audioMasterPinConnected = 4 /* unused since 2.4 */
} AudioMasterOpcodes;

/* Basic effect opcodes (AEffect::dispatcher). Strings are written to ptr, zero-terminated. */
typedef enum AEffectOpcodes
{
    effOpen = 0,
    effClose = 1, /* the plug-in frees the record */
    effSetProgram = 2, /* value: program */
    effGetProgram = 3,
    effSetProgramName = 4, /* ptr: char[kVstMaxProgNameLen + 1] */
    effGetProgramName = 5, /* ptr: char[kVstMaxProgNameLen + 1] */
    effGetParamLabel = 6, /* index: parameter, ptr: char[kVstMaxParamStrLen + 1], unit text */
    effGetParamDisplay = 7, /* index: parameter, ptr: char[kVstMaxParamStrLen + 1], value text */
    effGetParamName = 8, /* index: parameter, ptr: char[kVstMaxParamStrLen + 1] */
    effGetVu = 9, /* unused since 2.4 */
    effSetSampleRate = 10, /* opt: rate in Hz */
    effSetBlockSize = 11, /* value: largest block in samples */
    effMainsChanged = 12, /* value: 1 resume (switch on), 0 suspend */
    effEditGetRect = 13, /* ptr: ERect**, receives a rectangle owned by the plug-in */
    effEditOpen = 14, /* ptr: native parent window (X11 Window id on Linux, HWND on Windows) */
    effEditClose = 15,
    effEditDraw = 16, /* unused since 2.4 */
    effEditMouse = 17, /* unused since 2.4 */
    effEditKey = 18, /* unused since 2.4 */
    effEditIdle = 19, /* the host's regular idle call for the editor */
    effEditTop = 20, /* unused since 2.4 */
    effEditSleep = 21, /* unused since 2.4 */
    effIdentify = 22, /* unused since 2.4 */
    effGetChunk = 23, /* index: 0 bank, 1 program; ptr: void**, receives plug-in-owned data; returns its size */
    effSetChunk = 24, /* index: 0 bank, 1 program; value: size in bytes; ptr: the data */
    effNumOpcodes = 25
} AEffectOpcodes;

/* Sizes of the strings the host provides (without the terminating zero). Hosts usually allow more. */
enum
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

/* Editor rectangle in pixels. */
typedef struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
} ERect;

#pragma pack(pop)

/* Layout checks. */
#if defined(__cplusplus)
 #define QUORL_VST2_CHECK(condition, message) static_assert (condition, message)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
 #define QUORL_VST2_CHECK(condition, message) _Static_assert(condition, message)
#endif

#if defined(__GNUC__) || defined(__clang__)
 #define QUORL_VST2_OFFSET(type, field) __builtin_offsetof(type, field)
#elif defined(offsetof)
 #define QUORL_VST2_OFFSET(type, field) offsetof (type, field)
#endif

#if defined(QUORL_VST2_CHECK)
QUORL_VST2_CHECK (sizeof (VstInt16) == 2 && sizeof (VstInt32) == 4 && sizeof (VstInt64) == 8, "integer sizes");
QUORL_VST2_CHECK (sizeof (VstIntPtr) == sizeof (void*), "VstIntPtr is pointer-sized");
QUORL_VST2_CHECK (sizeof (ERect) == 8, "ERect size");

 #if defined(_WIN64) || (defined(__SIZEOF_POINTER__) && __SIZEOF_POINTER__ == 8)
QUORL_VST2_CHECK (sizeof (AEffect) == 192, "AEffect size on 64-bit");
  #if defined(QUORL_VST2_OFFSET)
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, magic) == 0, "AEffect::magic");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, dispatcher) == 8, "AEffect::dispatcher");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, process) == 16, "AEffect::process");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, setParameter) == 24, "AEffect::setParameter");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, getParameter) == 32, "AEffect::getParameter");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, numPrograms) == 40, "AEffect::numPrograms");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, numParams) == 44, "AEffect::numParams");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, numInputs) == 48, "AEffect::numInputs");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, numOutputs) == 52, "AEffect::numOutputs");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, flags) == 56, "AEffect::flags");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, resvd1) == 64, "AEffect::resvd1");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, resvd2) == 72, "AEffect::resvd2");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, initialDelay) == 80, "AEffect::initialDelay");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, realQualities) == 84, "AEffect::realQualities");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, offQualities) == 88, "AEffect::offQualities");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, ioRatio) == 92, "AEffect::ioRatio");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, object) == 96, "AEffect::object");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, user) == 104, "AEffect::user");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, uniqueID) == 112, "AEffect::uniqueID");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, version) == 116, "AEffect::version");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, processReplacing) == 120, "AEffect::processReplacing");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, processDoubleReplacing) == 128, "AEffect::processDoubleReplacing");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (AEffect, future) == 136, "AEffect::future");
QUORL_VST2_CHECK (QUORL_VST2_OFFSET (ERect, right) == 6, "ERect::right");
  #endif
 #endif
#endif

#endif /* QUORL_VST2_AEFFECT_H */
