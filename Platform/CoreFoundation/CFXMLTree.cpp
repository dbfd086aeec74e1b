/*
 * CFXMLTree.cpp - CFTree and the XML tree parser on libxml2.
 *
 * libxml2 parses the whole document in memory (no network, no external entities, no external
 * DTD); the result is copied into a tree of CFXMLNode objects and libxml2's document is freed.
 * Predefined and character references are replaced by libxml2; references to entities declared
 * in the document stay entity-reference nodes and are never expanded here.
 */
#include <CoreFoundation/CFXMLTree.h>
#include <CoreFoundation/CFRuntime.h>
#include "CFInternal.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

// Turns an XML document into a tree of reference-counted objects that outlives libxml2's own
// document. A file is read into memory and handed to the data parser, which checks size and
// attribute limits, lets libxml2 parse, and then has AddChildren copy the result depth first. Each
// position is a generic tree whose context info is an XML node, so structure lives in the tree and
// content in the node. Ownership runs downwards: a tree retains its children and its info, while
// the parent pointer is a plain back reference that must be cleared before a child is let go.
struct __CFTree {
    PlatformCFHeader header;
    CFTreeContext context;
    CFTreeRef parent;                  /* not retained */
    CFIndex indexInParent;
    std::vector<CFTreeRef> *children; /* retained */
};

// One layout serves all node kinds. The element and document parts are filled only for their own
// kind, yet NodeFinalize tests the pointers in both, so the unused ones have to be NULL. NewNode
// sets only the type and string and relies on the instance storage starting out zeroed.
struct __CFXMLNode {
    PlatformCFHeader header;
    CFXMLNodeTypeCode type;
    CFStringRef string;             /* owned, may be NULL */
    CFXMLElementInfo elementInfo;   /* owned dictionary and array for elements */
    CFXMLDocumentInfo documentInfo; /* owned URL for documents */
};

static void TreeFinalize(CFTypeRef cf);
static void NodeFinalize(CFTypeRef cf);
static const PlatformCFClass kTreeClass = {"CFTree", TreeFinalize, NULL, NULL, NULL};
static const PlatformCFClass kXMLNodeClass = {"CFXMLNode", NodeFinalize, NULL, NULL, NULL};

static CFTypeID TreeTypeID();
static CFTypeID NodeTypeID();
static CFTreeRef NewXMLTree(CFXMLNodeRef node);
static __CFXMLNode *NewNode(CFXMLNodeTypeCode type, CFStringRef string);
static CFStringRef CreateStringFromUTF8(const xmlChar *text);
static CFStringRef CreateQualifiedName(const xmlChar *prefix, const xmlChar *name);
static bool IsWhitespaceOnly(const xmlChar *text);
static void AddChildren(CFTreeRef parent, xmlNodePtr first, CFOptionFlags options);
static CFXMLNodeRef CreateElementNode(xmlNodePtr element);
static const void *RetainInfo(const void *info);
static void ReleaseInfo(const void *info);

/* ---- trees -------------------------------------------------------------------------------- */

CFTypeID CFTreeGetTypeID(void)
{
    return TreeTypeID();
}

/* A new childless tree holding the context's info; owned by the caller. */
CFTreeRef CFTreeCreate(CFAllocatorRef allocator, const CFTreeContext *context)
{
    (void)allocator;
    if (context == NULL)
        return NULL;
    auto *tree = (CFTreeRef)PlatformCFCreateInstance(TreeTypeID(), sizeof(__CFTree));
    if (tree == NULL)
        return NULL;
    // The parent and index are not set here. The tree counts as a root because the code relies on
    // new instance storage being zeroed; CFTreeAppendChild would refuse a child whose parent is
    // not NULL.
    tree->context = *context;
    // The callback's return value replaces the info pointer, so a retain callback may hand back a
    // different object from the one passed in. Without a callback the pointer is simply stored.
    if (tree->context.retain && tree->context.info)
        tree->context.info = (void *)tree->context.retain(tree->context.info);
    tree->children = new std::vector<CFTreeRef>;
    return tree;
}

/* Copies the tree's context; the info stays owned by the tree. */
void CFTreeGetContext(CFTreeRef tree, CFTreeContext *context)
{
    if (tree != NULL && context != NULL)
        *context = tree->context;
}

CFTreeRef CFTreeGetParent(CFTreeRef tree)
{
    return tree != NULL ? tree->parent : NULL;
}

/* The next child of the parent after tree; NULL for the last child or a root. */
CFTreeRef CFTreeGetNextSibling(CFTreeRef tree)
{
    if (tree == NULL || tree->parent == NULL)
        return NULL;
    std::vector<CFTreeRef> &siblings = *tree->parent->children;
    // Relies on indexInParent matching the position in the parent's vector. Children are only
    // appended or removed all together, so the indexes never need renumbering; an insertion or
    // single removal would have to update those that follow.
    size_t next = (size_t)tree->indexInParent + 1;
    return next < siblings.size() ? siblings[next] : NULL;
}

CFTreeRef CFTreeGetFirstChild(CFTreeRef tree)
{
    if (tree == NULL || tree->children->empty())
        return NULL;
    return tree->children->front();
}

CFIndex CFTreeGetChildCount(CFTreeRef tree)
{
    return tree != NULL ? (CFIndex)tree->children->size() : 0;
}

/* The child at idx; NULL outside 0..count-1. */
CFTreeRef CFTreeGetChildAtIndex(CFTreeRef tree, CFIndex idx)
{
    if (tree == NULL || idx < 0 || (size_t)idx >= tree->children->size())
        return NULL;
    return (*tree->children)[(size_t)idx];
}

/* Appends a parentless child; the tree retains it. */
void CFTreeAppendChild(CFTreeRef tree, CFTreeRef newChild)
{
    // A child has room for one parent and one index, so a tree that already hangs somewhere is
    // left where it is. The call reports nothing; a caller can check the child's parent
    // afterwards.
    if (tree == NULL || newChild == NULL || newChild->parent != NULL || newChild == tree)
        return;
    CFRetain(newChild);
    newChild->parent = tree;
    // Taken before the push, so the size is the new child's position: the third child gets index
    // 2.
    newChild->indexInParent = (CFIndex)tree->children->size();
    tree->children->push_back(newChild);
}

/* Detaches and releases every child. */
void CFTreeRemoveAllChildren(CFTreeRef tree)
{
    if (tree == NULL)
        return;
    std::vector<CFTreeRef> children;
    // The list is emptied before any child is released. A release can run finalizers and
    // callbacks, and code reached that way sees a tree without children instead of a vector that
    // is being walked.
    children.swap(*tree->children);
    for (CFTreeRef child : children) {
        child->parent = NULL;
        child->indexInParent = 0;
        CFRelease(child);
    }
}

/* ---- XML nodes ---------------------------------------------------------------------------- */

CFTypeID CFXMLNodeGetTypeID(void)
{
    return NodeTypeID();
}

CFXMLNodeTypeCode CFXMLNodeGetTypeCode(CFXMLNodeRef node)
{
    return node != NULL ? node->type : (CFXMLNodeTypeCode)0;
}

/* The node's name or text; borrowed. */
CFStringRef CFXMLNodeGetString(CFXMLNodeRef node)
{
    return node != NULL ? node->string : NULL;
}

/* The element or document info; borrowed, NULL for other kinds. */
const void *CFXMLNodeGetInfoPtr(CFXMLNodeRef node)
{
    if (node == NULL)
        return NULL;
    if (node->type == kCFXMLNodeTypeElement)
        return &node->elementInfo;
    if (node->type == kCFXMLNodeTypeDocument)
        return &node->documentInfo;
    return NULL;
}

CFIndex CFXMLNodeGetVersion(CFXMLNodeRef node)
{
    return node != NULL ? kCFXMLNodeCurrentVersion : 0;
}

/* Parses the data into a new tree (owned by the caller); NULL when they are not XML. */
CFXMLTreeRef CFXMLTreeCreateFromData(CFAllocatorRef allocator, CFDataRef xmlData, CFURLRef dataSource,
                                     CFOptionFlags parseOptions, CFIndex versionOfNodes)
{
    (void)allocator;
    (void)versionOfNodes;
    if (xmlData == NULL)
        return NULL;
    CFIndex length = CFDataGetLength(xmlData);
    if (length <= 0 || length > kCFXMLTreeMaxDocumentBytes)
        return NULL;
    // Must come before xmlReadMemory, since the cost it guards against arises during the parse
    // itself.
    if (__CFXMLExceedsAttributeLimit((const char *)CFDataGetBytePtr(xmlData), (size_t)length))
        return NULL;

    // XML_PARSE_NOENT and XML_PARSE_DTDLOAD are left out on purpose of the result: without the
    // first, references to declared entities arrive as nodes of their own, and without the second
    // no external DTD is loaded. Leaving out XML_PARSE_HUGE keeps libxml2's built-in limits,
    // including the one on nesting depth, which also bounds the recursion in AddChildren.
    const int libxmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDocPtr doc = xmlReadMemory((const char *)CFDataGetBytePtr(xmlData), (int)length, NULL, NULL, libxmlOptions);
    if (doc == NULL)
        return NULL;

    CFXMLTreeRef tree = NULL;
    __CFXMLNode *docNode = NewNode(kCFXMLNodeTypeDocument, NULL);
    if (docNode != NULL) {
        docNode->documentInfo.sourceURL = dataSource != NULL ? (CFURLRef)CFRetain(dataSource) : NULL;
        // libxml2 converts its input to UTF-8 while parsing, so this is the encoding of the text
        // the nodes are built from, whatever encoding the source declared.
        docNode->documentInfo.encoding = kCFStringEncodingUTF8;
        tree = NewXMLTree(docNode);
        // The tree has retained the node through its context, so this drops only the creator's
        // reference. If no tree was made, it frees the node and its source URL.
        CFRelease(docNode);
    }
    if (tree != NULL)
        AddChildren(tree, doc->children, parseOptions);
    // The strings in the tree are copies, so nothing points into the libxml2 document any more. It
    // is freed even when no tree was made.
    xmlFreeDoc(doc);
    return tree;
}

/* Reads a file: URL and parses it; owned by the caller, NULL on any failure. */
CFXMLTreeRef CFXMLTreeCreateWithDataFromURL(CFAllocatorRef allocator, CFURLRef dataSource,
                                            CFOptionFlags parseOptions, CFIndex versionOfNodes)
{
    if (dataSource == NULL)
        return NULL;
    CFStringRef scheme = CFURLCopyScheme(dataSource);
    bool isFile = scheme != NULL && CFStringCompare(scheme, CFSTR("file"), kCFCompareCaseInsensitive) == kCFCompareEqualTo;
    if (scheme != NULL)
        CFRelease(scheme);
    if (!isFile)
        return NULL;

    char path[4096];
    if (!CFURLGetFileSystemRepresentation(dataSource, true, (UInt8 *)path, sizeof path))
        return NULL;
    int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK); /* a FIFO must not block */
    if (fd < 0)
        return NULL;
    struct stat st;
    // Tests the opened descriptor, not the path, so the check applies to the very file that is
    // read below. Directories, devices and FIFOs are refused.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return NULL;
    }
    std::string bytes;
    char buffer[8192];
    ssize_t n;
    bool tooLarge = false;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, (size_t)n);
        // The size is checked after each block, so a file that keeps growing stops the loop at
        // most 8192 bytes past the limit. The limit itself is still accepted, as it is in
        // CFXMLTreeCreateFromData.
        if (bytes.size() > kCFXMLTreeMaxDocumentBytes) {
            tooLarge = true;
            break;
        }
    }
    close(fd);
    // n is 0 at the end of the file and negative after a read error, so a partly read file is
    // never parsed.
    if (n < 0 || tooLarge)
        return NULL;

    CFDataRef data = CFDataCreate(NULL, (const UInt8 *)bytes.data(), (CFIndex)bytes.size());
    if (data == NULL)
        return NULL;
    // An empty file gets this far and is refused there, because its length is 0.
    CFXMLTreeRef tree = CFXMLTreeCreateFromData(allocator, data, dataSource, parseOptions, versionOfNodes);
    CFRelease(data);
    return tree;
}

CFXMLNodeRef CFXMLTreeGetNode(CFXMLTreeRef xmlTree)
{
    if (xmlTree == NULL)
        return NULL;
    CFTreeContext context;
    CFTreeGetContext(xmlTree, &context);
    // Any CFTree can be passed in, since XML trees share its type. The info is therefore checked
    // to be an XML node before the cast; it has to be a CF object for its type to be read at all.
    if (context.info == NULL || CFGetTypeID(context.info) != NodeTypeID())
        return NULL;
    return (CFXMLNodeRef)context.info;
}

/* ---- helpers ------------------------------------------------------------------------------ */

static CFTypeID TreeTypeID()
{
    // The static local registers the class on the first call, and C++ runs that initialisation
    // once even when several threads arrive together. Later calls return the same id.
    static CFTypeID typeID = PlatformCFRegisterClass(&kTreeClass);
    return typeID;
}

static CFTypeID NodeTypeID()
{
    static CFTypeID typeID = PlatformCFRegisterClass(&kXMLNodeClass);
    return typeID;
}

static const void *RetainInfo(const void *info)
{
    return CFRetain(info);
}

static void ReleaseInfo(const void *info)
{
    CFRelease(info);
}

/* A new tree holding node (retained); owned by the caller. */
static CFTreeRef NewXMLTree(CFXMLNodeRef node)
{
    // The two callbacks make the tree hold its own reference to the node, so callers still have to
    // release theirs.
    CFTreeContext context = {0, (void *)node, RetainInfo, ReleaseInfo, NULL};
    return CFTreeCreate(NULL, &context);
}

/* A new node of type holding string (retained); owned by the caller. */
static __CFXMLNode *NewNode(CFXMLNodeTypeCode type, CFStringRef string)
{
    auto *node = (__CFXMLNode *)PlatformCFCreateInstance(NodeTypeID(), sizeof(__CFXMLNode));
    if (node == NULL)
        return NULL;
    node->type = type;
    node->string = string != NULL ? (CFStringRef)CFRetain(string) : NULL;
    return node;
}

/* A new string from libxml2's UTF-8 text ("" for NULL); owned by the caller. */
static CFStringRef CreateStringFromUTF8(const xmlChar *text)
{
    const char *s = text != NULL ? (const char *)text : "";
    return CFStringCreateWithBytes(NULL, (const UInt8 *)s, (CFIndex)strlen(s), kCFStringEncodingUTF8, false);
}

/* "prefix:name", or the name alone without a prefix; owned by the caller. */
static CFStringRef CreateQualifiedName(const xmlChar *prefix, const xmlChar *name)
{
    std::string qualified;
    // Elements in a default namespace have a namespace but a NULL prefix, so they keep their bare
    // name.
    if (prefix != NULL && prefix[0] != 0) {
        qualified = (const char *)prefix;
        qualified += ':';
    }
    if (name != NULL)
        qualified += (const char *)name;
    return CreateStringFromUTF8((const xmlChar *)qualified.c_str());
}

static bool IsWhitespaceOnly(const xmlChar *text)
{
    if (text == NULL)
        return true;
    // These four characters are the white space of XML. Others, such as a no-break space, count as
    // text, and an empty string counts as blank.
    for (const xmlChar *p = text; *p; p++)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    return true;
}

/* A new element node with its name and attributes (namespace declarations included); owned by
 * the caller. */
static CFXMLNodeRef CreateElementNode(xmlNodePtr element)
{
    CFStringRef name = CreateQualifiedName(element->ns != NULL ? element->ns->prefix : NULL, element->name);
    __CFXMLNode *node = NewNode(kCFXMLNodeTypeElement, name);
    if (name != NULL)
        CFRelease(name);
    if (node == NULL)
        return NULL;

    CFMutableDictionaryRef attributes =
        CFDictionaryCreateMutable(NULL, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFMutableArrayRef order = CFArrayCreateMutable(NULL, 0, &kCFTypeArrayCallBacks);
    if (attributes != NULL && order != NULL) {
        // libxml2 keeps namespace declarations apart from the attributes, so they are added back
        // first. The order array thus lists them ahead of the ordinary attributes, even if the
        // source mixed the two.
        for (xmlNsPtr ns = element->nsDef; ns != NULL; ns = ns->next) {
            // The default declaration gets the key "xmlns"; one for prefix "a" gets "xmlns:a".
            CFStringRef key = CreateQualifiedName(ns->prefix != NULL ? (const xmlChar *)"xmlns" : NULL,
                                                  ns->prefix != NULL ? ns->prefix : (const xmlChar *)"xmlns");
            CFStringRef value = CreateStringFromUTF8(ns->href);
            if (key != NULL && value != NULL) {
                CFDictionarySetValue(attributes, key, value);
                CFArrayAppendValue(order, key);
            }
            if (key != NULL)
                CFRelease(key);
            if (value != NULL)
                CFRelease(value);
        }
        for (xmlAttrPtr attr = element->properties; attr != NULL; attr = attr->next) {
            CFStringRef key = CreateQualifiedName(attr->ns != NULL ? attr->ns->prefix : NULL, attr->name);
            // An attribute's value is a list of child nodes, which this call joins into a newly
            // allocated string that must go back through xmlFree. A NULL result becomes "" in
            // CreateStringFromUTF8, so the attribute is still recorded.
            xmlChar *text = xmlNodeListGetString(element->doc, attr->children, 1);
            CFStringRef value = CreateStringFromUTF8(text);
            xmlFree(text);
            if (key != NULL && value != NULL) {
                CFDictionarySetValue(attributes, key, value);
                CFArrayAppendValue(order, key);
            }
            // The dictionary and the array hold their own references through the CF callbacks, so
            // the local ones are dropped whether or not the pair was stored.
            if (key != NULL)
                CFRelease(key);
            if (value != NULL)
                CFRelease(value);
        }
    }
    // Both are handed over without a retain, and NodeFinalize releases them. If only one could be
    // created it is stored all the same, so it does not leak.
    node->elementInfo.attributes = attributes;
    node->elementInfo.attributeOrder = order;
    // Judged by libxml2's children, before any option drops nodes. <a/> and <a></a> both count as
    // empty; <a> </a> does not, even when its white space is skipped and its tree has no children.
    node->elementInfo.isEmpty = element->children == NULL;
    return node;
}

/* Copies libxml2's sibling list starting at first into children of parent. */
static void AddChildren(CFTreeRef parent, xmlNodePtr first, CFOptionFlags options)
{
    const bool skipWhitespace = (options & kCFXMLParserSkipWhitespace) != 0;
    const bool skipMetaData = (options & kCFXMLParserSkipMetaData) != 0;

    // A node left NULL by the switch is passed over, which is how the options drop content: a
    // break before NewNode is enough. Kinds without a case are dropped the same way.
    for (xmlNodePtr n = first; n != NULL; n = n->next) {
        CFXMLNodeRef node = NULL;
        bool descend = false;
        switch (n->type) {
        case XML_ELEMENT_NODE:
            node = CreateElementNode(n);
            descend = true;
            break;
        case XML_TEXT_NODE: {
            bool blank = IsWhitespaceOnly(n->content);
            // Only plain text is subject to this option. White space in a CDATA section is kept,
            // and blank text that is not skipped gets its own node type.
            if (blank && skipWhitespace)
                break;
            CFStringRef text = CreateStringFromUTF8(n->content);
            node = NewNode(blank ? kCFXMLNodeTypeWhitespace : kCFXMLNodeTypeText, text);
            if (text != NULL)
                CFRelease(text);
            break;
        }
        case XML_CDATA_SECTION_NODE: {
            CFStringRef text = CreateStringFromUTF8(n->content);
            node = NewNode(kCFXMLNodeTypeCDATASection, text);
            if (text != NULL)
                CFRelease(text);
            break;
        }
        case XML_COMMENT_NODE: {
            if (skipMetaData)
                break;
            CFStringRef text = CreateStringFromUTF8(n->content);
            node = NewNode(kCFXMLNodeTypeComment, text);
            if (text != NULL)
                CFRelease(text);
            break;
        }
        case XML_PI_NODE: {
            if (skipMetaData)
                break;
            // The node takes only the target name; the instruction's content is not copied.
            CFStringRef target = CreateStringFromUTF8(n->name);
            node = NewNode(kCFXMLNodeTypeProcessingInstruction, target);
            if (target != NULL)
                CFRelease(target);
            break;
        }
        case XML_ENTITY_REF_NODE: {
            CFStringRef name = CreateStringFromUTF8(n->name);
            // descend stays false here. In libxml2 the children of a reference lead to the
            // entity's declaration, so following them would leave the element content.
            node = NewNode(kCFXMLNodeTypeEntityReference, name);
            if (name != NULL)
                CFRelease(name);
            break;
        }
        case XML_DTD_NODE: {
            if (skipMetaData)
                break;
            CFStringRef name = CreateStringFromUTF8(n->name);
            node = NewNode(kCFXMLNodeTypeDocumentType, name);
            if (name != NULL)
                CFRelease(name);
            break;
        }
        default:
            break;
        }
        if (node == NULL)
            continue;
        CFTreeRef child = NewXMLTree(node);
        CFRelease(node);
        if (child == NULL)
            continue;
        // The parent's reference keeps the child alive after the release below, so it can still be
        // filled. Appending before descending also means that siblings stay in document order.
        CFTreeAppendChild(parent, child);
        CFRelease(child);
        if (descend)
            AddChildren(child, n->children, options);
    }
}

static void TreeFinalize(CFTypeRef cf)
{
    auto *tree = (CFTreeRef)cf;
    if (tree->children != NULL) {
        for (CFTreeRef child : *tree->children) {
            // Someone else may still hold this child, and its parent pointer would then point at
            // freed memory. Clearing it makes the child a root again; the stale index does no
            // harm, because CFTreeGetNextSibling checks the parent first and CFTreeAppendChild
            // sets a new one.
            child->parent = NULL;
            CFRelease(child);
        }
        delete tree->children;
    }
    // Balances the retain made in CFTreeCreate; a context without a release callback leaves its
    // info alone.
    if (tree->context.release && tree->context.info)
        tree->context.release(tree->context.info);
}

static void NodeFinalize(CFTypeRef cf)
{
    auto *node = (__CFXMLNode *)cf;
    if (node->string != NULL)
        CFRelease(node->string);
    if (node->elementInfo.attributes != NULL)
        CFRelease(node->elementInfo.attributes);
    if (node->elementInfo.attributeOrder != NULL)
        CFRelease(node->elementInfo.attributeOrder);
    if (node->documentInfo.sourceURL != NULL)
        CFRelease(node->documentInfo.sourceURL);
}
