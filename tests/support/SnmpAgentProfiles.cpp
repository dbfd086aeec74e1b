/*
 * SnmpAgentProfiles.cpp - the colour-profile table of the test agent and its request log.
 */
#include "SnmpAgentProfiles.h"

#include <fstream>

/* Columns of a profile row, in column order 1-7. */
#define kProfileColumns 7

/*
 * SnmpAgentSetProfileTable() - one pass value per column and row; the row after the last is
 * removed so that a walk ends there.
 */
bool SnmpAgentSetProfileTable(SnmpAgent &agent, const std::vector<SnmpProfileRow> &rows, const std::string &base)
{
    bool ok = true;
    if (!agent.Folder().empty())
        std::ofstream(agent.Folder() + "/values.txt.requests", std::ios::app);
    for (size_t r = 0; r < rows.size(); r++) {
        const SnmpProfileRow &row = rows[r];
        const std::string suffix = ".1." + std::to_string(r + 1);
        const struct {
            const char *type;
            std::string value;
        } columns[kProfileColumns] = {
            {"integer", std::to_string(row.index)},      {"integer", std::to_string(row.sourceType)},
            {"string", row.profileName},                 {"string", row.fileName},
            {"integer", std::to_string(row.profileClass)}, {"integer", std::to_string(row.colorSpace)},
            {"integer", std::to_string(row.availability)},
        };
        for (int c = 0; c < kProfileColumns; c++)
            ok = agent.SetPassValue(base + "." + std::to_string(c + 1) + suffix, columns[c].type, columns[c].value) &&
                 ok;
    }
    const std::string after = ".1." + std::to_string(rows.size() + 1);
    for (int c = 0; c < kProfileColumns; c++)
        ok = agent.RemovePassValue(base + "." + std::to_string(c + 1) + after) && ok;
    return ok;
}

/* SnmpAgentPassRequests() - the lines of the pass-through program's request log. */
std::vector<std::string> SnmpAgentPassRequests(const SnmpAgent &agent)
{
    std::vector<std::string> requests;
    std::ifstream log(agent.Folder() + "/values.txt.requests");
    for (std::string line; std::getline(log, line);)
        if (!line.empty())
            requests.push_back(line);
    return requests;
}
