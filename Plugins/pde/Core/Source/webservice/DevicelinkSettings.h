/*
 * DevicelinkSettings.h - settings of the web-service client read from the driver's
 * customisation file (root dictionary "Devicelink").
 */
#ifndef DEVICELINK_SETTINGS_H
#define DEVICELINK_SETTINGS_H

#include <Carbon/Carbon.h>

#include <string>

/* Key of the namespace base URI in the "Devicelink" dictionary of the customisation file. */
#define kDevicelinkNamespaceKey "NamespaceBaseURI"

/* The namespace base URI used when the customisation file names none (or an unusable one). */
#define kDevicelinkDefaultNamespaceBaseURI "http://www.kestrova.com/schemas"

/* Longest namespace base URI accepted, in bytes. */
#define kDevicelinkMaxNamespaceBytes 200

/* The maker's namespace base URI from which the request namespaces and the SOAP action are
 * formed: "Devicelink"/"NamespaceBaseURI" of the customisation file when it is an absolute
 * "http:", "https:" or "urn:" URI of printable ASCII without white space, quotes, '<', '>' or
 * '&'; otherwise kDevicelinkDefaultNamespaceBaseURI. */
std::string DevicelinkCopyNamespaceBaseURI(void);

/* True when uri may serve as the namespace base URI (the rule above). */
bool DevicelinkIsUsableNamespace(const std::string &uri);

#endif /* DEVICELINK_SETTINGS_H */
