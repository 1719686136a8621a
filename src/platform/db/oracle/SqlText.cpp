/*
 * Turns syntax-tree names and string values into SQLite spelling. Identifiers and literals share
 * one quoting routine, which sqlName uses only for names that cannot stand bare. The two part
 * joiners return unquoted text, so it still has to pass through sqlName or quoteIdentifier before
 * it enters a statement.
 */
#include "platform/db/oracle/SqlText.h"

#include <sqlite3.h>

namespace r14::db::oracle {
namespace {

std::string quoted(std::string_view text, char quote)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(quote);
    for (char c : text) {
        out.push_back(c);
        // Doubling keeps an inner quote from ending the token: it's becomes 'it''s'.
        if (c == quote)
            out.push_back(quote);
    }
    out.push_back(quote);
    return out;
}

bool isPlainName(std::string_view name)
{
    // LINE_2 is plain; 2_LINE, Line and an empty name are not.
    if (name.empty() || !((name[0] >= 'A' && name[0] <= 'Z') || name[0] == '_'))
        return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    return true;
}

std::string joined(const ast::QualifiedName& parts, std::string_view separator)
{
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty())
            out.append(separator);
        out.append(part.name);
    }
    return out;
}

}  // namespace

std::string quoteIdentifier(std::string_view name) { return quoted(name, '"'); }
std::string quoteString(std::string_view value) { return quoted(value, '\''); }

std::string sqlName(const ast::Identifier& id)
{
    // ROWID is SQLite's own row id only while unquoted.
    if (id.name == "ROWID" && !id.quoted)
        return id.name;
    // A keyword such as ORDER passes isPlainName but would be parsed as syntax, so it is quoted
    // too.
    const bool keyword = sqlite3_keyword_check(id.name.data(), static_cast<int>(id.name.size())) != 0;
    return isPlainName(id.name) && !keyword ? id.name : quoteIdentifier(id.name);
}

std::string functionNameFromParts(const ast::QualifiedName& parts) { return joined(parts, "__"); }
std::string tableNameFromParts(const ast::QualifiedName& parts) { return joined(parts, "."); }

}  // namespace r14::db::oracle
