/*
 * PDECoreIdentifiers.cpp - the identifier table of the rule language and its look-ups.
 */
#include "PDECoreIdentifiers.h"

#include <string.h>
#include <strings.h>

/* Longest name of the table plus its NUL: a longer string can match no row. */
static const size_t kIdentifierNameSize = 32;

#define PDE_IDENTIFIER_NAMES                                                                        \
    "IDENTIFIER_MIN", "IDENT_RPD", "IDENT_LPD", "IDENT_AND", "IDENT_OR", "IDENT_EQU", "IDENT_NEQU", \
        "IDENT_EVENT", "IDENT_INVALID", "IDENT_COPY", "IDENT_GRT", "IDENT_LST", "IDENT_GRTEQ",      \
        "IDENT_GRTEQ2", "IDENT_LSTEQ", "IDENT_LSTEQ2", "IDENT_PUSH", "IDENT_POP", "IDENT_NOT",      \
        "IDENT_EMPTY", "IDENT_NONE", "IDENTIFIER_MAX", "MAIN_OPERATOR_MIN",                          \
        "M_OPE_ABSTRACTION_CONDITION", "M_OPE_ABSTRACTION_TARGET", "M_OPE_VRCHG", "M_OPE_DPICO",    \
        "M_OPE_HINT", "MAIN_OPERATOR_MAX", "OPTION_OPERATOR_MIN", "O_OPE_GOUT", "O_OPE_CHMSG",      \
        "O_OPE_ERMSG", "O_OPE_TLC", "O_OPE_HINT", "kPDE_CONTROLTYPE_UNKNOWN",                       \
        "kPDE_CONTROLTYPE_GROUP", "kPDE_CONTROLTYPE_TEXT", "kPDE_CONTROLTYPE_MENU",                 \
        "kPDE_CONTROLTYPE_CHKBX", "kPDE_CONTROLTYPE_RADIO", "kPDE_CONTROLTYPE_EDIT",                \
        "kPDE_CONTROLTYPE_BUTTON", "kPDE_CONTROLTYPE_MAX"

const char *const kIDENTIFYERS1M[kPDECoreIdentifierCount] = {PDE_IDENTIFIER_NAMES};
const char *const kIDENTIFYERS_dv[kPDECoreIdentifierCount] = {PDE_IDENTIFIER_NAMES};

#undef PDE_IDENTIFIER_NAMES

/* The code of the first row equal to name, 0 when none. */
UInt32 PDECoreIdentifierCodeFromName(const char *const *table, const char *name, Boolean exact)
{
    if (table == NULL || name == NULL)
        return 0;
    for (UInt32 i = 0; i < kPDECoreIdentifierCount; i++) {
        /* The names are ASCII, so the C locale's case folding is the right one. */
        bool equal = exact ? strcmp(table[i], name) == 0 : strcasecmp(table[i], name) == 0;
        if (equal)
            return kPDECoreIdentifierBase + i;
    }
    return 0;
}

/* The code of the first row equal to a string object, 0 when none. */
UInt32 PDECoreIdentifierCodeFromString(const char *const *table, CFStringRef name, Boolean exact)
{
    if (table == NULL || name == NULL || CFGetTypeID(name) != CFStringGetTypeID())
        return 0;
    char buffer[kIdentifierNameSize];
    if (!CFStringGetCString(name, buffer, (CFIndex)sizeof buffer, kCFStringEncodingASCII))
        return 0;
    /* A string holding a NUL would compare as its first part only. */
    if ((CFIndex)strlen(buffer) != CFStringGetLength(name))
        return 0;
    return PDECoreIdentifierCodeFromName(table, buffer, exact);
}

/* The name of a code, NULL outside the table. */
const char *PDECoreIdentifierNameFromCode(const char *const *table, UInt32 code)
{
    if (table == NULL || code < kPDECoreIdentifierBase || code >= kPDECoreIdentifierBase + kPDECoreIdentifierCount)
        return NULL;
    return table[code - kPDECoreIdentifierBase];
}
