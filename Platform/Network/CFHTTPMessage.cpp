/*
 * CFHTTPMessage.cpp - HTTP messages: building requests, parsing response headers, serializing.
 *
 * Also home of the network framework's small shared helpers (text conversion, URL splitting).
 */
#include <Network/CFHTTPMessage.h>
#include <CoreFoundation/CFRuntime.h>

#include "NetworkInternal.h"

#include <string.h>
#include <strings.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds, parses and serializes HTTP messages held as reference-counted objects, each with a
// heap-allocated state record. A request or response made from its parts counts as complete at
// once. An empty message collects bytes until the blank line after the header, then has its start
// line and fields parsed, and takes what follows as body. Reading and writing accessors work on
// that same record, and serializing joins it back into bytes. The text and URL helpers convert
// between platform strings and UTF-8 and supply the request target. Nothing here takes a lock, so
// callers must serialize access to a message that is being changed.
struct MessageState {
    bool isRequest = false;
    std::string method;
    CFURLRef url = NULL; /* retained */
    std::string version;
    // Stays 0 until a response is created or its status line is parsed.
    CFIndex statusCode = 0;
    std::string statusText;
    // Holds no two names that differ only in case: the parser joins repeats and the setter
    // overwrites in place. Lookups rely on this when they stop at the first match. The order here
    // is the order of serialization.
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
    // Decides where appended bytes go: to pending while false, to body once true. Several readers
    // return NULL or 0 until it is set.
    bool headerComplete = false;
    std::string pending; /* header bytes not yet parsed */
};

} // namespace

// The header has to stay the first member, because a message is also handled as a plain CFTypeRef
// and MessageFinalize casts that pointer straight back to this struct.
struct __CFHTTPMessage {
    PlatformCFHeader header;
    // Owned by the message: allocated in NewMessage and deleted only in MessageFinalize.
    MessageState *state;
};

static void MessageFinalize(CFTypeRef cf);
static const PlatformCFClass kHTTPMessageClass = {"CFHTTPMessage", MessageFinalize, NULL, NULL, NULL};

static CFTypeID MessageTypeID();
static CFHTTPMessageRef NewMessage(bool isRequest);
static bool ParseHeaderBlock(MessageState &st, const std::string &block);
static bool IsValidFieldName(const std::string &name);
static bool IsValidFieldValue(const std::string &value);
static std::string RequestTarget(CFURLRef url);

CFTypeID CFHTTPMessageGetTypeID(void)
{
    return MessageTypeID();
}

/* A new request; owned by the caller. NULL when an argument is missing. */
CFHTTPMessageRef CFHTTPMessageCreateRequest(CFAllocatorRef alloc, CFStringRef requestMethod, CFURLRef url,
                                            CFStringRef httpVersion)
{
    (void)alloc;
    if (requestMethod == NULL || url == NULL || httpVersion == NULL)
        return NULL;
    std::string method = NetCFStringToUTF8(requestMethod);
    // The field name check suits the method too, since a space or line break in it would change
    // the shape of the start line: "GET" passes, "GET /x" and an empty string do not.
    if (!IsValidFieldName(method))
        return NULL;
    CFHTTPMessageRef message = NewMessage(true);
    if (message == NULL)
        return NULL;
    message->state->method = method;
    // The message keeps its own reference, which MessageFinalize releases.
    message->state->url = (CFURLRef)CFRetain(url);
    message->state->version = NetCFStringToUTF8(httpVersion);
    // With no header left to parse, later CFHTTPMessageAppendBytes calls add straight to the body.
    message->state->headerComplete = true;
    return message;
}

/* A new response; owned by the caller. */
CFHTTPMessageRef CFHTTPMessageCreateResponse(CFAllocatorRef alloc, CFIndex statusCode, CFStringRef statusDescription,
                                             CFStringRef httpVersion)
{
    (void)alloc;
    // The range keeps the code at exactly three digits, the form ParseHeaderBlock demands when
    // reading a status line.
    if (httpVersion == NULL || statusCode < 100 || statusCode > 999)
        return NULL;
    CFHTTPMessageRef message = NewMessage(false);
    if (message == NULL)
        return NULL;
    message->state->statusCode = statusCode;
    // A NULL description becomes an empty string, and the status line is then written without a
    // reason text.
    message->state->statusText = NetCFStringToUTF8(statusDescription);
    message->state->version = NetCFStringToUTF8(httpVersion);
    message->state->headerComplete = true;
    return message;
}

/* A new empty message for CFHTTPMessageAppendBytes; owned by the caller. */
CFHTTPMessageRef CFHTTPMessageCreateEmpty(CFAllocatorRef alloc, Boolean isRequest)
{
    (void)alloc;
    return NewMessage(isRequest);
}

/* Adds received bytes: header first, then raw body bytes. False on a malformed or oversized header. */
Boolean CFHTTPMessageAppendBytes(CFHTTPMessageRef message, const UInt8 *newBytes, CFIndex numBytes)
{
    if (message == NULL || numBytes < 0 || (newBytes == NULL && numBytes > 0))
        return false;
    MessageState &st = *message->state;
    if (st.headerComplete) {
        st.body.append((const char *)newBytes, (size_t)numBytes);
        return true;
    }
    st.pending.append((const char *)newBytes, (size_t)numBytes);
    // The search covers all pending bytes rather than just the new ones, so a terminator split
    // between two calls, "\r\n" at the end of one and "\r\n" at the start of the next, is still
    // found.
    size_t end = st.pending.find("\r\n\r\n");
    if (end == std::string::npos) {
        // True here only means that more bytes are needed; CFHTTPMessageIsHeaderComplete tells
        // whether the header has ended. Exactly 65536 bytes without a terminator still pass, one
        // more fails.
        return st.pending.size() <= kCFHTTPMessageMaxHeaderBytes;
    }
    // The four terminator bytes count towards the limit, so the header text itself can have at
    // most 65532 bytes.
    if (end + 4 > kCFHTTPMessageMaxHeaderBytes)
        return false;
    // For "HTTP/1.1 200 OK\r\n\r\nhi", end is 15: the block is the 15 bytes of the status line,
    // and rest starts at 19 with "hi", which becomes the first body bytes.
    std::string block = st.pending.substr(0, end);
    std::string rest = st.pending.substr(end + 4);
    st.pending.clear();
    if (!ParseHeaderBlock(st, block))
        return false;
    // Set only after parsing succeeded, so a malformed header never makes the message look
    // complete.
    st.headerComplete = true;
    st.body.append(rest);
    return true;
}

Boolean CFHTTPMessageIsHeaderComplete(CFHTTPMessageRef message)
{
    return message != NULL && message->state->headerComplete;
}

Boolean CFHTTPMessageIsRequest(CFHTTPMessageRef message)
{
    return message != NULL && message->state->isRequest;
}

/* The protocol version; owned by the caller, NULL when unknown. */
CFStringRef CFHTTPMessageCopyVersion(CFHTTPMessageRef message)
{
    if (message == NULL || message->state->version.empty())
        return NULL;
    return NetCreateCFString(message->state->version);
}

/* The body as data; owned by the caller, NULL when the header is not complete yet. */
CFDataRef CFHTTPMessageCopyBody(CFHTTPMessageRef message)
{
    if (message == NULL || !message->state->headerComplete)
        return NULL;
    // A complete message without a body gives an empty data object, not NULL.
    const std::string &body = message->state->body;
    return CFDataCreate(NULL, (const UInt8 *)body.data(), (CFIndex)body.size());
}

/* Replaces the body with a copy of bodyData (NULL: empty body). */
void CFHTTPMessageSetBody(CFHTTPMessageRef message, CFDataRef bodyData)
{
    if (message == NULL)
        return;
    // The wipe must come before clear(), which only resets the length and would leave the old
    // bytes in the buffer. The header fields are not touched, so a Content-Length set earlier has
    // to be updated by the caller.
    explicit_bzero(message->state->body.data(), message->state->body.size());
    message->state->body.clear();
    if (bodyData != NULL)
        message->state->body.assign((const char *)CFDataGetBytePtr(bodyData), (size_t)CFDataGetLength(bodyData));
}

/* The first field named headerField (any case); owned by the caller, NULL when absent. */
CFStringRef CFHTTPMessageCopyHeaderFieldValue(CFHTTPMessageRef message, CFStringRef headerField)
{
    if (message == NULL || headerField == NULL)
        return NULL;
    std::string name = NetCFStringToUTF8(headerField);
    for (const auto &f : message->state->fields)
        if (strcasecmp(f.first.c_str(), name.c_str()) == 0)
            return NetCreateCFString(f.second);
    return NULL;
}

/* All fields as a new dictionary; owned by the caller. */
CFDictionaryRef CFHTTPMessageCopyAllHeaderFields(CFHTTPMessageRef message)
{
    if (message == NULL)
        return NULL;
    CFMutableDictionaryRef dict =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    if (dict == NULL)
        return NULL;
    for (const auto &f : message->state->fields) {
        CFStringRef key = NetCreateCFString(f.first);
        CFStringRef value = NetCreateCFString(f.second);
        // NetCreateCFString gives NULL for bytes that are not valid UTF-8, and the dictionary's
        // callbacks cannot retain NULL, so such a field is left out of the result.
        if (key != NULL && value != NULL)
            CFDictionarySetValue(dict, key, value);
        // The dictionary holds its own references, so the two made in this pass are released
        // whether or not the pair was stored.
        if (key != NULL)
            CFRelease(key);
        if (value != NULL)
            CFRelease(value);
    }
    return dict;
}

/* Sets or removes a field; names and values that could start a line of their own are refused. */
void CFHTTPMessageSetHeaderFieldValue(CFHTTPMessageRef message, CFStringRef headerField, CFStringRef value)
{
    if (message == NULL || headerField == NULL)
        return;
    std::string name = NetCFStringToUTF8(headerField);
    // A refusal is silent, as the function returns nothing; a caller that needs to know must read
    // the field back.
    if (!IsValidFieldName(name))
        return;
    auto &fields = message->state->fields;
    if (value == NULL) {
        // The index moves on only when nothing was erased, because erase() shifts the next field
        // into position i.
        for (size_t i = 0; i < fields.size();) {
            if (strcasecmp(fields[i].first.c_str(), name.c_str()) == 0)
                fields.erase(fields.begin() + (long)i);
            else
                i++;
        }
        return;
    }
    std::string text = NetCFStringToUTF8(value);
    if (!IsValidFieldValue(text))
        return;
    // Overwriting in place keeps the field's position and its first spelling: setting "host" after
    // "Host" changes the value but still sends "Host".
    for (auto &f : fields) {
        if (strcasecmp(f.first.c_str(), name.c_str()) == 0) {
            f.second = text;
            return;
        }
    }
    fields.emplace_back(name, text);
}

/* The message as bytes; owned by the caller. */
CFDataRef CFHTTPMessageCopySerializedMessage(CFHTTPMessageRef message)
{
    if (message == NULL || !message->state->headerComplete)
        return NULL;
    const MessageState &st = *message->state;
    std::string out;
    if (st.isRequest) {
        out = st.method + " " + RequestTarget(st.url) + " " + st.version + "\r\n";
    } else {
        out = st.version + " " + std::to_string(st.statusCode);
        // An empty reason text also drops the space before it, giving "HTTP/1.1 200" with no
        // trailing blank.
        if (!st.statusText.empty())
            out += " " + st.statusText;
        out += "\r\n";
    }
    for (const auto &f : st.fields)
        out += f.first + ": " + f.second + "\r\n";
    // The empty line is written even when there are no fields or body, since it is what marks the
    // end of the header.
    out += "\r\n";
    out += st.body;
    return CFDataCreate(NULL, (const UInt8 *)out.data(), (CFIndex)out.size());
}

/* The request's URL; owned by the caller. */
CFURLRef CFHTTPMessageCopyRequestURL(CFHTTPMessageRef request)
{
    if (request == NULL || !request->state->isRequest || request->state->url == NULL)
        return NULL;
    // The extra retain is the caller's reference; the message keeps its own.
    return (CFURLRef)CFRetain(request->state->url);
}

/* The request's method; owned by the caller. */
CFStringRef CFHTTPMessageCopyRequestMethod(CFHTTPMessageRef request)
{
    if (request == NULL || !request->state->isRequest || request->state->method.empty())
        return NULL;
    return NetCreateCFString(request->state->method);
}

CFIndex CFHTTPMessageGetResponseStatusCode(CFHTTPMessageRef response)
{
    if (response == NULL || response->state->isRequest || !response->state->headerComplete)
        return 0;
    return response->state->statusCode;
}

/* "HTTP/1.1 200 OK"; owned by the caller. */
CFStringRef CFHTTPMessageCopyResponseStatusLine(CFHTTPMessageRef response)
{
    if (response == NULL || response->state->isRequest || !response->state->headerComplete)
        return NULL;
    const MessageState &st = *response->state;
    std::string line = st.version + " " + std::to_string(st.statusCode);
    if (!st.statusText.empty())
        line += " " + st.statusText;
    return NetCreateCFString(line);
}

/* ---- helpers shared by the network framework ---------------------------------------------- */

std::string NetCFStringToUTF8(CFStringRef s)
{
    if (s == NULL)
        return std::string();
    // This borrows the string's own storage and may give NULL for any string, even plain ASCII, so
    // the copying path below is required. The borrowed bytes are copied at once because they
    // belong to s.
    const char *direct = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    if (direct != NULL)
        return std::string(direct);
    // The estimate is a worst case for the string's length and excludes the terminating NUL, hence
    // the extra byte.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer((size_t)size, 0);
    if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8))
        return std::string();
    return std::string(buffer.data());
}

// The result is owned by the caller and is NULL when text is not valid UTF-8. The length is passed
// explicitly, so text needs no terminator.
CFStringRef NetCreateCFString(const std::string &text)
{
    return CFStringCreateWithBytes(NULL, (const UInt8 *)text.data(), (CFIndex)text.size(), kCFStringEncodingUTF8,
                                   false);
}

bool NetSplitURL(const std::string &url, NetURLParts &parts)
{
    size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0)
        return false;
    parts.scheme = url.substr(0, schemeEnd);
    size_t hostStart = schemeEnd + 3;
    size_t pathStart = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    if (authority.find('@') != std::string::npos)
        return false; /* no user information in the URLs the system makes */
    // -1 means that the URL names no port; choosing a default for the scheme is left to the
    // caller.
    parts.port = -1;
    size_t colon = authority.rfind(':');
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        parts.host = authority.substr(1, close - 1);
        // Colons inside the brackets belong to the address, so the search restarts at the closing
        // one. "[::1]:8080" gives host "::1" and the colon at 5; "[::1]" gives npos, replacing the
        // colon at 3 that rfind had found.
        colon = authority.find(':', close);
    } else {
        parts.host = authority.substr(0, colon);
    }
    if (colon != std::string::npos) {
        std::string port = authority.substr(colon + 1);
        // At most five digits keep atoi well within int, so the largest value it can see is 99999,
        // and the check after it cuts that down to 65535. A bare "host:" is refused.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
        parts.port = atoi(port.c_str());
        if (parts.port > 65535)
            return false;
    }
    if (parts.host.empty())
        return false;
    parts.target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    size_t hash = parts.target.find('#');
    if (hash != std::string::npos)
        parts.target.erase(hash);
    // A target must start with a slash: "?q=1" becomes "/?q=1", and a URL with only a fragment
    // after the host, emptied just above, becomes "/".
    if (parts.target.empty() || parts.target[0] != '/')
        parts.target.insert(0, "/");
    return true;
}

/* ---- file helpers ------------------------------------------------------------------------- */

static CFTypeID MessageTypeID()
{
    // The function-local static registers the class once, on first use, and every later call
    // returns the same ID.
    static CFTypeID typeID = PlatformCFRegisterClass(&kHTTPMessageClass);
    return typeID;
}

// Every message is made here, so each one that reaches a caller has a state. The instance size
// covers the platform header as well as the state pointer.
static CFHTTPMessageRef NewMessage(bool isRequest)
{
    auto *message = (CFHTTPMessageRef)PlatformCFCreateInstance(MessageTypeID(), sizeof(__CFHTTPMessage));
    if (message == NULL)
        return NULL;
    message->state = new MessageState;
    message->state->isRequest = isRequest;
    return message;
}

/* Reads the start line and the fields of a header block (without its final empty line). */
static bool ParseHeaderBlock(MessageState &st, const std::string &block)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    // The block comes without its final line break, so the last line is taken by the branch that
    // finds no "\r\n", and that branch ends the loop.
    while (pos <= block.size()) {
        size_t eol = block.find("\r\n", pos);
        if (eol == std::string::npos) {
            lines.push_back(block.substr(pos));
            break;
        }
        lines.push_back(block.substr(pos, eol - pos));
        pos = eol + 2;
    }
    // An empty block yields one empty line and is refused here, as is a header that begins with a
    // line break.
    if (lines.empty() || lines[0].empty())
        return false;

    const std::string &start = lines[0];
    size_t sp1 = start.find(' ');
    if (sp1 == std::string::npos)
        return false;
    if (st.isRequest) {
        size_t sp2 = start.find(' ', sp1 + 1);
        if (sp2 == std::string::npos)
            return false;
        // For "GET /a HTTP/1.1" the spaces are at 3 and 6, giving "GET" and "HTTP/1.1".
        st.method = start.substr(0, sp1);
        st.version = start.substr(sp2 + 1);
    } else {
        st.version = start.substr(0, sp1);
        if (st.version.compare(0, 5, "HTTP/") != 0)
            return false;
        size_t sp2 = start.find(' ', sp1 + 1);
        // In "HTTP/1.1 200 OK" the spaces are at 8 and 12, so the code is the three characters
        // from 9. The second space may be missing: "HTTP/1.1 200" is accepted with an empty reason
        // text.
        std::string code = start.substr(sp1 + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp1 - 1);
        if (code.size() != 3 || code.find_first_not_of("0123456789") != std::string::npos)
            return false;
        st.statusCode = atoi(code.c_str());
        st.statusText = sp2 == std::string::npos ? std::string() : start.substr(sp2 + 1);
    }

    // Fields set on an empty message before its header arrived are dropped here; only the received
    // ones remain.
    st.fields.clear();
    for (size_t i = 1; i < lines.size(); i++) {
        const std::string &line = lines[i];
        if (line.empty())
            continue;
        if ((line[0] == ' ' || line[0] == '\t') && !st.fields.empty()) {
            // A continuation line made only of blanks adds nothing.
            size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos)
                st.fields.back().second += " " + line.substr(first);
            continue;
        }
        // The first colon separates name from value, so "Host: h:80" keeps "h:80" whole. A line
        // without a colon, or with nothing before it, fails the entire header.
        size_t colon = line.find(':');
        if (colon == std::string::npos || colon == 0)
            return false;
        std::string name = line.substr(0, colon);
        // Blanks around the value are not part of it: "Accept:  a/b  " gives "a/b", and "X:" gives
        // an empty value, which is still stored.
        size_t vstart = line.find_first_not_of(" \t", colon + 1);
        std::string value = vstart == std::string::npos ? std::string() : line.substr(vstart);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        /* A repeated field is one field whose values are joined by ", ", as HTTP defines it;
         * so no reader sees only the first of two differing values. */
        bool repeated = false;
        for (auto &f : st.fields) {
            if (strcasecmp(f.first.c_str(), name.c_str()) == 0) {
                // "Via: a" followed by "via: b" leaves one field "Via" with "a, b". Code reading a
                // single-valued field must expect this: two Content-Length lines of 5 read as "5,
                // 5".
                f.second += ", " + value;
                repeated = true;
                break;
            }
        }
        if (!repeated)
            st.fields.emplace_back(name, value);
    }
    return true;
}

// Accepts only visible ASCII, 0x21 to 0x7E, without the colon: "X-Id" passes, "X Id" and "X:Id" do
// not. It also guards the request method, so loosening it affects the start line too.
static bool IsValidFieldName(const std::string &name)
{
    if (name.empty())
        return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == ':' || c >= 0x7F)
            return false;
    return true;
}

// A CR or LF would end the field's line in the serialized message and let the rest be read as a
// further line. An empty value, tabs and bytes from 0x80 up are accepted.
static bool IsValidFieldValue(const std::string &value)
{
    for (unsigned char c : value)
        if (c == '\r' || c == '\n' || c == 0)
            return false;
    return true;
}

/* The request target of url: its path and query, "/" when it has none. */
static std::string RequestTarget(CFURLRef url)
{
    // NetSplitURL has already removed any fragment and ensured the leading slash, so its target
    // can go into the start line as it is.
    NetURLParts parts;
    if (url == NULL || !NetSplitURL(NetCFStringToUTF8(CFURLGetString(url)), parts))
        return "/";
    return parts.target;
}

/* Frees the message; its body and unparsed bytes may hold secrets, so they are wiped first. */
static void MessageFinalize(CFTypeRef cf)
{
    auto *message = (CFHTTPMessageRef)cf;
    if (message->state != NULL) {
        // Balances the retain in CFHTTPMessageCreateRequest; messages made in other ways have no
        // URL to release.
        if (message->state->url != NULL)
            CFRelease(message->state->url);
        // The wipe has to precede the delete, as the string destructors release their memory
        // without clearing it. explicit_bzero is used because a plain memset just before a free
        // may be optimized away.
        explicit_bzero(message->state->body.data(), message->state->body.size());
        explicit_bzero(message->state->pending.data(), message->state->pending.size());
        delete message->state;
    }
}
