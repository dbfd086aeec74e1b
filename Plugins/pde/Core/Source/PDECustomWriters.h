/*
 * PDECustomWriters.h - a control's choice stored in the model dictionary under the keyword of
 * its PPD option, and marked in the session's PPD so that the PPD constraints and later readers
 * see it; controls filled from a PPD option.
 *
 * A popup or radio group holds the choice index + 1, a check box 0 or 1 (the index itself).
 * Every writer checks its arguments and the index before it changes anything: a wrong control
 * kind, a missing keyword, record or PPD, or an index outside the option's choices leaves the
 * model dictionary, the record and the PPD marks as they were.
 */
#ifndef PDECUSTOM_WRITERS_H
#define PDECUSTOM_WRITERS_H

#include <Carbon/Carbon.h>

#include "PDECustomPPD.h"

/* Buffer of a key or choice converted as ASCII for marking it in the PPD (NUL included). */
#define kPDECoreMarkBufferSize 255

/* Status of a writer that found nothing to store (no PPD, option, or choice at the index). */
#define kPDECoreNothingStored (-1)

/*
 * PDECustomSetJobTicketWithCheckboxArgument() - for a check box ('cbox'): index := its value;
 * with a record of the keyword's option built from the session's PPD and 0 <= index < count:
 * model dictionary[keyword] := key of the choice at index (an older string entry removed
 * first), record->markedIndex := index, and the choice marked in the PPD unless it already is.
 * Returns 0 when stored; for another control kind the status of the kind query (nothing done);
 * -50 for a NULL keyword, control or record; -1 when nothing could be stored.
 */
OSStatus PDECustomSetJobTicketWithCheckboxArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                   PMPrintSession session);

/*
 * PDECustomSetJobTicketWithRadioButtonArgument() - the same for a radio group ('rgrp') with
 * index := its value - 1.
 */
OSStatus PDECustomSetJobTicketWithRadioButtonArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                      PMPrintSession session);

/*
 * PDECustomSetJobTicketWithPopupButtonArgument() - for a popup ('popb'): index := its value -
 * 1; with the given record (its items, including appended ones), or one built from the
 * session's PPD for this call when record is NULL, and 0 <= index < count: the record's marked
 * index := index and model dictionary[keyword] := key of the choice. The PPD is not marked.
 * Returns 0 when stored; for another kind the kind query's status; -50 for a NULL keyword or
 * control; -1 when nothing could be stored.
 */
OSStatus PDECustomSetJobTicketWithPopupButtonArgument(CFStringRef keyword, ControlRef control, PPDUIOption *record,
                                                      PMPrintSession session);

/*
 * PDECustomSetJobTicketPPDDict() - model dictionary[key] := value, and value marked as the
 * choice of option key in the PPD unless it already is (only when both convert to ASCII).
 * Returns 0; 0 without storing anything when the session has no PPD; -1 without session or
 * model dictionary; -50 for a NULL key or value.
 */
OSStatus PDECustomSetJobTicketPPDDict(PMPrintSession session, CFStringRef key, CFStringRef value);

/*
 * UpdateTicketWithPPDOption() - with a PPD and 0 <= index < the record's count: model
 * dictionary[record key] := key of the choice at index, marked in the PPD unless it already
 * is. Returns 0 when stored; -50 for a NULL record; -1 otherwise (nothing changed).
 */
OSStatus UpdateTicketWithPPDOption(PMPrintSession session, const PPDUIOption *record, SInt32 index);

/*
 * PDECustomSetPPDItemsForControlArgument() - fills a control from the keyword's option (the
 * given record, or one built from the session's PPD and freed again): kind 'popb' -> menu
 * rebuilt from the choices and value := default index + 1; 'cbox' -> value := 1 when the
 * default index is not 0, else 0; other kinds nothing. Returns 0, -50 for a NULL control, -1
 * when no record could be had for a popup or check box.
 */
OSStatus PDECustomSetPPDItemsForControlArgument(CFStringRef keyword, OSType kind, ControlRef control,
                                                PPDUIOption *record, PMPrintSession session);

#endif /* PDECUSTOM_WRITERS_H */
