/*
 * SOAPSocket.cpp - the TCP connection of the HTTPS path and the TLS session's I/O callbacks.
 */
#include "SOAPClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>

static bool ResolveIPv4(const char *host, struct in_addr *address);
static bool IsNonBlocking(int fd);
static bool WaitBeforeDeadline(int fd, short events);

/* The tick at which the running exchange ends; 0 while none is set. */
static UInt32 sDeadlineTick = 0;

/* Sets or (0) clears the deadline of the running exchange. */
void SOAPSetSocketDeadline(UInt32 deadlineTick)
{
    sDeadlineTick = deadlineTick;
}

/* Connects to host and port with a time-out; 0 and the socket, or -36. */
OSStatus MakeServerConnection(const char *host, SInt32 port, int *socketOut, SOAPPeerID *peerID, int connectTimeout,
                              int readTimeout)
{
    if (socketOut != NULL)
        *socketOut = -1;
    if (host == NULL || host[0] == 0 || socketOut == NULL || peerID == NULL || port <= 0 || port > 65535)
        return ioErr;

    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_port = htons((uint16_t)port);
    if (!ResolveIPv4(host, &address.sin_addr))
        return ioErr;

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return ioErr;
    int rc = connect(fd, (struct sockaddr *)&address, sizeof address);
    if (rc != 0 && errno == EINPROGRESS) {
        struct pollfd p = {fd, POLLOUT, 0};
        int ready;
        do {
            ready = poll(&p, 1, (connectTimeout > 0 ? connectTimeout : 1) * 1000);
        } while (ready < 0 && errno == EINTR);
        int err = 0;
        socklen_t len = sizeof err;
        if (ready == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0)
            rc = 0;
    }
    if (rc != 0) {
        close(fd);
        return ioErr;
    }

    /* Blocking from here on, with time-outs on every read and write. */
    int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    struct timeval tv = {readTimeout > 0 ? readTimeout : 1, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    memset(peerID, 0, sizeof *peerID);
    memcpy(peerID->bytes, &address.sin_addr.s_addr, 4);
    memcpy(peerID->bytes + 4, &address.sin_port, 2);
    *socketOut = fd;
    return 0;
}

/* Reads until *dataLength bytes are there or the socket stops. */
OSStatus SocketRead(SSLConnectionRef connection, void *data, size_t *dataLength)
{
    if (dataLength == NULL)
        return paramErr;
    size_t wanted = *dataLength;
    size_t done = 0;
    int fd = (int)(intptr_t)connection;
    OSStatus status = 0;
    while (done < wanted) {
        if (!WaitBeforeDeadline(fd, POLLIN)) {
            status = ioErr;
            break;
        }
        ssize_t n = recv(fd, (char *)data + done, wanted - done, 0);
        if (n > 0) {
            done += (size_t)n;
            continue;
        }
        if (n == 0) {
            status = errSSLClosedGraceful;
            break;
        }
        if (errno == EINTR)
            continue;
        if (errno == ECONNRESET)
            status = errSSLClosedAbort;
        else if ((errno == EAGAIN || errno == EWOULDBLOCK) && IsNonBlocking(fd))
            status = errSSLWouldBlock;
        else
            status = ioErr; /* on a blocking socket EAGAIN means the read time-out ran out */
        break;
    }
    *dataLength = done;
    return status;
}

/* Writes until all *dataLength bytes are out or the socket fails. */
OSStatus SocketWrite(SSLConnectionRef connection, const void *data, size_t *dataLength)
{
    if (dataLength == NULL)
        return paramErr;
    size_t wanted = *dataLength;
    size_t done = 0;
    int fd = (int)(intptr_t)connection;
    OSStatus status = 0;
    while (done < wanted) {
        if (!WaitBeforeDeadline(fd, POLLOUT)) {
            status = ioErr;
            break;
        }
        ssize_t n = send(fd, (const char *)data + done, wanted - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += (size_t)n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && IsNonBlocking(fd))
            status = errSSLWouldBlock;
        else
            status = ioErr;
        break;
    }
    *dataLength = done;
    return status;
}

/* A dotted address parsed, or a host name resolved to its first IPv4 address. */
static bool ResolveIPv4(const char *host, struct in_addr *address)
{
    if (host[0] >= '0' && host[0] <= '9')
        return inet_pton(AF_INET, host, address) == 1;
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo *found = NULL;
    if (getaddrinfo(host, NULL, &hints, &found) != 0 || found == NULL)
        return false;
    *address = ((struct sockaddr_in *)found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

/* With a deadline set: waits until the socket is ready for events, at most until the deadline
 * and at most the socket's own time-out for this direction; false when either runs out.
 * Without one (or on a non-blocking socket): true at once, the socket's own time-outs apply. */
static bool WaitBeforeDeadline(int fd, short events)
{
    if (sDeadlineTick == 0 || IsNonBlocking(fd))
        return true;
    struct timeval own = {0, 0};
    socklen_t ownLength = sizeof own;
    long ownMs = -1;
    if (getsockopt(fd, SOL_SOCKET, events == POLLIN ? SO_RCVTIMEO : SO_SNDTIMEO, &own, &ownLength) == 0 &&
        (own.tv_sec > 0 || own.tv_usec > 0))
        ownMs = (long)own.tv_sec * 1000 + (long)own.tv_usec / 1000;
    for (;;) {
        SInt32 left = (SInt32)(sDeadlineTick - TickCount());
        if (left <= 0)
            return false;
        long waitMs = ((long)left * 1000 + kSOAPTicksPerSecond - 1) / kSOAPTicksPerSecond;
        bool ownLimit = ownMs >= 0 && ownMs < waitMs;
        struct pollfd p = {fd, events, 0};
        int ready = poll(&p, 1, (int)(ownLimit ? ownMs : waitMs));
        if (ready > 0)
            return true;
        if (ready == 0 && ownLimit)
            return false; /* the socket's own time-out */
        if (ready < 0 && errno != EINTR)
            return true; /* let the read or write report the error */
    }
}

static bool IsNonBlocking(int fd)
{
    int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK) != 0;
}
