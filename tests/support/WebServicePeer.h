/*
 * WebServicePeer.h - the test printer web service (tests/peers/fakeprinter.py) as a child of
 * the test, on 127.0.0.1 only, and the certificates it presents, made at test time.
 *
 * Start copies the fixture responses into a scratch folder of its own, starts the service with
 * /usr/bin/python3 (no shell), reads the port it prints and waits until it accepts; Stop (also
 * the destructor) ends it with SIGTERM, waits for it and removes the folder. The service logs
 * every request it gets; RequestLog reads that log.
 */
#ifndef TESTS_SUPPORT_WEBSERVICEPEER_H
#define TESTS_SUPPORT_WEBSERVICEPEER_H

#include <sys/types.h>

#include <string>
#include <vector>

/* A certificate and its private key, PEM files. */
struct TestCertificate {
    std::string certFile;
    std::string keyFile;
};

/* Makes certificates with the openssl tool in a folder of the caller's. */
class TestCertificateMaker {
public:
    explicit TestCertificateMaker(const std::string &folder) : folder_(folder) {}
    /* A self-signed certificate with common name cn, valid from now for a year, with the subject
     * alternative names altNames (openssl's form; by default IP:127.0.0.1 and DNS:localhost).
     * False when openssl failed. */
    bool MakeSelfSigned(const std::string &name, const std::string &cn, TestCertificate &out,
                        const std::string &altNames = "IP:127.0.0.1,DNS:localhost");
    /* The same, but valid only on 2020-01-01 (long expired). */
    bool MakeExpired(const std::string &name, const std::string &cn, TestCertificate &out);
    const std::string &LastError() const { return error_; }

private:
    std::string folder_;
    std::string error_;
};

/* How the service answers. */
struct WebServicePeerOptions {
    const TestCertificate *tls = nullptr; /* HTTPS with this certificate; plain HTTP when null */
    std::string mode = "normal";          /* normal, empty, silent, close, delay */
    double delaySeconds = 0;
    bool chunked = false;
    bool noLength = false;
    /* The service's program in tests/peers: the friendly fakeprinter.py, or hostilepeer.py whose
     * modes (drip-body, short-body, ...) misbehave on purpose. */
    std::string program = "fakeprinter.py";
};

class WebServicePeer {
public:
    WebServicePeer();
    ~WebServicePeer();
    WebServicePeer(const WebServicePeer &) = delete;
    WebServicePeer &operator=(const WebServicePeer &) = delete;

    /* Starts the service answering from the *.xml files of responsesFolder. False (with
     * LastError) when it did not come up within a few seconds. */
    bool Start(const std::string &responsesFolder, const WebServicePeerOptions &options = WebServicePeerOptions());
    /* Stops it and removes its folder; safe to call twice. */
    void Stop();

    /* Replaces (or adds) the answer file name (e.g. "AppReqGetAuthCapability.xml") while the
     * service runs, so that the next request gets the new bytes; written beside it and renamed
     * over it, so that no request reads half a file. False before Start or when it cannot be
     * written. */
    bool SetResponse(const std::string &name, const std::string &bytes);

    int Port() const { return port_; }
    /* Everything logged so far: per request "REQUEST <line>", the fields, an empty line, the
     * body, "----". */
    std::string RequestLog() const;
    /* The number of requests logged so far. */
    int RequestCount() const;
    const std::string &LastError() const { return error_; }

private:
    std::string folder_;
    pid_t pid_ = -1;
    int port_ = 0;
    std::string error_;
};

/* A scratch folder removed with its contents when the object goes. */
class TestScratchFolder {
public:
    explicit TestScratchFolder(const char *stem = "pde-ws-");
    ~TestScratchFolder();
    TestScratchFolder(const TestScratchFolder &) = delete;
    TestScratchFolder &operator=(const TestScratchFolder &) = delete;
    const std::string &Path() const { return path_; }
    static void RemoveTree(const std::string &path);
    static std::string ReadFile(const std::string &path);
    static bool WriteFile(const std::string &path, const std::string &bytes);
    static void MakeFolders(const std::string &path);

private:
    std::string path_;
};

/* Runs a program with arguments (argv[0] is its path), no shell, its output discarded; the
 * exit status, or -1 when it could not be run. */
int RunTestProgram(const std::vector<std::string> &argv);

#endif /* TESTS_SUPPORT_WEBSERVICEPEER_H */
