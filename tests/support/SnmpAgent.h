/*
 * SnmpAgent.h - a real SNMP agent (Debian's snmpd) for tests, on 127.0.0.1 only.
 *
 * The test chooses the values: fixed ones ("override" lines, set before Start) and changeable
 * ones under kSnmpAgentPassSubtree, answered by a small pass-through program that reads a
 * values file at every request (SetPassValue changes it while the agent runs). Start writes
 * the configuration into a scratch folder of its own, picks a free UDP port, starts snmpd in
 * the foreground as a child (no shell) and waits until it answers; Stop (also run by the
 * destructor and by SnmpAgentTest's TearDown) ends it and removes the folder.
 */
#ifndef TESTS_SUPPORT_SNMPAGENT_H
#define TESTS_SUPPORT_SNMPAGENT_H

#include <gtest/gtest.h>

#include <sys/types.h>

#include <string>
#include <vector>

/* The subtree whose values come from the values file. */
#define kSnmpAgentPassSubtree ".1.3.6.1.4.1.99999.2"

/* The community the agent answers unless the test sets another (the system's default). */
#define kSnmpAgentDefaultCommunity "trevan"

class SnmpAgent {
public:
    SnmpAgent();
    ~SnmpAgent();
    SnmpAgent(const SnmpAgent &) = delete;
    SnmpAgent &operator=(const SnmpAgent &) = delete;

    /* A fixed value: type is snmpd's override type ("integer", "octet_str", "object_id"). */
    void Override(const std::string &oid, const std::string &type, const std::string &value);
    /* The read community the agent answers (before Start). */
    void SetCommunity(const std::string &community) { community_ = community; }

    /* Starts the agent; false (with LastError) when it did not come up. */
    bool Start();
    /* Stops the agent and removes its folder; safe to call twice. */
    void Stop();
    bool IsRunning() const { return pid_ > 0; }

    /* Sets a value of the pass subtree (type as the pass protocol: "integer", "string",
     * "objectid", "gauge", ...); seen by the next request. False when the file cannot be
     * written. */
    bool SetPassValue(const std::string &oid, const std::string &type, const std::string &value);
    /* Removes a value of the pass subtree, so that it answers noSuchName. */
    bool RemovePassValue(const std::string &oid);

    int Port() const { return port_; }
    /* "127.0.0.1:PORT" */
    std::string Address() const;
    /* "lpd://127.0.0.1:PORT/queue" */
    std::string DeviceURI(const std::string &queue = "queue") const;
    const std::string &Folder() const { return folder_; }
    const std::string &LastError() const { return error_; }

    /* Points the SNMP library of this test process at a scratch folder for its state
     * (SNMP_PERSISTENT_DIR) and away from the system's configuration (SNMPCONFPATH), unless
     * already set. Call before the first SNMP request of the process. */
    static void IsolateClientState();

    /* A free UDP port on 127.0.0.1 at the time of the call (nothing listens on it). */
    static int FreeUdpPort();

private:
    bool WriteConfig();
    bool WriteValues();
    bool Launch();
    bool WaitUntilReady();
    std::string ReadLog() const;

    struct Value {
        std::string oid, type, value;
    };
    std::vector<Value> overrides_;
    std::vector<Value> passValues_;
    std::string community_ = kSnmpAgentDefaultCommunity;
    std::string folder_;
    std::string error_;
    int port_ = 0;
    pid_t pid_ = -1;
};

/* A test with an agent: the test configures agent_ and starts it; TearDown stops it. */
class SnmpAgentTest : public ::testing::Test {
protected:
    void TearDown() override { agent_.Stop(); }
    SnmpAgent agent_;
};

/* Sends one SNMPv1 GET of sysDescr.0 with the community to 127.0.0.1:port and waits up to
 * timeoutMs for any answer. True when the agent answered. */
bool SnmpAgentAnswers(int port, const std::string &community, int timeoutMs);

#endif /* TESTS_SUPPORT_SNMPAGENT_H */
