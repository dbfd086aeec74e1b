/*
 * PDECoreMessage.h - localized messages with arguments, filled in without a formatter: the
 * text of a strings table is never used as a printf format, so a translation cannot make the
 * core read arguments that are not there.
 */
#ifndef PDECORE_MESSAGE_H
#define PDECORE_MESSAGE_H

#include <Carbon/Carbon.h>

#include <string>
#include <vector>

/* Most digits of an argument position ("%2$d") in a message. */
#define kPDECoreMessageMaxPositionDigits 2

/*
 * PDECoreFillMessage() - the message text with each conversion replaced by the argument it
 * names and "%%" by "%". A conversion is '%', an optional position ("%2$", at most two
 * digits), optional flags, width and length letters ("-+ #", digits, 'l', 'h', 'q') and one of
 * "@diuxXs"; conversions without position take the arguments in turn, and one naming a
 * missing argument becomes nothing. A '%' that starts no conversion is kept as it is. Returns
 * the filled text.
 */
std::string PDECoreFillMessage(const std::string &text, const std::vector<std::string> &arguments);

/*
 * PDECoreCreateMessage() - the localized text of key in the core's strings table (the key
 * itself when the table or the core's bundle lacks it), filled by PDECoreFillMessage. Returns
 * a new string that the caller releases, NULL for a NULL key or table or when it cannot be
 * made.
 */
CFStringRef PDECoreCreateMessage(CFStringRef table, CFStringRef key, const std::vector<std::string> &arguments);

#endif /* PDECORE_MESSAGE_H */
