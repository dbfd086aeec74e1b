/*
 * SOAPClient.cpp - setting up the transport, the plain HTTP exchange on the run loop and the
 * HTTPS exchange with its certificate steps.
 */
#include "SOAPClient.h"

#include "DevicelinkSettings.h"
#include "PDECoreLogging.h"
#include "PNLText.h"
#include "SOAPHTTPReply.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

// Posts a SOAP body to the printer and returns the reply as CFData, either through a CFReadStream
// on the caller's run loop or through a TLS session on a socket of its own. initWithServerName
// checks the host and builds the client; sendMessage then picks the path by mSSL, and
// createRequest builds the POST for both. The TLS path keeps what it learned about the printer's
// certificate in mX509entryF, which lasts across exchanges, and in mCertPath, which is cleared
// when the next one starts, so certPath is to be read before sending again. gResponseF is one flag
// shared by all clients, so plain exchanges must run one at a time.
int gResponseF = 0;

static bool IsHostText(const std::string &host);
static void clientCB(CFReadStreamRef stream, CFStreamEventType type, void *clientCallBackInfo);
static CFDataRef CreateDataFromString(const std::string &bytes);

// The zero handle and NULL URL let the destructor run on a client that is only partly set up,
// which initWithServerName relies on when it fails.
SOAPClient::SOAPClient()
    : mURL(NULL), mPortNo(0), mSSL(0), mOsVersion(0), clHand(0), mX509entryF(kX509EntryNotLookedUp),
      mConnectTimeout(kSOAPConnectTimeoutSeconds), mReadTimeout(kSOAPReadTimeoutSeconds)
{
    memset(mIPAddress, 0, sizeof mIPAddress);
    memset(mHostname, 0, sizeof mHostname);
}

/* A transport for server, port and SSL flag; NULL when the server cannot be used. */
SOAPClient *SOAPClient::initWithServerName(const char *server, SInt32 portNo, UInt8 ssl)
{
    if (server == NULL || server[0] == 0 || portNo <= 0 || portNo > 65535)
        return NULL;
    std::string host = server;
    std::string hostname;

    if (!(server[0] >= '0' && server[0] <= '9')) {
        /* A name: read as a URL, its host name, or the whole text when it has none. */
        CFStringRef text = CFStringCreateWithCString(NULL, server, CFStringGetSystemEncoding());
        CFURLRef url = text != NULL ? CFURLCreateWithString(NULL, text, NULL) : NULL;
        CFStringRef urlHost = url != NULL ? CFURLCopyHostName(url) : NULL;
        if (urlHost != NULL) {
            char buffer[256];
            // A URL host that is empty or does not fit the buffer clears host, which IsHostText
            // then refuses.
            if (CFStringGetCString(urlHost, buffer, sizeof buffer, kCFStringEncodingUTF8) && buffer[0] != 0)
                host = buffer;
            else
                host.clear();
            CFRelease(urlHost);
        }
        if (url != NULL)
            CFRelease(url);
        if (text != NULL)
            CFRelease(text);
        // The connection keeps the full host, but the peer name loses its ".local" part:
        // "printer.local" becomes "printer". Without ".local", find returns npos and substr keeps
        // the whole name.
        hostname = host.substr(0, host.find(".local"));
        if (!hostname.empty() && hostname[0] >= '0' && hostname[0] <= '9')
            hostname.clear();
    }

    /* A host that does not fit its field fails: a cut name could reach another host. */
    if (!IsHostText(host) || host.size() >= kSOAPIPAddressSize || hostname.size() >= kSOAPHostnameSize)
        return NULL;

    SOAPClient *client = new SOAPClient;
    // The extra byte is the terminating NUL; the size checks above guarantee that it fits.
    memcpy(client->mIPAddress, host.c_str(), host.size() + 1);
    memcpy(client->mHostname, hostname.c_str(), hostname.size() + 1);
    char urlText[kSOAPIPAddressSize + 32];
    snprintf(urlText, sizeof urlText, "http://%s:%d", client->mIPAddress, (int)portNo);
    CFStringRef urlString = CFStringCreateWithCString(NULL, urlText, kCFStringEncodingASCII);
    if (urlString != NULL) {
        client->mURL = CFURLCreateWithString(NULL, urlString, NULL);
        CFRelease(urlString);
    }
    client->mPortNo = portNo;
    client->mSSL = ssl;
    Gestalt(gestaltSystemVersion, &client->mOsVersion);
    client->clHand = clStartup();
    // Deleting the client releases whichever of the two was obtained, so no separate cleanup is
    // needed here.
    if (client->clHand == 0 || client->mURL == NULL) {
        if (client->clHand == 0)
            Logging("***Error connecting to CSSM cert module; aborting cert display\n");
        delete client;
        return NULL;
    }
    return client;
}

// Saved certificates live only as long as the client: a path obtained from certPath no longer
// names a file after this.
SOAPClient::~SOAPClient()
{
    if (clHand != 0)
        SecCertificateLibraryDetach(clHand);
    if (mURL != NULL)
        CFRelease(mURL);
    for (const std::string &path : mSavedFiles) {
        unlink(path.c_str());
        // The private folder is everything before the last '/'. The file must be unlinked first,
        // because rmdir removes only an empty folder.
        rmdir(path.substr(0, path.rfind('/')).c_str());
    }
}

// The result is a saved file's path or the text kSOAPCertificateTrustError, and NULL when the last
// TLS exchange left neither. The pointer goes into mCertPath, so it is valid only until that
// string changes or the client is deleted.
const char *SOAPClient::certPath() const
{
    return mCertPath.empty() ? NULL : mCertPath.c_str();
}

// Pin lookup, the TLS name check and the saved file's name all use this one name; they must stay
// the same or a pin would not be found again.
const char *SOAPClient::peerName() const
{
    return mHostname[0] != 0 ? mHostname : mIPAddress;
}

// Values below 1 become 1, so 0 and -5 both mean one second. This also keeps the later casts to
// UInt32 from turning a negative time into a huge one.
void SOAPClient::setTimeouts(int connectSeconds, int readSeconds)
{
    mConnectTimeout = connectSeconds >= 1 ? connectSeconds : 1;
    mReadTimeout = readSeconds >= 1 ? readSeconds : 1;
}

/* The plain HTTP exchange (or the HTTPS one when mSSL is set). */
CFDataRef SOAPClient::sendMessage(CFDataRef body, const char *message, Boolean waitForReply)
{
    // The paths report failure differently: TLS returns empty data, while the plain path returns
    // NULL when no exchange could start or no first bytes came, and empty data when reading failed
    // later. Callers must handle both, and release any data they get.
    if (mSSL)
        return sendMessageSSL(body, message, waitForReply);
    if (body == NULL || message == NULL)
        return NULL;

    CFHTTPMessageRef request = createRequest(body, message, false);
    CFReadStreamRef stream = request != NULL ? CFReadStreamCreateForHTTPRequest(NULL, request) : NULL;
    if (request != NULL)
        CFRelease(request);
    if (stream == NULL)
        return NULL;

    // Cleared before the stream is scheduled, since a 1 left by an earlier exchange would end the
    // wait at once.
    gResponseF = 0;
    CFStreamClientContext context = {0, NULL, NULL, NULL, NULL};
    CFReadStreamSetClient(stream, kCFStreamEventHasBytesAvailable, clientCB, &context);
    CFRunLoopRef runLoop = CFRunLoopGetCurrent();
    CFReadStreamScheduleWithRunLoop(stream, runLoop, kCFRunLoopCommonModes);
    CFReadStreamOpen(stream);

    /* Wait for the first reply bytes, running the run loop in slices of at most a second. */
    UInt32 start = TickCount();
    bool timedOut = false;
    while (!gResponseF) {
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ticks.
        UInt32 elapsed = TickCount() - start;
        if (elapsed > kSOAPFirstReplyTicks) {
            timedOut = true;
            break;
        }
        // The added tick carries the last slice just past the limit, so the next check sees it
        // exceeded; with 30 ticks left the slice is 31/60 of a second.
        double slice = (double)(kSOAPFirstReplyTicks + 1 - elapsed) / 60.0;
        if (slice > 1.0)
            slice = 1.0;
        if (CFRunLoopRunInMode(kCFRunLoopDefaultMode, slice, true) == kCFRunLoopRunFinished) {
            UInt32 ticks;
            Delay(1, &ticks); /* nothing to wait on: do not spin */
        }
    }

    /* Then the rest, still on the run loop, until the stream's end, an error or the deadline
     * of the whole exchange. A reply cut short, too large or too slow is no reply. */
    CFDataRef reply = NULL;
    if (!timedOut) {
        // Counted from the start of the exchange, not from the first byte, so time saved while
        // waiting for the first reply is added to the reading time.
        UInt32 deadline = start + kSOAPFirstReplyTicks + (UInt32)mReadTimeout * kSOAPTicksPerSecond;
        std::string bytes;
        UInt8 piece[kSOAPReadPieceBytes];
        bool failed = false;
        for (;;) {
            // Available bytes are taken before the status is looked at, so data that arrived just
            // before the end or an error is still read.
            if (CFReadStreamHasBytesAvailable(stream)) {
                CFIndex n = CFReadStreamRead(stream, piece, sizeof piece);
                // The negative test comes first, so the cast to size_t sees only real byte counts.
                if (n < 0 || bytes.size() + (size_t)n > kSOAPMaxReplyBytes) {
                    failed = true;
                    break;
                }
                bytes.append((const char *)piece, (size_t)n);
                continue;
            }
            CFStreamStatus status = CFReadStreamGetStatus(stream);
            if (status == kCFStreamStatusAtEnd)
                break;
            // The signed difference survives a counter wrap and turns negative once the deadline
            // has passed.
            SInt32 left = (SInt32)(deadline - TickCount());
            if (status == kCFStreamStatusError || status == kCFStreamStatusClosed || left <= 0) {
                failed = true;
                break;
            }
            double slice = (double)left / kSOAPTicksPerSecond;
            if (CFRunLoopRunInMode(kCFRunLoopDefaultMode, slice < 1.0 ? slice : 1.0, true) == kCFRunLoopRunFinished) {
                UInt32 ticks;
                Delay(1, &ticks);
            }
        }
        // A failed read drops the partial bytes and gives empty data, while a timeout before the
        // first bytes leaves reply NULL.
        reply = CreateDataFromString(failed ? std::string() : bytes);
    }
    // The stream is detached from the run loop and its callback before release, so a late event
    // cannot set gResponseF for the next exchange.
    CFReadStreamUnscheduleFromRunLoop(stream, runLoop, kCFRunLoopCommonModes);
    CFReadStreamSetClient(stream, 0, NULL, NULL);
    CFReadStreamClose(stream);
    CFRelease(stream);
    return reply;
}

/* The HTTPS exchange: a loop of attempts, each with its own connection and TLS session. */
CFDataRef SOAPClient::sendMessageSSL(CFDataRef body, const char *message, Boolean waitForReply)
{
    (void)waitForReply;
    // Makes certPath describe this exchange and not an earlier one.
    mCertPath.clear();
    std::string replyBody;
    if (body == NULL || message == NULL)
        return CreateDataFromString(replyBody);

    CFHTTPMessageRef request = createRequest(body, message, true);
    CFDataRef serialized = request != NULL ? CFHTTPMessageCopySerializedMessage(request) : NULL;
    if (request != NULL)
        CFRelease(request);
    if (serialized == NULL)
        return CreateDataFromString(replyBody);

    // Each flag permits one kind of retry. A pinned certificate that has expired can take three
    // attempts: the first fails and finds the pin, the second uses it as anchor and fails on the
    // dates, the third allows the dates.
    bool relaxedValidity = false;
    bool trustRetryDone = false;
    int socket = -1;
    SSLContextRef context = NULL;
    /* Every attempt of the exchange, with its handshake and reply, ends by one deadline. */
    UInt32 deadline = TickCount() + (UInt32)(mConnectTimeout + mReadTimeout) * kSOAPTicksPerSecond;
    // A sum that wraps to exactly 0 is passed as 1, because 0 is the value that ends the deadline
    // after the loop.
    SOAPSetSocketDeadline(deadline != 0 ? deadline : 1);

    for (int attempt = 0; attempt < kSOAPMaxAttempts && (SInt32)(deadline - TickCount()) > 0; attempt++) {
        /* 1. A new connection for every attempt. */
        if (context != NULL) {
            // The session is closed before its socket, because SSLClose may still send a closing
            // message over it. Resetting both variables keeps the final cleanup from closing them
            // twice.
            SSLClose(context);
            SSLDisposeContext(context);
            context = NULL;
        }
        if (socket >= 0) {
            close(socket);
            socket = -1;
        }
        SOAPPeerID peerID;
        if (MakeServerConnection(mIPAddress, mPortNo, &socket, &peerID, mConnectTimeout, mReadTimeout) != 0)
            break;

        /* 2. The TLS session on the blocking socket. */
        OSStatus status = SSLNewContext(false, &context);
        if (status != 0 || context == NULL) {
            Logging("SSLNewContext error:%d\n", (int)status);
            context = NULL;
            break;
        }
        if ((status = SSLSetIOFuncs(context, SocketRead, SocketWrite)) != 0)
            Logging("SSLSetIOFuncs error:%d\n", (int)status);
        // The descriptor itself travels as the connection reference, not a pointer to the local
        // variable.
        if ((status = SSLSetConnection(context, (SSLConnectionRef)(intptr_t)socket)) != 0)
            Logging("SSLSetConnection error:%d\n", (int)status);
        const char *peer = peerName();
        if ((status = SSLSetPeerDomainName(context, peer, strlen(peer))) != 0)
            Logging("SSLSetPeerDomainName error:%d\n", (int)status);
        if ((status = SSLSetPeerID(context, peerID.bytes, sizeof peerID.bytes)) != 0) {
            Logging("SSLSetPeerID error:%d\n", (int)status);
        } else {
            // Reading the ID back serves the log only; a mismatch does not stop the attempt.
            const void *idBack = NULL;
            size_t idLength = 0;
            if ((status = SSLGetPeerID(context, &idBack, &idLength)) != 0)
                Logging("SSLGetPeerID error:%d\n", (int)status);
            else if (idBack == NULL)
                Logging("***SSLGetPeerID screwup\n");
            else if (idLength != sizeof peerID.bytes || memcmp(idBack, peerID.bytes, idLength) != 0)
                Logging("***SSLGetPeerID data mismatch\n");
        }
        // This state outlasts the exchange that set it, so later exchanges on the same client
        // install the pins on their first attempt. Passing true replaces the default roots,
        // leaving the pinned certificates as the only anchors.
        if (mX509entryF == kX509EntryTrustedRetry) {
            CFArrayRef pinned = SecPinnedCertificateCopyAll(peer);
            if (pinned == NULL || (status = SSLSetTrustedRoots(context, pinned, true)) != 0)
                Logging("SSLSetTrustedRoots error:%d\n", (int)(pinned == NULL ? paramErr : status));
            if (pinned != NULL)
                CFRelease(pinned);
            /* Only a pinned certificate may be taken outside its validity period. */
            if (relaxedValidity && (status = SSLSetAllowsExpiredCerts(context, true)) != 0)
                Logging("SSLSetAllowsExpiredCerts error:%d\n", (int)status);
        }

        /* 3. The handshake, repeated while it would block. */
        int spins = 0;
        // The limit counts calls in all: with a limit of 3, the third blocked call ends the loop,
        // and the status then goes through the failure steps below.
        do {
            status = SSLHandshake(context);
        } while (status == errSSLWouldBlock && ++spins < kSOAPMaxHandshakeRetries);

        /* 4. A pinned certificate outside its validity period: once more without the check. */
        if ((status == errSSLCertExpired || status == errSSLCertNotYetValid) && !relaxedValidity &&
            mX509entryF == kX509EntryTrustedRetry) {
            // Date errors before the trusted retry do not come here; they go on to the pin lookup
            // first.
            relaxedValidity = true;
            continue;
        }

        /* 5. Connected: one write of the request, then the reply. */
        if (status == 0) {
            size_t written = 0;
            if (SSLWrite(context, CFDataGetBytePtr(serialized), (size_t)CFDataGetLength(serialized), &written) != 0)
                break;
            SOAPReplyReader reader(kSOAPMaxReplyBytes);
            UInt8 piece[kSOAPReadPieceBytes];
            for (;;) {
                size_t got = 0;
                OSStatus readStatus = SSLRead(context, piece, sizeof piece, &got);
                // Bytes are fed before the status is checked, because SSLRead can deliver the last
                // data together with an error or closure.
                if (got > 0 && reader.feed(piece, got) != SOAPReplyState::NeedMore)
                    break;
                if (readStatus != 0)
                    break;
            }
            if (reader.finish() == SOAPReplyState::Complete)
                replyBody = reader.body();
            // Once the handshake has succeeded, every outcome leaves the loop, so the POST is
            // never sent twice.
            break;
        }

        /* 6. Any other failure after the validity retry ends the exchange. */
        if (relaxedValidity)
            break;

        /* 7. The peer's certificates. */
        CFArrayRef certs = NULL;
        OSStatus certStatus = SSLCopyPeerCertificates(context, &certs);
        if (certStatus != 0 || certs == NULL || CFArrayGetCount(certs) == 0) {
            Logging("SSLGetPeerCertificates:%d null\n", (int)certStatus);
            if (certs != NULL)
                CFRelease(certs);
            break;
        }
        // leaf is borrowed from the array, so certs must not be released before the last use of
        // leaf.
        auto leaf = (SecCertificateRef)CFArrayGetValueAtIndex(certs, 0);

        /* 8. A certificate not pinned for this printer is saved for the user and refused. */
        if (mX509entryF == kX509EntryNotLookedUp)
            mX509entryF = IsEntryX509(certs) ? kX509EntryPinned : kX509EntryNotLookedUp;
        // A certificate without a pin leaves the state unchanged, so the next exchange looks again
        // and finds a pin added in between. If saving fails, mCertPath stays empty and certPath
        // gives NULL.
        if (mX509entryF == kX509EntryNotLookedUp) {
            saveCertificate(leaf);
            CFRelease(certs);
            break;
        }

        /* 9. The user's trust setting of the pin: one retry with it as the anchor. */
        SecTrustUserSetting setting = kSecTrustResultInvalid;
        OSStatus trustStatus = SecPinnedCertificateCopyUserTrust(leaf, peer, &setting);
        CFRelease(certs);
        // A pin that already served as anchor in this exchange gets no second trust retry, which
        // keeps the loop from repeating the same failure.
        if (trustRetryDone || trustStatus != 0)
            break;
        if (setting == kSecTrustResultProceed || setting == kSecTrustResultUnspecified) {
            mX509entryF = kX509EntryTrustedRetry;
            relaxedValidity = false;
            trustRetryDone = true;
            continue;
        }
        // Here certPath yields a marker text instead of a file path; other settings leave it
        // empty.
        if (setting == kSecTrustResultConfirm || setting == kSecTrustResultDeny)
            mCertPath = kSOAPCertificateTrustError;
        break;
    }

    /* 10. Close and release everything. */
    SOAPSetSocketDeadline(0);
    if (context != NULL) {
        OSStatus status = SSLClose(context);
        if (status != 0)
            Logging("SSLClose error:%d\n", (int)status);
        status = SSLDisposeContext(context);
        if (status != 0)
            Logging("SSLDisposeContext error:%d\n", (int)status);
    }
    if (socket >= 0)
        close(socket);
    CFRelease(serialized);
    return CreateDataFromString(replyBody);
}

/* The POST of the operation: "POST /Devicelink HTTP/1.1" with its fields and the body. */
CFHTTPMessageRef SOAPClient::createRequest(CFDataRef body, const char *message, bool forTLS)
{
    std::string action = DevicelinkCopyNamespaceBaseURI() + "/service/ExtDevicelink#" + message;
    char url[kSOAPIPAddressSize + 64];
    // The scheme is http for TLS too: encryption comes from the session around the socket, and the
    // request line carries only the path.
    snprintf(url, sizeof url, "http://%s:%d%s", mIPAddress, (int)mPortNo, kSOAPServicePath);
    CFStringRef urlText = CFStringCreateWithCString(NULL, url, kCFStringEncodingASCII);
    CFURLRef requestURL = urlText != NULL ? CFURLCreateWithString(NULL, urlText, NULL) : NULL;
    if (urlText != NULL)
        CFRelease(urlText);
    if (requestURL == NULL)
        return NULL;
    CFHTTPMessageRef request = CFHTTPMessageCreateRequest(NULL, CFSTR("POST"), requestURL, kCFHTTPVersion1_1);
    CFRelease(requestURL);
    if (request == NULL)
        return NULL;

    char number[32];
    snprintf(number, sizeof number, "%d", (int)CFDataGetLength(body));
    struct Field {
        const char *name;
        std::string value;
    };
    char host[kSOAPIPAddressSize + 16];
    snprintf(host, sizeof host, "%s:%d", mIPAddress, (int)mPortNo);
    Field fields[] = {
        {"CONTENT-LENGTH", number},
        {"CONTENT-TYPE", "text/xml; charset=\"utf-8\""},
        {"SOAPACTION", action},
        {"CONNECTION", "close"},
        {"HOST", host},
    };
    // The order of the array matters: the first three fields go out on both paths. The stream
    // supplies its own host field, but the TLS path sends the serialized bytes itself and needs
    // HOST, and CONNECTION asks the printer to close after the reply.
    size_t count = forTLS ? 5 : 3;
    for (size_t i = 0; i < count; i++) {
        CFStringRef name = CFStringCreateWithCString(NULL, fields[i].name, kCFStringEncodingASCII);
        CFStringRef value = CFStringCreateWithCString(NULL, fields[i].value.c_str(), kCFStringEncodingUTF8);
        if (name != NULL && value != NULL)
            CFHTTPMessageSetHeaderFieldValue(request, name, value);
        if (name != NULL)
            CFRelease(name);
        if (value != NULL)
            CFRelease(value);
    }
    CFHTTPMessageSetBody(request, body);
    return request;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* The read stream's callback: the first reply bytes have arrived. */
static void clientCB(CFReadStreamRef stream, CFStreamEventType type, void *clientCallBackInfo)
{
    (void)stream;
    (void)clientCallBackInfo;
    if (type == kCFStreamEventHasBytesAvailable)
        gResponseF = 1;
}

/* A host name or address: letters, digits, '.', '-' and '_', not starting with '-' or '.'. */
static bool IsHostText(const std::string &host)
{
    if (host.empty() || host[0] == '-' || host[0] == '.')
        return false;
    for (unsigned char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
              c == '_'))
            return false;
    return true;
}

// CFDataCreate copies the bytes, so local strings may be passed. An empty string gives data of
// length 0, not NULL, and the caller owns the result.
static CFDataRef CreateDataFromString(const std::string &bytes)
{
    return CFDataCreate(NULL, (const UInt8 *)bytes.data(), (CFIndex)bytes.size());
}
