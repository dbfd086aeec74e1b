/*
 * PDECoreSettingValues.cpp - remembered values of the settings that conditions read.
 *
 * Entries are valid for one state: the platform's state-change count and the session,
 * context, job-ticket key and printer id they were read under. When only the count moved and
 * every change since was the change of one key of the model dictionary (a control's setting
 * stored), only the entries of those keys go; any other change empties the table. A read
 * itself may change the state (the model dictionary is made on first use), so the state is
 * taken after the read.
 */
#include "PDECoreSettingValues.h"

#include "PDECoreConditions.h"
#include "PDECoreContext.h"
#include "PDECoreUTF8.h"
#include "PDECustomReaders.h"
#include "PDECustomTicket.h"

#include <CoreFoundation/PlatformStateChanges.h>

#include <string.h>

#include <mutex>
#include <unordered_map>
#include <vector>

/* Names remembered at most before the table starts again. */
#define kSettingValuesMaxEntries 4096

/* The model dictionary's key whose entries also answer for the per-tray "MediaType-" names. */
#define kSettingValuesTrayListKey "TrayListSetting"

/* The state the entries were read under. */
typedef struct SettingState {
    UInt64 changes;
    PMPrintSession session;
    const PDECoreContext *context;
    CFStringRef jobTicketKey;
    CFStringRef printerID;
    bool SameReader(const SettingState &other) const
    {
        return session == other.session && context == other.context && jobTicketKey == other.jobTicketKey &&
               printerID == other.printerID;
    }
    bool operator==(const SettingState &other) const { return changes == other.changes && SameReader(other); }
} SettingState;

typedef struct SettingTable {
    std::mutex lock;
    SettingState state = {0, NULL, NULL, NULL, NULL};
    const void *model = NULL; /* the model dictionary of the state */
    std::unordered_map<std::string, PDECoreSettingValues> values;
} SettingTable;

static SettingTable &Table();
static SettingState CurrentState(PMPrintSession session);
static void ReadValues(PMPrintSession session, const char *name, PDECoreSettingValues *values);
static bool CatchUp(SettingTable &table, const SettingState &state);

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
    values->modelAbsent = false;
    if (name == NULL || name[0] == '\0')
        return false;

    SettingTable &table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    SettingState state = CurrentState(session);
    if (state == table.state || CatchUp(table, state)) {
        auto found = table.values.find(name);
        if (found != table.values.end()) {
            *values = found->second;
            return true;
        }
    }
    ReadValues(session, name, values);
    SettingState after = CurrentState(session);
    if (!(after == table.state) && !CatchUp(table, after)) {
        table.values.clear();
        table.model = PDECoreGetModelDictionary(session);
        table.state = CurrentState(session);
    }
    if (table.values.size() >= kSettingValuesMaxEntries)
        table.values.clear();
    if (!(CurrentState(session) == table.state)) {
        table.values.clear();
        return true; /* the model dictionary was made just now: nothing is kept this time */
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
    table.model = NULL;
}

/*
 * CatchUp() - brings the table from its state to state when the reader is the same and every
 * change since was one key of the table's model dictionary: the entries of those keys go (all
 * of them for the tray list). False when it cannot (the table is then left as it was).
 */
static bool CatchUp(SettingTable &table, const SettingState &state)
{
    if (!state.SameReader(table.state) || table.model == NULL || state.changes < table.state.changes)
        return false;
    std::vector<std::string> names;
    for (UInt64 change = table.state.changes + 1; change <= state.changes; change++) {
        const void *container = NULL;
        char key[kPlatformChangeKeySize];
        if (!PlatformGetKeyedChange(change, &container, key) || container != table.model ||
            strcmp(key, kSettingValuesTrayListKey) == 0)
            return false;
        names.push_back(key);
    }
    for (const std::string &name : names)
        table.values.erase(name);
    table.state = state;
    return true;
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
    bool present = key != NULL && PDECustomGetJobTicketPPDDict(session, key, &stored) == noErr && stored != NULL;
    values->modelFound = present && PDECoreGetUTF8String(stored, values->modelString);
    values->modelAbsent = key != NULL && !present;
    if (!values->modelFound)
        values->modelString.clear();
    if (key != NULL)
        CFRelease(key);
}
