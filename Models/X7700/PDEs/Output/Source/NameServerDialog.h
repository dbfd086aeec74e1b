/*
 * NameServerDialog.h - the intermediate-server login dialog (NameServer1M).
 */
#ifndef OUTPUT_NAMESERVER_DIALOG_H
#define OUTPUT_NAMESERVER_DIALOG_H

#include <Carbon/Carbon.h>

/* The summary: -1 and no lines while "NameServerEnable" is not "True" exactly; else the
 * shared-login line and, unless that login is used, the user name, password ('*'s), project
 * code, project password ('*'s) and server name as the user preference file holds them (the
 * records do not change). */
OSStatus NameServer1MDlgGetSummary(void *data, CFMutableArrayRef titles, CFMutableArrayRef values, SInt32 mode);

#endif /* OUTPUT_NAMESERVER_DIALOG_H */
