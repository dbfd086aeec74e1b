/*
 * WebServicePeer.cpp - starting and stopping the test web service, making its certificates.
 */
#include "WebServicePeer.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#ifndef PDE_TEST_SOURCE_DIR
#error "PDE_TEST_SOURCE_DIR must name the tests folder"
#endif

namespace {

/* The interpreter, independent of PATH. */
constexpr const char *kPython = "/usr/bin/python3";
constexpr const char *kOpenSSL = "/usr/bin/openssl";
/* How long the service may take to print its port, in milliseconds. */
constexpr int kStartTimeoutMs = 10000;

// Starts argv[0] directly, without a shell or a PATH search, so it has to be a full path. stdin
// and stderr go to /dev/null, and so does stdout when stdoutFd is negative. Returns the child's
// pid, which the caller must reap, or -1 when fork fails.
pid_t Spawn(const std::vector<std::string> &argv, int stdoutFd)
{
    // The pointer array is built before fork, so the child only makes plain system calls up to
    // execv. The pointers refer to argv's own strings, which outlive the call.
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, STDIN_FILENO);
        // The descriptor made by dup2 does not inherit close-on-exec, so stdout survives execv
        // while the O_CLOEXEC pipe ends from Start are closed by it.
        dup2(stdoutFd >= 0 ? stdoutFd : devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the parent's exit handlers and stdio
        // flushing, which the forked copy must not run; RunTestProgram then returns 127.
        _exit(127);
    }
    return pid;
}

// Probes the port with a plain TCP connection that is closed at once, without sending a byte.
bool CanConnect(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_port = htons((uint16_t)port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, (struct sockaddr *)&addr, sizeof addr) == 0;
    close(fd);
    return ok;
}

} // namespace

// Runs a program to its end and returns its exit code. -1 covers an empty argv, a failed fork and
// a program ended by a signal.
int RunTestProgram(const std::vector<std::string> &argv)
{
    if (argv.empty())
        return -1;
    pid_t pid = Spawn(argv, -1);
    if (pid < 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/* ---- certificates ------------------------------------------------------------------------- */

bool TestCertificateMaker::MakeSelfSigned(const std::string &name, const std::string &cn, TestCertificate &out,
                                         const std::string &altNames)
{
    out.certFile = folder_ + "/" + name + "-cert.pem";
    out.keyFile = folder_ + "/" + name + "-key.pem";
    int rc = RunTestProgram({kOpenSSL, "req", "-x509", "-utf8", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-keyout", out.keyFile, "-out", out.certFile, "-days", "365", "-subj",
                             "/CN=" + cn, "-addext", "subjectAltName=" + altNames});
    if (rc != 0)
        error_ = "openssl req failed";
    return rc == 0;
}

// Makes a certificate whose one-day validity lies in the past. It takes two steps: a key with a
// signing request, then a small throwaway CA that signs the request with that same key, because
// "openssl ca" accepts explicit start and end dates.
bool TestCertificateMaker::MakeExpired(const std::string &name, const std::string &cn, TestCertificate &out)
{
    std::string ca = folder_ + "/" + name + "-ca";
    // "openssl ca" works from files on disk: an empty index as its database, a first serial number
    // and a folder for issued certificates. copy_extensions carries the subjectAltName from the
    // request into the certificate.
    TestScratchFolder::MakeFolders(ca + "/newcerts");
    TestScratchFolder::WriteFile(ca + "/index.txt", "");
    TestScratchFolder::WriteFile(ca + "/serial", "01\n");
    TestScratchFolder::WriteFile(ca + "/ca.cnf", "[ ca ]\ndefault_ca = testca\n[ testca ]\ndir = " + ca +
                                                     "\ndatabase = " + ca + "/index.txt\nserial = " + ca +
                                                     "/serial\nnew_certs_dir = " + ca +
                                                     "/newcerts\ndefault_md = sha256\npolicy = policy_any\n"
                                                     "copy_extensions = copy\nunique_subject = no\n"
                                                     "[ policy_any ]\ncommonName = supplied\n");
    out.certFile = folder_ + "/" + name + "-cert.pem";
    out.keyFile = folder_ + "/" + name + "-key.pem";
    std::string csr = ca + "/request.csr";
    int rc = RunTestProgram({kOpenSSL, "req", "-new", "-utf8", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                             "-nodes", "-keyout", out.keyFile, "-out", csr, "-subj", "/CN=" + cn, "-addext",
                             "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (rc == 0)
        rc = RunTestProgram({kOpenSSL, "ca", "-batch", "-notext", "-config", ca + "/ca.cnf", "-selfsign", "-keyfile",
                             out.keyFile, "-in", csr, "-out", out.certFile, "-startdate", "20200101000000Z",
                             "-enddate", "20200102000000Z"});
    if (rc != 0)
        error_ = "openssl req/ca failed";
    return rc == 0;
}

/* ---- the service -------------------------------------------------------------------------- */

WebServicePeer::WebServicePeer() = default;

WebServicePeer::~WebServicePeer()
{
    Stop();
}

// Makes a scratch folder, copies the responses into it, launches the service and waits for its
// "PORT n" line. Both failures after the launch call Stop, which leaves error_ as it was set.
bool WebServicePeer::Start(const std::string &responsesFolder, const WebServicePeerOptions &options)
{
    // A second Start replaces the running service; its old folder and port go with it.
    Stop();
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/pde-peer-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
        error_ = "mkdtemp failed";
        return false;
    }
    folder_ = pattern;
    TestScratchFolder::MakeFolders(folder_ + "/responses");
    // Only names ending in ".xml" with something before it are copied: "a.xml" is, ".xml" is not.
    // A folder that cannot be opened leaves the responses empty and does not stop Start.
    if (DIR *dir = opendir(responsesFolder.c_str())) {
        while (struct dirent *e = readdir(dir)) {
            std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
                TestScratchFolder::WriteFile(folder_ + "/responses/" + name,
                                             TestScratchFolder::ReadFile(responsesFolder + "/" + name));
        }
        closedir(dir);
    }

    std::vector<std::string> argv = {kPython, std::string(PDE_TEST_SOURCE_DIR) + "/peers/" + options.program, folder_,
                                     "--mode", options.mode};
    if (options.tls != nullptr) {
        argv.insert(argv.end(), {"--tls", options.tls->certFile, options.tls->keyFile});
    }
    if (options.mode == "delay")
        argv.insert(argv.end(), {"--delay", std::to_string(options.delaySeconds)});
    if (options.chunked)
        argv.push_back("--chunked");
    if (options.noLength)
        argv.push_back("--no-length");

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        error_ = "pipe failed";
        return false;
    }
    pid_ = Spawn(argv, pipeFds[1]);
    // The parent must drop its write end; otherwise a service that dies early would never give end
    // of file, and the loop below would wait out the whole timeout.
    close(pipeFds[1]);
    if (pid_ < 0) {
        close(pipeFds[0]);
        error_ = "fork failed";
        return false;
    }

    /* Read "PORT n" from the service's output. */
    std::string output;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    // The line may arrive in pieces, so output grows until it holds a newline. Each poll gets only
    // the time left, which keeps the limit on the whole wait and not on each read.
    while (output.find('\n') == std::string::npos) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        // The nanosecond part may be negative: from 5.9 s to 7.1 s gives 2000 - 800 = 1200 ms.
        long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed > kStartTimeoutMs)
            break;
        struct pollfd p = {pipeFds[0], POLLIN, 0};
        if (poll(&p, 1, (int)(kStartTimeoutMs - elapsed)) <= 0)
            break;
        char buffer[128];
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, (size_t)n);
    }
    close(pipeFds[0]);
    // atoi stops at the newline, so "PORT 40123\n" gives 40123. Empty output after a timeout or
    // early exit fails the prefix test.
    if (output.compare(0, 5, "PORT ") != 0 || (port_ = atoi(output.c_str() + 5)) <= 0) {
        error_ = "the service did not report its port: " + output;
        Stop();
        return false;
    }
    if (options.mode != "close" && !CanConnect(port_)) {
        error_ = "the service does not accept connections";
        Stop();
        return false;
    }
    return true;
}

// Can be called repeatedly, as pid_ and folder_ are reset. The service is reaped before its folder
// is removed, so it cannot write there during the removal. The wait has no time limit: the service
// has to end on SIGTERM.
void WebServicePeer::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    port_ = 0;
    if (!folder_.empty()) {
        TestScratchFolder::RemoveTree(folder_);
        folder_.clear();
    }
}

// Replaces or adds a response while the service runs. A name with a slash is refused, which keeps
// the file directly in the responses folder.
bool WebServicePeer::SetResponse(const std::string &name, const std::string &bytes)
{
    if (folder_.empty() || name.empty() || name.find('/') != std::string::npos)
        return false;
    std::string path = folder_ + "/responses/" + name;
    std::string temporary = path + ".new";
    if (!TestScratchFolder::WriteFile(temporary, bytes))
        return false;
    // rename within one folder is atomic, so a reader finds either the old response or the new
    // one, never half a file.
    return rename(temporary.c_str(), path.c_str()) == 0;
}

// The log lives in the scratch folder, so read it before Stop; afterwards the result is empty.
std::string WebServicePeer::RequestLog() const
{
    return folder_.empty() ? std::string() : TestScratchFolder::ReadFile(folder_ + "/requests.log");
}

int WebServicePeer::RequestCount() const
{
    std::string log = RequestLog();
    int count = 0;
    // The first record has no newline before it, so only later ones are searched with one.
    // "REQUEST a\nREQUEST b\n" matches at 0 and 9 and counts 2.
    for (size_t pos = log.find("REQUEST "); pos != std::string::npos; pos = log.find("\nREQUEST ", pos + 1))
        count++;
    return count;
}

/* ---- scratch folders ---------------------------------------------------------------------- */

TestScratchFolder::TestScratchFolder(const char *stem)
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/" + stem + "XXXXXX";
    // On failure path_ stays empty, and the destructor's RemoveTree then does nothing.
    if (mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
}

TestScratchFolder::~TestScratchFolder()
{
    RemoveTree(path_);
}

void TestScratchFolder::RemoveTree(const std::string &path)
{
    if (path.empty())
        return;
    // FTW_DEPTH visits the contents before their folder, since remove fails on a folder that is
    // not empty. FTW_PHYS removes symbolic links themselves without following them.
    nftw(path.c_str(), [](const char *p, const struct stat *, int, struct FTW *) { return ::remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string TestScratchFolder::ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TestScratchFolder::WriteFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return (bool)out;
}

void TestScratchFolder::MakeFolders(const std::string &path)
{
    // Starts at 1 to skip the leading slash: "/a/b" makes "/a", then "/a/b" when no slash is left.
    // mkdir's result is ignored, so folders that already exist do no harm.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        mkdir(path.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
}
