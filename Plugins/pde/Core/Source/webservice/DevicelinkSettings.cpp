/*
 * DevicelinkSettings.cpp - the namespace base URI setting.
 */
#include "DevicelinkSettings.h"

#include "PDECoreCustomize.h"
#include "PDECoreUTF8.h"

/* The configured namespace base URI, or the built-in one. */
std::string DevicelinkCopyNamespaceBaseURI(void)
{
    // The built-in URI stays in place until a configured one has passed every test below.
    std::string uri = kDevicelinkDefaultNamespaceBaseURI;
    CFDictionaryRef devicelink = MyPListCreateCustomInfoDictionary(NULL, CFSTR("Devicelink"));
    if (devicelink == NULL)
        return uri;
    CFTypeRef value = CFDictionaryGetValue(devicelink, CFSTR(kDevicelinkNamespaceKey));
    std::string configured;
    // The order matters: type before cast, conversion before the usability check.
    if (value != NULL && CFGetTypeID(value) == CFStringGetTypeID() &&
        PDECoreGetUTF8String((CFStringRef)value, configured, kDevicelinkMaxNamespaceBytes) &&
        DevicelinkIsUsableNamespace(configured))
        uri = configured;
    CFRelease(devicelink);
    return uri;
}

bool DevicelinkIsUsableNamespace(const std::string &uri)
{
    if (uri.empty() || uri.size() > kDevicelinkMaxNamespaceBytes)
        return false;
    if (uri.compare(0, 7, "http://") != 0 && uri.compare(0, 8, "https://") != 0 && uri.compare(0, 4, "urn:") != 0)
        return false;
    // As unsigned char, bytes from 0x80 up exceed 0x7F instead of turning negative.
    for (unsigned char c : uri) {
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&' || c == '#')
            return false;
    }
    return uri.back() != '/';
}
