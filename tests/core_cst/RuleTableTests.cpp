/*
 * RuleTableTests.cpp - every compiled rule table of the system ends with its end rule. The
 * tables are definitions of CSTRule arrays in the sources of the core, the bundles and these
 * tests; each one's last entry must be kCSTEndRule (or a rule whose instruction is
 * MAIN_OPERATOR_MIN), since the SOLID pass reads rules until it meets that one.
 */
#include <gtest/gtest.h>

#include "PDECoreCST.h"

#include <ctype.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct TableSource {
    std::string file;
    std::string name;
    std::string body; /* between the outer braces */
};

/* The text from an opening brace to its matching closing brace (exclusive), or "". */
std::string Braced(const std::string &text, size_t open)
{
    int depth = 0;
    for (size_t i = open; i < text.size(); i++) {
        if (text[i] == '{')
            depth++;
        else if (text[i] == '}' && --depth == 0)
            return text.substr(open + 1, i - open - 1);
    }
    return "";
}

/* The last top-level element of an initializer list. */
std::string LastElement(const std::string &body)
{
    int depth = 0;
    size_t start = 0;
    std::string last;
    for (size_t i = 0; i <= body.size(); i++) {
        char c = i < body.size() ? body[i] : ',';
        if (c == '{' || c == '(')
            depth++;
        else if (c == '}' || c == ')')
            depth--;
        else if (c == ',' && depth == 0) {
            std::string element = body.substr(start, i - start);
            if (element.find_first_not_of(" \t\r\n") != std::string::npos)
                last = element;
            start = i + 1;
        }
    }
    return last;
}

/* Skips blanks from i; returns the new position. */
size_t SkipBlanks(const std::string &text, size_t i)
{
    while (i < text.size() && isspace((unsigned char)text[i]))
        i++;
    return i;
}

/* Definitions of CSTRule arrays in text: each name and the position of its opening brace. */
std::vector<std::pair<std::string, size_t>> Definitions(const std::string &text)
{
    std::vector<std::pair<std::string, size_t>> found;
    const std::string type = "CSTRule";
    for (size_t at = text.find(type); at != std::string::npos; at = text.find(type, at + 1)) {
        if (at > 0 && (isalnum((unsigned char)text[at - 1]) || text[at - 1] == '_'))
            continue;
        size_t i = at + type.size();
        if (i >= text.size() || !isspace((unsigned char)text[i]))
            continue;
        i = SkipBlanks(text, i);
        size_t nameStart = i;
        while (i < text.size() && (isalnum((unsigned char)text[i]) || text[i] == '_'))
            i++;
        std::string name = text.substr(nameStart, i - nameStart);
        i = SkipBlanks(text, i);
        if (name.empty() || i >= text.size() || text[i] != '[')
            continue;
        size_t close = text.find(']', i);
        if (close == std::string::npos)
            continue;
        i = SkipBlanks(text, close + 1);
        if (i >= text.size() || text[i] != '=')
            continue;
        i = SkipBlanks(text, i + 1);
        if (i < text.size() && text[i] == '{')
            found.push_back({name, i});
    }
    return found;
}

std::vector<TableSource> FindTables()
{
    std::vector<TableSource> tables;
    const std::string root = PDE_SOURCE_DIR;
    for (const char *folder : {"Plugins", "Models", "tests/core_cst"}) {
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root + "/" + folder)) {
            std::string path = entry.path().string();
            if (!entry.is_regular_file() || (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
                continue;
            std::ifstream in(path);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            for (const auto &definition : Definitions(text))
                tables.push_back({path, definition.first, Braced(text, definition.second)});
        }
    }
    return tables;
}

/* Whether an element is the end rule: kCSTEndRule, or a rule whose instruction is
 * MAIN_OPERATOR_MIN (1022). */
bool IsEndRule(const std::string &element)
{
    size_t i = SkipBlanks(element, 0);
    if (element.compare(i, 11, "kCSTEndRule") == 0)
        return true;
    if (i >= element.size() || element[i] != '{')
        return false;
    i = SkipBlanks(element, i + 1);
    return element.compare(i, 17, "MAIN_OPERATOR_MIN") == 0 || element.compare(i, 4, "1022") == 0;
}

TEST(CompiledRuleTables, EveryTableEndsWithTheEndRule)
{
    std::vector<TableSource> tables = FindTables();
    EXPECT_FALSE(tables.empty());
    for (const TableSource &table : tables) {
        std::string last = LastElement(table.body);
        EXPECT_TRUE(IsEndRule(last)) << table.name << " in " << table.file << " ends with: " << last;
    }
}

/* The constant check used beside table definitions (the open table is spelt so that the scan
 * above does not take it for a table of the system). */
using OpenRule = CSTRule;
constexpr CSTRule kClosed[] = {kCSTEndRule};
constexpr OpenRule kOpen[] = {{M_OPE_HINT, 0, 0, NULL, 0, NULL, {"", "", 0, 0}, {"", "", 0, 0}, 0, NULL},
                             kCSTEndRule,
                             {M_OPE_HINT, 0, 0, NULL, 0, NULL, {"", "", 0, 0}, {"", "", 0, 0}, 0, NULL}};
static_assert(CSTRuleTableIsClosed(kClosed));
static_assert(!CSTRuleTableIsClosed(kOpen));

} /* namespace */
