/*
 * PDECoreSNMP.cpp - one SNMP version 1 GET per call, through the SNMP library's snmpget-style
 * argument parser, with the printer's address cached in the print dialog's context.
 *
 * The library's own messages never reach the user: MIB files are not loaded (MIBS is empty),
 * every log message goes to a handler that drops it, the argument parser's usage line is
 * switched off, and the library keeps no state files of its own.
 */
#include "PDECoreSNMP.h"

#include "PDECoreContext.h"
#include "PDECoreCustomize.h"
#include "PDECoreLogging.h"
#include "PDECoreUTF8.h"
#include "PDECoreWait.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <cups/ppd.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

/* The application store's flag that forbids rebuilding a request after an error answer (the
 * library's headers leave the index to the application). */
#define NETSNMP_DS_APP_DONT_FIX_PDUS 0

/* Words of the request's argument vector. */
#define kPDECoreSNMPArgumentCount 8

static PDECoreSNMPWaitProc gWaitProc = NULL;

static void InitLibrary(void);
static OSStatus RequestWithAddress(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer,
                                   std::string address);
static OSStatus StoreValue(const netsnmp_variable_list *variable, SInt32 expectedType, void *buffer);
static ppd_file_t *SessionPPD(PMPrintSession session);

/*
 * PDECoreGetMibValue() - one value of the context's printer. Uses the cached address when the
 * connection type is known; otherwise finds the address from the device URI and caches it. A
 * request that gets no answer (-9780) or fails otherwise (-30870) clears the cache, so that
 * the next request looks the printer up again. Returns 0 or a status code of PDECoreSNMP.h.
 */
OSStatus PDECoreGetMibValue(PDECoreContext *context, SInt32 expectedType, const char *oid, void *buffer)
{
    OSStatus status;

    if (context == NULL || oid == NULL || buffer == NULL)
        return paramErr;

    PDECoreSNMPShowWaitHook(true);
    if (context->connectionType != kPDECoreConnectionUnknown && context->printerAddress != NULL) {
        status = GetMibValueIPv4(context->session, expectedType, oid, buffer, context->printerAddress);
    } else {
        context->connectionType = GetConnectionType(context->session);
        CFStringRef address = CopyIPAddressLpdOrBonjour(context->session, context->connectionType);
        if (address != NULL) {
            PDECoreSetIPAddress(context, address);
            CFRelease(address);
            status = GetMibValueIPv4(context->session, expectedType, oid, buffer, context->printerAddress);
        } else {
            /* The general query would look for the same address the same way (and wait for
             * a Bonjour resolution a second time): give its answer at once. */
            status = context->session == NULL ? kPDECoreSNMPNoSession : kPDECoreSNMPFailure;
        }
    }
    if (status == kPDECoreSNMPNoAnswer || status == kPDECoreSNMPFailure) {
        context->connectionType = kPDECoreConnectionUnknown;
        PDECoreSetIPAddress(context, NULL);
    }
    PDECoreSNMPShowWaitHook(false);
    return status;
}

/*
 * GetMibValueGeneral() - one value of the session's printer, its address found from the
 * device URI. Returns 0 or a status code; -30870 when the queue gives no address.
 */
OSStatus GetMibValueGeneral(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer)
{
    std::string text;
    OSStatus status;

    if (oid == NULL || buffer == NULL)
        return paramErr;
    if (session == NULL)
        return kPDECoreSNMPNoSession;

    SInt32 type = GetConnectionType(session);
    if (type != kPDECoreConnectionLPD && type != kPDECoreConnectionMDNS)
        return kPDECoreSNMPFailure;
    CFStringRef address = CopyIPAddressLpdOrBonjour(session, type);
    if (address == NULL)
        return kPDECoreSNMPFailure;
    bool converted = PDECoreGetUTF8String(address, text, kPDECoreMaxPrinterAddress);
    CFRelease(address);
    if (!converted)
        return kPDECoreSNMPFailure;
    status = RequestWithAddress(session, expectedType, oid, buffer, text);
    return status;
}

/*
 * GetMibValueIPv4() - one value from the printer at address. Returns 0 or a status code;
 * -30870 for a missing, too long or unacceptable address.
 */
OSStatus GetMibValueIPv4(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer,
                         CFStringRef address)
{
    std::string text;

    if (oid == NULL || buffer == NULL)
        return paramErr;
    if (session == NULL)
        return kPDECoreSNMPNoSession;
    if (address == NULL || !PDECoreGetUTF8String(address, text, kPDECoreMaxPrinterAddress))
        return kPDECoreSNMPFailure;
    return RequestWithAddress(session, expectedType, oid, buffer, text);
}

/*
 * PdeSnmpGet() - runs one request from an snmpget-style argument vector: parse it, open the
 * session with the configured retries and time-out, send a GET of every identifier left after
 * the options, and store the first variable of the answer in buffer. An error answer is
 * retried without the failing variable unless -Cf was given; with one identifier nothing is
 * left and the error stands. Returns 0 or a status code of PDECoreSNMP.h.
 */
OSStatus PdeSnmpGet(int argc, char **argv, void *buffer, SInt32 expectedType, PMPrintSession session)
{
    netsnmp_session settings;
    netsnmp_session *ss = NULL;
    netsnmp_pdu *pdu = NULL;
    netsnmp_pdu *response = NULL;
    OSStatus status = noErr;
    int arg, failures = 0;

    if (argc < 1 || argv == NULL || buffer == NULL)
        return paramErr;
    InitLibrary();

    /* Each request starts with rebuilding allowed; only its own -Cf forbids it. */
    netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_APP_DONT_FIX_PDUS, 0);
    int savedOpterr = opterr;
    opterr = 0; /* no usage line from the option parser */
    arg = snmp_parse_args(argc, argv, &settings, "C:", optProc);
    opterr = savedOpterr;
    snmp_disable_stderrlog();
    if (arg < 0 || arg >= argc) /* parse error, "stop without error" (nothing read), no identifier */
        return paramErr;

    settings.retries = GetSnmpTimeoutCountArgument(session);
    settings.timeout = GetSnmpTimeoutArgument(session);
    ss = snmp_open(&settings);
    if (ss == NULL) {
        snmp_sess_perror("snmpget", &settings);
        return kPDECoreSNMPNoAnswer;
    }

    pdu = snmp_pdu_create(SNMP_MSG_GET);
    if (pdu == NULL) {
        status = kPDECoreSNMPFailure;
        goto done;
    }
    for (; arg < argc; arg++) {
        oid name[MAX_OID_LEN];
        size_t length = MAX_OID_LEN;
        if (argv[arg] == NULL || snmp_parse_oid(argv[arg], name, &length) == NULL) {
            snmp_perror(argv[arg] != NULL ? argv[arg] : "snmpget");
            failures++;
        } else {
            snmp_add_null_var(pdu, name, length);
        }
    }
    if (failures != 0) {
        snmp_free_pdu(pdu);
        pdu = NULL;
        status = kPDECoreSNMPBadOID;
        goto done;
    }

    while (pdu != NULL) {
        /* The library takes the request in every case. */
        int result = snmp_synch_response(ss, pdu, &response);
        pdu = NULL;
        if (result == STAT_TIMEOUT) {
            status = kPDECoreSNMPNoAnswer;
        } else if (result != STAT_SUCCESS || response == NULL) {
            snmp_sess_perror("snmpget", ss);
            status = kPDECoreSNMPFailure;
        } else if (response->errstat == SNMP_ERR_NOERROR) {
            status = StoreValue(response->variables, expectedType, buffer);
        } else {
            status = response->errstat == SNMP_ERR_NOSUCHNAME ? kPDECoreSNMPNoSuchName : kPDECoreSNMPBadOID;
            if (!netsnmp_ds_get_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_APP_DONT_FIX_PDUS))
                pdu = snmp_fix_pdu(response, SNMP_MSG_GET); /* NULL when nothing is left */
        }
        if (response != NULL) {
            snmp_free_pdu(response);
            response = NULL;
        }
    }

done:
    snmp_close(ss);
    return status;
}

/*
 * optProc() - the parser's callback for the application options: -C with the letter f
 * forbids rebuilding the request after an error answer. Other letters are ignored.
 */
void optProc(int argc, char *const *argv, int opt)
{
    (void)argc;
    (void)argv;
    if (opt != 'C' || optarg == NULL)
        return;
    for (const char *letter = optarg; *letter != '\0'; letter++)
        if (*letter == 'f')
            netsnmp_ds_set_boolean(NETSNMP_DS_APPLICATION_ID, NETSNMP_DS_APP_DONT_FIX_PDUS, 1);
}

/*
 * PDECoreSetIPAddress() - the context's cached address := a copy of address, or nothing.
 */
void PDECoreSetIPAddress(PDECoreContext *context, CFStringRef address)
{
    if (context == NULL)
        return;
    CFStringRef copy = address != NULL ? CFStringCreateCopy(NULL, address) : NULL;
    if (context->printerAddress != NULL)
        CFRelease(context->printerAddress);
    context->printerAddress = copy;
}

/*
 * PDECoreCheckMibPrinterModel() - true when the model check is off, the session has no PPD,
 * or the printer's device description equals the PPD's model name exactly. The setting is
 * read once per context; the printer is asked at every call.
 */
Boolean PDECoreCheckMibPrinterModel(PDECoreContext *context)
{
    char description[kPDECoreMibBufferSize];

    if (context == NULL)
        return false;
    if (context->modelCheckState == -1) {
        context->modelCheckState = 0;
        CFDictionaryRef info = MyPListCreateCustomInfoDictionary(context->jobTicketKey, CFSTR("PrinterInfo"));
        if (info != NULL) {
            CFTypeRef check = CFDictionaryGetValue(info, CFSTR("ModelCheck"));
            if (check != NULL && CFGetTypeID(check) == CFBooleanGetTypeID() && CFBooleanGetValue((CFBooleanRef)check))
                context->modelCheckState = 1;
            CFRelease(info);
        }
    }
    if (context->modelCheckState != 1)
        return true;

    ppd_file_t *ppd = SessionPPD(context->session);
    if (ppd == NULL)
        return true;
    memset(description, 0, sizeof description);
    if (PDECoreGetMibValue(context, kPDECoreMibTypeOctetString, kPDECoreMibDeviceDescription, description) != noErr)
        return false;
    return ppd->modelname != NULL && strcmp(ppd->modelname, description) == 0;
}

/*
 * PDECoreSNMPSetWaitHook() - installs the procedure that shows and hides the wait indication
 * around requests (NULL: none).
 */
void PDECoreSNMPSetWaitHook(PDECoreSNMPWaitProc proc)
{
    gWaitProc = proc;
}

/*
 * PDECoreSNMPShowWaitHook() - tells the installed wait procedure that a request starts (true)
 * or has ended (false); without one, shows the wait window over the print dialog while the
 * request runs (unless a wait window is up already).
 */
void PDECoreSNMPShowWaitHook(Boolean waiting)
{
    if (gWaitProc != NULL)
        gWaitProc(waiting);
    else if (waiting)
        PDECoreDeviceQueryWaitStart();
    else
        PDECoreDeviceQueryWaitEnd();
}

/*
 * InitLibrary() - once per process copy of the core, before the first library call: no MIB
 * files, no log output, no state files of the library.
 */
static void InitLibrary(void)
{
    static bool initialized = false;

    if (initialized)
        return;
    initialized = true;
    setenv("MIBS", "", 1);
    netsnmp_register_loghandler(NETSNMP_LOGHANDLER_NONE, LOG_DEBUG);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
}

/*
 * RequestWithAddress() - builds the argument vector "snmpget -Os -c <community> -v 1
 * <address> <oid>" and runs it. A trailing ':' of the address is dropped. Refused before the
 * parser sees them: an address that is not a host name, IPv4 literal or host:port (-30870),
 * an identifier beginning with '-' (-30887, it would read as an option), and a missing read
 * community (-30870).
 */
static OSStatus RequestWithAddress(PMPrintSession session, SInt32 expectedType, const char *oid, void *buffer,
                                   std::string address)
{
    std::string community;
    OSStatus status;

    if (!address.empty() && address.back() == ':')
        address.pop_back();
    if (!PDECoreIsPrinterAddressAcceptable(address.c_str())) {
        Logging("PDECoreSNMP: refused printer address \"%s\"\n", address.c_str());
        return kPDECoreSNMPFailure;
    }
    if (oid[0] == '-')
        return kPDECoreSNMPBadOID;
    CFStringRef setting = PDECoreCopySNMPReadCommunity();
    bool converted = setting != NULL && PDECoreGetUTF8String(setting, community, kPDECoreMaxReadCommunity);
    if (setting != NULL)
        CFRelease(setting);
    if (!converted || community.empty()) {
        Logging("PDECoreSNMP: no read community in the driver settings\n");
        return kPDECoreSNMPFailure;
    }

    /* Writable copies: the parser overwrites the community in place. */
    std::vector<std::string> words = {"snmpget", "-Os", "-c", community, "-v", "1", address, oid};
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(NULL);
    status = PdeSnmpGet(kPDECoreSNMPArgumentCount, argv.data(), buffer, expectedType, session);

    /* Leave no copy of the community behind in freed memory. */
    std::fill(community.begin(), community.end(), '\0');
    std::fill(words[3].begin(), words[3].end(), '\0');
    return status;
}

/*
 * StoreValue() - the answer's first variable into the caller's kPDECoreMibBufferSize-byte
 * buffer: an INTEGER as a signed 32-bit number, an OCTET STRING cut to 255 bytes and ended by
 * a zero byte, an OBJECT IDENTIFIER as unsigned 32-bit sub-identifiers, as many as fit.
 * Returns 0, -50 for another type than expected or an unsupported one, -30870 for an answer
 * without variables.
 */
static OSStatus StoreValue(const netsnmp_variable_list *variable, SInt32 expectedType, void *buffer)
{
    if (variable == NULL)
        return kPDECoreSNMPFailure;
    if ((SInt32)variable->type != expectedType)
        return paramErr;

    switch (variable->type) {
    case ASN_INTEGER: {
        if (variable->val.integer == NULL)
            return kPDECoreSNMPFailure;
        SInt32 value = (SInt32)*variable->val.integer;
        memcpy(buffer, &value, sizeof value);
        return noErr;
    }
    case ASN_OCTET_STR: {
        size_t length = variable->val_len;
        if (length > kPDECoreMibBufferSize - 1)
            length = kPDECoreMibBufferSize - 1;
        if (length > 0 && variable->val.string != NULL)
            memcpy(buffer, variable->val.string, length);
        ((char *)buffer)[length] = '\0';
        return noErr;
    }
    case ASN_OBJECT_ID: {
        size_t count = variable->val_len / sizeof(oid);
        if (count > kPDECoreMaxObjectIDValues)
            count = kPDECoreMaxObjectIDValues;
        for (size_t i = 0; i < count && variable->val.objid != NULL; i++) {
            UInt32 value = (UInt32)variable->val.objid[i];
            memcpy((UInt8 *)buffer + i * sizeof value, &value, sizeof value);
        }
        return noErr;
    }
    default:
        return paramErr;
    }
}

/*
 * SessionPPD() - the session's PPD (kept by the session as a data object holding the
 * pointer), or NULL.
 */
static ppd_file_t *SessionPPD(PMPrintSession session)
{
    CFTypeRef data = NULL;
    ppd_file_t *ppd = NULL;

    if (session == NULL || PMSessionGetDataFromSession(session, kPMPPDReferenceKey, &data) != noErr ||
        data == NULL || CFGetTypeID(data) != CFDataGetTypeID() ||
        CFDataGetLength((CFDataRef)data) != (CFIndex)sizeof ppd)
        return NULL;
    memcpy(&ppd, CFDataGetBytePtr((CFDataRef)data), sizeof ppd);
    return ppd;
}
