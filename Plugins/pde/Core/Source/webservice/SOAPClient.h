/*
 * SOAPClient.h - the transport of one web-service session: posts a request to the printer's
 * web service over plain HTTP or HTTPS and returns the raw reply body.
 *
 * The plain path runs an HTTP read stream on the current run loop and waits at most
 * kSOAPFirstReplyTicks for the first reply bytes. The HTTPS path runs a TLS session over a
 * blocking socket with connect and read time-outs, and deals with the printer's certificate: a
 * certificate the user has pinned for this printer is trusted (its validity period and names
 * are not enforced); any other certificate must pass the normal verification. An unknown
 * certificate is saved to a private file so that the user can be asked to pin it; its path is
 * then certPath().
 */
#ifndef SOAP_CLIENT_H
#define SOAP_CLIENT_H

#include "PNLSession.h"

#include <Network/CFNetwork.h>
#include <Security/Security.h>

#include <string>
#include <vector>

/* Ticks (1/60 s) the plain path waits for the first reply bytes. */
#define kSOAPFirstReplyTicks 180
/* Largest reply body accepted on either path, in bytes; a larger one counts as no reply. */
#define kSOAPMaxReplyBytes (4 * 1024 * 1024)
/* Default time-outs of the HTTPS path, in seconds. Each exchange as a whole ends at its
 * deadline: on the HTTPS path the connect and the read time-out added up, on the plain path
 * kSOAPFirstReplyTicks and the read time-out added up, however the peer spreads its bytes. */
#define kSOAPConnectTimeoutSeconds 10
#define kSOAPReadTimeoutSeconds 30
/* Ticks (1/60 s) in a second. */
#define kSOAPTicksPerSecond 60
/* Bytes read from the TLS session in one piece. */
#define kSOAPReadPieceBytes 1024
/* Attempts of one HTTPS exchange (first try, validity retry, trust retry and one spare). */
#define kSOAPMaxAttempts 4
/* Handshake calls that may answer "would block" before the attempt is given up. */
#define kSOAPMaxHandshakeRetries 64
/* The request path of the web service. */
#define kSOAPServicePath "/Devicelink"
/* The text of certPath() when the user's trust setting for the pinned certificate refuses it. */
#define kSOAPCertificateTrustError "certificateTrustError"
/* Sizes of the address and host fields. */
#define kSOAPIPAddressSize 32
#define kSOAPHostnameSize 64

/* Certificate states of mX509entryF. */
enum {
    kX509EntryNotLookedUp = 0,
    kX509EntryPinned = 1,
    kX509EntryTrustedRetry = 2
};

/* Peer ID of a TLS session: IPv4 address and port in network order, two zero bytes. */
typedef struct SOAPPeerID {
    UInt8 bytes[8];
} SOAPPeerID;

/* Set to 1 by clientCB when the plain HTTP reply has bytes available. */
extern int gResponseF;

class SOAPClient {
public:
    /* A new transport for server (a dotted address or a host name), port and SSL flag; owned by
     * the caller (delete). NULL when the server text is empty, holds characters that are not
     * part of a host name, does not fit its field, or the certificate library cannot be
     * attached. */
    static SOAPClient *initWithServerName(const char *server, SInt32 portNo, UInt8 ssl);
    /* Detaches the certificate library, releases the URL and removes a certificate file this
     * transport saved (dealloc). */
    ~SOAPClient();
    SOAPClient(const SOAPClient &) = delete;
    SOAPClient &operator=(const SOAPClient &) = delete;

    /* Posts body as the operation message ("AppReq" + operation). Returns the reply body (owned
     * by the caller), or NULL when no reply byte arrived in time on the plain path. With mSSL
     * set the HTTPS path answers, whose reply is empty when the exchange failed. */
    CFDataRef sendMessage(CFDataRef body, const char *message, Boolean waitForReply);
    /* The HTTPS exchange; never NULL but when memory is short. */
    CFDataRef sendMessageSSL(CFDataRef body, const char *message, Boolean waitForReply);
    /* The saved certificate's path, kSOAPCertificateTrustError, or NULL; borrowed. */
    const char *certPath() const;
    /* True when the first certificate of certs is pinned for this printer. */
    Boolean IsEntryX509(CFArrayRef certs);

    /* Changes the time-outs (seconds, at least 1): connect and read of the HTTPS path, the read
     * time-out also for the rest of a plain reply after its first bytes. */
    void setTimeouts(int connectSeconds, int readSeconds);
    /* The name the TLS session checks the certificate against and the pin store files it under:
     * mHostname, or mIPAddress when that is empty. */
    const char *peerName() const;

    CFURLRef mURL;
    char mIPAddress[kSOAPIPAddressSize];
    char mHostname[kSOAPHostnameSize];
    SInt32 mPortNo;
    UInt8 mSSL;
    SInt32 mOsVersion;
    SecCertificateLibraryHandle clHand;
    SInt32 mX509entryF;
    std::string mCertPath; /* empty: none */

private:
    SOAPClient();
    CFHTTPMessageRef createRequest(CFDataRef body, const char *message, bool forTLS);
    bool saveCertificate(SecCertificateRef certificate);
    int mConnectTimeout;
    int mReadTimeout;
    std::vector<std::string> mSavedFiles; /* certificate files to remove, with their folders */
};

/* Connects a TCP socket to host (a host name, resolved to its first IPv4 address, or a dotted
 * address) and port within connectTimeout seconds; the socket is left blocking with read and
 * write time-outs of readTimeout seconds. Returns 0 with *socketOut and *peerID set, or -36
 * when the name does not resolve or no connection can be made. */
OSStatus MakeServerConnection(const char *host, SInt32 port, int *socketOut, SOAPPeerID *peerID,
                              int connectTimeout = kSOAPConnectTimeoutSeconds,
                              int readTimeout = kSOAPReadTimeoutSeconds);
/* TLS I/O over a socket (connection is the descriptor): fill or drain *dataLength bytes. 0 when
 * done; errSSLClosedAbort on a reset, errSSLClosedGraceful at the peer's end, errSSLWouldBlock on a
 * non-blocking socket with nothing ready, -36 for a time-out or any other error. *dataLength
 * reports the bytes moved in every case. */
OSStatus SocketRead(SSLConnectionRef connection, void *data, size_t *dataLength);
OSStatus SocketWrite(SSLConnectionRef connection, const void *data, size_t *dataLength);
/* Sets the tick (TickCount) at which the running HTTPS exchange ends: from then on SocketRead
 * and SocketWrite fail with -36, and before it they wait no longer than up to it. 0 clears
 * it. One exchange runs at a time, on the main thread. */
void SOAPSetSocketDeadline(UInt32 deadlineTick);

/* Attaches the certificate library once; the handle, or 0. */
SecCertificateLibraryHandle clStartup(void);
/* The common name of the issuer of the DER certificate into name (zeroed first, at most
 * *size - 1 bytes, cut on a character boundary); *size gets the length. 0, or -1 when the
 * certificate cannot be read or has no issuer common name. Diagnostics only: the issuer's name
 * never stands in for the printer's. */
OSStatus _getCertCommonName(SecCertificateLibraryHandle handle, const UInt8 *der, size_t derLength, char *name,
                            size_t *size);

/* Sends body with the context's transport and sorts the reply (see mSendAndGetRes in
 * SOAPSendAndGetRes.cpp): the PNL result, and in *reply the reply (owned by the caller) or
 * NULL. With replyTree, *replyTree gets the reply's XML tree that the sorting built (owned by
 * the caller), or NULL when the reply is not XML, so that no caller parses it again.
 * replyFileName is not used. */
SInt32 mSendAndGetRes(PNLAccessContext *context, const char *message, CFDataRef body, const char *replyFileName,
                      CFDataRef *reply, CFXMLTreeRef *replyTree = NULL);

#endif /* SOAP_CLIENT_H */
