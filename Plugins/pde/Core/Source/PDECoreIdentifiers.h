/*
 * PDECoreIdentifiers.h - the identifier table of the rule language: 44 names with the codes
 * 1000-1043 (the code of a name is 1000 + its row), and the look-ups between name and code.
 *
 * Two copies of the same list exist: kIDENTIFYERS1M for the conditional value selector, the
 * rule file loader and the rule engine, kIDENTIFYERS_dv for the device-information window.
 * Conditional arrays, their expressions and MIB rules compare names exactly; the rule file
 * ignores letter case.
 */
#ifndef PDECORE_IDENTIFIERS_H
#define PDECORE_IDENTIFIERS_H

#include <Carbon/Carbon.h>

/* Number of names in a table, and the code of its first row. */
#define kPDECoreIdentifierCount 44
#define kPDECoreIdentifierBase 1000

/* The codes, one per row of the table. */
enum {
    IDENTIFIER_MIN = 1000,              /* range marker */
    IDENT_RPD = 1001,                   /* accepted in expressions and ignored */
    IDENT_LPD = 1002,                   /* accepted in expressions and ignored */
    IDENT_AND = 1003,                   /* expression: AND; MIB condition: bit test */
    IDENT_OR = 1004,                    /* expression: OR; MIB condition: either side non-zero */
    IDENT_EQU = 1005,                   /* comparison: equal */
    IDENT_NEQU = 1006,                  /* comparison: not equal */
    IDENT_EVENT = 1007,                 /* value-change mode "set" */
    IDENT_INVALID = 1008,
    IDENT_COPY = 1009,                  /* value-change mode "copy" */
    IDENT_GRT = 1010,                   /* condition value greater than the current value */
    IDENT_LST = 1011,                   /* condition value less than the current value */
    IDENT_GRTEQ = 1012,                 /* condition value greater than or equal */
    IDENT_GRTEQ2 = 1013,                /* same as IDENT_GRTEQ */
    IDENT_LSTEQ = 1014,                 /* condition value less than or equal */
    IDENT_LSTEQ2 = 1015,                /* same as IDENT_LSTEQ */
    IDENT_PUSH = 1016,                  /* expression: push the accumulator */
    IDENT_POP = 1017,                   /* expression: pop into the operand */
    IDENT_NOT = 1018,                   /* expression: negate the accumulator */
    IDENT_EMPTY = 1019,                 /* comparison: empty string or no value */
    IDENT_NONE = 1020,                  /* end of an expression; no value-change mode */
    IDENTIFIER_MAX = 1021,              /* range marker */
    MAIN_OPERATOR_MIN = 1022,           /* rule instruction that ends a rule table */
    M_OPE_ABSTRACTION_CONDITION = 1023,
    M_OPE_ABSTRACTION_TARGET = 1024,
    M_OPE_VRCHG = 1025,                 /* value change and grey-out */
    M_OPE_DPICO = 1026,                 /* disable one choice of a popup or radio group */
    M_OPE_HINT = 1027,                  /* show a hint text */
    MAIN_OPERATOR_MAX = 1028,           /* range marker */
    OPTION_OPERATOR_MIN = 1029,         /* range marker */
    O_OPE_GOUT = 1030,                  /* rule option: grey out */
    O_OPE_CHMSG = 1031,
    O_OPE_ERMSG = 1032,
    O_OPE_TLC = 1033,
    O_OPE_HINT = 1034,                  /* rule option of HINT rules */
    kPDE_CONTROLTYPE_UNKNOWN = 1035,
    kPDE_CONTROLTYPE_GROUP = 1036,
    kPDE_CONTROLTYPE_TEXT = 1037,
    kPDE_CONTROLTYPE_MENU = 1038,
    kPDE_CONTROLTYPE_CHKBX = 1039,
    kPDE_CONTROLTYPE_RADIO = 1040,
    kPDE_CONTROLTYPE_EDIT = 1041,
    kPDE_CONTROLTYPE_BUTTON = 1042,
    kPDE_CONTROLTYPE_MAX = 1043         /* range marker */
};

/* The two copies of the name list, row i naming code 1000 + i. */
extern const char *const kIDENTIFYERS1M[kPDECoreIdentifierCount];
extern const char *const kIDENTIFYERS_dv[kPDECoreIdentifierCount];

/* Name comparison of the look-ups. */
enum {
    kPDECoreIdentifierIgnoreCase = 0, /* the rule file */
    kPDECoreIdentifierExact = 1       /* conditional arrays, expressions, MIB rules */
};

/*
 * PDECoreIdentifierCodeFromName() - the code of the first row of table whose name equals name
 * (exactly, or ignoring ASCII letter case when exact is 0). Returns 0 when no row matches or
 * an argument is NULL.
 */
UInt32 PDECoreIdentifierCodeFromName(const char *const *table, const char *name, Boolean exact);

/*
 * PDECoreIdentifierCodeFromString() - the same for a string object; a string that is not
 * ASCII, or longer than any name, matches no row. Returns 0 then.
 */
UInt32 PDECoreIdentifierCodeFromString(const char *const *table, CFStringRef name, Boolean exact);

/*
 * PDECoreIdentifierNameFromCode() - the name of a code in table (borrowed, static), NULL for
 * a code outside 1000-1043 or a NULL table.
 */
const char *PDECoreIdentifierNameFromCode(const char *const *table, UInt32 code);

#endif /* PDECORE_IDENTIFIERS_H */
