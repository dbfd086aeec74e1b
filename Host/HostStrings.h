/*
 * HostStrings.h - the host's small text helpers: Core Foundation strings to and from UTF-8,
 * splitting command lines, and quoting texts for the lines pdehost prints.
 */
#ifndef HOST_STRINGS_H
#define HOST_STRINGS_H

#include <CoreFoundation/CoreFoundation.h>

#include <string>
#include <vector>

/* The UTF-8 text of a string; "" for NULL or a string that does not convert. */
std::string HostStringFromCF(CFStringRef string);

/* A new string (owned by the caller) from UTF-8 text; NULL when it is not UTF-8. */
CFStringRef HostCreateCFString(const std::string &text);

/* The words of a line, separated by blanks. */
std::vector<std::string> HostSplitWords(const std::string &line);

/* The line without leading and trailing blanks and line ends. */
std::string HostTrim(const std::string &text);

/* The text after the first n words of the line (and the blank after them), kept as typed. */
std::string HostRestAfterWords(const std::string &line, size_t n);

/* The text in double quotes with '"', '\', tabs and line ends escaped by a backslash. */
std::string HostQuoted(const std::string &text);

/* A four-character code as pdehost prints it: its characters, in single quotes when one is a
 * blank, "-" for 0, and "0x" plus eight hex digits when a byte is not printable ASCII. */
std::string HostFourCC(UInt32 code);

/* Reads a decimal integer that is the whole word. false when it is not one. */
bool HostParseInt(const std::string &word, long minimum, long maximum, long *value);

#endif /* HOST_STRINGS_H */
