/*
 * PDECoreCustomize.cpp - access to the driver's customisation file "PDECustomize.plist".
 */
#include "PDECoreCustomize.h"

#include "PDECoreContext.h"
#include "PDECorePaths.h"
#include "PDECorePlist.h"
#include "PDECoreTextInfo.h"

static CFTypeRef CopyDictionaryOfType(CFDictionaryRef dictionary, CFStringRef key);
static OSStatus ReadTextInfoLengths(CFDictionaryRef textInfo, SInt16 *minLength, SInt16 *maxLength);

/*
 * MyPListCreateRootDictionary() - reads the whole customisation file. Returns a new immutable
 * dictionary, or NULL when the file is missing, unparsable or not a dictionary.
 */
CFDictionaryRef MyPListCreateRootDictionary(CFStringRef jobTicketKey)
{
    (void)jobTicketKey;
    CFStringRef path = PDECoreCopyPDEPlistPathString();
    if (path == NULL)
        return NULL;
    CFDictionaryRef root = MyPListCreateDictionaryFromPath(path);
    CFRelease(path);
    return root;
}

/*
 * MyPListCreateCustomInfoDictionary() - the root's entry named name when it is a dictionary,
 * retained for the caller; else NULL.
 */
CFDictionaryRef MyPListCreateCustomInfoDictionary(CFStringRef jobTicketKey, CFStringRef name)
{
    if (name == NULL)
        return NULL;
    CFDictionaryRef root = MyPListCreateRootDictionary(jobTicketKey);
    if (root == NULL)
        return NULL;
    CFDictionaryRef entry = (CFDictionaryRef)CopyDictionaryOfType(root, name);
    CFRelease(root);
    return entry;
}

/*
 * MyEntryPListCreateCustomDictionaryArgument() - the bundle's section, named by the bundle name
 * of the session's context, retained for the caller. NULL for a NULL key, without a context,
 * or when the section is missing or not a dictionary (callers read it as one).
 */
CFDictionaryRef MyEntryPListCreateCustomDictionaryArgument(CFStringRef jobTicketKey, PMPrintSession session)
{
    if (jobTicketKey == NULL)
        return NULL;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || context->bundleName == NULL)
        return NULL;
    return MyPListCreateCustomInfoDictionary(jobTicketKey, context->bundleName);
}

/*
 * GetCustomInfoTextLength() - the minimum and maximum length of the text rule "TextInfo" of
 * an item: bundle section -> section -> item -> "TextInfo", each a dictionary. Both outs are
 * set to 0 first. Returns 0, or -50 for a missing level, NULL arguments or no context.
 */
OSStatus GetCustomInfoTextLength(PMPrintSession session, CFStringRef sectionName, CFStringRef itemName,
                                 SInt16 *minLength, SInt16 *maxLength)
{
    if (minLength != NULL)
        *minLength = 0;
    if (maxLength != NULL)
        *maxLength = 0;
    PDECoreContext *context = PDECoreGetContextArgument(session);
    if (context == NULL || sectionName == NULL || itemName == NULL || minLength == NULL || maxLength == NULL)
        return paramErr;

    OSStatus result = paramErr;
    CFDictionaryRef bundleSection = MyEntryPListCreateCustomDictionaryArgument(context->jobTicketKey, session);
    CFDictionaryRef section = bundleSection ? (CFDictionaryRef)CopyDictionaryOfType(bundleSection, sectionName) : NULL;
    CFDictionaryRef item = section ? (CFDictionaryRef)CopyDictionaryOfType(section, itemName) : NULL;
    CFDictionaryRef textInfo = item ? (CFDictionaryRef)CopyDictionaryOfType(item, CFSTR("TextInfo")) : NULL;
    if (textInfo != NULL)
        result = ReadTextInfoLengths(textInfo, minLength, maxLength);

    if (textInfo != NULL)
        CFRelease(textInfo);
    if (item != NULL)
        CFRelease(item);
    if (section != NULL)
        CFRelease(section);
    if (bundleSection != NULL)
        CFRelease(bundleSection);
    return result;
}

/*
 * CopyDictionaryOfType() - the dictionary's entry under key when it is a dictionary, retained
 * for the caller; else NULL.
 */
static CFTypeRef CopyDictionaryOfType(CFDictionaryRef dictionary, CFStringRef key)
{
    CFTypeRef value = CFDictionaryGetValue(dictionary, key);
    if (value == NULL || CFGetTypeID(value) != CFDictionaryGetTypeID())
        return NULL;
    return CFRetain(value);
}

/*
 * ReadTextInfoLengths() - makes the text rule of a "TextInfo" dictionary and takes its
 * minimum and maximum length. Returns 0, or -50 when the rule cannot be made.
 */
static OSStatus ReadTextInfoLengths(CFDictionaryRef textInfo, SInt16 *minLength, SInt16 *maxLength)
{
    TextInfo *rule = CreateTextInfoWithDictionary(textInfo);
    if (rule == NULL)
        return paramErr;
    *minLength = rule->minLength;
    *maxLength = rule->maxLength;
    DeleteTextInfo(rule);
    return noErr;
}
