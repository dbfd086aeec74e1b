/*
 * SnmpAgent.cpp - starts and stops Debian's snmpd as the test printer's SNMP agent.
 *
 * The agent runs in the foreground as a child of the test (fork and exec, no shell), listens
 * only on UDP 127.0.0.1:<free port> (-I -smux keeps the SMUX TCP port closed; -C reads no
 * system configuration), keeps its state files in the scratch folder (SNMP_PERSISTENT_DIR)
 * and loads no MIB files (MIBS empty). Readiness is a hand-built SNMPv1 GET of sysDescr.0
 * that the agent answers, so the fixture does not share the library state of the code under
 * test.
 */
#include "SnmpAgent.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#ifndef PDE_TEST_SOURCE_DIR
#error "PDE_TEST_SOURCE_DIR must name the tests folder"
#endif

/* Debian's agent and the interpreter of the pass-through program. */
#define kSnmpdPath "/usr/sbin/snmpd"
#define kPythonPath "/usr/bin/python3"
#define kPassProgram PDE_TEST_SOURCE_DIR "/support/snmp_pass_persist.py"

/* How long Start waits for the first answer, and each poll's wait. */
#define kAgentStartTimeoutMs 5000
#define kAgentPollMs 50
/* How long Stop waits after SIGTERM before SIGKILL. */
#define kAgentStopTimeoutMs 3000
/* Attempts with a fresh port when the agent exits at once (the port was taken meanwhile). */
#define kAgentStartAttempts 3

static long NowMs(void);
static std::string Quote(const std::string &value);

SnmpAgent::SnmpAgent() = default;

SnmpAgent::~SnmpAgent()
{
    Stop();
}

/*
 * Override() - adds a fixed value of the agent (takes effect at Start).
 */
void SnmpAgent::Override(const std::string &oid, const std::string &type, const std::string &value)
{
    overrides_.push_back({oid, type, value});
}

/*
 * Start() - writes the configuration and the values file into a new scratch folder, starts
 * the agent and waits until it answers. False, with LastError, when it does not come up.
 */
bool SnmpAgent::Start()
{
    if (pid_ > 0)
        return true;
    char pattern[] = "/tmp/pde-snmpd-XXXXXX";
    if (mkdtemp(pattern) == NULL) {
        error_ = std::string("mkdtemp: ") + strerror(errno);
        return false;
    }
    folder_ = pattern;

    for (int attempt = 0; attempt < kAgentStartAttempts; attempt++) {
        port_ = FreeUdpPort();
        if (port_ <= 0) {
            error_ = "no free UDP port";
            break;
        }
        if (!WriteConfig() || !WriteValues())
            break;
        if (!Launch())
            break;
        if (WaitUntilReady())
            return true;
        /* Not up: stop what runs and try again on another port. */
        kill(pid_, SIGKILL);
        waitpid(pid_, NULL, 0);
        pid_ = -1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    folder_.clear();
    return false;
}

/*
 * Stop() - ends the agent (SIGTERM, then SIGKILL when it lingers), waits for it and removes
 * the scratch folder.
 */
void SnmpAgent::Stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        long deadline = NowMs() + kAgentStopTimeoutMs;
        bool reaped = false;
        while (NowMs() < deadline) {
            pid_t done = waitpid(pid_, NULL, WNOHANG);
            if (done == pid_ || (done < 0 && errno != EINTR)) {
                reaped = true;
                break;
            }
            usleep(2000);
        }
        if (!reaped) {
            kill(pid_, SIGKILL);
            waitpid(pid_, NULL, 0);
        }
        pid_ = -1;
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        folder_.clear();
    }
}

/*
 * SetPassValue() - sets (or replaces) a value of the pass subtree and rewrites the values
 * file when the agent has a folder.
 */
bool SnmpAgent::SetPassValue(const std::string &oid, const std::string &type, const std::string &value)
{
    std::string key = oid.empty() || oid[0] == '.' ? oid : "." + oid;
    for (Value &v : passValues_) {
        if (v.oid == key) {
            v.type = type;
            v.value = value;
            return folder_.empty() || WriteValues();
        }
    }
    passValues_.push_back({key, type, value});
    return folder_.empty() || WriteValues();
}

/*
 * RemovePassValue() - removes a value of the pass subtree.
 */
bool SnmpAgent::RemovePassValue(const std::string &oid)
{
    std::string key = oid.empty() || oid[0] == '.' ? oid : "." + oid;
    for (size_t i = 0; i < passValues_.size(); i++) {
        if (passValues_[i].oid == key) {
            passValues_.erase(passValues_.begin() + (long)i);
            break;
        }
    }
    return folder_.empty() || WriteValues();
}

std::string SnmpAgent::Address() const
{
    return "127.0.0.1:" + std::to_string(port_);
}

std::string SnmpAgent::DeviceURI(const std::string &queue) const
{
    return "lpd://" + Address() + "/" + queue;
}

/*
 * IsolateClientState() - keeps the SNMP library's state files and configuration of this
 * process out of the system folders.
 */
static std::string gClientFolder;

static void RemoveClientFolder(void)
{
    std::error_code ignored;
    std::filesystem::remove_all(gClientFolder, ignored);
}

void SnmpAgent::IsolateClientState()
{
    if (!gClientFolder.empty())
        return;
    char pattern[] = "/tmp/pde-snmp-client-XXXXXX";
    if (mkdtemp(pattern) == NULL)
        return;
    gClientFolder = pattern;
    atexit(RemoveClientFolder);
    setenv("SNMP_PERSISTENT_DIR", gClientFolder.c_str(), 0);
    setenv("SNMPCONFPATH", gClientFolder.c_str(), 0);
    setenv("MIBS", "", 0);
}

/*
 * FreeUdpPort() - asks the system for a free UDP port on 127.0.0.1; 0 on failure.
 */
int SnmpAgent::FreeUdpPort()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return 0;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, (struct sockaddr *)&address, sizeof address) == 0 &&
        getsockname(fd, (struct sockaddr *)&address, &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

/*
 * WriteConfig() - the agent's configuration: its address, the community, the system group,
 * the fixed values and the pass subtree.
 */
bool SnmpAgent::WriteConfig()
{
    std::ofstream conf(folder_ + "/snmpd.conf", std::ios::trunc);
    conf << "agentaddress udp:127.0.0.1:" << port_ << "\n"
         << "rocommunity " << community_ << " 127.0.0.1\n"
         << "sysDescr Test MFP 7700 test agent\n"
         << "sysObjectID .1.3.6.1.4.1.99999.1.7700\n"
         << "sysName testprinter\n";
    for (const Value &v : overrides_)
        conf << "override " << v.oid << " " << v.type << " " << (v.type == "octet_str" ? Quote(v.value) : v.value)
             << "\n";
    conf << "pass_persist " << kSnmpAgentPassSubtree << " " << kPythonPath << " -u " << kPassProgram << " "
         << folder_ << "/values.txt\n";
    conf.close();
    if (!conf) {
        error_ = "cannot write " + folder_ + "/snmpd.conf";
        return false;
    }
    return true;
}

/*
 * WriteValues() - rewrites the values file through a temporary file, so that the pass-through
 * program never reads half a file.
 */
bool SnmpAgent::WriteValues()
{
    std::string path = folder_ + "/values.txt";
    std::string temporary = path + ".new";
    {
        std::ofstream values(temporary, std::ios::trunc);
        for (const Value &v : passValues_)
            values << v.oid << " " << v.type << " " << v.value << "\n";
        values.close();
        if (!values) {
            error_ = "cannot write " + temporary;
            return false;
        }
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        error_ = "cannot rename " + temporary;
        return false;
    }
    return true;
}

/*
 * Launch() - forks and execs the agent in the foreground with its own environment; its
 * standard streams go to /dev/null (it logs into the folder).
 */
bool SnmpAgent::Launch()
{
    std::string conf = folder_ + "/snmpd.conf";
    std::string log = folder_ + "/snmpd.log";
    std::string persistent = "SNMP_PERSISTENT_DIR=" + folder_;
    std::string home = "HOME=" + folder_;
    std::vector<std::string> args = {"snmpd", "-f", "-C", "-I", "-smux", "-c", conf, "-Lf", log};
    std::vector<std::string> env = {persistent, home, "MIBS=", "PATH=/usr/sbin:/usr/bin:/bin"};
    std::vector<char *> argv, envp;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(NULL);
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(NULL);

    pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + strerror(errno);
        return false;
    }
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        if (null >= 0) {
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (null > 2)
                close(null);
        }
        execve(kSnmpdPath, argv.data(), envp.data());
        _exit(127);
    }
    pid_ = pid;
    return true;
}

/*
 * WaitUntilReady() - polls the agent until it answers; false when it exits or stays silent.
 */
bool SnmpAgent::WaitUntilReady()
{
    long deadline = NowMs() + kAgentStartTimeoutMs;

    while (NowMs() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            error_ = "snmpd exited (status " + std::to_string(status) + "): " + ReadLog();
            return false;
        }
        if (SnmpAgentAnswers(port_, community_, kAgentPollMs))
            return true;
    }
    error_ = "snmpd did not answer on " + Address() + ": " + ReadLog();
    pid_t pid = pid_;
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    pid_ = -1;
    return false;
}

/*
 * ReadLog() - the agent's log file, for failure messages.
 */
std::string SnmpAgent::ReadLog() const
{
    std::ifstream log(folder_ + "/snmpd.log");
    std::stringstream text;
    text << log.rdbuf();
    return text.str();
}

/*
 * SnmpAgentAnswers() - one hand-built SNMPv1 GET of sysDescr.0; true when any datagram comes
 * back within timeoutMs.
 */
bool SnmpAgentAnswers(int port, const std::string &community, int timeoutMs)
{
    if (port <= 0 || community.size() > 64)
        return false;
    static const unsigned char kPdu[] = {
        0xA0, 0x19,                   /* GetRequest-PDU */
        0x02, 0x01, 0x01,             /* request id 1 */
        0x02, 0x01, 0x00,             /* error status */
        0x02, 0x01, 0x00,             /* error index */
        0x30, 0x0E, 0x30, 0x0C,       /* one variable binding */
        0x06, 0x08, 0x2B, 0x06, 0x01, 0x02, 0x01, 0x01, 0x01, 0x00, /* 1.3.6.1.2.1.1.1.0 */
        0x05, 0x00                    /* NULL */
    };
    std::vector<unsigned char> message;
    message.push_back(0x30);
    message.push_back((unsigned char)(3 + 2 + community.size() + sizeof kPdu));
    message.insert(message.end(), {0x02, 0x01, 0x00}); /* version 1 */
    message.push_back(0x04);
    message.push_back((unsigned char)community.size());
    message.insert(message.end(), community.begin(), community.end());
    message.insert(message.end(), kPdu, kPdu + sizeof kPdu);

    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        return false;
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((uint16_t)port);
    bool answered = false;
    if (sendto(fd, message.data(), message.size(), 0, (struct sockaddr *)&address, sizeof address) ==
        (ssize_t)message.size()) {
        struct pollfd wait = {fd, POLLIN, 0};
        if (poll(&wait, 1, timeoutMs) == 1 && (wait.revents & POLLIN)) {
            unsigned char reply[1500];
            answered = recv(fd, reply, sizeof reply, 0) > 0;
        }
    }
    close(fd);
    return answered;
}

/*
 * NowMs() - a monotonic clock in milliseconds.
 */
static long NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/*
 * Quote() - a value in double quotes for the agent's configuration reader (which takes a
 * backslash as escape).
 */
static std::string Quote(const std::string &value)
{
    std::string quoted = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}
