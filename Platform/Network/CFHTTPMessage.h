/*
 * CFHTTPMessage.h - HTTP request and response messages of the platform's network framework.
 *
 * A message holds its start line (method and URL, or status), its header fields in the order
 * they were set (names compared without regard to case) and its body. A response can be built
 * from the bytes read off a connection with CFHTTPMessageAppendBytes.
 */
#ifndef PLATFORM_CFHTTPMESSAGE_H
#define PLATFORM_CFHTTPMESSAGE_H

#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

typedef struct __CFHTTPMessage *CFHTTPMessageRef;

/* Protocol versions; constant strings made on use. */
#define kCFHTTPVersion1_0 CFSTR("HTTP/1.0")
#define kCFHTTPVersion1_1 CFSTR("HTTP/1.1")

/* Longest header block (start line and fields) a parsed message may have, in bytes. */
#define kCFHTTPMessageMaxHeaderBytes (64 * 1024)

PLATFORM_EXPORT CFTypeID CFHTTPMessageGetTypeID(void);

/* A new request "method url version"; NULL when an argument is missing. Owned by the caller. */
PLATFORM_EXPORT CFHTTPMessageRef CFHTTPMessageCreateRequest(CFAllocatorRef alloc, CFStringRef requestMethod,
                                                            CFURLRef url, CFStringRef httpVersion);
/* A new response; statusDescription may be NULL. Owned by the caller. */
PLATFORM_EXPORT CFHTTPMessageRef CFHTTPMessageCreateResponse(CFAllocatorRef alloc, CFIndex statusCode,
                                                             CFStringRef statusDescription,
                                                             CFStringRef httpVersion);
/* A new empty message to be filled by CFHTTPMessageAppendBytes. Owned by the caller. */
PLATFORM_EXPORT CFHTTPMessageRef CFHTTPMessageCreateEmpty(CFAllocatorRef alloc, Boolean isRequest);

/* Adds bytes read off a connection: first the start line and header fields, then the body as
 * received (no transfer decoding). False when the header is malformed or longer than
 * kCFHTTPMessageMaxHeaderBytes. */
PLATFORM_EXPORT Boolean CFHTTPMessageAppendBytes(CFHTTPMessageRef message, const UInt8 *newBytes, CFIndex numBytes);
PLATFORM_EXPORT Boolean CFHTTPMessageIsHeaderComplete(CFHTTPMessageRef message);
PLATFORM_EXPORT Boolean CFHTTPMessageIsRequest(CFHTTPMessageRef message);

/* Owned by the caller; NULL when not known. */
PLATFORM_EXPORT CFStringRef CFHTTPMessageCopyVersion(CFHTTPMessageRef message);
PLATFORM_EXPORT CFDataRef CFHTTPMessageCopyBody(CFHTTPMessageRef message);
PLATFORM_EXPORT void CFHTTPMessageSetBody(CFHTTPMessageRef message, CFDataRef bodyData);

/* The value of the first field of that name (any case); owned by the caller, NULL when absent. */
PLATFORM_EXPORT CFStringRef CFHTTPMessageCopyHeaderFieldValue(CFHTTPMessageRef message, CFStringRef headerField);
/* Every field, name -> value (later fields of a name replace earlier ones); owned by the caller. */
PLATFORM_EXPORT CFDictionaryRef CFHTTPMessageCopyAllHeaderFields(CFHTTPMessageRef message);
/* Sets a field, replacing one of the same name (any case) in place; NULL value removes it. A
 * name or value holding CR, LF or NUL (or a name with ':' or white space) is refused, so that
 * no text can add fields or lines of its own. */
PLATFORM_EXPORT void CFHTTPMessageSetHeaderFieldValue(CFHTTPMessageRef message, CFStringRef headerField,
                                                      CFStringRef value);

/* The whole message as bytes: start line, fields in order, empty line, body. Owned by the
 * caller; NULL for a response whose header is not complete. */
PLATFORM_EXPORT CFDataRef CFHTTPMessageCopySerializedMessage(CFHTTPMessageRef message);

/* Requests: owned by the caller, NULL for responses. */
PLATFORM_EXPORT CFURLRef CFHTTPMessageCopyRequestURL(CFHTTPMessageRef request);
PLATFORM_EXPORT CFStringRef CFHTTPMessageCopyRequestMethod(CFHTTPMessageRef request);

/* Responses: the status code (0 for a request or an incomplete header) and the status line
 * ("HTTP/1.1 200 OK"; owned by the caller, NULL when unknown). */
PLATFORM_EXPORT CFIndex CFHTTPMessageGetResponseStatusCode(CFHTTPMessageRef response);
PLATFORM_EXPORT CFStringRef CFHTTPMessageCopyResponseStatusLine(CFHTTPMessageRef response);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFHTTPMESSAGE_H */
