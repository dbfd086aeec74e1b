/*
 * CFError.cpp - error objects: a domain, a code and a description.
 */
#include "CFInternal.h"

// Makes error objects and reads their fields back. Both creators allocate with new, set the header
// through __CFInitObject and fill all three fields before returning, and nothing here changes an
// error afterwards. The getters go through AsError, so NULL or an object of another type yields a
// zero or NULL result. The class record links ErrorDestroy and ErrorDescription to the object
// model.
struct __CFError : __CFRuntimeBase {
    CFStringRef domain;
    CFIndex code;
    CFStringRef description;
};

namespace {

// Gives back the two string references the creators took; another owned field would need its
// release here.
void ErrorDestroy(CFTypeRef cf)
{
    auto *e = static_cast<const __CFError *>(cf);
    CFRelease(e->domain);
    CFRelease(e->description);
    delete e;
}

CFStringRef ErrorDescription(CFTypeRef cf)
{
    return CFErrorCopyDescription(static_cast<CFErrorRef>(const_cast<void *>(cf)));
}

__CFError *AsError(CFTypeRef cf) { return __CFCast<__CFError>(cf, kCFTypeIDError); }

} // namespace

const CFBuiltinClass __kCFErrorClass = {"CFError", ErrorDestroy, nullptr, nullptr, ErrorDescription};

const CFStringRef kCFErrorDomainCocoa = __CFStringMakeConstantString("NSCocoaErrorDomain");
const CFStringRef kCFErrorDomainPOSIX = __CFStringMakeConstantString("NSPOSIXErrorDomain");
const CFStringRef kCFErrorLocalizedDescriptionKey = __CFStringMakeConstantString("NSLocalizedDescription");

CFErrorRef __CFErrorCreateWithDescription(const char *domain, CFIndex code, const std::string &description)
{
    auto *e = new __CFError;
    __CFInitObject(e, kCFTypeIDError, 0);
    e->domain = CFStringCreateWithCString(nullptr, domain ? domain : "", kCFStringEncodingUTF8);
    e->code = code;
    e->description = __CFStringCreateWithUTF8(description);
    // Bytes that are not UTF-8 give NULL, so an empty string takes its place and
    // CFErrorCopyDescription has an object to retain.
    if (e->description == nullptr)
        e->description = CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
    return e;
}

/* The type id of errors. */
CFTypeID CFErrorGetTypeID(void) { return kCFTypeIDError; }

/* A new error; the description comes from userInfo's kCFErrorLocalizedDescriptionKey when
 * given. Owned by the caller. */
CFErrorRef CFErrorCreate(CFAllocatorRef, CFStringRef domain, CFIndex code, CFDictionaryRef userInfo)
{
    // Checked before anything is allocated, so a refused domain leaves nothing to free.
    if (domain == nullptr || CFGetTypeID(domain) != kCFTypeIDString)
        return nullptr;
    auto *e = new __CFError;
    __CFInitObject(e, kCFTypeIDError, 0);
    // Copied, so later changes to a mutable domain string do not reach the error.
    e->domain = CFStringCreateCopy(nullptr, domain);
    e->code = code;
    CFTypeRef text = userInfo ? CFDictionaryGetValue(userInfo, kCFErrorLocalizedDescriptionKey) : nullptr;
    // The dictionary only lends the value, hence the copy. A missing or non-string value gets
    // generated text: code 2 in NSPOSIXErrorDomain ends in "(NSPOSIXErrorDomain error 2.)".
    if (text && CFGetTypeID(text) == kCFTypeIDString)
        e->description = CFStringCreateCopy(nullptr, static_cast<CFStringRef>(text));
    else
        e->description = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("The operation couldn't be completed. (%@ error %ld.)"),
                                                  domain, (long)code);
    return e;
}

/* The error's description; owned by the caller, NULL for NULL. */
CFStringRef CFErrorCopyDescription(CFErrorRef err)
{
    __CFError *e = AsError(err);
    return e ? static_cast<CFStringRef>(CFRetain(e->description)) : nullptr;
}

/* The error's code; 0 for NULL. */
CFIndex CFErrorGetCode(CFErrorRef err)
{
    __CFError *e = AsError(err);
    return e ? e->code : 0;
}

/* The error's domain (borrowed); NULL for NULL. */
CFStringRef CFErrorGetDomain(CFErrorRef err)
{
    // No retain is taken, so the result lasts only as long as the error unless the caller retains
    // it.
    __CFError *e = AsError(err);
    return e ? e->domain : nullptr;
}
