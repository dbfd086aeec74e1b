/*
 * CFXMLTree.h - trees of objects, and the platform's XML parser that delivers a document as a
 * tree of XML nodes.
 *
 * A CFTree holds one info object (for an XML tree: its CFXMLNode) and an ordered list of child
 * trees. A tree retains its children; a child knows its parent without retaining it. Releasing
 * the root releases the whole document.
 *
 * The parser reads the document from memory with libxml2. It never loads anything from the
 * network, never resolves external entities or an external DTD, and keeps element names with
 * their prefixes as written ("m:AppResLogin").
 */
#ifndef PLATFORM_CFXMLTREE_H
#define PLATFORM_CFXMLTREE_H

#include <CoreFoundation/CoreFoundation.h>

PLATFORM_EXTERN_C_BEGIN

/* ---- trees -------------------------------------------------------------------------------- */

typedef struct __CFTree *CFTreeRef;

typedef const void *(*CFTreeRetainCallBack)(const void *info);
typedef void (*CFTreeReleaseCallBack)(const void *info);
typedef CFStringRef (*CFTreeCopyDescriptionCallBack)(const void *info);

typedef struct {
    CFIndex version; /* 0 */
    void *info;
    CFTreeRetainCallBack retain;
    CFTreeReleaseCallBack release;
    CFTreeCopyDescriptionCallBack copyDescription;
} CFTreeContext;

PLATFORM_EXPORT CFTypeID CFTreeGetTypeID(void);
/* A new tree without children holding the context's info (retained through its callback);
 * owned by the caller. */
PLATFORM_EXPORT CFTreeRef CFTreeCreate(CFAllocatorRef allocator, const CFTreeContext *context);
PLATFORM_EXPORT void CFTreeGetContext(CFTreeRef tree, CFTreeContext *context);
/* Borrowed references; NULL when there is none. */
PLATFORM_EXPORT CFTreeRef CFTreeGetParent(CFTreeRef tree);
PLATFORM_EXPORT CFTreeRef CFTreeGetNextSibling(CFTreeRef tree);
PLATFORM_EXPORT CFTreeRef CFTreeGetFirstChild(CFTreeRef tree);
PLATFORM_EXPORT CFIndex CFTreeGetChildCount(CFTreeRef tree);
PLATFORM_EXPORT CFTreeRef CFTreeGetChildAtIndex(CFTreeRef tree, CFIndex idx);
/* Appends newChild (which must have no parent) as the last child; the tree retains it. */
PLATFORM_EXPORT void CFTreeAppendChild(CFTreeRef tree, CFTreeRef newChild);
/* Detaches and releases every child. */
PLATFORM_EXPORT void CFTreeRemoveAllChildren(CFTreeRef tree);

/* ---- XML nodes ---------------------------------------------------------------------------- */

typedef const struct __CFXMLNode *CFXMLNodeRef;
typedef CFTreeRef CFXMLTreeRef;

typedef enum {
    kCFXMLNodeTypeDocument = 1,
    kCFXMLNodeTypeElement = 2,
    kCFXMLNodeTypeAttribute = 3,
    kCFXMLNodeTypeProcessingInstruction = 4,
    kCFXMLNodeTypeComment = 5,
    kCFXMLNodeTypeText = 6,
    kCFXMLNodeTypeCDATASection = 7,
    kCFXMLNodeTypeDocumentFragment = 8,
    kCFXMLNodeTypeEntity = 9,
    kCFXMLNodeTypeEntityReference = 10,
    kCFXMLNodeTypeDocumentType = 11,
    kCFXMLNodeTypeWhitespace = 12,
    kCFXMLNodeTypeNotation = 13,
    kCFXMLNodeTypeElementTypeDeclaration = 14,
    kCFXMLNodeTypeAttributeListDeclaration = 15
} CFXMLNodeTypeCode;

/* Info of an element node: its attributes (name -> value strings) in document order. */
typedef struct {
    CFDictionaryRef attributes;
    CFArrayRef attributeOrder;
    Boolean isEmpty; /* the element had no content */
    char _reserved[3];
} CFXMLElementInfo;

/* Info of the document node. */
typedef struct {
    CFURLRef sourceURL;
    CFStringEncoding encoding;
} CFXMLDocumentInfo;

enum { kCFXMLNodeCurrentVersion = 1 };

/* Parser options. kCFXMLParserResolveExternalEntities and kCFXMLParserValidateDocument are
 * accepted and ignored: the stand-in never fetches anything a document points to. */
enum {
    kCFXMLParserValidateDocument = 1UL << 0,
    kCFXMLParserSkipMetaData = 1UL << 1,
    kCFXMLParserReplacePhysicalEntities = 1UL << 2,
    kCFXMLParserSkipWhitespace = 1UL << 3,
    kCFXMLParserResolveExternalEntities = 1UL << 4,
    kCFXMLParserAddImpliedAttributes = 1UL << 5,
    kCFXMLParserAllOptions = 0x00FFFFFF,
    kCFXMLParserNoOptions = 0
};
typedef CFOptionFlags CFXMLParserOptions;

/* Largest document the parser accepts, in bytes. */
#define kCFXMLTreeMaxDocumentBytes (16 * 1024 * 1024)
/* Most attributes one element may have; a document with more is refused before it is parsed,
 * by the tree parser and by the property-list reader alike. */
#define kCFXMLMaxAttributesPerElement 256

PLATFORM_EXPORT CFTypeID CFXMLNodeGetTypeID(void);
PLATFORM_EXPORT CFXMLNodeTypeCode CFXMLNodeGetTypeCode(CFXMLNodeRef node);
/* The element's qualified name, the text of a text, CDATA or white-space node, the target of a
 * processing instruction, the name of an entity reference; borrowed, may be NULL for a document. */
PLATFORM_EXPORT CFStringRef CFXMLNodeGetString(CFXMLNodeRef node);
/* CFXMLElementInfo for elements, CFXMLDocumentInfo for the document, NULL for others; borrowed. */
PLATFORM_EXPORT const void *CFXMLNodeGetInfoPtr(CFXMLNodeRef node);
PLATFORM_EXPORT CFIndex CFXMLNodeGetVersion(CFXMLNodeRef node);

/* Parses xmlData into a tree whose root holds the document node; owned by the caller. NULL when
 * the data are not well-formed XML (or larger than kCFXMLTreeMaxDocumentBytes, or an element has
 * more than kCFXMLMaxAttributesPerElement attributes). With
 * kCFXMLParserSkipWhitespace, text made only of white space is dropped. */
PLATFORM_EXPORT CFXMLTreeRef CFXMLTreeCreateFromData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                     CFURLRef dataSource, CFOptionFlags parseOptions,
                                                     CFIndex versionOfNodes);
/* The same for the contents of a file: URL; NULL for other schemes or a read error. */
PLATFORM_EXPORT CFXMLTreeRef CFXMLTreeCreateWithDataFromURL(CFAllocatorRef allocator, CFURLRef dataSource,
                                                            CFOptionFlags parseOptions, CFIndex versionOfNodes);
/* The node held by a tree of an XML document; borrowed. */
PLATFORM_EXPORT CFXMLNodeRef CFXMLTreeGetNode(CFXMLTreeRef xmlTree);

PLATFORM_EXTERN_C_END

#endif /* PLATFORM_CFXMLTREE_H */
