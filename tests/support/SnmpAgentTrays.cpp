/*
 * SnmpAgentTrays.cpp - the test printer's paper trays as pass values of an SnmpAgent.
 */
#include "SnmpAgentTrays.h"

/* SnmpAgentTrayOID() - "<base>.<column>.<index>". */
std::string SnmpAgentTrayOID(int column, int index)
{
    return std::string(kSnmpAgentTrayBase) + "." + std::to_string(column) + "." + std::to_string(index);
}

/*
 * SnmpAgentServeTray() - the status word (column 1) and the five paper codes (columns 2-6)
 * of the tray; a code of -1 is removed so that it reads as noSuchName.
 */
bool SnmpAgentServeTray(SnmpAgent &agent, const SnmpAgentTray &tray)
{
    bool ok = agent.SetPassValue(SnmpAgentTrayOID(1, tray.index), "integer", std::to_string(tray.status));
    const int codes[] = {tray.mediaType, tray.mediaColor, tray.mediaHole, tray.mediaWeight, tray.secondSide};
    for (int column = 2; column <= 6; column++) {
        int code = codes[column - 2];
        std::string oid = SnmpAgentTrayOID(column, tray.index);
        ok = (code < 0 ? agent.RemovePassValue(oid) : agent.SetPassValue(oid, "integer", std::to_string(code))) && ok;
    }
    return ok;
}
