/*
 * XMLSearch.cpp - element and text search over XML trees.
 */
#include "XMLSearch.h"

#include "PNLText.h"

#include <cstring>
#include <vector>

// Reads parsed XML through CFTree first-child and next-sibling links and hands out names, texts
// and nodes. XMLCreateTreeFromReply builds the tree; two recursive walks then search it, FindChild
// counting elements of one name and getXmlValueFromTreeLoop looking for text directly under such
// an element. Names and texts pass through StringToUTF8 before they are compared or cut into the
// caller's buffer. Nodes given back are borrowed from the tree and last no longer than it does.
static std::string StringToUTF8(CFStringRef s);
static bool IsElement(CFXMLTreeRef node);
static bool IsText(CFXMLTreeRef node);
static bool FindChild(CFXMLTreeRef tree, const char *name, SInt32 *index, CFXMLTreeRef *element);

/* A new tree of the reply; owned by the caller. */
CFXMLTreeRef XMLCreateTreeFromReply(CFDataRef reply)
{
    if (reply == NULL || CFDataGetLength(reply) == 0)
        return NULL;
    // Dropping white space matters to getXmlTagTextFromTree, which looks at the first child alone:
    // an indented child element would otherwise sit behind a text node of blanks.
    return CFXMLTreeCreateFromData(NULL, reply, NULL, kCFXMLParserSkipWhitespace, kCFXMLNodeCurrentVersion);
}

std::string XMLGetElementName(CFXMLTreeRef node)
{
    if (!IsElement(node))
        return std::string();
    return StringToUTF8(CFXMLNodeGetString(CFXMLTreeGetNode(node)));
}

SInt32 getXmlTagTextFromTree(CFXMLTreeRef element, char *text, size_t textSize)
{
    if (element == NULL || text == NULL || textSize == 0)
        return -50;
    text[0] = 0;
    // An empty element has no first child; IsText accepts NULL, and the call ends with -2 and the
    // cleared buffer.
    CFXMLTreeRef first = CFTreeGetFirstChild(element);
    if (!IsText(first))
        return -2;
    std::string value = StringToUTF8(CFXMLNodeGetString(CFXMLTreeGetNode(first)));
    PNLCopyTextBytes(text, textSize, value.data(), value.size());
    return 0;
}

SInt32 getXmlRootTagNameFromTree(CFXMLTreeRef node, char *name, size_t nameSize)
{
    if (node == NULL || name == NULL || nameSize == 0)
        return -50;
    name[0] = 0;
    if (!IsElement(node))
        return -2;
    std::string value = XMLGetElementName(node);
    PNLCopyTextBytes(name, nameSize, value.data(), value.size());
    return 0;
}

SInt32 getXmlTreeChildFromTree(CFXMLTreeRef tree, const char *name, SInt32 *index, CFXMLTreeRef *element)
{
    if (tree == NULL || name == NULL || index == NULL || element == NULL)
        return -50;
    // The found flag is dropped, so a caller must set *element to NULL beforehand to tell a miss
    // from a match.
    FindChild(tree, name, index, element);
    return 0;
}

SInt32 getXmlValueFromTree(CFXMLTreeRef tree, const char *name, SInt32 index, char *text, size_t textSize)
{
    (void)index;
    if (tree == NULL || name == NULL || text == NULL || textSize == 0)
        return -50;
    text[0] = 0;
    return getXmlValueFromTreeLoop(tree, name, text, textSize) ? 0 : -2;
}

bool getXmlValueFromTreeLoop(CFXMLTreeRef tree, const char *name, char *text, size_t textSize)
{
    // With name "b" and an element b holding c (text "u") followed by the text "v", "u" is passed
    // over because its parent is c, and "v" is returned.
    bool parentMatches = IsElement(tree) && XMLGetElementName(tree) == name;
    for (CFXMLTreeRef child = CFTreeGetFirstChild(tree); child != NULL; child = CFTreeGetNextSibling(child)) {
        if (parentMatches && IsText(child)) {
            std::string value = StringToUTF8(CFXMLNodeGetString(CFXMLTreeGetNode(child)));
            PNLCopyTextBytes(text, textSize, value.data(), value.size());
            return true;
        }
        if (getXmlValueFromTreeLoop(child, name, text, textSize))
            return true;
    }
    return false;
}

/* ---- helpers ------------------------------------------------------------------------------ */

/* Depth-first search below tree; true when the match at index 0 was found. */
static bool FindChild(CFXMLTreeRef tree, const char *name, SInt32 *index, CFXMLTreeRef *element)
{
    for (CFXMLTreeRef child = CFTreeGetFirstChild(tree); child != NULL; child = CFTreeGetNextSibling(child)) {
        if (IsElement(child) && XMLGetElementName(child) == name) {
            // The count is shared by the whole recursion, so matches in different branches add up:
            // with *index 1 the first match lowers it to 0 and the next one is returned.
            if (*index == 0) {
                *element = child;
                return true;
            }
            (*index)--;
            continue; /* matches are not searched inside */
        }
        if (FindChild(child, name, index, element))
            return true;
    }
    return false;
}

static std::string StringToUTF8(CFStringRef s)
{
    if (s == NULL)
        return std::string();
    // Core Foundation may return NULL here for a valid string, so NULL means copying through a
    // buffer, not failure.
    const char *direct = CFStringGetCStringPtr(s, kCFStringEncodingUTF8);
    if (direct != NULL)
        return std::string(direct);
    // The maximum size leaves out the terminating NUL, hence the extra byte.
    CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(s), kCFStringEncodingUTF8) + 1;
    std::vector<char> buffer((size_t)size, 0);
    if (!CFStringGetCString(s, buffer.data(), size, kCFStringEncodingUTF8))
        return std::string();
    return std::string(buffer.data());
}

static bool IsElement(CFXMLTreeRef node)
{
    return node != NULL && CFXMLNodeGetTypeCode(CFXMLTreeGetNode(node)) == kCFXMLNodeTypeElement;
}

static bool IsText(CFXMLTreeRef node)
{
    return node != NULL && CFXMLNodeGetTypeCode(CFXMLTreeGetNode(node)) == kCFXMLNodeTypeText;
}
