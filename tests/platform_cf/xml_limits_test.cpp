/*
 * xml_limits_test.cpp - documents with more attributes on one element than the bound are
 * refused by the XML tree parser and the property-list reader before they are parsed; what
 * only looks like attributes (in comments, CDATA, text, quoted values) does not count.
 */
#include "cf_test_util.h"

#include <CoreFoundation/CFXMLTree.h>

#include <gtest/gtest.h>

namespace {

/* n attributes a0="0" a1="1" ... */
std::string Attributes(int n)
{
    std::string text;
    for (int i = 0; i < n; i++)
        text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return text;
}

CFDataRef Data(const std::string &text)
{
    return CFDataCreate(nullptr, (const UInt8 *)text.data(), (CFIndex)text.size());
}

bool TreeParses(const std::string &text)
{
    CFRef data(Data(text));
    CFRef tree(CFXMLTreeCreateFromData(nullptr, data.data(), nullptr, kCFXMLParserSkipWhitespace,
                                       kCFXMLNodeCurrentVersion));
    return tree.get() != nullptr;
}

bool PlistParses(const std::string &text, std::string *why = nullptr)
{
    CFRef data(Data(text));
    CFStringRef error = nullptr;
    CFRef plist(CFPropertyListCreateFromXMLData(nullptr, data.data(), kCFPropertyListImmutable, &error));
    if (error != nullptr) {
        if (why != nullptr) {
            char buffer[256] = "";
            CFStringGetCString(error, buffer, sizeof buffer, kCFStringEncodingUTF8);
            *why = buffer;
        }
        CFRelease(error);
    }
    return plist.get() != nullptr;
}

TEST(XMLLimits, TheTreeParserRefusesAnElementWithTooManyAttributes)
{
    const int bound = kCFXMLMaxAttributesPerElement;
    struct Case {
        std::string document;
        bool parses;
    } cases[] = {
        {"<r><e" + Attributes(bound) + "/></r>", true},
        {"<r><e" + Attributes(bound + 1) + "/></r>", false},
        {"<r" + Attributes(bound + 1) + "></r>", false},
        {"<r><e" + Attributes(100000) + "/></r>", false},
        /* Many attributes in all, but no element over the bound. */
        {"<r><e" + Attributes(bound) + "/><e" + Attributes(bound) + "/></r>", true},
        /* '=' signs that are no attributes. */
        {"<r><!-- " + std::string(1000, '=') + " --><![CDATA[" + std::string(1000, '=') + "]]>" +
             std::string(1000, '=') + "<e v=\"" + std::string(1000, '=') + "\"/></r>",
         true},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE r [<!-- ' --><!ENTITY x \"=>\">]><r" +
             Attributes(bound + 1) + "/>",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document.substr(0, 60));
        EXPECT_EQ(TreeParses(c.document), c.parses);
    }
}

TEST(XMLLimits, ThePropertyListReaderRefusesAnElementWithTooManyAttributes)
{
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
    std::string why;
    EXPECT_TRUE(PlistParses(head + "<dict><key>k</key><string" + Attributes(10) + ">v</string></dict></plist>"));
    EXPECT_FALSE(PlistParses(head + "<dict><key>k</key><string" + Attributes(100000) + ">v</string></dict></plist>",
                             &why));
    EXPECT_NE(why.find("Too many attributes"), std::string::npos) << why;
}

} // namespace
