/*
 * NetworkInternal.h - helpers shared by the network framework's own source files: text
 * conversion, URL splitting and the operations table behind every read stream. Not installed for
 * other services.
 */
#ifndef PLATFORM_NETWORKINTERNAL_H
#define PLATFORM_NETWORKINTERNAL_H

#include <Network/CFStream.h>

#include <string>

/* The string as UTF-8 ("" for NULL). */
std::string NetCFStringToUTF8(CFStringRef s);
/* A new string from UTF-8 text; owned by the caller, NULL when the text is not UTF-8. */
CFStringRef NetCreateCFString(const std::string &text);

/* The parts of "scheme://host[:port][/path][?query]"; port is -1 when absent, target "/" when the
 * URL has no path. */
struct NetURLParts {
    std::string scheme;
    std::string host;
    int port = -1;
    std::string target;
};
/* Splits url; false when it is not of that form (no "//", empty host, a bad port). */
bool NetSplitURL(const std::string &url, NetURLParts &parts);

/* The operations of one kind of read stream; impl is the kind's own state. */
struct PlatformReadStreamOps {
    Boolean (*open)(CFReadStreamRef stream, void *impl);
    CFIndex (*read)(CFReadStreamRef stream, void *impl, UInt8 *buffer, CFIndex length);
    Boolean (*hasBytesAvailable)(CFReadStreamRef stream, void *impl);
    void (*close)(CFReadStreamRef stream, void *impl);
    CFTypeRef (*copyProperty)(CFReadStreamRef stream, void *impl, CFStringRef name);
    void (*schedule)(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode);
    void (*unschedule)(CFReadStreamRef stream, void *impl, CFRunLoopRef runLoop, CFStringRef mode);
    void (*finalize)(void *impl);
};

/* A new stream of that kind (impl is freed by ops->finalize); owned by the caller. */
CFReadStreamRef PlatformReadStreamCreate(const PlatformReadStreamOps *ops, void *impl);
void PlatformReadStreamSetStatus(CFReadStreamRef stream, CFStreamStatus status);
/* Sets the error and the status kCFStreamStatusError. */
void PlatformReadStreamSetError(CFReadStreamRef stream, CFIndex domain, SInt32 code);
/* Delivers event to the client when it asked for it. */
void PlatformReadStreamSignal(CFReadStreamRef stream, CFStreamEventType event);

#endif /* PLATFORM_NETWORKINTERNAL_H */
