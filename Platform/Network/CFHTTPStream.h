/*
 * CFHTTPStream.h - a read stream that performs one HTTP exchange and delivers the reply body.
 *
 * Opening the stream connects to the request URL's host and port (plain TCP, "http" URLs only)
 * and sends the request; the stream adds "Host" and "Connection: close" when the request lacks
 * them. Reading gives the reply body with its transfer coding removed (Content-Length, chunked,
 * or up to the end of the connection). The reply's status line and header fields are the
 * property kCFStreamPropertyHTTPResponseHeader once they have arrived.
 */
#ifndef PLATFORM_CFHTTPSTREAM_H
#define PLATFORM_CFHTTPSTREAM_H

#include <Network/CFHTTPMessage.h>
#include <Network/CFStream.h>

PLATFORM_EXTERN_C_BEGIN

/* The reply's header as a CFHTTPMessageRef. */
#define kCFStreamPropertyHTTPResponseHeader CFSTR("kCFStreamPropertyHTTPResponseHeader")

/* A stream for the exchange of request (copied); NULL when the request has no usable "http" URL.
 * Owned by the caller. */
PLATFORM_EXPORT CFReadStreamRef CFReadStreamCreateForHTTPRequest(CFAllocatorRef alloc, CFHTTPMessageRef request);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFHTTPSTREAM_H */
