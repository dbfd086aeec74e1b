/*
 * bench_snmp.cpp - what one SNMP request of the core costs against the local test agent,
 * beside the SNMP library's own calls on the same session options (version 1, the same
 * community, peer, retries and time-out), and what a printer that does not answer costs beside
 * its configured (Count + 1) x MilliSecond.
 *
 *   bench_snmp [--benchmark_filter=...]
 */
#include "PDECoreSNMP.h"

#include "PDECoreContext.h"
#include "SnmpAgent.h"

#include <benchmark/benchmark.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

#define kPlistFolder "/Library/Printers/Orvane/X7700/Plist"
#define kCommunity "trevan"
#define kCount 1
#define kMilliSecond 200

std::string gRoot;
SnmpAgent *gAgent = nullptr;

const char *kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
const char *kTail = "</dict>\n</plist>\n";

/* Dates the file an hour back (keeping this moment's nanoseconds, so each write still gets a
 * time of its own), as the files of a driver installed before the print dialog opens. */
void DateBack(const std::string &path)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    now.tv_sec -= 3600;
    struct timespec times[2] = {now, now};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

/* The customisation file with these retries and time-out, and the settings file. */
void WritePlists(int count, int milliseconds)
{
    std::string customizePath = gRoot + kPlistFolder "/PDECustomize.plist";
    std::string settingsPath = gRoot + kPlistFolder "/PDESettings.plist";
    {
        std::ofstream customize(customizePath, std::ios::trunc);
        customize << kHead << "<key>Timeout</key><dict><key>SNMP</key><dict><key>Count</key><integer>" << count
                  << "</integer><key>MilliSecond</key><integer>" << milliseconds
                  << "</integer></dict></dict>\n<key>PrinterInfo</key><dict/>\n"
                  << kTail;
        std::ofstream settings(settingsPath, std::ios::trunc);
        settings << kHead << "<key>SNMP</key><dict><key>ReadCommunity</key><string>" kCommunity "</string></dict>\n"
                 << kTail;
    }
    DateBack(customizePath);
    DateBack(settingsPath);
}

/* A print dialog on a queue with that device URI. */
struct Dialog {
    explicit Dialog(const std::string &uri)
    {
        PlatformPrintSessionCreate("X7700", NULL, uri.c_str(), &session);
        context = PDECoreCreateContext(CFSTR("Output"), NULL);
        if (context != NULL) {
            context->session = session;
            context->jobTicketKey = CFSTR("X7700");
        }
    }
    ~Dialog()
    {
        PDECoreReleaseContextArgument(session);
        PlatformPrintSessionRelease(session);
    }
    PMPrintSession session = NULL;
    PDECoreContext *context = NULL;
};

/* The library's session options, as the core's argument vector and settings give them. */
void FillSession(netsnmp_session *session, const std::string &peer)
{
    static char community[] = kCommunity;
    snmp_sess_init(session);
    session->version = SNMP_VERSION_1;
    session->peername = (char *)peer.c_str();
    session->community = (u_char *)community;
    session->community_len = strlen(community);
    session->retries = kCount;
    session->timeout = kMilliSecond * 1000L;
}

bool LibraryGet(netsnmp_session *ss, const char *oidText)
{
    oid name[MAX_OID_LEN];
    size_t length = MAX_OID_LEN;
    netsnmp_pdu *pdu = snmp_pdu_create(SNMP_MSG_GET);
    netsnmp_pdu *response = NULL;
    if (pdu == NULL || snmp_parse_oid(oidText, name, &length) == NULL)
        return false;
    snmp_add_null_var(pdu, name, length);
    bool ok = snmp_synch_response(ss, pdu, &response) == STAT_SUCCESS && response != NULL &&
              response->errstat == SNMP_ERR_NOERROR;
    if (response != NULL)
        snmp_free_pdu(response);
    return ok;
}

/* The core: address from the cache, plist reads, argument parsing, open, GET, close. */
void BM_PDECoreGetMibValue(benchmark::State &state)
{
    WritePlists(kCount, kMilliSecond);
    Dialog dialog(gAgent->DeviceURI());
    for (auto _ : state) {
        char buffer[kPDECoreMibBufferSize] = {0};
        if (PDECoreGetMibValue(dialog.context, kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer) != noErr) {
            state.SkipWithError("request failed");
            break;
        }
        benchmark::DoNotOptimize(buffer);
    }
}
BENCHMARK(BM_PDECoreGetMibValue)->Unit(benchmark::kMicrosecond);

/* The library alone, with a session per request as the core opens one. */
void BM_NetSnmpOpenGetClose(benchmark::State &state)
{
    std::string peer = gAgent->Address();
    for (auto _ : state) {
        netsnmp_session settings;
        FillSession(&settings, peer);
        netsnmp_session *ss = snmp_open(&settings);
        bool ok = ss != NULL && LibraryGet(ss, kPDECoreMibDeviceDescription);
        if (ss != NULL)
            snmp_close(ss);
        if (!ok) {
            state.SkipWithError("request failed");
            break;
        }
    }
}
BENCHMARK(BM_NetSnmpOpenGetClose)->Unit(benchmark::kMicrosecond);

/* The library's snmp_synch_response alone on one open session: the floor. */
void BM_NetSnmpSynchResponse(benchmark::State &state)
{
    std::string peer = gAgent->Address();
    netsnmp_session settings;
    FillSession(&settings, peer);
    netsnmp_session *ss = snmp_open(&settings);
    if (ss == NULL) {
        state.SkipWithError("no session");
        return;
    }
    for (auto _ : state) {
        if (!LibraryGet(ss, kPDECoreMibDeviceDescription)) {
            state.SkipWithError("request failed");
            break;
        }
    }
    snmp_close(ss);
}
BENCHMARK(BM_NetSnmpSynchResponse)->Unit(benchmark::kMicrosecond);

/* A printer that does not answer (a closed local port): Count and MilliSecond as arguments. */
void BM_DeadPrinter(benchmark::State &state)
{
    int count = (int)state.range(0);
    int milliseconds = (int)state.range(1);
    WritePlists(count, milliseconds);
    Dialog dialog("lpd://127.0.0.1:" + std::to_string(SnmpAgent::FreeUdpPort()) + "/queue");
    for (auto _ : state) {
        char buffer[kPDECoreMibBufferSize] = {0};
        if (PDECoreGetMibValue(dialog.context, kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer) !=
            kPDECoreSNMPNoAnswer) {
            state.SkipWithError("the closed port answered");
            break;
        }
    }
    state.counters["configured_ms"] = (double)((count + 1) * milliseconds);
    WritePlists(kCount, kMilliSecond);
}
BENCHMARK(BM_DeadPrinter)
    ->Args({0, 250})
    ->Args({1, 200})
    ->Args({3, 250})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    SnmpAgent::IsolateClientState();
    setenv("AVAHI_COMPAT_NOWARN", "1", 1);
    char pattern[] = "/tmp/pde-bench-snmp-XXXXXX";
    if (mkdtemp(pattern) == NULL)
        return 1;
    gRoot = pattern;
    std::filesystem::create_directories(gRoot + kPlistFolder);
    setenv("PDE_ROOT", gRoot.c_str(), 1);
    WritePlists(kCount, kMilliSecond);

    /* The library's own benchmarks run without the core's set-up: keep them quiet too. */
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    init_snmp("bench_snmp");

    int status = 0;
    gAgent = new SnmpAgent();
    gAgent->Override(".1.3.6.1.2.1.25.3.2.1.3.1", "octet_str", "Orvane Veltra X7700");
    if (gAgent->Start()) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        fprintf(stderr, "bench_snmp: the test agent did not start: %s\n", gAgent->LastError().c_str());
        status = 1;
    }
    delete gAgent;
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(gRoot, ignored);
    return status;
}
