/*
 * PlatformNetworkTest.cpp - the platform pieces under the web-service client: the XML tree
 * parser, the run loop with descriptor sources, HTTP messages and the HTTP read stream.
 */
#include "WebServiceTestSupport.h"

#include <Network/CFNetwork.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

// Exercises a CoreFoundation-style layer from the outside: XML text becomes a tree of nodes, a
// socket wakes the run loop, and requests go to a local peer through a read stream. Objects from
// Create and Copy calls are owned by the test and mostly held in a CFOwner, while nodes reached by
// walking a tree are borrowed from it. The run loop test depends on the order of its steps, since
// each result follows from what was enabled, written or removed before.
std::string Text(CFStringRef s)
{
    char buffer[1024] = "";
    if (s != nullptr)
        CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The caller owns the returned tree; input that is not well formed gives nullptr. The data object
// is released on return, so the tree must not need the caller to keep it.
CFXMLTreeRef Parse(const std::string &xml, CFOptionFlags options)
{
    CFOwner data(MakeData(xml));
    return CFXMLTreeCreateFromData(nullptr, (CFDataRef)data.get(), nullptr, options, kCFXMLNodeCurrentVersion);
}

TEST(XMLTreeTest, ElementsKeepTheirPrefixesAndWhiteSpaceCanBeDropped)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<m:Root xmlns:m=\"urn:x\" a=\"1\">\n  <Child>t&amp;t</Child>\n"
                      "  <!-- note --><Empty/><![CDATA[raw]]></m:Root>";
    // The white space dropped here is the text between elements; the content of Child is kept.
    CFOwner tree(Parse(xml, kCFXMLParserSkipWhitespace));
    ASSERT_NE(tree.get(), nullptr);
    auto doc = (CFXMLTreeRef)tree.get();
    EXPECT_EQ(CFXMLNodeGetTypeCode(CFXMLTreeGetNode(doc)), kCFXMLNodeTypeDocument);
    // The XML declaration and the newline after it do not count as children, so the root element
    // is the only one.
    ASSERT_EQ(CFTreeGetChildCount(doc), 1);
    CFXMLTreeRef root = CFTreeGetChildAtIndex(doc, 0);
    CFXMLNodeRef node = CFXMLTreeGetNode(root);
    EXPECT_EQ(CFXMLNodeGetTypeCode(node), kCFXMLNodeTypeElement);
    // The prefix stays part of the name and is not resolved to its namespace; the xmlns
    // declaration likewise shows up as an ordinary attribute.
    EXPECT_EQ(Text(CFXMLNodeGetString(node)), "m:Root");
    auto info = (const CFXMLElementInfo *)CFXMLNodeGetInfoPtr(node);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(info->attributes, CFSTR("a"))), "1");
    EXPECT_EQ(Text((CFStringRef)CFDictionaryGetValue(info->attributes, CFSTR("xmlns:m"))), "urn:x");
    EXPECT_EQ(CFTreeGetParent(root), doc);

    /* Child, comment, Empty, CDATA: the white space between them is gone. */
    ASSERT_EQ(CFTreeGetChildCount(root), 4);
    CFXMLTreeRef child = CFTreeGetFirstChild(root);
    // The entity is decoded and joined with the text around it into one node.
    EXPECT_EQ(Text(CFXMLNodeGetString(CFXMLTreeGetNode(CFTreeGetFirstChild(child)))), "t&t");
    CFXMLTreeRef comment = CFTreeGetNextSibling(child);
    EXPECT_EQ(CFXMLNodeGetTypeCode(CFXMLTreeGetNode(comment)), kCFXMLNodeTypeComment);
    CFXMLTreeRef empty = CFTreeGetNextSibling(comment);
    // isEmpty records that the element was written in the short form.
    EXPECT_TRUE(((const CFXMLElementInfo *)CFXMLNodeGetInfoPtr(CFXMLTreeGetNode(empty)))->isEmpty);
    CFXMLTreeRef cdata = CFTreeGetNextSibling(empty);
    EXPECT_EQ(CFXMLNodeGetTypeCode(CFXMLTreeGetNode(cdata)), kCFXMLNodeTypeCDATASection);
    EXPECT_EQ(CFTreeGetNextSibling(cdata), nullptr);

    // Without the option the line break and indent before Child become a node of their own, now
    // the first child of the root.
    CFOwner kept(Parse(xml, kCFXMLParserNoOptions));
    CFXMLTreeRef keptRoot = CFTreeGetChildAtIndex((CFXMLTreeRef)kept.get(), 0);
    EXPECT_EQ(CFXMLNodeGetTypeCode(CFXMLTreeGetNode(CFTreeGetFirstChild(keptRoot))), kCFXMLNodeTypeWhitespace);

    // In turn: no input, an element left open, a wrong end tag, text without an element, and a
    // byte that is not valid UTF-8. As nullptr is expected, there is nothing to release.
    for (const char *bad : {"", "<a>", "<a></b>", "plain text", "<a>\xFF</a>"})
        EXPECT_EQ(Parse(bad, 0), nullptr) << bad;
}

TEST(XMLTreeTest, AChildOutlivesItsReleasedDocument)
{
    CFXMLTreeRef tree = Parse("<a><b>x</b></a>", 0);
    ASSERT_NE(tree, nullptr);
    CFXMLTreeRef b = CFTreeGetFirstChild(CFTreeGetFirstChild(tree));
    // The child is only borrowed, so it has to be retained before the tree goes.
    CFRetain(b);
    CFRelease(tree);
    // The link to the parent must be cleared when the parent is freed, or it would point to
    // released memory.
    EXPECT_EQ(CFTreeGetParent(b), nullptr);
    EXPECT_EQ(Text(CFXMLNodeGetString(CFXMLTreeGetNode(b))), "b");
    CFRelease(b);
}

TEST(XMLTreeTest, FileURLsAreReadAndOtherSchemesRefused)
{
    ScratchEnvironment env;
    std::string path = env.Folder() + "/doc.xml";
    ASSERT_TRUE(TestScratchFolder::WriteFile(path, "<r><v>1</v></r>"));
    // The last argument says that the path is not a directory.
    CFOwner url(CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)path.c_str(), (CFIndex)path.size(), false));
    ASSERT_NE(url.get(), nullptr);
    CFOwner tree(CFXMLTreeCreateWithDataFromURL(nullptr, (CFURLRef)url.get(), 0, kCFXMLNodeCurrentVersion));
    ASSERT_NE(tree.get(), nullptr);
    EXPECT_EQ(Text(CFXMLNodeGetString(CFXMLTreeGetNode(CFTreeGetFirstChild((CFXMLTreeRef)tree.get())))), "r");

    // Refused for its scheme, so the result does not depend on a server listening there.
    CFOwner http(CFURLCreateWithString(nullptr, CFSTR("http://127.0.0.1:9/doc.xml"), nullptr));
    EXPECT_EQ(CFXMLTreeCreateWithDataFromURL(nullptr, (CFURLRef)http.get(), 0, kCFXMLNodeCurrentVersion), nullptr);
    // 18 is the byte length of the path. The URL can be made although the file does not exist;
    // reading it is what fails.
    CFOwner missing(CFURLCreateFromFileSystemRepresentation(nullptr, (const UInt8 *)"/nonexistent/x.xml", 18, false));
    EXPECT_EQ(CFXMLTreeCreateWithDataFromURL(nullptr, (CFURLRef)missing.get(), 0, kCFXMLNodeCurrentVersion), nullptr);
}

/* ---- run loop ----------------------------------------------------------------------------- */

struct Hits {
    // Filled in by the callback through its info pointer and read by the test between runs of the
    // loop.
    int count = 0;
    CFOptionFlags last = 0;
};

// Does not enable the callback again, which is what lets the test see that one enabling gives one
// call.
void CountHit(CFFileDescriptorRef f, CFOptionFlags types, void *info)
{
    (void)f;
    auto *hits = (Hits *)info;
    hits->count++;
    hits->last = types;
}

TEST(RunLoopTest, DescriptorCallbacksAreOneShotAndTimeOutsAreKept)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    Hits hits;
    // No retain or release functions are given, so the counter must outlive the descriptor; being
    // declared first, it is destroyed last.
    CFFileDescriptorContext context = {0, &hits, nullptr, nullptr, nullptr};
    // With true the descriptor object closes pair[0] when it is invalidated, so the test closes
    // only pair[1] itself.
    CFOwner f(CFFileDescriptorCreate(nullptr, pair[0], true, CountHit, &context));
    CFOwner source(CFFileDescriptorCreateRunLoopSource(nullptr, (CFFileDescriptorRef)f.get(), 0));
    CFRunLoopRef rl = CFRunLoopGetCurrent();
    // The common modes include the default mode, in which the loop is run below.
    CFRunLoopAddSource(rl, (CFRunLoopSourceRef)source.get(), kCFRunLoopCommonModes);

    /* Nothing to read: the loop waits out its time. */
    CFFileDescriptorEnableCallBacks((CFFileDescriptorRef)f.get(), kCFFileDescriptorReadCallBack);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, true), kCFRunLoopRunTimedOut);
    EXPECT_EQ(hits.count, 0);

    ASSERT_EQ(write(pair[1], "x", 1), 1);
    // The second is an upper limit; the true argument makes the run return once the source has
    // been handled.
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 1.0, true), kCFRunLoopRunHandledSource);
    EXPECT_EQ(hits.count, 1);
    EXPECT_EQ(hits.last, (CFOptionFlags)kCFFileDescriptorReadCallBack);
    /* Still readable, but the callback must be enabled again. */
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, true), kCFRunLoopRunTimedOut);
    EXPECT_EQ(hits.count, 1);

    // With its only source gone the mode has nothing to wait for, so the run ends as finished and
    // not as timed out.
    CFRunLoopRemoveSource(rl, (CFRunLoopSourceRef)source.get(), kCFRunLoopCommonModes);
    EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, true), kCFRunLoopRunFinished);
    CFFileDescriptorInvalidate((CFFileDescriptorRef)f.get());
    close(pair[1]);
}

/* ---- HTTP messages and streams ------------------------------------------------------------ */

TEST(HTTPMessageTest, RequestsSerializeAndFieldsCannotAddLines)
{
    CFOwner url(CFURLCreateWithString(nullptr, CFSTR("http://127.0.0.1:8080/Devicelink?x=1"), nullptr));
    ASSERT_NE(url.get(), nullptr);
    CFOwner request(CFHTTPMessageCreateRequest(nullptr, CFSTR("POST"), (CFURLRef)url.get(), kCFHTTPVersion1_1));
    auto msg = (CFHTTPMessageRef)request.get();
    // Field names compare ignoring case: the second call replaces the value, and the first
    // spelling of the name remains.
    CFHTTPMessageSetHeaderFieldValue(msg, CFSTR("SOAPACTION"), CFSTR("urn:a#Op"));
    CFHTTPMessageSetHeaderFieldValue(msg, CFSTR("soapaction"), CFSTR("urn:a#Other"));
    // A value with a line break would start a header line of its own, and a blank is not allowed
    // in a name, so both fields are left out of the message.
    CFHTTPMessageSetHeaderFieldValue(msg, CFSTR("X-Evil"), CFSTR("a\r\nInjected: yes"));
    CFHTTPMessageSetHeaderFieldValue(msg, CFSTR("Bad Name"), CFSTR("v"));
    CFOwner body(MakeData("<x/>"));
    CFHTTPMessageSetBody(msg, (CFDataRef)body.get());
    CFOwner bytes(CFHTTPMessageCopySerializedMessage(msg));
    // The serialized text holds just what was set: no Host or Content-Length is added at this
    // level.
    EXPECT_EQ(DataString((CFDataRef)bytes.get()), "POST /Devicelink?x=1 HTTP/1.1\r\nSOAPACTION: urn:a#Other\r\n\r\n<x/>");

    CFOwner response(CFHTTPMessageCreateEmpty(nullptr, false));
    auto r = (CFHTTPMessageRef)response.get();
    std::string reply = "HTTP/1.1 404 Not Found\r\nContent-Type: text/xml\r\nX-Folded: a\r\n b\r\n\r\nbody";
    // The first 20 bytes end inside the status line, after "Not Fou". Appending succeeds, but the
    // header is not complete until the rest arrives.
    EXPECT_TRUE(CFHTTPMessageAppendBytes(r, (const UInt8 *)reply.data(), 20));
    EXPECT_FALSE(CFHTTPMessageIsHeaderComplete(r));
    EXPECT_TRUE(CFHTTPMessageAppendBytes(r, (const UInt8 *)reply.data() + 20, (CFIndex)reply.size() - 20));
    EXPECT_TRUE(CFHTTPMessageIsHeaderComplete(r));
    EXPECT_EQ(CFHTTPMessageGetResponseStatusCode(r), 404);
    CFOwner line(CFHTTPMessageCopyResponseStatusLine(r));
    EXPECT_EQ(Text((CFStringRef)line.get()), "HTTP/1.1 404 Not Found");
    CFOwner type(CFHTTPMessageCopyHeaderFieldValue(r, CFSTR("content-type")));
    EXPECT_EQ(Text((CFStringRef)type.get()), "text/xml");
    CFOwner folded(CFHTTPMessageCopyHeaderFieldValue(r, CFSTR("X-Folded")));
    // A line that begins with a blank continues the field before it, and the break becomes a
    // single blank.
    EXPECT_EQ(Text((CFStringRef)folded.get()), "a b");
    CFOwner replyBody(CFHTTPMessageCopyBody(r));
    EXPECT_EQ(DataString((CFDataRef)replyBody.get()), "body");

    CFOwner junk(CFHTTPMessageCreateEmpty(nullptr, false));
    std::string bad = "NOT-HTTP\r\n\r\n";
    // A first line that is not an HTTP status line makes the append itself fail.
    EXPECT_FALSE(CFHTTPMessageAppendBytes((CFHTTPMessageRef)junk.get(), (const UInt8 *)bad.data(), (CFIndex)bad.size()));
}

TEST(HTTPStreamTest, AGetReadsTheWholeBodyWhateverItsFraming)
{
    for (bool chunked : {false, true}) {
        // A new peer for each round keeps its request log to that round's single request.
        WebServicePeer peer;
        WebServicePeerOptions options;
        options.chunked = chunked;
        ASSERT_TRUE(peer.Start(FixturePath("fixtures/responses"), options)) << peer.LastError();
        std::string address = "http://127.0.0.1:" + std::to_string(peer.Port()) + "/Devicelink/DeviceDescription/";
        CFOwner text(CFStringCreateWithCString(nullptr, address.c_str(), kCFStringEncodingASCII));
        CFOwner url(CFURLCreateWithString(nullptr, (CFStringRef)text.get(), nullptr));
        CFOwner request(CFHTTPMessageCreateRequest(nullptr, CFSTR("GET"), (CFURLRef)url.get(), kCFHTTPVersion1_1));
        CFOwner stream(CFReadStreamCreateForHTTPRequest(nullptr, (CFHTTPMessageRef)request.get()));
        auto s = (CFReadStreamRef)stream.get();
        ASSERT_TRUE(CFReadStreamOpen(s));
        std::string body;
        UInt8 piece[4096];
        CFIndex n;
        // A positive count is data, 0 is the end and a negative count is an error, so the check of
        // n after the loop tells a complete read from a broken one.
        while ((n = CFReadStreamRead(s, piece, sizeof piece)) > 0)
            body.append((const char *)piece, (size_t)n);
        EXPECT_EQ(n, 0);
        EXPECT_EQ(CFReadStreamGetStatus(s), kCFStreamStatusAtEnd);
        // Comparing with the file shows that chunk sizes and line ends of the chunked round do not
        // leak into the body.
        EXPECT_EQ(body, ReadFixture("fixtures/responses/DeviceDescription.xml"));
        CFOwner header(CFReadStreamCopyProperty(s, kCFStreamPropertyHTTPResponseHeader));
        ASSERT_NE(header.get(), nullptr);
        EXPECT_EQ(CFHTTPMessageGetResponseStatusCode((CFHTTPMessageRef)header.get()), 200);
        CFReadStreamClose(s);
        std::string log = peer.RequestLog();
        EXPECT_NE(log.find("REQUEST GET /Devicelink/DeviceDescription/ HTTP/1.1\n"), std::string::npos);
        // The request set no Host field; the stream adds it, with the port.
        EXPECT_NE(log.find("Host: 127.0.0.1:" + std::to_string(peer.Port()) + "\n"), std::string::npos);
    }
}

TEST(HTTPStreamTest, OnlyHTTPURLsMakeStreams)
{
    // The request can still be made for an https URL; it is the stream that is refused. A null
    // request gives null too.
    CFOwner url(CFURLCreateWithString(nullptr, CFSTR("https://127.0.0.1/x"), nullptr));
    CFOwner request(CFHTTPMessageCreateRequest(nullptr, CFSTR("GET"), (CFURLRef)url.get(), kCFHTTPVersion1_1));
    EXPECT_EQ(CFReadStreamCreateForHTTPRequest(nullptr, (CFHTTPMessageRef)request.get()), nullptr);
    EXPECT_EQ(CFReadStreamCreateForHTTPRequest(nullptr, nullptr), nullptr);
}

} // namespace
