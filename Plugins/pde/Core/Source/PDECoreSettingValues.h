/*
 * PDECoreSettingValues.h - the values of a named setting that the rule engine's conditions
 * read (the tickets' number, the model dictionary's string), remembered between reads while
 * nothing they come from has changed: no container, string or print ticket changed (the
 * platform's state-change count), and the same session, context, job-ticket key and printer
 * id. A pane's passes read the same settings hundreds of times per change; this makes each
 * repeated read a table look-up.
 */
#ifndef PDECORE_SETTING_VALUES_H
#define PDECORE_SETTING_VALUES_H

#include <Carbon/Carbon.h>

#include <string>

/* What the two first sources say of a setting. */
typedef struct PDECoreSettingValues {
    Boolean ticketFound; /* the print-settings, else page-format ticket has a number or Boolean */
    SInt32 ticketNumber; /* that number (-1 when none) */
    Boolean modelFound;  /* the model dictionary has a string under the name */
    std::string modelString; /* that string as UTF-8 */
    Boolean modelAbsent;     /* the model dictionary was asked and has no string under the name */
} PDECoreSettingValues;

/* Fills values for the setting name (UTF-8) of the session, as PDECoreGetConditionTicketValue
 * and the model dictionary give them now. False (values cleared) for a NULL or empty name. */
Boolean PDECoreGetSettingValues(PMPrintSession session, const char *name, PDECoreSettingValues *values);

/* Forgets everything remembered (for tests). */
void PDECoreForgetSettingValues(void);

#endif /* PDECORE_SETTING_VALUES_H */
