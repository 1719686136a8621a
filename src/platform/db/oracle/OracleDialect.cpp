/*
 * Runs an Oracle statement through the passes that produce SQLite text, and offers helpers for
 * bind variables and database names. Translation parses once and hands the same tree to type
 * analysis, join rewriting and the emitter. The bind helpers work on tokens alone and need no
 * parse.
 */
#include "platform/db/oracle/OracleDialect.h"

#include "platform/db/oracle/ExpressionTypes.h"
#include "platform/db/oracle/JoinRewrite.h"
#include "platform/db/oracle/Parser.h"
#include "platform/db/oracle/SqliteEmitter.h"
#include "platform/db/oracle/SqlText.h"
#include "platform/db/oracle/Tokenizer.h"
#include "platform/db/oracle/Unicode.h"

#include <unordered_set>

namespace r14::db::oracle {
namespace {

ast::QualifiedName upperCaseParts(std::string_view dotted)
{
    ast::QualifiedName parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = dotted.find('.', start);
        // For the last part dot is npos, and substr clamps the resulting huge length to the rest
        // of the text. An empty name still yields one empty part.
        parts.push_back(ast::Identifier{toUpperUtf8(dotted.substr(start, dot - start)), false});
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return parts;
}

}  // namespace

Translation translateToSqlite(std::string_view oracleSql) { return translateToSqlite(oracleSql, TypeContext{}); }

Translation translateToSqlite(std::string_view oracleSql, const TypeContext& context)
{
    Parser parser(oracleSql);
    const ast::Statement statement = parser.parseStatement();
    const ExpressionTypes types(statement, context);
    const JoinRewrite joins(statement);
    return Translation{SqliteEmitter{}.emit(statement, types, joins), parameterNames(oracleSql)};
}

std::vector<std::string> parameterNames(std::string_view oracleSql)
{
    std::vector<std::string> names;
    // These views point into the text held by tokens, so that vector must stay alive and unchanged
    // while the set is in use.
    std::unordered_set<std::string_view> seen;
    const std::vector<Token> tokens = tokenize(oracleSql);
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::Bind && seen.insert(token.text).second)
            names.push_back(token.text);
    }
    return names;
}

PositionalStatement positionalBinds(std::string_view sql)
{
    PositionalStatement out;
    std::size_t copied = 0;
    for (const Token& token : tokenize(sql)) {
        if (token.kind != TokenKind::Bind)
            continue;
        // Copies the stretch since the previous bind untouched, so a = :x AND b = :x becomes a = ?
        // AND b = ? with two entries in binds.
        out.sql.append(sql.substr(copied, token.begin - copied));
        out.sql.push_back('?');
        out.binds.push_back(token.text);
        copied = token.end;
    }
    out.sql.append(sql.substr(copied));
    return out;
}

std::string sqliteFunctionName(std::string_view dottedOracleName)
{
    return functionNameFromParts(upperCaseParts(dottedOracleName));
}

std::string sqliteTableName(std::string_view dottedOracleName)
{
    return tableNameFromParts(upperCaseParts(dottedOracleName));
}

}  // namespace r14::db::oracle
