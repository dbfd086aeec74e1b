/*
 * XMLSearch.h - finding elements and their text in an XML tree of the platform's parser.
 *
 * Element names are compared exactly (with their prefixes, case-sensitive). Texts come out as
 * NUL-terminated UTF-8, cut on a character boundary to the caller's buffer.
 */
#ifndef XML_SEARCH_H
#define XML_SEARCH_H

#include <Carbon/Carbon.h>

#include <string>

/* Size of the text buffers the mapper reads element texts into (1023 bytes and a NUL). */
#define kXMLTagTextSize 1024

/* Parses reply bytes into a new tree (white-space-only text dropped); owned by the caller, NULL
 * when they are not XML. */
CFXMLTreeRef XMLCreateTreeFromReply(CFDataRef reply);

/* The element's name as UTF-8; "" for a node that is not an element. */
std::string XMLGetElementName(CFXMLTreeRef node);

/* The text of the element's first child when that is a text node: 0 and the text; -2 and ""
 * otherwise; -50 without a node or buffer. */
SInt32 getXmlTagTextFromTree(CFXMLTreeRef element, char *text, size_t textSize);

/* The element's name: 0 and the name; -2 and "" for a node that is not an element; -50 without
 * a node or buffer. */
SInt32 getXmlRootTagNameFromTree(CFXMLTreeRef node, char *name, size_t nameSize);

/* Walks the tree below node depth-first in document order for elements named name: *index
 * counts down past earlier matches (the search does not descend into a match), the match at 0
 * goes to *element. Returns 0 whether found or not (*element is set only when found); -50 when
 * an argument is missing. */
SInt32 getXmlTreeChildFromTree(CFXMLTreeRef tree, const char *name, SInt32 *index, CFXMLTreeRef *element);

/* The first text node, depth-first, whose parent element is named name: 0 and its text; -2 and
 * "" when there is none; -50 when an argument is missing. index is not used (0). */
SInt32 getXmlValueFromTree(CFXMLTreeRef tree, const char *name, SInt32 index, char *text, size_t textSize);

/* The recursive walk behind getXmlValueFromTree: true when found (text filled). */
bool getXmlValueFromTreeLoop(CFXMLTreeRef tree, const char *name, char *text, size_t textSize);

#endif /* XML_SEARCH_H */
