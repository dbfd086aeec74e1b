/*
 * CFPropertyList.cpp - XML property lists: reading (libxml2), writing, validity and deep copies.
 *
 * Reading never loads anything from outside the document: the network is off, no DTD is
 * fetched, and entity references other than the predefined ones are refused. Writing follows
 * the platform's layout: the XML declaration, the property-list DOCTYPE, tab indentation, one
 * element per line, dictionary keys in insertion order, data as base64 lines of 68 characters
 * indented like the element, reals with the fewest digits that read back the same value.
 */
#include "CFInternal.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace {

/* Containers nested deeper than this are refused (reading and writing). */
constexpr int kMaxNestingDepth = 512;
/* Base64 characters per line of a <data> element. */
constexpr size_t kBase64LineLength = 68;

const char kXMLHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n";
const char kXMLFooter[] = "</plist>\n";

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

void MakeImmutable(CFTypeRef cf)
{
    auto *base = const_cast<__CFRuntimeBase *>(static_cast<const __CFRuntimeBase *>(cf));
    base->flags &= ~kCFObjMutable;
}

/* ---- base64 ---- */

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

/* Decodes base64 text, skipping white space; false on any other character. */
bool DecodeBase64(const std::string &text, std::vector<UInt8> &out)
{
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (unsigned char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = Base64Value(c);
        if (v < 0 || padding)
            return false;
        acc = (acc << 6) | (uint32_t)v;
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back((UInt8)((acc >> bits) & 0xFF));
        }
    }
    return true;
}

std::string EncodeBase64(const UInt8 *p, size_t n)
{
    std::string out;
    out.reserve((n + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < n; i += 3) {
        uint32_t v = ((uint32_t)p[i] << 16) | ((uint32_t)p[i + 1] << 8) | p[i + 2];
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(kBase64[(v >> 6) & 63]);
        out.push_back(kBase64[v & 63]);
    }
    if (i < n) {
        uint32_t v = (uint32_t)p[i] << 16;
        if (i + 1 < n)
            v |= (uint32_t)p[i + 1] << 8;
        out.push_back(kBase64[(v >> 18) & 63]);
        out.push_back(kBase64[(v >> 12) & 63]);
        out.push_back(i + 1 < n ? kBase64[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

/* ---- reading ---- */

/* The property list is read in one pass with libxml2's SAX interface, building the objects
 * as the elements end. Any entity declaration or reference to a declared entity fails the
 * read, so nothing outside the document is ever loaded and nothing is expanded. */

enum class Leaf { None, Key, String, Integer, Real, Date, Data, True, False };

struct Frame {
    enum Kind { Plist, Dict, Array } kind;
    CFTypeRef container; /* the dictionary or array being filled; NULL for plist */
    CFStringRef key;     /* a dictionary's key waiting for its value (owned) */
    int values;          /* values seen by a plist element */
};

struct Reader {
    CFOptionFlags mutability = 0;
    xmlParserCtxtPtr ctxt = nullptr;
    std::string error;
    bool failed = false;
    std::vector<Frame> stack;
    CFTypeRef root = nullptr;
    Leaf leaf = Leaf::None;
    std::string leafName;
    std::string text;
};

bool IsBlank(const char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i] != ' ' && p[i] != '\t' && p[i] != '\n' && p[i] != '\r')
            return false;
    return true;
}

std::string Trimmed(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && strchr(" \t\r\n", s[a]))
        a++;
    while (b > a && strchr(" \t\r\n", s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

void Fail(Reader &r, const std::string &what)
{
    if (r.failed)
        return;
    r.failed = true;
    int line = r.ctxt && r.ctxt->input ? r.ctxt->input->line : 0;
    r.error = what + " at line " + std::to_string(line);
    if (r.ctxt)
        xmlStopParser(r.ctxt);
}

CFStringRef MakeString(Reader &r, const std::string &text, bool isKey)
{
    std::u16string u;
    if (!__CFUTF8ToUTF16(text, u)) {
        Fail(r, "Text is not UTF-8");
        return nullptr;
    }
    if (!isKey && r.mutability == kCFPropertyListMutableContainersAndLeaves)
        return __CFStringCreateMutableWithUTF16(std::move(u));
    return __CFStringCreateWithUTF16(std::move(u));
}

CFTypeRef ReadInteger(Reader &r, const std::string &raw)
{
    std::string t = Trimmed(raw);
    size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    int base = 10;
    if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= t.size()) {
        Fail(r, "Empty or malformed <integer>");
        return nullptr;
    }
    unsigned __int128 v = 0;
    for (; i < t.size(); i++) {
        int d;
        char c = t[i];
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            Fail(r, "Malformed <integer>");
            return nullptr;
        }
        v = v * (unsigned)base + (unsigned)d;
        if (v > (unsigned __int128)UINT64_MAX) {
            Fail(r, "<integer> out of range");
            return nullptr;
        }
    }
    if (negative) {
        if (v > (unsigned __int128)INT64_MAX + 1) {
            Fail(r, "<integer> out of range");
            return nullptr;
        }
        SInt64 s = v == (unsigned __int128)INT64_MAX + 1 ? INT64_MIN : -(SInt64)v;
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &s);
    }
    return __CFNumberCreateUInt64((uint64_t)v);
}

CFTypeRef ReadReal(Reader &r, const std::string &raw)
{
    std::string t = Trimmed(raw);
    double d;
    if (t == "nan" || t == "NaN") {
        d = NAN;
    } else if (t == "+infinity" || t == "infinity" || t == "inf" || t == "+inf") {
        d = INFINITY;
    } else if (t == "-infinity" || t == "-inf") {
        d = -INFINITY;
    } else {
        char *end = nullptr;
        d = strtod_l(t.c_str(), &end, CLocale());
        if (t.empty() || end == nullptr || *end != '\0') {
            Fail(r, "Malformed <real>");
            return nullptr;
        }
    }
    return CFNumberCreate(nullptr, kCFNumberFloat64Type, &d);
}

bool Digits(const std::string &t, size_t at, size_t n, int &out)
{
    if (at + n > t.size())
        return false;
    out = 0;
    for (size_t i = at; i < at + n; i++) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        out = out * 10 + (t[i] - '0');
    }
    return true;
}

/* "YYYY-MM-DDTHH:MM:SS[.fff]Z" in UTC. */
CFTypeRef ReadDate(Reader &r, const std::string &raw)
{
    std::string t = Trimmed(raw);
    int y, mo, d, h, mi, s;
    if (!Digits(t, 0, 4, y) || t.size() < 19 || t[4] != '-' || !Digits(t, 5, 2, mo) || t[7] != '-' ||
        !Digits(t, 8, 2, d) || t[10] != 'T' || !Digits(t, 11, 2, h) || t[13] != ':' || !Digits(t, 14, 2, mi) ||
        t[16] != ':' || !Digits(t, 17, 2, s) || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) {
        Fail(r, "Malformed <date>");
        return nullptr;
    }
    double fraction = 0;
    size_t i = 19;
    if (i < t.size() && t[i] == '.') {
        double scale = 0.1;
        for (i++; i < t.size() && t[i] >= '0' && t[i] <= '9'; i++, scale /= 10)
            fraction += (t[i] - '0') * scale;
    }
    if (!(i == t.size() || (i + 1 == t.size() && t[i] == 'Z'))) {
        Fail(r, "Malformed <date>");
        return nullptr;
    }
    double at = (double)__CFDaysFromCivil(y, (unsigned)mo, (unsigned)d) * 86400.0 + h * 3600.0 + mi * 60.0 + s + fraction;
    return CFDateCreate(nullptr, at);
}

CFTypeRef LeafValue(Reader &r)
{
    switch (r.leaf) {
    case Leaf::String: return MakeString(r, r.text, false);
    case Leaf::Integer: return ReadInteger(r, r.text);
    case Leaf::Real: return ReadReal(r, r.text);
    case Leaf::Date: return ReadDate(r, r.text);
    case Leaf::True:
    case Leaf::False:
        if (!IsBlank(r.text.data(), r.text.size())) {
            Fail(r, "Unexpected content in a Boolean");
            return nullptr;
        }
        return r.leaf == Leaf::True ? kCFBooleanTrue : kCFBooleanFalse;
    case Leaf::Data: {
        std::vector<UInt8> bytes;
        if (!DecodeBase64(r.text, bytes)) {
            Fail(r, "Malformed base64 in <data>");
            return nullptr;
        }
        if (r.mutability == kCFPropertyListMutableContainersAndLeaves) {
            CFMutableDataRef d = CFDataCreateMutable(nullptr, 0);
            CFDataAppendBytes(d, bytes.data(), (CFIndex)bytes.size());
            return d;
        }
        return CFDataCreate(nullptr, bytes.data(), (CFIndex)bytes.size());
    }
    default:
        return nullptr;
    }
}

/* True when a value may start here: at the top, in a plist element, in an array, or in a
 * dictionary after its key. */
bool CanTakeValue(Reader &r)
{
    if (r.stack.empty()) {
        if (r.root) {
            Fail(r, "More than one root object");
            return false;
        }
        return true;
    }
    Frame &top = r.stack.back();
    if (top.kind == Frame::Dict && top.key == nullptr) {
        Fail(r, "Expected <key> in <dict>");
        return false;
    }
    if (top.kind == Frame::Plist && top.values > 0) {
        Fail(r, "A <plist> holds more than one object");
        return false;
    }
    return true;
}

/* Hands a finished value (owned) to its parent. */
void AddValue(Reader &r, CFTypeRef value)
{
    if (r.stack.empty()) {
        r.root = value;
        return;
    }
    Frame &top = r.stack.back();
    switch (top.kind) {
    case Frame::Plist:
        top.values++;
        r.root = value;
        return;
    case Frame::Array:
        CFArrayAppendValue((CFMutableArrayRef)top.container, value);
        break;
    case Frame::Dict:
        CFDictionarySetValue((CFMutableDictionaryRef)top.container, top.key, value);
        CFRelease(top.key);
        top.key = nullptr;
        break;
    }
    CFRelease(value);
}

Leaf LeafOf(const char *name)
{
    static const struct {
        const char *name;
        Leaf leaf;
    } kLeaves[] = {{"key", Leaf::Key},   {"string", Leaf::String}, {"integer", Leaf::Integer},
                   {"real", Leaf::Real}, {"date", Leaf::Date},     {"data", Leaf::Data},
                   {"true", Leaf::True}, {"false", Leaf::False}};
    for (const auto &l : kLeaves)
        if (strcmp(name, l.name) == 0)
            return l.leaf;
    return Leaf::None;
}

void OnStartElement(void *ctx, const xmlChar *localname, const xmlChar *, const xmlChar *, int, const xmlChar **, int,
                    int, const xmlChar **)
{
    Reader &r = *static_cast<Reader *>(ctx);
    if (r.failed)
        return;
    const char *name = reinterpret_cast<const char *>(localname);
    if (r.leaf != Leaf::None) {
        Fail(r, "Unexpected element <" + std::string(name) + "> inside <" + r.leafName + ">");
        return;
    }
    if ((int)r.stack.size() >= kMaxNestingDepth) {
        Fail(r, "Property list nested too deeply");
        return;
    }
    if (strcmp(name, "plist") == 0) {
        if (!r.stack.empty() || r.root) {
            Fail(r, "Unexpected <plist>");
            return;
        }
        r.stack.push_back(Frame{Frame::Plist, nullptr, nullptr, 0});
        return;
    }
    Leaf leaf = LeafOf(name);
    if (leaf == Leaf::Key) {
        if (r.stack.empty() || r.stack.back().kind != Frame::Dict || r.stack.back().key != nullptr) {
            Fail(r, r.stack.empty() || r.stack.back().kind != Frame::Dict ? "Unexpected <key>"
                                                                           : "A <dict> key has no value");
            return;
        }
    } else if (!CanTakeValue(r)) {
        return;
    }
    if (strcmp(name, "dict") == 0) {
        CFMutableDictionaryRef d = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                             &kCFTypeDictionaryValueCallBacks);
        r.stack.push_back(Frame{Frame::Dict, d, nullptr, 0});
        return;
    }
    if (strcmp(name, "array") == 0) {
        CFMutableArrayRef a = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
        r.stack.push_back(Frame{Frame::Array, a, nullptr, 0});
        return;
    }
    if (leaf == Leaf::None) {
        Fail(r, "Unknown element <" + std::string(name) + ">");
        return;
    }
    r.leaf = leaf;
    r.leafName = name;
    r.text.clear();
}

void OnEndElement(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    Reader &r = *static_cast<Reader *>(ctx);
    if (r.failed)
        return;
    if (r.leaf == Leaf::Key) {
        r.leaf = Leaf::None;
        r.stack.back().key = MakeString(r, r.text, true);
        return;
    }
    if (r.leaf != Leaf::None) {
        CFTypeRef value = LeafValue(r);
        r.leaf = Leaf::None;
        if (value)
            AddValue(r, value);
        return;
    }
    if (r.stack.empty())
        return;
    Frame top = r.stack.back();
    r.stack.pop_back();
    if (top.kind == Frame::Plist) {
        if (top.values == 0)
            Fail(r, "Empty <plist>");
        return;
    }
    if (top.kind == Frame::Dict && top.key) {
        CFRelease(top.key);
        CFRelease(top.container);
        Fail(r, "A <dict> key has no value");
        return;
    }
    if (r.mutability == kCFPropertyListImmutable)
        MakeImmutable(top.container);
    AddValue(r, top.container);
}

void OnCharacters(void *ctx, const xmlChar *ch, int len)
{
    Reader &r = *static_cast<Reader *>(ctx);
    if (r.failed)
        return;
    if (r.leaf != Leaf::None) {
        r.text.append(reinterpret_cast<const char *>(ch), (size_t)len);
        return;
    }
    if (!IsBlank(reinterpret_cast<const char *>(ch), (size_t)len))
        Fail(r, "Unexpected text in a container");
}

void OnEntityDecl(void *ctx, const xmlChar *, int, const xmlChar *, const xmlChar *, xmlChar *)
{
    Fail(*static_cast<Reader *>(ctx), "Entity declarations are not allowed in a property list");
}

xmlEntityPtr OnGetEntity(void *, const xmlChar *name) { return xmlGetPredefinedEntity(name); }

void OnReference(void *ctx, const xmlChar *)
{
    Fail(*static_cast<Reader *>(ctx), "Entity references are not allowed in a property list");
}

void OnError(void *ctx, xmlErrorPtr e)
{
    Reader &r = *static_cast<Reader *>(ctx);
    if (e == nullptr || e->level < XML_ERR_ERROR || r.failed)
        return;
    std::string msg = e->message ? e->message : "error";
    while (!msg.empty() && msg.back() == '\n')
        msg.pop_back();
    r.failed = true;
    r.error = "Malformed XML: " + msg + " at line " + std::to_string(e->line);
}

/* Frees what a failed read had built. */
void Discard(Reader &r)
{
    for (Frame &f : r.stack) {
        if (f.key)
            CFRelease(f.key);
        if (f.container)
            CFRelease(f.container);
    }
    r.stack.clear();
    if (r.root)
        CFRelease(r.root);
    r.root = nullptr;
}

CFPropertyListRef ParseXML(const UInt8 *bytes, size_t length, CFOptionFlags mutability, std::string &error)
{
    if (length == 0 || length > (size_t)INT32_MAX) {
        error = "Empty property list";
        return nullptr;
    }
    if (__CFXMLExceedsAttributeLimit(reinterpret_cast<const char *>(bytes), length)) {
        error = "Too many attributes on one element";
        return nullptr;
    }
    xmlSAXHandler sax;
    memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = OnStartElement;
    sax.endElementNs = OnEndElement;
    sax.characters = OnCharacters;
    sax.cdataBlock = OnCharacters;
    sax.entityDecl = OnEntityDecl;
    sax.getEntity = OnGetEntity;
    sax.reference = OnReference;
    sax.serror = OnError;
    Reader r;
    r.mutability = mutability;
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(reinterpret_cast<const char *>(bytes), (int)length);
    if (ctxt == nullptr) {
        error = "Out of memory";
        return nullptr;
    }
    xmlSAXHandlerPtr oldSax = ctxt->sax;
    ctxt->sax = &sax;
    ctxt->userData = &r;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    r.ctxt = ctxt;
    xmlParseDocument(ctxt);
    bool wellFormed = ctxt->wellFormed != 0;
    r.ctxt = nullptr;
    ctxt->sax = oldSax;
    ctxt->userData = nullptr;
    if (ctxt->myDoc) {
        /* libxml2 makes a document of its own to hold a DTD's declarations. */
        xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
    }
    xmlFreeParserCtxt(ctxt);
    if (!wellFormed && !r.failed) {
        r.failed = true;
        r.error = "Malformed XML";
    }
    if (!r.failed && (!r.stack.empty() || r.root == nullptr)) {
        r.failed = true;
        r.error = r.root == nullptr ? "No property list object" : "Unclosed element";
    }
    if (r.failed) {
        error = r.error;
        Discard(r);
        return nullptr;
    }
    return r.root;
}

/* ---- writing ---- */

void AppendEscaped(std::string &out, const std::string &text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break; /* XML readers turn a bare CR into LF */
        default: out.push_back(c); break;
        }
    }
}

void Indent(std::string &out, int depth) { out.append((size_t)depth, '\t'); }

std::string RealText(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "+infinity" : "-infinity";
    locale_t old = uselocale(CLocale());
    char buf[64];
    for (int prec = 15; prec <= 17; prec++) {
        snprintf(buf, sizeof buf, "%.*g", prec, d);
        if (strtod(buf, nullptr) == d)
            break;
    }
    uselocale(old);
    return buf;
}

bool WriteValue(std::string &out, CFTypeRef v, int depth)
{
    if (v == nullptr || depth > kMaxNestingDepth)
        return false;
    CFTypeID t = CFGetTypeID(v);
    switch (t) {
    case kCFTypeIDString:
        Indent(out, depth);
        out += "<string>";
        AppendEscaped(out, __CFStringToUTF8(static_cast<CFStringRef>(v)));
        out += "</string>\n";
        return true;
    case kCFTypeIDBoolean:
        Indent(out, depth);
        out += CFBooleanGetValue(static_cast<CFBooleanRef>(v)) ? "<true/>\n" : "<false/>\n";
        return true;
    case kCFTypeIDNumber: {
        CFNumberRef n = static_cast<CFNumberRef>(v);
        Indent(out, depth);
        char buf[64];
        uint64_t u;
        if (CFNumberIsFloatType(n)) {
            double d = 0;
            CFNumberGetValue(n, kCFNumberFloat64Type, &d);
            out += "<real>" + RealText(d) + "</real>\n";
        } else if (__CFNumberGetUInt64IfUnsigned(n, &u)) {
            snprintf(buf, sizeof buf, "%llu", (unsigned long long)u);
            out += std::string("<integer>") + buf + "</integer>\n";
        } else {
            SInt64 i = 0;
            CFNumberGetValue(n, kCFNumberSInt64Type, &i);
            snprintf(buf, sizeof buf, "%lld", (long long)i);
            out += std::string("<integer>") + buf + "</integer>\n";
        }
        return true;
    }
    case kCFTypeIDDate: {
        CFGregorianDate g = CFAbsoluteTimeGetGregorianDate(CFDateGetAbsoluteTime(static_cast<CFDateRef>(v)), nullptr);
        char buf[64];
        snprintf(buf, sizeof buf, "<date>%04d-%02d-%02dT%02d:%02d:%02dZ</date>\n", (int)g.year, g.month, g.day,
                 g.hour, g.minute, (int)g.second);
        Indent(out, depth);
        out += buf;
        return true;
    }
    case kCFTypeIDData: {
        CFDataRef d = static_cast<CFDataRef>(v);
        std::string b64 = EncodeBase64(CFDataGetBytePtr(d), (size_t)CFDataGetLength(d));
        Indent(out, depth);
        out += "<data>\n";
        for (size_t i = 0; i < b64.size(); i += kBase64LineLength) {
            Indent(out, depth);
            out.append(b64, i, kBase64LineLength);
            out.push_back('\n');
        }
        Indent(out, depth);
        out += "</data>\n";
        return true;
    }
    case kCFTypeIDArray: {
        CFArrayRef a = static_cast<CFArrayRef>(v);
        CFIndex n = CFArrayGetCount(a);
        Indent(out, depth);
        if (n == 0) {
            out += "<array/>\n";
            return true;
        }
        out += "<array>\n";
        for (CFIndex i = 0; i < n; i++)
            if (!WriteValue(out, CFArrayGetValueAtIndex(a, i), depth + 1))
                return false;
        Indent(out, depth);
        out += "</array>\n";
        return true;
    }
    case kCFTypeIDDictionary: {
        CFDictionaryRef d = static_cast<CFDictionaryRef>(v);
        CFIndex n = CFDictionaryGetCount(d);
        Indent(out, depth);
        if (n == 0) {
            out += "<dict/>\n";
            return true;
        }
        out += "<dict>\n";
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
        for (CFIndex i = 0; i < n; i++) {
            if (keys[(size_t)i] == nullptr || CFGetTypeID(keys[(size_t)i]) != kCFTypeIDString)
                return false;
            Indent(out, depth + 1);
            out += "<key>";
            AppendEscaped(out, __CFStringToUTF8(static_cast<CFStringRef>(keys[(size_t)i])));
            out += "</key>\n";
            if (!WriteValue(out, values[(size_t)i], depth + 1))
                return false;
        }
        Indent(out, depth);
        out += "</dict>\n";
        return true;
    }
    default:
        return false;
    }
}

bool IsValid(CFTypeRef v, int depth)
{
    if (v == nullptr || depth > kMaxNestingDepth)
        return false;
    switch (CFGetTypeID(v)) {
    case kCFTypeIDString:
    case kCFTypeIDBoolean:
    case kCFTypeIDNumber:
    case kCFTypeIDDate:
    case kCFTypeIDData:
        return true;
    case kCFTypeIDArray: {
        CFArrayRef a = static_cast<CFArrayRef>(v);
        for (CFIndex i = 0; i < CFArrayGetCount(a); i++)
            if (!IsValid(CFArrayGetValueAtIndex(a, i), depth + 1))
                return false;
        return true;
    }
    case kCFTypeIDDictionary: {
        CFDictionaryRef d = static_cast<CFDictionaryRef>(v);
        CFIndex n = CFDictionaryGetCount(d);
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
        for (CFIndex i = 0; i < n; i++)
            if (keys[(size_t)i] == nullptr || CFGetTypeID(keys[(size_t)i]) != kCFTypeIDString ||
                !IsValid(values[(size_t)i], depth + 1))
                return false;
        return true;
    }
    default:
        return false;
    }
}

CFTypeRef DeepCopy(CFTypeRef v, CFOptionFlags mutability, int depth)
{
    if (v == nullptr || depth > kMaxNestingDepth)
        return nullptr;
    bool leaves = mutability == kCFPropertyListMutableContainersAndLeaves;
    bool containers = mutability != kCFPropertyListImmutable;
    switch (CFGetTypeID(v)) {
    case kCFTypeIDString:
        if (leaves)
            return CFStringCreateMutableCopy(nullptr, 0, static_cast<CFStringRef>(v));
        return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(v));
    case kCFTypeIDData:
        if (leaves)
            return CFDataCreateMutableCopy(nullptr, 0, static_cast<CFDataRef>(v));
        return CFDataCreateCopy(nullptr, static_cast<CFDataRef>(v));
    case kCFTypeIDBoolean:
    case kCFTypeIDNumber:
    case kCFTypeIDDate:
        return CFRetain(v);
    case kCFTypeIDArray: {
        CFArrayRef a = static_cast<CFArrayRef>(v);
        CFMutableArrayRef copy = CFArrayCreateMutable(nullptr, CFArrayGetCount(a), &kCFTypeArrayCallBacks);
        for (CFIndex i = 0; i < CFArrayGetCount(a); i++) {
            CFHolder item(DeepCopy(CFArrayGetValueAtIndex(a, i), mutability, depth + 1));
            if (item.get() == nullptr) {
                CFRelease(copy);
                return nullptr;
            }
            CFArrayAppendValue(copy, item.get());
        }
        if (!containers)
            MakeImmutable(copy);
        return copy;
    }
    case kCFTypeIDDictionary: {
        CFDictionaryRef d = static_cast<CFDictionaryRef>(v);
        CFIndex n = CFDictionaryGetCount(d);
        std::vector<const void *> keys((size_t)n), values((size_t)n);
        CFDictionaryGetKeysAndValues(d, keys.data(), values.data());
        CFMutableDictionaryRef copy = CFDictionaryCreateMutable(nullptr, n, &kCFTypeDictionaryKeyCallBacks,
                                                                &kCFTypeDictionaryValueCallBacks);
        for (CFIndex i = 0; i < n; i++) {
            CFTypeRef key = keys[(size_t)i];
            if (key == nullptr || CFGetTypeID(key) != kCFTypeIDString) {
                CFRelease(copy);
                return nullptr;
            }
            CFHolder keyCopy(CFStringCreateCopy(nullptr, static_cast<CFStringRef>(key)));
            CFHolder item(DeepCopy(values[(size_t)i], mutability, depth + 1));
            if (item.get() == nullptr) {
                CFRelease(copy);
                return nullptr;
            }
            CFDictionarySetValue(copy, keyCopy.get(), item.get());
        }
        if (!containers)
            MakeImmutable(copy);
        return copy;
    }
    default:
        return nullptr;
    }
}

} // namespace

/* Parses an XML property list with the given mutability. NULL on an error, with *errorString
 * (owned by the caller) describing it. */
CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef xmlData, CFOptionFlags mutabilityOption,
                                                  CFStringRef *errorString)
{
    if (errorString)
        *errorString = nullptr;
    if (xmlData == nullptr || CFGetTypeID(xmlData) != kCFTypeIDData) {
        if (errorString)
            *errorString = CFStringCreateWithCString(nullptr, "No data", kCFStringEncodingUTF8);
        return nullptr;
    }
    std::string error;
    CFPropertyListRef result =
        ParseXML(CFDataGetBytePtr(xmlData), (size_t)CFDataGetLength(xmlData), mutabilityOption, error);
    if (result == nullptr && errorString)
        *errorString = __CFStringCreateWithUTF8(error.empty() ? "Malformed property list" : error);
    return result;
}

/* Parses a property list (XML only); NULL on an error with *error (owned) set. *format gets
 * kCFPropertyListXMLFormat_v1_0. */
CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags options,
                                               CFPropertyListFormat *format, CFErrorRef *error)
{
    if (error)
        *error = nullptr;
    if (data == nullptr || CFGetTypeID(data) != kCFTypeIDData) {
        if (error)
            *error = __CFErrorCreateWithDescription("NSCocoaErrorDomain", 3840, "No data");
        return nullptr;
    }
    const UInt8 *bytes = CFDataGetBytePtr(data);
    size_t length = (size_t)CFDataGetLength(data);
    if (length >= 6 && memcmp(bytes, "bplist", 6) == 0) {
        if (error)
            *error = __CFErrorCreateWithDescription("NSCocoaErrorDomain", 3840,
                                                    "Binary property lists are not supported");
        return nullptr;
    }
    std::string message;
    CFPropertyListRef result = ParseXML(bytes, length, options, message);
    if (result == nullptr) {
        if (error)
            *error = __CFErrorCreateWithDescription("NSCocoaErrorDomain", 3840,
                                                    message.empty() ? "Malformed property list" : message);
        return nullptr;
    }
    if (format)
        *format = kCFPropertyListXMLFormat_v1_0;
    return result;
}

/* The XML form of a property list; NULL when it holds a type a property list cannot hold.
 * Owned by the caller. */
CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef, CFPropertyListRef propertyList)
{
    std::string out = kXMLHeader;
    if (!WriteValue(out, propertyList, 0))
        return nullptr;
    out += kXMLFooter;
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(out.data()), (CFIndex)out.size());
}

/* The property list in format (XML only); NULL with *error (owned) for another format or a
 * type a property list cannot hold. */
CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                   CFPropertyListFormat format, CFOptionFlags, CFErrorRef *error)
{
    if (error)
        *error = nullptr;
    if (format != kCFPropertyListXMLFormat_v1_0) {
        if (error)
            *error = __CFErrorCreateWithDescription("NSCocoaErrorDomain", 3851, "Only the XML format is supported");
        return nullptr;
    }
    CFDataRef data = CFPropertyListCreateXMLData(allocator, propertyList);
    if (data == nullptr && error)
        *error = __CFErrorCreateWithDescription("NSCocoaErrorDomain", 3851, "Property list invalid for format");
    return data;
}

/* A deep copy with the given mutability; NULL when the object is not a property list.
 * Owned by the caller. */
CFPropertyListRef CFPropertyListCreateDeepCopy(CFAllocatorRef, CFPropertyListRef propertyList,
                                               CFOptionFlags mutabilityOption)
{
    return DeepCopy(propertyList, mutabilityOption, 0);
}

/* True when the object (recursively) is a property list writable in format. */
Boolean CFPropertyListIsValid(CFPropertyListRef plist, CFPropertyListFormat format)
{
    if (format != kCFPropertyListXMLFormat_v1_0 && format != kCFPropertyListBinaryFormat_v1_0)
        return false;
    return IsValid(plist, 0);
}
