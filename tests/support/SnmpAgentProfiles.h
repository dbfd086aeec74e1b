/*
 * SnmpAgentProfiles.h - the test agent's colour-profile table: seven columns under a base of
 * the pass subtree, one row per profile, and the log of the GET requests the pass-through
 * program answered.
 */
#ifndef TESTS_SUPPORT_SNMPAGENTPROFILES_H
#define TESTS_SUPPORT_SNMPAGENTPROFILES_H

#include "SnmpAgent.h"

#include <string>
#include <vector>

/* The sample driver's profile table: column C of row R is <base>.C.1.R. */
#define kSnmpAgentProfileBase ".1.3.6.1.4.1.99999.2.50"

/* One row of the printer's profile table. */
struct SnmpProfileRow {
    int index = 0;
    int sourceType = 0;
    std::string profileName;
    std::string fileName;
    int profileClass = 0;
    int colorSpace = 0;
    int availability = 1;
};

/* Sets the rows 1..n of the table (columns in the order ProfileIndex, SourceType,
 * ProfileName, ProfileFileName, ProfileClass, ProfileColorSpace, ProfileAvailability) and
 * removes a row n+1 left from an earlier call. False when the values file cannot be written. */
bool SnmpAgentSetProfileTable(SnmpAgent &agent, const std::vector<SnmpProfileRow> &rows,
                              const std::string &base = kSnmpAgentProfileBase);

/* The OIDs of the GET requests the pass-through program answered so far, in order; the log
 * is kept once SnmpAgentSetProfileTable ran on the started agent. */
std::vector<std::string> SnmpAgentPassRequests(const SnmpAgent &agent);

#endif /* TESTS_SUPPORT_SNMPAGENTPROFILES_H */
