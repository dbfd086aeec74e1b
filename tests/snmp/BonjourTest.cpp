/*
 * BonjourTest.cpp - the address of an mDNS queue: the service named by the device URI is
 * resolved (with a fake resolver installed through the platform's seam) and its first IPv4
 * address taken; time-outs and other failures give no address. Also the service records
 * themselves and the dns_sd resolver when no mDNS daemon runs.
 */
#include "PDECoreSNMP.h"

#include <Network/CFNetServices.h>

#include "SnmpTestEnv.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The percent escapes and the final dot are part of the test: the resolver must be asked for "Test
// MFP 7700", type "_pdl-datastream._tcp", domain "local", and the query part must not reach it.
#define kServiceURI "mdns://Test%20MFP%207700._pdl-datastream._tcp.local./?bonjour=true"

/* What the fake resolver answers and what it was asked. */
struct FakeResolver {
    // The answer half of the record: status is returned as it stands and each element of addresses
    // is one raw socket address. The fields from calls onward are written by FakeResolve and read
    // by the tests.
    SInt32 status = 0;
    std::vector<std::vector<UInt8>> addresses;
    int calls = 0;
    std::string name, type, domain;
    double timeout = 0;
};

// Stands in for the network. refCon is the FakeResolver that was registered with the function, so
// the caller must keep that object alive while the resolver is installed. Addresses are appended
// even when status reports a failure, which lets a test prove that leftovers of a failed
// resolution are not used.
SInt32 FakeResolve(const char *name, const char *type, const char *domain, CFTimeInterval timeout,
                   CFMutableArrayRef addresses, void *refCon)
{
    FakeResolver *fake = (FakeResolver *)refCon;
    fake->calls++;
    fake->name = name;
    fake->type = type;
    fake->domain = domain;
    fake->timeout = timeout;
    for (const std::vector<UInt8> &bytes : fake->addresses) {
        CFDataRef data = CFDataCreate(NULL, bytes.data(), (CFIndex)bytes.size());
        CFArrayAppendValue(addresses, data);
        CFRelease(data);
    }
    return fake->status;
}

// Gives the bytes of a sockaddr_in, the form in which a resolved service carries its addresses.
// Port and address are in network byte order; the port differs from the SNMP one and must not show
// up in the address text.
std::vector<UInt8> IPv4(const char *dotted, uint16_t port = 9100)
{
    struct sockaddr_in in;
    // Clears the padding as well, so that equal arguments give equal bytes.
    memset(&in, 0, sizeof in);
    in.sin_family = AF_INET;
    in.sin_port = htons(port);
    inet_pton(AF_INET, dotted, &in.sin_addr);
    const UInt8 *p = (const UInt8 *)&in;
    return std::vector<UInt8>(p, p + sizeof in);
}

// The same for a sockaddr_in6. Only the family field and the length tell it from an IPv4 record,
// so a reader has to look at them before taking an address out.
std::vector<UInt8> IPv6(const char *text)
{
    struct sockaddr_in6 in6;
    memset(&in6, 0, sizeof in6);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(9100);
    inet_pton(AF_INET6, text, &in6.sin6_addr);
    const UInt8 *p = (const UInt8 *)&in6;
    return std::vector<UInt8>(p, p + sizeof in6);
}

// Turns an absent address into "(none)", so that a table can list it beside real addresses and one
// comparison covers both. The string stays the caller's to release.
std::string Text(CFStringRef string)
{
    if (string == NULL)
        return "(none)";
    char text[256] = {0};
    CFStringGetCString(string, text, sizeof text, kCFStringEncodingUTF8);
    return text;
}

// Installs the fake for each test and takes it out again. The resolver is registered with a
// pointer to fake_, so tests reset the object by assignment and never replace it.
class BonjourTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestCustomize values;
        // Milliseconds here, seconds at the resolver: 1500 must arrive as a timeout of 1.5.
        values.bonjourMilliSecond = 1500;
        WriteTestCustomize(values);
        PlatformNetServiceSetResolver(FakeResolve, &fake_);
    }
    void TearDown() override
    {
        // Must happen before the fixture goes away, since the registered pointer leads into it.
        PlatformNetServiceSetResolver(NULL, NULL);
        WriteTestCustomize(TestCustomize());
    }
    FakeResolver fake_;
};

// Runs the whole path from device URI to address text for each row, and checks both what comes
// back and what the resolver was asked.
TEST_F(BonjourTest, FirstIPv4AddressOfTheServiceIsTaken)
{
    const struct {
        const char *name;
        std::vector<std::vector<UInt8>> addresses;
        const char *expected;
    } cases[] = {
        {"one address", {IPv4("10.0.0.7")}, "10.0.0.7"},
        {"first of two", {IPv4("10.0.0.7"), IPv4("10.0.0.8")}, "10.0.0.7"},
        {"IPv6 first", {IPv6("fe80::1"), IPv4("192.168.10.20")}, "192.168.10.20"},
        {"IPv6 only", {IPv6("2001:db8::7")}, "(none)"},
        {"short record", {std::vector<UInt8>(4, 0), IPv4("10.1.1.1")}, "10.1.1.1"},
        {"largest bytes", {IPv4("255.254.253.252")}, "255.254.253.252"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the call count and the recorded names of the previous row, but keeps the object
        // at the address the resolver was registered with.
        fake_ = FakeResolver();
        fake_.addresses = c.addresses;
        TestDialog dialog(kServiceURI);
        // The result belongs to the caller, hence the release below when there is one.
        CFStringRef address = CopyIPAddressLpdOrBonjour(dialog.session(), kPDECoreConnectionMDNS);
        EXPECT_EQ(Text(address), c.expected);
        if (address != NULL)
            CFRelease(address);
        EXPECT_EQ(fake_.calls, 1);
        EXPECT_EQ(fake_.name, "Test MFP 7700");
        EXPECT_EQ(fake_.type, "_pdl-datastream._tcp");
        EXPECT_EQ(fake_.domain, "local");
        EXPECT_DOUBLE_EQ(fake_.timeout, 1.5);
    }
}

// Every kind of failure has to look the same from outside: no address, a general failure from the
// request and nothing left in the context.
TEST_F(BonjourTest, FailedResolutionGivesNoAddressAndNoRequest)
{
    const struct {
        const char *name;
        SInt32 status;
    } cases[] = {
        {"time-out", kCFNetServicesErrorTimeout},
        {"not found", kCFNetServicesErrorNotFound},
        {"no daemon", kCFNetServicesErrorUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fake_ = FakeResolver();
        fake_.status = c.status;
        fake_.addresses = {IPv4("10.0.0.7")}; /* whatever a failing resolver leaves is ignored */
        TestDialog dialog(kServiceURI);
        // The first of the two resolutions counted below; the request that follows makes the
        // second, because this direct call stores nothing for it.
        EXPECT_EQ(CopyIPAddressLpdOrBonjour(dialog.session(), kPDECoreConnectionMDNS), nullptr);
        char buffer[kPDECoreMibBufferSize] = {0};
        EXPECT_EQ(PDECoreGetMibValue(dialog.context(), kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, buffer),
                  kPDECoreSNMPFailure);
        // Address and connection type are cleared together, although the URI alone would give the
        // mDNS type. A type without an address would be half a cache entry.
        EXPECT_EQ(dialog.context()->printerAddress, nullptr);
        EXPECT_EQ(dialog.context()->connectionType, kPDECoreConnectionUnknown);
        EXPECT_EQ(fake_.calls, 2) << "one resolution per look-up, none repeated inside a request";
    }
}

// Neither host has the form name, _service, _tcp, domain: the first has two labels, the second
// three without any service type. The fake holds a usable address, so a wrong call would show as a
// result as well as in the count.
TEST_F(BonjourTest, HostThatDoesNotNameAServiceIsNotResolved)
{
    for (const char *uri : {"mdns://printer.local/", "mdns://a.b.c/"}) {
        SCOPED_TRACE(uri);
        fake_ = FakeResolver();
        fake_.addresses = {IPv4("10.0.0.7")};
        TestDialog dialog(uri);
        EXPECT_EQ(CopyIPAddressLpdOrBonjour(dialog.session(), kPDECoreConnectionMDNS), nullptr);
        EXPECT_EQ(fake_.calls, 0);
    }
}

// Follows one service through success, time-out and an empty answer. The steps build on each
// other, since each looks at the addresses the earlier ones left.
TEST(NetService, RecordsAndAddressing)
{
    // Domain, type and name are each required; leaving out any one gives no service. Port 0 is
    // accepted, as the creation below shows.
    EXPECT_EQ(CFNetServiceCreate(NULL, NULL, CFSTR("_ipp._tcp"), CFSTR("x"), 0), nullptr);
    EXPECT_EQ(CFNetServiceCreate(NULL, CFSTR("local"), NULL, CFSTR("x"), 0), nullptr);
    EXPECT_EQ(CFNetServiceCreate(NULL, CFSTR("local"), CFSTR("_ipp._tcp"), NULL, 0), nullptr);

    CFNetServiceRef service = CFNetServiceCreate(NULL, CFSTR("local"), CFSTR("_ipp._tcp"), CFSTR("x"), 0);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(CFGetTypeID(service), CFNetServiceGetTypeID());
    // Before the first resolution there is no array at all, not an empty one, so callers must test
    // for NULL before counting.
    EXPECT_EQ(CFNetServiceGetAddressing(service), nullptr);

    FakeResolver fake;
    fake.addresses = {IPv4("10.0.0.9")};
    PlatformNetServiceSetResolver(FakeResolve, &fake);
    CFStreamError error;
    EXPECT_TRUE(CFNetServiceResolveWithTimeout(service, 0.25, &error));
    ASSERT_NE(CFNetServiceGetAddressing(service), nullptr);
    EXPECT_EQ(CFArrayGetCount(CFNetServiceGetAddressing(service)), 1);

    /* A failing resolution reports its error and keeps the earlier addresses. */
    fake.status = kCFNetServicesErrorTimeout;
    EXPECT_FALSE(CFNetServiceResolveWithTimeout(service, 0.25, &error));
    EXPECT_EQ(error.domain, kCFStreamErrorDomainNetServices);
    EXPECT_EQ(error.error, kCFNetServicesErrorTimeout);
    EXPECT_EQ(CFArrayGetCount(CFNetServiceGetAddressing(service)), 1);

    /* Success without any address is not found. */
    fake.status = 0;
    fake.addresses.clear();
    // The resolver itself reports success here, so the error has to come from the resolve call
    // noticing the empty list.
    EXPECT_FALSE(CFNetServiceResolveWithTimeout(service, 0.25, &error));
    EXPECT_EQ(error.error, kCFNetServicesErrorNotFound);

    /* Not a service: refused, nothing asked. */
    int calls = fake.calls;
    // A string is passed where a service belongs: the type has to be checked before any field of
    // the object is read.
    EXPECT_FALSE(CFNetServiceResolveWithTimeout((CFNetServiceRef)CFSTR("x"), 0.25, &error));
    EXPECT_EQ(error.error, kCFNetServicesErrorBadArgument);
    EXPECT_EQ(CFNetServiceGetAddressing((CFNetServiceRef)CFSTR("x")), nullptr);
    EXPECT_EQ(fake.calls, calls);

    // The registered pointer leads to a local variable, so it has to be withdrawn before the
    // function ends.
    PlatformNetServiceSetResolver(NULL, NULL);
    CFNetServiceCancel(service);
    CFRelease(service);
}

// Installs no fake, so the resolve call uses the platform's own resolver. It depends on the tests
// before it having put NULL back.
TEST(NetService, DnssdResolverWithoutDaemonFailsQuickly)
{
    /* With a daemon running, the resolver would send mDNS queries onto the network. */
    if (access("/run/avahi-daemon/pid", F_OK) == 0 || access("/var/run/avahi-daemon/pid", F_OK) == 0)
        GTEST_SKIP() << "an mDNS daemon runs on this machine";
    CFNetServiceRef service =
        CFNetServiceCreate(NULL, CFSTR("local"), CFSTR("_pdl-datastream._tcp"), CFSTR("No Such Printer"), 0);
    ASSERT_NE(service, nullptr);
    CFStreamError error;
    auto start = std::chrono::steady_clock::now();
    // Capture starts just before the call and ends just after it, so only output of the resolution
    // is judged.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CFNetServiceResolveWithTimeout(service, 0.5, &error));
    std::string noise = testing::internal::GetCapturedStderr();
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(error.domain, kCFStreamErrorDomainNetServices);
    // The timeout of 500 ms plus 200 ms of slack for a slow machine; failing earlier is fine.
    EXPECT_LE(elapsed.count(), 700);
    EXPECT_EQ(noise, "") << "the compatibility layer's warning reached stderr";
    CFRelease(service);
}

} // namespace
