/*
 * PDECoreSettingValues.cpp - remembered values of the settings that conditions read.
 *
 * Entries are valid for one state: the platform's state-change count and the session,
 * context, job-ticket key and printer id they were read under. Any other state empties the
 * table. A read itself may change the state (the model dictionary is made on first use), so
 * the state is taken after the read.
 */
#include "PDECoreSettingValues.h"

#include "PDECoreConditions.h"
#include "PDECoreContext.h"
#include "PDECoreUTF8.h"
#include "PDECustomReaders.h"

#include <string.h>

#include <mutex>
#include <unordered_map>

/* Names remembered at most before the table starts again. */
#define kSettingValuesMaxEntries 4096

/* The state the entries were read under. */
typedef struct SettingState {
    UInt64 changes;
    PMPrintSession session;
    const PDECoreContext *context;
    CFStringRef jobTicketKey;
    CFStringRef printerID;
    bool operator==(const SettingState &other) const
    {
        return changes == other.changes && session == other.session && context == other.context &&
               jobTicketKey == other.jobTicketKey && printerID == other.printerID;
    }
} SettingState;

typedef struct SettingTable {
    std::mutex lock;
    SettingState state = {0, NULL, NULL, NULL, NULL};
    std::unordered_map<std::string, PDECoreSettingValues> values;
} SettingTable;

static SettingTable &Table();
static SettingState CurrentState(PMPrintSession session);
static void ReadValues(PMPrintSession session, const char *name, PDECoreSettingValues *values);

/*
 * PDECoreGetSettingValues() - the remembered values of name when the state is the one they
 * were read under, else the values read now (and remembered). False for a NULL or empty name.
 */
Boolean PDECoreGetSettingValues(PMPrintSession session, const char *name, PDECoreSettingValues *values)
{
    if (values == NULL)
        return false;
    values->ticketFound = false;
    values->ticketNumber = -1;
    values->modelFound = false;
    values->modelString.clear();
    if (name == NULL || name[0] == '\0')
        return false;

    SettingTable &table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    SettingState state = CurrentState(session);
    if (state == table.state) {
        auto found = table.values.find(name);
        if (found != table.values.end()) {
            *values = found->second;
            return true;
        }
    }
    ReadValues(session, name, values);
    SettingState after = CurrentState(session);
    if (!(after == table.state) || table.values.size() >= kSettingValuesMaxEntries) {
        table.values.clear();
        table.state = after;
    }
    try {
        table.values[name] = *values;
    } catch (...) {
        table.values.clear();
    }
    return true;
}

/* PDECoreForgetSettingValues() - empties the table. */
void PDECoreForgetSettingValues(void)
{
    SettingTable &table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    table.values.clear();
    table.state = {0, NULL, NULL, NULL, NULL};
}

/* The table (made once, never freed: it holds no platform objects). */
static SettingTable &Table()
{
    static SettingTable *table = new SettingTable;
    return *table;
}

/* The state the session's settings are read under now. */
static SettingState CurrentState(PMPrintSession session)
{
    const PDECoreContext *context = PDECoreGetContextArgument(session);
    SettingState state = {PlatformStateChangeCount(), session, context,
                          context != NULL ? context->jobTicketKey : NULL, context != NULL ? context->printerID : NULL};
    return state;
}

/* Reads the tickets' number and the model dictionary's string of name. */
static void ReadValues(PMPrintSession session, const char *name, PDECoreSettingValues *values)
{
    values->ticketFound = PDECoreGetConditionTicketValue(session, name, &values->ticketNumber);
    CFStringRef key = CFStringCreateWithCString(NULL, name, kCFStringEncodingUTF8);
    CFStringRef stored = NULL;
    values->modelFound = key != NULL && PDECustomGetJobTicketPPDDict(session, key, &stored) == noErr &&
                         stored != NULL && PDECoreGetUTF8String(stored, values->modelString);
    if (!values->modelFound)
        values->modelString.clear();
    if (key != NULL)
        CFRelease(key);
}
