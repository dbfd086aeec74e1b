/*
 * MacTypes.h - the platform's basic scalar types, result codes and geometry records.
 *
 * The stand-in layer and every part of the system include this first. The sizes follow the
 * platform's: Boolean is one byte, OSStatus a signed 32-bit code, Rect four shorts.
 */
#ifndef PLATFORM_MACTYPES_H
#define PLATFORM_MACTYPES_H

#include <stdint.h>
#include <stddef.h>

#ifdef __cplusplus
#define PLATFORM_EXTERN_C_BEGIN extern "C" {
#define PLATFORM_EXTERN_C_END }
#else
#define PLATFORM_EXTERN_C_BEGIN
#define PLATFORM_EXTERN_C_END
#endif

/* Symbols of the stand-in library are visible even when a bundle compiles with
 * -fvisibility=hidden, because the bundles call them through the shared library. */
#define PLATFORM_EXPORT __attribute__((visibility("default")))

typedef uint8_t UInt8;
typedef int8_t SInt8;
typedef uint16_t UInt16;
typedef int16_t SInt16;
typedef uint32_t UInt32;
typedef int32_t SInt32;
typedef uint64_t UInt64;
typedef int64_t SInt64;
typedef float Float32;
typedef double Float64;

typedef unsigned char Boolean;
typedef int16_t OSErr;
typedef int32_t OSStatus;
typedef uint32_t FourCharCode;
typedef FourCharCode OSType;
typedef FourCharCode ResType;
typedef uint16_t UniChar;
typedef uint32_t UnicodeScalarValue;
typedef uint32_t UTF32Char;
typedef UInt32 UniCharCount;
typedef unsigned char Str255[256];
typedef unsigned char Str63[64];
typedef unsigned char Str31[32];
typedef unsigned char Str15[16];
typedef const unsigned char *ConstStr255Param;
typedef unsigned char *StringPtr;
typedef const unsigned char *ConstStringPtr;
typedef char *Ptr;
typedef Ptr *Handle;
typedef SInt32 Fixed;
typedef UInt32 ByteCount;
typedef SInt32 Size;
typedef UInt32 OptionBits;
typedef UInt32 ItemCount;
typedef SInt16 ResID;
typedef UInt16 EventKind;
typedef UInt16 EventModifiers;
typedef SInt32 SRefCon;
typedef intptr_t URefCon;
typedef void *LogicalAddress;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef true
/* C++ has its own true and false. */
#endif

typedef struct Point {
    short v;
    short h;
} Point;

typedef struct Rect {
    short top;
    short left;
    short bottom;
    short right;
} Rect;

typedef struct FixedPoint {
    Fixed x;
    Fixed y;
} FixedPoint;

/* Result codes that the system and the stand-in use. */
enum {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    fnfErr = -43,
    ioErr = -36,
    eofErr = -39,
    dupFNErr = -48,
    permErr = -54,
    userCanceledErr = -128,
    unimpErr = -4,
    resNotFound = -192,
    kPMInvalidParameter = paramErr,
    kPMNotImplemented = -9500,
    kPMGeneralError = -30870,
    kPMInvalidTicket = -30889,
    kPMKeyNotFound = -9589,
    kPMInvalidKey = -30892,
    kPMInvalidPDEContext = -9530,
    eventNotHandledErr = -9874,
    eventLoopTimedOutErr = -9875,
    eventParameterNotFoundErr = -9870,
    errUnknownControl = -30584,
    errCouldNotResizeObject = -30586,
    errDataBrowserItemNotFound = -4971,
    errAuthorizationCanceled = -60006,
    errAuthorizationDenied = -60005,
    errAuthorizationSuccess = 0,
    errSecItemNotFound = -25300,
    errSecDuplicateItem = -25299
};

/* Builds a four-character code from a character literal such as 'QVCo'. The compiler's
 * multi-character constant already has the platform's big-endian meaning. */
#define PLATFORM_FOURCC(a, b, c, d) \
    ((FourCharCode)(((UInt32)(a) << 24) | ((UInt32)(b) << 16) | ((UInt32)(c) << 8) | (UInt32)(d)))

#endif /* PLATFORM_MACTYPES_H */
