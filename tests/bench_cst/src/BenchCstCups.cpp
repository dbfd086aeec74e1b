/*
 * BenchCstCups.cpp - libcups' side of the constraint-rule benchmark: the generated PPD opened
 * with ppdOpenFile, defaults marked, each change marked with ppdMarkOption (which returns
 * ppdConflicts), and the choices that the marked first sides of its constraints forbid.
 */
#include "BenchCst.h"

#include <stdlib.h>
#include <string.h>

static int IndexAfter(const char *text, const char *prefix);

/* BenchCups::Open() - opens and marks the defaults; false when libcups cannot open the file. */
bool BenchCups::Open(const std::string &path)
{
    if (path.empty())
        return false;
    Close();
    ppd_ = ppdOpenFile(path.c_str());
    if (ppd_ == NULL)
        return false;
    ppdMarkDefaults(ppd_);
    return true;
}

/* BenchCups::Close() - closes the PPD; safe to call twice. */
void BenchCups::Close()
{
    if (ppd_ != NULL)
        ppdClose(ppd_);
    ppd_ = NULL;
}

/* BenchCups::Apply() - marks the change; returns the number of conflicts after it (-1 without
 * PPD). */
int BenchCups::Apply(const BenchChange &change)
{
    if (ppd_ == NULL)
        return -1;
    return ppdMarkOption(ppd_, BenchOptionName(change.option).c_str(), BenchChoiceName(change.choice).c_str());
}

/* BenchCups::Forbidden() - for each of the first limit constraints of libcups whose option1 has
 * choice1 marked: (option2, choice2) as indices. */
BenchPairs BenchCups::Forbidden(int limit) const
{
    BenchPairs pairs;
    for (int i = 0; ppd_ != NULL && i < ppd_->num_consts && i < limit; i++) {
        const ppd_const_t *c = &ppd_->consts[i];
        if (!ppdIsMarked(ppd_, c->option1, c->choice1))
            continue;
        int option = IndexAfter(c->option2, "Opt"), choice = IndexAfter(c->choice2, "C");
        if (option >= 0 && choice >= 0)
            pairs.insert({option, choice});
    }
    return pairs;
}

/* The decimal number after prefix in text, -1 when text does not have that form. */
static int IndexAfter(const char *text, const char *prefix)
{
    size_t n = strlen(prefix);
    if (strncmp(text, prefix, n) != 0 || text[n] == '\0')
        return -1;
    char *end = NULL;
    long value = strtol(text + n, &end, 10);
    return *end == '\0' && value >= 0 ? (int)value : -1;
}
