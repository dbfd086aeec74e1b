/*
 * HostBundles.cpp - loading the print-dialog-extension bundles named by the queue's PPD and
 * calling their interface.
 */
#include "HostBundles.h"

#include "HostStrings.h"

#include <cups/ppd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

/* Holds one owned Core Foundation object for the length of a scope. */
struct CFHolder {
    CFTypeRef ref;
    // Takes over the caller's reference without retaining it, so pass only objects the caller
    // owns; NULL is allowed and then nothing is released.
    explicit CFHolder(CFTypeRef r) : ref(r) {}
    ~CFHolder() { if (ref) CFRelease(ref); }
    // A copy would release the same object a second time.
    CFHolder(const CFHolder &) = delete;
    CFHolder &operator=(const CFHolder &) = delete;
};

/* The bundle's name: the last component of its path without ".plugin". */
std::string BundleNameFromPath(const std::string &path)
{
    std::string name = path;
    // Trailing slashes go first, otherwise the last component of "/a/Foo.plugin/" would be empty
    // instead of "Foo".
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    size_t slash = name.rfind('/');
    if (slash != std::string::npos)
        name = name.substr(slash + 1);
    const std::string suffix = ".plugin";
    // A folder called just ".plugin" keeps its name, because the name must be longer than the
    // suffix to be cut.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

/* True when a path has a ".." component, which could lead out of the platform root. */
bool PathStepsUp(const char *path)
{
    std::string text = path;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        // Only a whole component counts: "/a/../b" is caught, while "/a/..b" passes.
        if (text.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

/* Makes a string array's items into UTF-8 texts; missing or non-string items give "". */
std::vector<std::string> TextsOfArray(CFArrayRef array)
{
    std::vector<std::string> texts;
    CFIndex count = array != NULL ? CFArrayGetCount(array) : 0;
    for (CFIndex i = 0; i < count; i++) {
        // A bad item still takes its place as "", so that index i means the same entry in the
        // title and value arrays of HostBundleSummary.
        CFTypeRef item = CFArrayGetValueAtIndex(array, i);
        bool isString = item != NULL && CFGetTypeID(item) == CFStringGetTypeID();
        texts.push_back(isString ? HostStringFromCF((CFStringRef)item) : std::string());
    }
    return texts;
}

} // namespace

/* The extension paths of an open PPD (see HostBundlePathsFromPPD). */
static std::vector<std::string> PathsOfPPD(ppd_file_t *ppd, std::vector<std::string> *skipped)
{
    std::vector<std::string> paths;
    // ppdFindNextAttr goes on from a position kept inside ppd, so nothing in the loop may start
    // another search on the same PPD.
    for (ppd_attr_t *attr = ppdFindAttr(ppd, "APDialogExtension", NULL); attr;
         attr = ppdFindNextAttr(ppd, "APDialogExtension", NULL)) {
        /* Only absolute bundle paths inside the platform root, each once. */
        std::string value = attr->value ? attr->value : "";
        // The first failing test supplies the reason and the later ones are not run. If why stays
        // NULL, PlatformGetRootedPath has succeeded and rooted is filled; duplicates are compared
        // in that resolved form.
        const char *why = NULL;
        char rooted[2048];
        if (value.empty())
            why = "it is empty";
        else if (value[0] != '/')
            why = "it is not an absolute path";
        else if (PathStepsUp(value.c_str()))
            why = "it steps out of the platform root with \"..\"";
        else if (!PlatformGetRootedPath(value.c_str(), rooted, sizeof(rooted)))
            why = "it does not fit under the platform root";
        else if (std::find(paths.begin(), paths.end(), std::string(rooted)) != paths.end())
            why = "it is listed already";
        if (why == NULL)
            paths.push_back(rooted);
        else if (skipped)
            skipped->push_back("*APDialogExtension \"" + value + "\" skipped: " + why);
    }
    return paths;
}

/* Opens a PPD that is a regular file; NULL otherwise (a FIFO or device would block the open
 * for ever), with *notRegular set when the path exists but is no regular file. */
static ppd_file_t *OpenRegularPPD(const std::string &ppdPath, bool *notRegular)
{
    struct stat st;
    *notRegular = false;
    // stat follows symbolic links, so a link to a regular file passes. When stat itself fails,
    // ppdOpenFile is still tried, so that ppdLastError can give the reason.
    if (stat(ppdPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        *notRegular = true;
        return NULL;
    }
    return ppdOpenFile(ppdPath.c_str());
}

std::vector<std::string> HostBundlePathsFromPPD(const std::string &ppdPath, std::string *error,
                                                std::vector<std::string> *skipped)
{
    bool notRegular = false;
    ppd_file_t *ppd = OpenRegularPPD(ppdPath, &notRegular);
    if (!ppd && notRegular) {
        if (error)
            *error = "cannot read the PPD " + ppdPath + ": it is not a regular file";
        return std::vector<std::string>();
    }
    if (!ppd) {
        if (error) {
            int line = 0;
            ppd_status_t status = ppdLastError(&line);
            *error = "cannot read the PPD " + ppdPath + ": " + ppdErrorString(status);
            if (status != PPD_FILE_OPEN_ERROR && line > 0)
                *error += " on line " + std::to_string(line);
        }
        return std::vector<std::string>();
    }
    std::vector<std::string> paths = PathsOfPPD(ppd, skipped);
    ppdClose(ppd);
    return paths;
}

std::string HostPPDModelText(const std::string &ppdPath)
{
    bool notRegular = false;
    ppd_file_t *ppd = OpenRegularPPD(ppdPath, &notRegular);
    if (!ppd)
        return std::string();
    std::string text = std::string("manufacturer \"") + (ppd->manufacturer ? ppd->manufacturer : "") +
                       "\", model \"" + (ppd->modelname ? ppd->modelname : "") + "\"";
    ppdClose(ppd);
    return text;
}

// Needs bundle.plugIn, which HostBundleLoad leaves set when it fails after creating the plug-in;
// call this before HostBundleUnload. Each factory UUID in the bundle's information dictionary is
// looked up among the factories that the loaded bundles provide for the print-dialog-extension
// type.
std::string HostBundleFactoryOwner(const HostBundle &bundle, const std::vector<HostBundle> &loaded)
{
    CFBundleRef cfBundle = bundle.plugIn ? CFPlugInGetBundle(bundle.plugIn) : NULL;
    CFDictionaryRef info = cfBundle ? CFBundleGetInfoDictionary(cfBundle) : NULL;
    CFTypeRef factories = info ? CFDictionaryGetValue(info, CFSTR("CFPlugInFactories")) : NULL;
    // The dictionary comes from the bundle's own property list, so the value can be of any type
    // and is checked before the cast.
    if (!factories || CFGetTypeID(factories) != CFDictionaryGetTypeID())
        return std::string();

    CFHolder typeString(CFStringCreateWithCString(NULL, kPDE_PMPrintingDialogExtensionTypeIDStr,
                                                  kCFStringEncodingASCII));
    CFHolder type(CFUUIDCreateFromString(NULL, (CFStringRef)typeString.ref));
    CFIndex count = CFDictionaryGetCount((CFDictionaryRef)factories);
    // The keys are borrowed from the dictionary and must not be released. They have no fixed
    // order, so with several taken factories it is open which one gets named.
    std::vector<const void *> keys((size_t)count);
    CFDictionaryGetKeysAndValues((CFDictionaryRef)factories, keys.data(), NULL);
    for (const void *key : keys) {
        if (!key || CFGetTypeID(key) != CFStringGetTypeID())
            continue;
        CFHolder wanted(CFUUIDCreateFromString(NULL, (CFStringRef)key));
        for (const HostBundle &other : loaded) {
            CFHolder offered(other.plugIn ? CFPlugInFindFactoriesForPlugInTypeInPlugIn((CFUUIDRef)type.ref, other.plugIn)
                                          : NULL);
            CFArrayRef list = (CFArrayRef)offered.ref;
            if (wanted.ref && list &&
                CFArrayContainsValue(list, CFRangeMake(0, CFArrayGetCount(list)), wanted.ref))
                return "its factory " + HostStringFromCF((CFStringRef)key) + " is already provided by bundle " +
                       other.name;
        }
    }
    return std::string();
}

std::vector<std::string> HostBundlePathsFromSession(PMPrintSession session, bool *hasPPD,
                                                    std::vector<std::string> *skipped)
{
    CFTypeRef data = NULL;
    ppd_file_t *ppd = NULL;
    *hasPPD = false;
    // The session holds the ppd_file_t pointer itself as the bytes of a CFData. A length other
    // than the size of a pointer, 8 on a 64-bit system, is refused, since memcpy would then read
    // past the data or copy only part of it.
    if (session == NULL || PMSessionGetDataFromSession(session, kPMPPDReferenceKey, &data) != noErr || data == NULL ||
        CFGetTypeID(data) != CFDataGetTypeID() || CFDataGetLength((CFDataRef)data) != (CFIndex)sizeof ppd)
        return std::vector<std::string>();
    memcpy(&ppd, CFDataGetBytePtr((CFDataRef)data), sizeof ppd);
    *hasPPD = ppd != NULL;
    // The PPD still belongs to the session, so unlike in HostBundlePathsFromPPD there is no
    // ppdClose.
    return ppd != NULL ? PathsOfPPD(ppd, skipped) : std::vector<std::string>();
}

// Fills plugIn, unknown and pde in that order and releases none of them on failure, so the caller
// has to call HostBundleUnload after a failed load too.
bool HostBundleLoad(HostBundle &bundle)
{
    // Set before anything can fail, because the caller's messages name the bundle.
    bundle.name = BundleNameFromPath(bundle.path);

    CFHolder pathString(CFStringCreateWithCString(NULL, bundle.path.c_str(), kCFStringEncodingUTF8));
    if (!pathString.ref) {
        bundle.error = "bad bundle path";
        return false;
    }
    CFHolder url(CFURLCreateWithFileSystemPath(NULL, (CFStringRef)pathString.ref, kCFURLPOSIXPathStyle, true));
    if (!url.ref) {
        bundle.error = "bad bundle path";
        return false;
    }
    bundle.plugIn = CFPlugInCreate(NULL, (CFURLRef)url.ref);
    if (!bundle.plugIn) {
        const char *why = PlatformLastPlugInError();
        bundle.error = why ? why : "not a plug-in bundle";
        return false;
    }

    CFHolder typeString(CFStringCreateWithCString(NULL, kPDE_PMPrintingDialogExtensionTypeIDStr,
                                                  kCFStringEncodingASCII));
    CFHolder type(CFUUIDCreateFromString(NULL, (CFStringRef)typeString.ref));
    CFHolder factories(CFPlugInFindFactoriesForPlugInTypeInPlugIn((CFUUIDRef)type.ref, bundle.plugIn));
    if (!factories.ref || CFArrayGetCount((CFArrayRef)factories.ref) < 1) {
        bundle.error = "the bundle offers no print-dialog extension";
        return false;
    }
    // factory is borrowed from the array and stays valid while the factories holder is alive.
    // Further factories are ignored.
    CFUUIDRef factory = (CFUUIDRef)CFArrayGetValueAtIndex((CFArrayRef)factories.ref, 0);
    bundle.unknown = (IUnknownVTbl **)CFPlugInInstanceCreate(NULL, factory, (CFUUIDRef)type.ref);
    if (!bundle.unknown) {
        const char *why = PlatformLastPlugInError();
        bundle.error = why ? why : "the factory returned no instance";
        return false;
    }

    CFHolder intfString(CFStringCreateWithCString(NULL, kDialogExtensionIntfIDStr, kCFStringEncodingASCII));
    CFHolder intf(CFUUIDCreateFromString(NULL, (CFStringRef)intfString.ref));
    LPVOID pde = NULL;
    // The answer carries its own reference, apart from the one in bundle.unknown, so
    // HostBundleUnload releases both.
    HRESULT result = (*bundle.unknown)->QueryInterface(bundle.unknown, CFUUIDGetUUIDBytes((CFUUIDRef)intf.ref), &pde);
    if (result != S_OK || !pde) {
        bundle.error = "the bundle does not answer the print-dialog-extension interface";
        return false;
    }
    bundle.pde = (PlugInIntf *)pde;
    return true;
}

OSStatus HostBundlePrologue(HostBundle &bundle)
{
    if (!bundle.pde || !bundle.pde->vtable || !bundle.pde->vtable->Prologue)
        return paramErr;
    OSType creator = 0;
    CFStringRef kind = NULL, title = NULL;
    UInt32 maxH = 0, maxV = 0;
    OSStatus status = bundle.pde->vtable->Prologue(&bundle.context, &creator, &kind, &title, &maxH, &maxV);
    if (status != noErr) {
        bundle.error = "Prologue failed with " + std::to_string(status);
        return status;
    }
    // From here on HostBundleUnload owes the bundle a Terminate.
    bundle.prologued = true;
    char buffer[512] = "";
    // A title that needs more than 511 bytes in UTF-8 does not fit and leaves bundle.title empty;
    // the dialog then shows bundle.name.
    if (title && CFStringGetCString(title, buffer, sizeof(buffer), kCFStringEncodingUTF8))
        bundle.title = buffer;
    return status;
}

OSStatus HostBundleInitialize(HostBundle &bundle, ControlRef userPane, PMPrintSession session)
{
    // prologued implies that pde and its vtable were checked by HostBundlePrologue, so they are
    // not tested again. The later calls rely on initialized in the same way, since it is set only
    // after prologued.
    if (!bundle.prologued || !bundle.pde->vtable->Initialize)
        return paramErr;
    PMPDEFlags flags = kPMPDENoFlags;
    OSStatus status = bundle.pde->vtable->Initialize(bundle.context, &flags, NULL, userPane, session);
    if (status != noErr) {
        bundle.error = "Initialize failed with " + std::to_string(status);
        return status;
    }
    bundle.initialized = true;
    bundle.userPane = userPane;
    return status;
}

OSStatus HostBundleOpen(HostBundle &bundle)
{
    if (!bundle.initialized || !bundle.pde->vtable->Open)
        return paramErr;
    OSStatus status = bundle.pde->vtable->Open(bundle.context);
    // Set even when Open reports an error, so HostDialog::Close still sends a matching Close.
    bundle.open = true;
    return status;
}

OSStatus HostBundleClose(HostBundle &bundle)
{
    if (!bundle.initialized || !bundle.pde->vtable->Close)
        return paramErr;
    OSStatus status = bundle.pde->vtable->Close(bundle.context);
    // Cleared whatever the status, so a failed Close is not repeated by HostDialog::Close.
    bundle.open = false;
    return status;
}

OSStatus HostBundleSync(HostBundle &bundle, PMPrintSession session, bool reinitialize)
{
    if (!bundle.initialized || !bundle.pde->vtable->Sync)
        return paramErr;
    return bundle.pde->vtable->Sync(bundle.context, session, reinitialize);
}

OSStatus HostBundleSummary(HostBundle &bundle, std::vector<HostSummaryEntry> &entries)
{
    entries.clear();
    if (!bundle.initialized || !bundle.pde->vtable->GetSummaryText)
        return paramErr;
    CFArrayRef titles = NULL, values = NULL;
    OSStatus status = bundle.pde->vtable->GetSummaryText(bundle.context, &titles, &values);
    if (status == noErr) {
        std::vector<std::string> titleTexts = TextsOfArray(titles);
        std::vector<std::string> valueTexts = TextsOfArray(values);
        // The titles set the count: three titles and two values give a third entry with an empty
        // value, and surplus values are dropped.
        for (size_t i = 0; i < titleTexts.size(); i++)
            entries.push_back(HostSummaryEntry(titleTexts[i], i < valueTexts.size() ? valueTexts[i] : ""));
    }
    // Released on failure as well, since the bundle may have filled one array before it gave up.
    if (titles)
        CFRelease(titles);
    if (values)
        CFRelease(values);
    return status;
}

// Works backwards through HostBundleLoad and clears each pointer, so a half-loaded bundle is
// handled and a second call does nothing.
void HostBundleUnload(HostBundle &bundle, OSStatus status)
{
    if (bundle.pde) {
        if (bundle.prologued && bundle.pde->vtable->Terminate)
            bundle.pde->vtable->Terminate(bundle.context, status);
        bundle.prologued = false;
        bundle.initialized = false;
        bundle.open = false;
        bundle.context = NULL;
        // Release takes the address of an interface pointer; a local copy keeps anything written
        // there out of the bundle.
        PlugInIntf *pde = bundle.pde;
        if (pde->vtable->plugInHeader.Release)
            pde->vtable->plugInHeader.Release(&pde);
        bundle.pde = NULL;
    }
    if (bundle.unknown) {
        (*bundle.unknown)->Release(bundle.unknown);
        bundle.unknown = NULL;
    }
    // The plug-in goes last because the vtables used above and the code behind them belong to the
    // bundle it keeps loaded.
    if (bundle.plugIn) {
        CFRelease(bundle.plugIn);
        bundle.plugIn = NULL;
    }
}
