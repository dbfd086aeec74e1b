/*
 * CstBuilders.h - builders for rule-file sections as PDECustomize.CST.plist holds them: each
 * returns a new object the caller releases (or hands to a container builder, which takes it
 * over). Shared by the rule-file and the rule-engine tests.
 */
#ifndef TESTS_CORE_CSTFILE_BUILDERS_H
#define TESTS_CORE_CSTFILE_BUILDERS_H

#include <Carbon/Carbon.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace cst {

inline CFStringRef Str(const std::string &text)
{
    return CFStringCreateWithCString(NULL, text.c_str(), kCFStringEncodingUTF8);
}

inline CFNumberRef Num(SInt64 value)
{
    return CFNumberCreate(NULL, kCFNumberSInt64Type, &value);
}

/* An array of the given objects, taken over. */
inline CFArrayRef Array(const std::vector<CFTypeRef> &elements)
{
    CFMutableArrayRef array = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    for (CFTypeRef e : elements) {
        CFArrayAppendValue(array, e);
        CFRelease(e);
    }
    return array;
}

/* An array of strings. */
inline CFArrayRef Strings(std::initializer_list<const char *> texts)
{
    std::vector<CFTypeRef> elements;
    for (const char *t : texts)
        elements.push_back(Str(t));
    return Array(elements);
}

/* A dictionary of key/object pairs, objects taken over; NULL objects are left out. */
inline CFMutableDictionaryRef Dict(std::initializer_list<std::pair<const char *, CFTypeRef>> entries)
{
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    for (const auto &e : entries) {
        if (e.second == NULL)
            continue;
        CFStringRef key = Str(e.first);
        CFDictionarySetValue(dict, key, e.second);
        CFRelease(key);
        CFRelease(e.second);
    }
    return dict;
}

/* Removes a key of a dictionary built here (to make an entry incomplete). */
inline CFMutableDictionaryRef Without(CFMutableDictionaryRef dict, const char *key)
{
    CFStringRef k = Str(key);
    CFDictionaryRemoveValue(dict, k);
    CFRelease(k);
    return dict;
}

/* A condition, Object or Change. */
inline CFMutableDictionaryRef Feature(const char *name, const char *item, SInt64 value, const char *op)
{
    return Dict({{"FeatureName", Str(name)}, {"FeatureItem", Str(item)}, {"FeatureValue", Num(value)},
                 {"wNextOp", Str(op)}});
}

inline CFMutableDictionaryRef Option(const char *instruction, SInt64 id)
{
    return Dict({{"instruction", Str(instruction)}, {"id", Num(id)}});
}

/* A rule; opt < -99 leaves "lpOpt" out. */
inline CFMutableDictionaryRef Rule(const char *instruction, SInt64 group, SInt64 expression, SInt64 numCondition,
                                   CFTypeRef object, CFTypeRef change, SInt64 opt = 0, SInt64 numOpt = 1)
{
    return Dict({{"instruction", Str(instruction)},
                 {"lpCondition", Num(group)},
                 {"lpCondition2nd", Num(expression)},
                 {"lpOpt", opt < -99 ? NULL : Num(opt)},
                 {"NumCondition", Num(numCondition)},
                 {"NumOpt", Num(numOpt)},
                 {"iStepOfCondition2nd", Num(2)},
                 {"Object", object},
                 {"Change", change}});
}

/* A grey-out rule on target whose object and change are the same feature. */
inline CFMutableDictionaryRef GrayOut(const char *target, SInt64 group, SInt64 expression, SInt64 numCondition,
                                      SInt64 opt = 0)
{
    return Rule("M_OPE_VRCHG", group, expression, numCondition, Feature(target, "", -1, ""),
                Feature(target, "", -1, ""), opt);
}

/* A section of its four parts (NULL parts are left out). */
inline CFMutableDictionaryRef Section(CFTypeRef conditions, CFTypeRef expressions, CFTypeRef options, CFTypeRef rules)
{
    return Dict({{"CONDITIONS", conditions}, {"CONDITIONS2ND", expressions}, {"OPTION", options}, {"CST", rules}});
}

/* The XML property-list text of an object. */
inline std::string XML(CFPropertyListRef plist)
{
    CFDataRef data = CFPropertyListCreateData(NULL, plist, kCFPropertyListXMLFormat_v1_0, 0, NULL);
    if (data == NULL)
        return std::string();
    std::string text((const char *)CFDataGetBytePtr(data), (size_t)CFDataGetLength(data));
    CFRelease(data);
    return text;
}

} /* namespace cst */

#endif /* TESTS_CORE_CSTFILE_BUILDERS_H */
