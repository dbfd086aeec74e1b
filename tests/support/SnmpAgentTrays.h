/*
 * SnmpAgentTrays.h - the paper trays of the test printer on an SnmpAgent: per tray its status
 * word and its five paper codes, served under the tray base of the sample driver's
 * customisation file (the agent's pass subtree, so that tests change them while it runs).
 */
#ifndef TESTS_SUPPORT_SNMPAGENTTRAYS_H
#define TESTS_SUPPORT_SNMPAGENTTRAYS_H

#include "SnmpAgent.h"

#include <string>

/* The base of the tray table: column c of tray i is "<base>.c.i" (1 status, 2 media type,
 * 3 colour, 4 punching, 5 weight, 6 second side). */
#define kSnmpAgentTrayBase ".1.3.6.1.4.1.99999.2.6.1"

/* A tray as the printer reports it; -1 leaves a value out (the agent answers noSuchName). */
struct SnmpAgentTray {
    int index = 1;
    long status = 0;
    int mediaType = -1;
    int mediaColor = -1;
    int mediaHole = -1;
    int mediaWeight = -1;
    int secondSide = -1;
};

/* The OID of column c of tray index under the tray base. */
std::string SnmpAgentTrayOID(int column, int index);

/* Serves the tray's status and paper codes (before or after Start). False when a value
 * cannot be written. */
bool SnmpAgentServeTray(SnmpAgent &agent, const SnmpAgentTray &tray);

#endif /* TESTS_SUPPORT_SNMPAGENTTRAYS_H */
