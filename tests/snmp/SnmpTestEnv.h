/*
 * SnmpTestEnv.h - the scratch platform root of the SNMP tests and a print dialog to ask with.
 *
 * The environment (installed once per test binary) keeps the SNMP library's state out of the
 * system folders and points PDE_ROOT at a scratch root whose driver folder holds a
 * customisation file and a settings file that each test may rewrite.
 */
#ifndef TESTS_SNMP_SNMPTESTENV_H
#define TESTS_SNMP_SNMPTESTENV_H

#include <Carbon/Carbon.h>

#include "PDECoreContext.h"

#include <optional>
#include <string>

/* The values a test chooses for the customisation file; an empty field leaves the key out. */
/* The time-out is generous: a loaded machine (tests run in parallel) must not turn a live
 * agent's late answer into "no answer". Tests of silent printers set their own. */
struct TestCustomize {
    std::optional<int> snmpCount = 0;
    std::optional<int> snmpMilliSecond = 1000;
    std::optional<int> bonjourMilliSecond = 300;
    std::optional<bool> modelCheck;
    /* Raw XML put in place of the whole "Timeout" section when set. */
    std::optional<std::string> timeoutXML;
};

/* Writes the customisation file of the scratch root. */
void WriteTestCustomize(const TestCustomize &values);
/* Writes the settings file with that read community, or without the key when empty. */
void WriteTestSettings(const std::string &community);
/* Removes the settings file. */
void RemoveTestSettings();

/* The sample PPD of the X7700 queue (model name "Orvane Veltra X7700"). */
std::string SamplePPDPath();

/* A print dialog of the Output bundle on one queue: a session with that device URI (and the
 * sample PPD unless withPPD is false) and its context. */
class TestDialog {
public:
    explicit TestDialog(const std::string &deviceURI, bool withPPD = true);
    ~TestDialog();
    TestDialog(const TestDialog &) = delete;
    TestDialog &operator=(const TestDialog &) = delete;

    PDECoreContext *context() const { return context_; }
    PMPrintSession session() const { return session_; }
    /* The cached address as UTF-8, "" when none. */
    std::string CachedAddress() const;

private:
    PMPrintSession session_ = NULL;
    PDECoreContext *context_ = NULL;
};

/* A local UDP port where no printer answers: bound here and never read, so that no other
 * test process (tests run in parallel) can start an agent on it while the test runs. */
class SilentPort {
public:
    SilentPort();
    ~SilentPort();
    SilentPort(const SilentPort &) = delete;
    SilentPort &operator=(const SilentPort &) = delete;
    /* "127.0.0.1:PORT" */
    std::string Address() const;
    /* "lpd://127.0.0.1:PORT/queue" */
    std::string DeviceURI() const { return "lpd://" + Address() + "/queue"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

#endif /* TESTS_SNMP_SNMPTESTENV_H */
