#include "platform/db/oracle/SqliteEmitter.h"

#include "platform/db/oracle/FunctionCatalog.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/OuterJoinPlanner.h"
#include "platform/db/oracle/SqlText.h"

namespace r14::db::oracle {
namespace {

using namespace ast;

[[noreturn]] void unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

template <class T, class F>
std::string joinMapped(const std::vector<T>& items, std::string_view separator, F&& f)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out.append(separator);
        out.append(f(items[i]));
    }
    return out;
}

bool isComparisonOperator(std::string_view op)
{
    return op == "=" || op == "<>" || op == "!=" || op == "^=" || op == "<" || op == "<=" || op == ">" || op == ">=";
}

const Literal* asLiteral(const Expr& e) { return std::get_if<Literal>(&e.node); }
bool isLiteral(const Expr& e, Literal::Type type)
{
    const auto* literal = asLiteral(e);
    return literal && literal->type == type;
}

std::string dotted(const QualifiedName& name)
{
    return joinMapped(name, ".", [](const Identifier& id) { return id.name; });
}

// Binding strength of the emitted form; function calls and atoms are 9.
int precedence(const Expr& e)
{
    return std::visit(
        [](const auto& node) -> int {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, BinaryOp>) {
                if (node.op == "OR")
                    return 1;
                if (node.op == "AND")
                    return 2;
                return isComparisonOperator(node.op) ? 4 : 9;
            } else if constexpr (std::is_same_v<T, UnaryOp>) {
                if (node.op == "NOT")
                    return 3;
                return node.op == "-" ? 6 : precedence(*node.operand);
            } else if constexpr (std::is_same_v<T, IsNull> || std::is_same_v<T, Between> || std::is_same_v<T, InList>
                                 || std::is_same_v<T, InSubquery> || std::is_same_v<T, Like>) {
                return 4;
            } else {
                return 9;
            }
        },
        e.node);
}

class Emitter {
public:
    std::string statement(const Statement& s) const
    {
        return std::visit([this](const auto& node) { return emit(node); }, s);
    }

private:
    std::string emit(const Query& q) const { return query(q); }

    std::string emit(const ProcedureBlock& block) const
    {
        return "SELECT " + joinMapped(block.calls, ", ", [this](const ProcedureCall& call) {
                   return sqlName(Identifier{functionNameFromParts(call.name), false}) + "(" + arguments(call.args) + ")";
               });
    }

    std::string emit(const SetRole& role) const
    {
        return "SELECT ORA_SET_ROLE(" + quoteString(role.role.name) + ", " + quoteString(role.password) + ")";
    }

    std::string query(const Query& q) const
    {
        std::string sql = term(q.terms.front());
        for (std::size_t i = 0; i < q.operators.size(); ++i) {
            switch (q.operators[i]) {
            case SetOperator::Union: sql += " UNION "; break;
            case SetOperator::UnionAll: sql += " UNION ALL "; break;
            case SetOperator::Minus: sql += " EXCEPT "; break;
            case SetOperator::Intersect: sql += " INTERSECT "; break;
            }
            sql += term(q.terms[i + 1]);
        }
        if (!q.orderBy.empty())
            sql += " ORDER BY " + joinMapped(q.orderBy, ", ", [this](const OrderItem& item) { return orderItem(item); });
        return sql;
    }

    std::string term(const QueryTerm& t) const
    {
        if (const auto* core = std::get_if<SelectCore>(&t.body))
            return select(*core);
        // SQLite has no parenthesised compound members; an inline view keeps the meaning.
        return "SELECT * FROM (" + query(*std::get<QueryPtr>(t.body)) + ")";
    }

    // Oracle sorts NULL as the largest value: last ascending, first descending.
    std::string orderItem(const OrderItem& item) const
    {
        const bool nullsFirst = item.nullsFirst.value_or(item.descending);
        return expr(item.expr) + (item.descending ? " DESC" : "") + (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }

    static void rejectStrayMarker(const Expr* e, std::string_view where)
    {
        if (e && containsOuterJoinMarker(*e))
            unsupported("(+) " + std::string(where));
    }

    std::string select(const SelectCore& core) const
    {
        for (const auto& item : core.items)
            rejectStrayMarker(item.expr.get(), "in the select list");
        for (const auto& g : core.groupBy)
            rejectStrayMarker(&g, "in GROUP BY");
        rejectStrayMarker(core.having.get(), "in HAVING");

        std::string sql = core.distinct ? "SELECT DISTINCT " : "SELECT ";
        sql += joinMapped(core.items, ", ", [this](const SelectItem& item) { return selectItem(item); });
        sql += " FROM ";
        if (core.where && containsOuterJoinMarker(*core.where)) {
            const OuterJoinPlan plan = planOuterJoins(core);
            sql += joinMapped(plan.innerSources, ", ", [&](std::size_t i) { return source(core.from[i].source); });
            for (const auto& outer : plan.outerSources)
                sql += " LEFT JOIN " + source(core.from[outer.source].source) + " ON " + conjunction(outer.conditions);
            if (!plan.whereConditions.empty())
                sql += " WHERE " + conjunction(plan.whereConditions);
        } else {
            sql += joinMapped(core.from, ", ", [this](const FromEntry& entry) { return fromEntry(entry); });
            if (core.where)
                sql += " WHERE " + expr(*core.where);
        }
        if (!core.groupBy.empty()) {
            sql += " GROUP BY " + joinMapped(core.groupBy, ", ", [this](const Expr& e) {
                // SQLite would read a number as a column position; Oracle groups by the constant.
                if (isLiteral(e, Literal::Type::Number))
                    unsupported("GROUP BY a number");
                return expr(e);
            });
        }
        if (core.having)
            sql += " HAVING " + expr(*core.having);
        return sql;
    }

    std::string conjunction(const std::vector<const Expr*>& conditions) const
    {
        return joinMapped(conditions, " AND ", [this](const Expr* e) { return operand(*e, 2); });
    }

    // Every column gets the name Oracle would give it, so results look the same on both databases.
    std::string selectItem(const SelectItem& item) const
    {
        switch (item.kind) {
        case SelectItem::Kind::AllColumns: return "*";
        case SelectItem::Kind::TableColumns: return sqlName(item.tableQualifier) + ".*";
        case SelectItem::Kind::Expression: break;
        }
        return expr(*item.expr) + " AS " + quoteIdentifier(resultName(item));
    }

    static std::string resultName(const SelectItem& item)
    {
        if (item.alias)
            return item.alias->name;
        if (const auto* column = std::get_if<ColumnRef>(&item.expr->node))
            return column->column.name;
        return item.sourceText;
    }

    std::string fromEntry(const FromEntry& entry) const
    {
        std::string sql = source(entry.source);
        for (const auto& join : entry.joins) {
            rejectStrayMarker(join.on.get(), "in an ANSI JOIN condition");
            switch (join.kind) {
            case JoinKind::Inner: sql += " JOIN "; break;
            case JoinKind::Left: sql += " LEFT JOIN "; break;
            case JoinKind::Right: sql += " RIGHT JOIN "; break;
            case JoinKind::Full: sql += " FULL JOIN "; break;
            case JoinKind::Cross: sql += " CROSS JOIN "; break;
            }
            sql += source(join.source);
            if (join.on)
                sql += " ON " + expr(*join.on);
            else if (!join.usingColumns.empty())
                sql += " USING (" + joinMapped(join.usingColumns, ", ", [](const Identifier& id) { return sqlName(id); }) + ")";
        }
        return sql;
    }

    std::string source(const TableSource& s) const
    {
        std::string sql;
        std::optional<Identifier> alias = s.alias;
        if (s.inlineView) {
            sql = "(" + query(*s.inlineView) + ")";
        } else if (s.isDual()) {
            sql = "(SELECT 'X' AS DUMMY)";
            if (!alias)
                alias = Identifier{"DUAL", false};
        } else {
            sql = quoteIdentifier(tableNameFromParts(s.table));
            // Oracle lets "SCHEMA.T" be referred to as T; the SQLite table is named "SCHEMA.T".
            if (!alias && s.table.size() > 1)
                alias = s.table.back();
        }
        if (alias)
            sql += " " + sqlName(*alias);
        return sql;
    }

    std::string operand(const Expr& e, int minimumPrecedence) const
    {
        std::string sql = expr(e);
        return precedence(e) < minimumPrecedence ? "(" + sql + ")" : sql;
    }

    std::string arguments(const std::vector<Expr>& args) const
    {
        return joinMapped(args, ", ", [this](const Expr& e) { return expr(e); });
    }

    std::string expr(const Expr& e) const
    {
        return std::visit([this](const auto& node) { return emit(node); }, e.node);
    }

    std::string emit(const Literal& literal) const
    {
        switch (literal.type) {
        case Literal::Type::Null: return "NULL";
        case Literal::Type::Number: return literal.text;
        case Literal::Type::String: return quoteString(literal.text);
        }
        return {};
    }

    std::string emit(const BindVariable& bind) const
    {
        if (bind.name.find('#') != std::string::npos)
            unsupported("bind variable name :" + bind.name);
        return ":" + bind.name;
    }

    std::string emit(const ColumnRef& column) const
    {
        std::string sql = column.qualifier ? sqlName(*column.qualifier) + "." : std::string();
        return sql + sqlName(column.column);
    }

    std::string emit(const SessionValue& value) const
    {
        return value.kind == SessionValue::Kind::User ? "USER()" : "SYSDATE()";
    }

    std::string emit(const UnaryOp& unary) const
    {
        if (unary.op == "NOT")
            return "NOT " + operand(*unary.operand, 5);
        if (unary.op == "+")
            return expr(*unary.operand);
        return "-" + operand(*unary.operand, 7);
    }

    std::string emit(const BinaryOp& binary) const
    {
        if (binary.op == "AND" || binary.op == "OR") {
            const int p = binary.op == "AND" ? 2 : 1;
            return operand(*binary.left, p) + " " + binary.op + " " + operand(*binary.right, p);
        }
        if (isComparisonOperator(binary.op)) {
            const std::string op = binary.op == "!=" || binary.op == "^=" ? "<>" : binary.op;
            return operand(*binary.left, 5) + " " + op + " " + operand(*binary.right, 5);
        }
        if (binary.op == "||") {
            std::vector<const Expr*> parts;
            collectConcatenation(*binary.left, parts);
            collectConcatenation(*binary.right, parts);
            return "ORA_CONCAT(" + joinMapped(parts, ", ", [this](const Expr* e) { return expr(*e); }) + ")";
        }
        const std::string function = binary.op == "+" ? "ORA_ADD" : binary.op == "-" ? "ORA_SUB" : binary.op == "*" ? "ORA_MUL" : "ORA_DIV";
        return function + "(" + expr(*binary.left) + ", " + expr(*binary.right) + ")";
    }

    static void collectConcatenation(const Expr& e, std::vector<const Expr*>& out)
    {
        if (const auto* binary = std::get_if<BinaryOp>(&e.node); binary && binary->op == "||") {
            collectConcatenation(*binary->left, out);
            collectConcatenation(*binary->right, out);
            return;
        }
        out.push_back(&e);
    }

    std::string emit(const IsNull& isNull) const
    {
        return operand(*isNull.operand, 5) + (isNull.negated ? " IS NOT NULL" : " IS NULL");
    }

    std::string emit(const Between& between) const
    {
        return operand(*between.operand, 5) + (between.negated ? " NOT BETWEEN " : " BETWEEN ") + operand(*between.low, 5)
            + " AND " + operand(*between.high, 5);
    }

    std::string emit(const InList& in) const
    {
        return operand(*in.operand, 5) + (in.negated ? " NOT IN (" : " IN (") + arguments(in.items) + ")";
    }

    std::string emit(const InSubquery& in) const
    {
        return operand(*in.operand, 5) + (in.negated ? " NOT IN (" : " IN (") + query(*in.query) + ")";
    }

    std::string emit(const Exists& exists) const { return "EXISTS (" + query(*exists.query) + ")"; }

    std::string emit(const Like& like) const
    {
        std::string sql = operand(*like.operand, 5) + (like.negated ? " NOT LIKE " : " LIKE ") + operand(*like.pattern, 5);
        if (like.escape)
            sql += " ESCAPE " + operand(*like.escape, 5);
        return sql;
    }

    std::string emit(const Case& c) const
    {
        std::string sql = "CASE";
        if (c.operand)
            sql += " " + expr(*c.operand);
        for (const auto& when : c.whens)
            sql += " WHEN " + expr(when.condition) + " THEN " + expr(when.result);
        if (c.elseResult)
            sql += " ELSE " + expr(*c.elseResult);
        return sql + " END";
    }

    std::string emit(const ScalarSubquery& subquery) const { return "(" + query(*subquery.query) + ")"; }

    std::string emit(const FunctionCall& call) const
    {
        if (call.name.size() > 1) {
            if (call.distinct)
                unsupported("DISTINCT in a call of " + dotted(call.name));
            return sqlName(Identifier{functionNameFromParts(call.name), false}) + "(" + arguments(call.args) + ")";
        }
        const Identifier& name = call.name.front();
        const BuiltinFunction* builtin = name.quoted ? nullptr : findBuiltinFunction(name.name);
        if (!builtin)
            unsupported("function " + name.name);
        const int count = call.starArgument ? 1 : static_cast<int>(call.args.size());
        if (count < builtin->minArgs || (builtin->maxArgs >= 0 && count > builtin->maxArgs))
            unsupported(name.name + " with " + std::to_string(count) + " argument(s)");
        if (call.distinct && builtin->form != FunctionForm::Aggregate)
            unsupported("DISTINCT in " + name.name);
        switch (builtin->form) {
        case FunctionForm::Aggregate:
            if (call.starArgument)
                return std::string(builtin->sqliteName) + "(*)";
            return std::string(builtin->sqliteName) + (call.distinct ? "(DISTINCT " : "(") + arguments(call.args) + ")";
        case FunctionForm::Decode: return decode(call.args);
        case FunctionForm::Nvl2:
            return "CASE WHEN " + operand(call.args[0], 5) + " IS NOT NULL THEN " + expr(call.args[1]) + " ELSE "
                + expr(call.args[2]) + " END";
        case FunctionForm::Call: break;
        }
        return std::string(builtin->sqliteName) + "(" + arguments(call.args) + ")";
    }

    // DECODE(e, s1, r1, ..., [default]) as a simple CASE over comparison keys: e and every search
    // value are converted to the type of s1 (NULL becomes a key equal only to NULL), results to the
    // type of r1. Types known from the text are applied here; the rest is decided per row.
    std::string decode(const std::vector<Expr>& args) const
    {
        const Expr& firstSearch = args[1];
        const Expr& firstResult = args[2];
        const StaticType keyType = staticType(firstSearch);
        const StaticType resultType = staticType(firstResult);
        std::string sql = "CASE " + decodeKey(args[0], keyType, firstSearch);
        const std::size_t pairs = (args.size() - 1) / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            sql += " WHEN " + decodeKey(args[1 + 2 * i], keyType, firstSearch);
            sql += " THEN " + (i == 0 ? expr(firstResult) : decodeResult(args[2 + 2 * i], resultType, firstResult));
        }
        if (args.size() % 2 == 0)
            sql += " ELSE " + decodeResult(args.back(), resultType, firstResult);
        return sql + " END";
    }

    std::string decodeKey(const Expr& e, StaticType keyType, const Expr& firstSearch) const
    {
        if (isLiteral(e, Literal::Type::Null))
            return "X''";
        if (keyType == StaticType::Unknown && &e == &firstSearch)  // already of its own type
            return "ORA_KEY(" + expr(e) + ")";
        switch (keyType) {
        case StaticType::Number:
            return isLiteral(e, Literal::Type::Number) ? expr(e) : "ORA_KEY_NUM(" + expr(e) + ")";
        case StaticType::Text:
            return isLiteral(e, Literal::Type::String) ? expr(e) : "ORA_KEY_TEXT(" + expr(e) + ")";
        case StaticType::Null: return "ORA_KEY(" + expr(e) + ")";
        case StaticType::Unknown: break;
        }
        return "ORA_DECODE_KEY(" + expr(e) + ", " + expr(firstSearch) + ")";
    }

    // Oracle returns VARCHAR2 when the first result is text or NULL.
    std::string decodeResult(const Expr& e, StaticType resultType, const Expr& firstResult) const
    {
        if (isLiteral(e, Literal::Type::Null))
            return "NULL";
        const StaticType own = staticType(e);
        switch (resultType) {
        case StaticType::Number: return own == StaticType::Number ? expr(e) : "ORA_NUM(" + expr(e) + ")";
        case StaticType::Text:
        case StaticType::Null: return own == StaticType::Text ? expr(e) : "ORA_TEXT(" + expr(e) + ")";
        case StaticType::Unknown: break;
        }
        return "ORA_DECODE_RESULT(" + expr(e) + ", " + expr(firstResult) + ")";
    }

    static StaticType staticType(const Expr& e)
    {
        return std::visit(
            [](const auto& node) -> StaticType {
                using T = std::decay_t<decltype(node)>;
                if constexpr (std::is_same_v<T, Literal>) {
                    switch (node.type) {
                    case Literal::Type::Null: return StaticType::Null;
                    case Literal::Type::Number: return StaticType::Number;
                    case Literal::Type::String: return StaticType::Text;
                    }
                    return StaticType::Unknown;
                } else if constexpr (std::is_same_v<T, SessionValue>) {
                    return StaticType::Text;
                } else if constexpr (std::is_same_v<T, UnaryOp>) {
                    return node.op == "NOT" ? StaticType::Unknown : node.op == "-" ? StaticType::Number : staticType(*node.operand);
                } else if constexpr (std::is_same_v<T, BinaryOp>) {
                    if (node.op == "||")
                        return StaticType::Text;
                    const bool arithmetic = node.op == "+" || node.op == "-" || node.op == "*" || node.op == "/";
                    const bool numbers = staticType(*node.left) == StaticType::Number && staticType(*node.right) == StaticType::Number;
                    return arithmetic && numbers ? StaticType::Number : StaticType::Unknown;
                } else if constexpr (std::is_same_v<T, FunctionCall>) {
                    return callType(node);
                } else if constexpr (std::is_same_v<T, Case>) {
                    return node.whens.empty() ? StaticType::Unknown : staticType(node.whens.front().result);
                } else {
                    return StaticType::Unknown;
                }
            },
            e.node);
    }

    static StaticType callType(const FunctionCall& call)
    {
        if (call.name.size() != 1 || call.name[0].quoted)
            return StaticType::Unknown;
        const BuiltinFunction* builtin = findBuiltinFunction(call.name[0].name);
        if (!builtin)
            return StaticType::Unknown;
        const auto& args = call.args;
        switch (builtin->form) {
        case FunctionForm::Decode: {
            if (args.size() < 3)
                return StaticType::Unknown;
            const StaticType first = staticType(args[2]);
            return first == StaticType::Null ? StaticType::Text : first;
        }
        case FunctionForm::Nvl2: return args.size() == 3 ? staticType(args[1]) : StaticType::Unknown;
        default: break;
        }
        if (builtin->sqliteName == "COALESCE" && args.size() >= 2) {
            const StaticType first = staticType(args[0]);
            return first == StaticType::Null ? staticType(args[1]) : first;
        }
        return builtin->result;
    }
};

}  // namespace

std::string SqliteEmitter::emit(const Statement& statement) const { return Emitter{}.statement(statement); }

}  // namespace r14::db::oracle
