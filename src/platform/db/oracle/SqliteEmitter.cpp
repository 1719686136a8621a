#include "platform/db/oracle/SqliteEmitter.h"

#include "platform/db/oracle/AstWalk.h"
#include "platform/db/oracle/ExpressionTypes.h"
#include "platform/db/oracle/FunctionCatalog.h"
#include "platform/db/oracle/JoinRewrite.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/SqlText.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <optional>
#include <initializer_list>

namespace r14::db::oracle {
namespace {

using namespace ast;

[[noreturn]] void unsupported(const std::string& construct) { throw DialectError("unsupported construct: " + construct); }

// SQLite refuses calls of more than 127 arguments and expressions nested 1000 deep: long AND/OR
// lists and concatenations are written in parenthesised groups of at most this many terms.
constexpr std::size_t kGroupSize = 100;
constexpr std::size_t kMaxLogicalTerms = 100000;

const Literal* asLiteral(const Expr& e) { return std::get_if<Literal>(&e.node); }
bool isLiteral(const Expr& e, Literal::Type type)
{
    const auto* literal = asLiteral(e);
    return literal && literal->type == type;
}

std::string dotted(const QualifiedName& name)
{
    std::string out;
    for (const auto& part : name)
        out.append(out.empty() ? "" : ".").append(part.name);
    return out;
}

std::string_view arithmeticFunction(std::string_view op)
{
    return op == "+" ? "ORA_ADD" : op == "-" ? "ORA_SUB" : op == "*" ? "ORA_MUL" : op == "/" ? "ORA_DIV" : "ORA_CONCAT";
}

// Binding strength of the emitted form; function calls and atoms are 9.
int precedence(const Expr& e)
{
    return std::visit(
        [](const auto& node) -> int {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, OperatorChain>) {
                if (!node.isLogical())
                    return 9;
                return node.ops.front() == "OR" ? 1 : 2;
            } else if constexpr (std::is_same_v<T, UnaryOp>) {
                if (node.op == "NOT")
                    return 3;
                return node.op == "-" ? 6 : precedence(*node.operand);
            } else if constexpr (std::is_same_v<T, Comparison> || std::is_same_v<T, IsNull> || std::is_same_v<T, Between>
                                 || std::is_same_v<T, InList> || std::is_same_v<T, InSubquery> || std::is_same_v<T, Like>) {
                return 4;
            } else {
                return 9;
            }
        },
        e.node);
}

// Writes the statement into one buffer: no text is built twice, whatever the nesting.
class Emitter {
public:
    Emitter(std::string& out, const ExpressionTypes& types, const JoinRewrite& joins) : out_(out), types_(types), joins_(joins) {}

    void statement(const Statement& s)
    {
        std::visit([this](const auto& node) { emit(node); }, s);
    }

private:
    void write(std::string_view text) { out_.append(text); }

    template <class T, class F>
    void joined(const std::vector<T>& items, std::string_view separator, F&& f)
    {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                write(separator);
            f(items[i]);
        }
    }

    void emit(const Query& q) { query(q); }

    void emit(const ProcedureBlock& block)
    {
        write("SELECT ");
        joined(block.calls, ", ", [this](const ProcedureCall& call) { databaseCall(call.name, call.args); });
    }

    void emit(const SetRole& role)
    {
        write("SELECT ORA_SET_ROLE(");
        write(quoteString(role.role.name));
        write(", ");
        write(quoteString(role.password));
        write(")");
    }

    void databaseCall(const QualifiedName& name, const std::vector<Expr>& args)
    {
        write(sqlName(Identifier{functionNameFromParts(name), false}));
        call("", args);
    }

    void call(std::string_view function, const std::vector<Expr>& args)
    {
        write(function);
        write("(");
        arguments(args);
        write(")");
    }

    void query(const Query& q)
    {
        requireDistinctOrderSelected(q);
        term(q.terms.front());
        for (std::size_t i = 0; i < q.operators.size(); ++i) {
            switch (q.operators[i]) {
            case SetOperator::Union: write(" UNION "); break;
            case SetOperator::UnionAll: write(" UNION ALL "); break;
            case SetOperator::Minus: write(" EXCEPT "); break;
            case SetOperator::Intersect: write(" INTERSECT "); break;
            }
            term(q.terms[i + 1]);
        }
        if (!q.orderBy.empty()) {
            write(" ORDER BY ");
            joined(q.orderBy, ", ", [this](const OrderItem& item) { orderItem(item); });
        }
    }

    // `opening` (which ends in an opening parenthesis), the query and the closing parenthesis.
    void enclosed(std::string_view opening, const Query& q)
    {
        write(opening);
        query(q);
        write(")");
    }

    void term(const QueryTerm& t)
    {
        if (const auto* core = std::get_if<SelectCore>(&t.body))
            return select(*core);
        // SQLite has no parenthesised compound members; an inline view keeps the meaning.
        enclosed("SELECT * FROM (", *std::get<QueryPtr>(t.body));
    }

    // Oracle sorts NULL as the largest value: last ascending, first descending.
    void orderItem(const OrderItem& item)
    {
        const bool nullsFirst = item.nullsFirst.value_or(item.descending);
        expr(item.expr);
        write(item.descending ? " DESC" : "");
        write(nullsFirst ? " NULLS FIRST" : " NULLS LAST");
    }

    void select(const SelectCore& core)
    {
        requireGrouped(core);
        write(core.distinct ? "SELECT DISTINCT " : "SELECT ");
        if (std::exchange(wrapSingleRow_, false)) {
            write("ORA_SINGLE_ROW(COUNT(*) OVER (), ");
            expr(*core.items.front().expr);
            write(")");
        } else {
            joined(core.items, ", ", [this](const SelectItem& item) { selectItem(item); });
        }
        write(" FROM ");
        const JoinLayout& layout = joins_.of(core);
        if (layout.outerJoins || !layout.lookups.empty())
            innerSources(core, layout);
        else
            joined(core.from, ", ", [this](const FromEntry& entry) { fromEntry(entry); });
        for (const auto& outer : layout.outerSources) {
            write(" LEFT JOIN ");
            source(core.from[outer.source].source);
            write(" ON ");
            logicalTerms(outer.conditions, "AND");
        }
        if (layout.outerJoins || layout.rownumLimit) {
            if (!layout.whereConditions.empty()) {
                write(" WHERE ");
                logicalTerms(layout.whereConditions, "AND");
            }
        } else if (core.where) {
            write(" WHERE ");
            expr(*core.where);
        }
        if (!core.groupBy.empty()) {
            write(" GROUP BY ");
            joined(core.groupBy, ", ", [this](const Expr& e) {
                // SQLite would read a number as a column position; Oracle groups by the constant.
                if (isLiteral(e, Literal::Type::Number))
                    unsupported("GROUP BY a number");
                expr(e);
            });
        }
        if (core.having) {
            write(" HAVING ");
            expr(*core.having);
        }
        if (layout.rownumLimit)
            limitOf(std::get<Comparison>(layout.rownumLimit->node));
    }

    void limitOf(const Comparison& c)
    {
        write(" LIMIT ");
        if (c.op == "=")
            return write("1");
        // ROWNUM <= 2.5 lets two rows through, ROWNUM < 2.5 two as well.
        write(c.op == "<=" ? "MAX(0, CAST(ORA_FLOOR(" : "MAX(0, CAST(ORA_CEIL(");
        expr(*c.right);
        write(c.op == "<=" ? ") AS INTEGER))" : ") AS INTEGER) - 1)");
    }

    void innerSources(const SelectCore& core, const JoinLayout& layout)
    {
        joined(layout.leading, ", ", [&](std::size_t i) { source(core.from[i].source); });
        for (const std::size_t i : layout.lookups) {
            write(" CROSS JOIN ");
            source(core.from[i].source);
        }
    }

    // Every column whose name can be seen gets the name Oracle would give it, so results look the
    // same on both databases.
    void selectItem(const SelectItem& item)
    {
        switch (item.kind) {
        case SelectItem::Kind::AllColumns: return write("*");
        case SelectItem::Kind::TableColumns:
            write(sqlName(item.tableQualifier));
            return write(".*");
        case SelectItem::Kind::Expression: break;
        }
        expr(*item.expr);
        if (const std::string_view name = resultName(item); !name.empty()) {
            write(" AS ");
            write(quoteIdentifier(name));
        }
    }

    static std::string_view resultName(const SelectItem& item)
    {
        if (item.alias)
            return item.alias->name;
        if (const auto* column = std::get_if<ColumnRef>(&item.expr->node))
            return column->column.name;
        return item.sourceText;
    }

    void fromEntry(const FromEntry& entry)
    {
        source(entry.source);
        for (const auto& join : entry.joins) {
            switch (join.kind) {
            case JoinKind::Inner: write(" JOIN "); break;
            case JoinKind::Left: write(" LEFT JOIN "); break;
            case JoinKind::Right: write(" RIGHT JOIN "); break;
            case JoinKind::Full: write(" FULL JOIN "); break;
            case JoinKind::Cross: write(" CROSS JOIN "); break;
            }
            source(join.source);
            if (join.on) {
                write(" ON ");
                expr(*join.on);
            } else if (!join.usingColumns.empty()) {
                write(" USING (");
                joined(join.usingColumns, ", ", [this](const Identifier& id) { write(sqlName(id)); });
                write(")");
            }
        }
    }

    void source(const TableSource& s)
    {
        const Identifier* alias = s.alias ? &*s.alias : nullptr;
        static const Identifier dual{"DUAL", false};
        if (s.inlineView) {
            enclosed("(", *s.inlineView);
        } else if (s.isDual()) {
            write("(SELECT 'X' AS DUMMY)");
            if (!alias)
                alias = &dual;
        } else {
            write(quoteIdentifier(tableNameFromParts(s.table)));
            // Oracle lets "SCHEMA.T" be referred to as T; the SQLite table is named "SCHEMA.T".
            if (!alias && s.table.size() > 1)
                alias = &s.table.back();
        }
        if (alias) {
            write(" ");
            write(sqlName(*alias));
        }
    }

    void operand(const Expr& e, int minimumPrecedence)
    {
        const bool parenthesised = precedence(e) < minimumPrecedence;
        if (parenthesised)
            write("(");
        expr(e);
        if (parenthesised)
            write(")");
    }

    void arguments(const std::vector<Expr>& args)
    {
        joined(args, ", ", [this](const Expr& e) { expr(e); });
    }

    void expr(const Expr& e)
    {
        std::visit([this](const auto& node) { emit(node); }, e.node);
    }

    void emit(const Literal& literal)
    {
        switch (literal.type) {
        case Literal::Type::Null: return write("NULL");
        case Literal::Type::Number: return write(literal.text);
        case Literal::Type::String: return write(quoteString(literal.text));
        }
    }

    void emit(const BindVariable& bind)
    {
        if (bind.name.find('#') != std::string::npos)
            unsupported("bind variable name :" + bind.name);
        write(":");
        write(bind.name);
    }

    void emit(const ColumnRef& column)
    {
        if (column.qualifier) {
            write(sqlName(*column.qualifier));
            write(".");
        }
        write(sqlName(column.column));
    }

    void emit(const SessionValue& value) { write(value.kind == SessionValue::Kind::User ? "USER()" : "SYSDATE()"); }

    void emit(const UnaryOp& unary)
    {
        if (unary.op == "NOT") {
            write("NOT ");
            return operand(*unary.operand, 5);
        }
        if (unary.op == "+")
            return expr(*unary.operand);
        write("-");
        operand(*unary.operand, 7);
    }

    // Oracle compares a character value with a number as numbers: the text is converted, and one
    // that is not a number is ORA-01722. Where the text holds a number either side may be (a
    // column, a bind, a call), the conversion is decided by the value in each row. A column keeps
    // its index: the number is given NUMERIC affinity, so SQLite reads a text column's values as
    // numbers and a number column's index still serves, and ORA_CHECK_NUMBER raises ORA-01722
    // for a text that is not a number.
    void emit(const Comparison& comparison)
    {
        const Expr& left = *comparison.left;
        const Expr& right = *comparison.right;
        std::string_view op = comparison.op;
        if (op == "!=" || op == "^=")
            op = "<>";
        const Compared how = comparedAs({&left, &right});
        const Expr* column = how == Compared::AsNumbers ? checkedColumn({&left, &right}) : nullptr;
        if (column)
            checkedNumberColumn(*column);
        comparisonOperand(left, how, column);
        write(" ");
        write(op);
        write(" ");
        comparisonOperand(right, how, column);
        if (column)
            write(")");
    }

    // How Oracle compares `members`: as numbers when some are known numbers and others may be text
    // (the text converted), as dates when some are DATEs and others text (the text read in the
    // session's date format), else as they are.
    enum class Compared { AsWritten, AsNumbers, AsDates };
    Compared comparedAs(std::initializer_list<const Expr*> members, const std::vector<Expr>& more = {}) const
    {
        bool number = false, other = false, date = false, text = false;
        const auto see = [&](const Expr& e) {
            const StaticType type = types_.of(e);
            number = number || type == StaticType::Number;
            other = other || type == StaticType::Text || type == StaticType::Unknown;
            date = date || type == StaticType::Date;
            text = text || type == StaticType::Text;
        };
        for (const Expr* e : members)
            see(*e);
        for (const Expr& e : more)
            see(e);
        if (number && other)
            return Compared::AsNumbers;
        return date && text ? Compared::AsDates : Compared::AsWritten;
    }

    static bool bareColumn(const Expr& e) { return std::holds_alternative<ColumnRef>(e.node); }

    // The column of a numeric comparison that may hold text: it is checked and compared bare. A
    // number column needs neither.
    const Expr* checkedColumn(std::initializer_list<const Expr*> members) const
    {
        for (const Expr* e : members)
            if (bareColumn(*e) && types_.of(*e) != StaticType::Number)
                return e;
        return nullptr;
    }

    // Opens "(ORA_CHECK_NUMBER(column) AND "; the caller closes the parenthesis. The check is
    // always true (or an error), and likelihood() tells the planner so: the join order stays as
    // the comparison alone would make it.
    void checkedNumberColumn(const Expr& column)
    {
        write("(likelihood(ORA_CHECK_NUMBER(");
        expr(column);
        write("), 1.0) AND ");
    }

    // A member of a comparison. Compared with `column` (kept bare, and compared member by member
    // as Oracle does) a number gets NUMERIC affinity (a number column has it) and anything else
    // stays as written; in a numeric comparison without a column every member that is not a
    // known number is converted.
    void comparisonOperand(const Expr& e, Compared how, const Expr* column)
    {
        if (how == Compared::AsDates)
            return types_.of(e) == StaticType::Text ? wrapped("TO_DATE", e) : operand(e, 5);
        const bool numeric = how == Compared::AsNumbers;
        const bool number = types_.of(e) == StaticType::Number;
        if (!numeric || &e == column || (column && !number) || (!column && number) || (number && bareColumn(e)))
            return operand(e, 5);
        if (!column)
            return wrapped("TO_NUMBER", e);
        write("CAST(");
        expr(e);
        write(" AS NUMERIC)");
    }

    void emit(const OperatorChain& chain)
    {
        if (chain.isLogical()) {
            std::vector<const Expr*> terms;
            terms.reserve(chain.operands.size());
            for (const auto& term : chain.operands)
                terms.push_back(&term);
            return logicalTerms(terms, chain.ops.front());
        }
        arithmetic(chain);
    }

    // SQLite's parser overflows its stack (the process ends) on conditions joined by AND or OR
    // past a few hundred thousand; far fewer are already more than it evaluates (it says so).
    static void requireEvaluable(std::size_t terms)
    {
        if (terms > kMaxLogicalTerms)
            throw DialectError("a condition of more than " + std::to_string(kMaxLogicalTerms)
                               + " terms joined by AND or OR is more than the embedded database evaluates");
    }

    void logicalTerms(const std::vector<const Expr*>& terms, std::string_view op)
    {
        requireEvaluable(terms.size());
        const int strength = op == "OR" ? 1 : 2;
        logicalList(0, terms.size(), op, [&](std::size_t i) { operand(*terms[i], strength); });
    }

    // Terms [begin, end) joined by AND or OR; `term(i)` writes term i.
    template <class WriteTerm>
    void logicalList(std::size_t begin, std::size_t end, std::string_view op, const WriteTerm& term)
    {
        const std::size_t step = groupStep(end - begin);
        for (std::size_t at = begin; at < end; at += step) {
            if (at > begin) {
                write(" ");
                write(op);
                write(" ");
            }
            if (step == 1) {
                term(at);
                continue;
            }
            write("(");
            logicalList(at, std::min(at + step, end), op, term);
            write(")");
        }
    }

    // Terms per group so that there are at most kGroupSize groups.
    static std::size_t groupStep(std::size_t count) { return count <= kGroupSize ? 1 : (count + kGroupSize - 1) / kGroupSize; }

    // + - * / and || from left to right: each operator is a call on what precedes it, a run of || one
    // ORA_CONCAT call. The calls are opened first, outermost (the last operator's) first.
    void arithmetic(const OperatorChain& chain)
    {
        struct Call {
            std::string_view function;
            std::size_t first;  // its operands after the first argument: [first, end)
            std::size_t end;
        };
        std::vector<Call> calls;
        for (std::size_t i = 0; i < chain.ops.size(); ++i) {
            const std::string_view function = arithmeticFunction(chain.ops[i]);
            if (function == "ORA_CONCAT" && !calls.empty() && calls.back().function == function)
                ++calls.back().end;
            else
                calls.push_back({function, i + 1, i + 2});
        }
        for (auto c = calls.rbegin(); c != calls.rend(); ++c) {
            write(c->function);
            write("(");
        }
        expr(chain.operands.front());
        for (const Call& c : calls) {
            write(", ");
            concatenated(chain.operands, c.first, c.end);
            write(")");
        }
    }

    // operands[begin, end) as at most kGroupSize arguments, longer runs in nested ORA_CONCAT groups.
    void concatenated(const std::vector<Expr>& operands, std::size_t begin, std::size_t end)
    {
        const std::size_t step = groupStep(end - begin);
        for (std::size_t at = begin; at < end; at += step) {
            if (at > begin)
                write(", ");
            if (step == 1) {
                expr(operands[at]);
                continue;
            }
            write("ORA_CONCAT(");
            concatenated(operands, at, std::min(at + step, end));
            write(")");
        }
    }

    void emit(const IsNull& isNull)
    {
        operand(*isNull.operand, 5);
        write(isNull.negated ? " IS NOT NULL" : " IS NULL");
    }

    void emit(const Between& between)
    {
        const Compared how = comparedAs({between.operand.get(), between.low.get(), between.high.get()});
        const Expr* column = how == Compared::AsNumbers ? checkedColumn({between.operand.get()}) : nullptr;
        if (column)
            checkedNumberColumn(*column);
        comparisonOperand(*between.operand, how, column);
        write(between.negated ? " NOT BETWEEN " : " BETWEEN ");
        comparisonOperand(*between.low, how, column);
        write(" AND ");
        comparisonOperand(*between.high, how, column);
        if (column)
            write(")");
    }

    // A column compared with numbers is written as column = n1 OR column = n2 ...: SQLite gives
    // an IN list the column's affinity, and the ORs still let it use the column's index.
    void emit(const InList& in)
    {
        const Compared how = comparedAs({in.operand.get()}, in.items);
        if (how == Compared::AsNumbers && checkedColumn({in.operand.get()})) {
            const Expr& column = *in.operand;
            requireEvaluable(in.items.size());
            checkedNumberColumn(column);
            write(in.negated ? "NOT (" : "(");
            logicalList(0, in.items.size(), "OR", [&](std::size_t i) {
                expr(column);
                write(" = ");
                comparisonOperand(in.items[i], Compared::AsNumbers, &column);
            });
            return write("))");
        }
        comparisonOperand(*in.operand, how, nullptr);
        write(in.negated ? " NOT IN (" : " IN (");
        joined(in.items, ", ", [&](const Expr& item) { comparisonOperand(item, how, nullptr); });
        write(")");
    }

    void emit(const InSubquery& in)
    {
        operand(*in.operand, 5);
        enclosed(in.negated ? " NOT IN (" : " IN (", *in.query);
    }

    void emit(const Exists& exists) { enclosed("EXISTS (", *exists.query); }

    void emit(const Like& like)
    {
        operand(*like.operand, 5);
        write(like.negated ? " NOT LIKE " : " LIKE ");
        operand(*like.pattern, 5);
        if (like.escape) {
            write(" ESCAPE ");
            operand(*like.escape, 5);
        }
    }

    void emit(const Case& c)
    {
        write("CASE");
        if (c.operand) {
            write(" ");
            expr(*c.operand);
        }
        for (const auto& when : c.whens) {
            write(" WHEN ");
            expr(when.condition);
            write(" THEN ");
            expr(when.result);
        }
        if (c.elseResult) {
            write(" ELSE ");
            expr(*c.elseResult);
        }
        write(" END");
    }

    // A scalar sub-query that finds several rows is ORA-01427 in Oracle; SQLite would take the
    // first. Its one value is handed over with the number of rows, which ORA_SINGLE_ROW checks.
    // Not needed for an aggregate without GROUP BY (one row always); a DISTINCT one, whose rows
    // are counted before they are made distinct, is left as it is.
    void emit(const ScalarSubquery& subquery)
    {
        const Query& q = *subquery.query;
        const auto* core = q.terms.size() == 1 ? std::get_if<SelectCore>(&q.terms.front().body) : nullptr;
        wrapSingleRow_ = core && !core->distinct && core->items.size() == 1
                         && core->items.front().kind == SelectItem::Kind::Expression && core->items.front().expr
                         && !(core->groupBy.empty() && containsAggregate(*core->items.front().expr));
        enclosed("(", q);
    }

    void emit(const FunctionCall& call)
    {
        if (call.name.size() > 1) {
            if (call.distinct)
                unsupported("DISTINCT in a call of " + dotted(call.name));
            return databaseCall(call.name, call.args);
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
            write(builtin->sqliteName);
            if (call.starArgument)
                return write("(*)");
            write(call.distinct ? "(DISTINCT " : "(");
            arguments(call.args);
            return write(")");
        case FunctionForm::Decode: return decode(call.args);
        case FunctionForm::Nvl2:
            write("CASE WHEN ");
            operand(call.args[0], 5);
            write(" IS NOT NULL THEN ");
            expr(call.args[1]);
            write(" ELSE ");
            convertedTo(types_.of(call.args[1]), call.args[2]);
            return write(" END");
        case FunctionForm::Call: break;
        }
        if (builtin->oracleName == "NVL" || builtin->oracleName == "COALESCE")
            return firstArgumentsType(builtin->sqliteName, call.args);
        this->call(builtin->sqliteName, call.args);
    }

    // NVL and COALESCE return their first argument's type: a number or a text after it is
    // converted to it (ORA-01722 for a text that is not a number).
    void firstArgumentsType(std::string_view function, const std::vector<Expr>& args)
    {
        StaticType type = StaticType::Null;
        for (std::size_t i = 0; i < args.size() && type == StaticType::Null; ++i)
            type = types_.of(args[i]);
        write(function);
        write("(");
        joined(args, ", ", [&](const Expr& e) { convertedTo(type, e); });
        write(")");
    }

    // `e` converted to a number or a text where its type is known to be the other one.
    void convertedTo(StaticType type, const Expr& e)
    {
        const StaticType own = types_.of(e);
        if (type == StaticType::Number && own == StaticType::Text)
            return wrapped("ORA_NUM", e);
        if (type == StaticType::Text && own == StaticType::Number) {
            // SQLite writes a whole number as Oracle does, without a function call per row.
            if (types_.isWholeNumberColumn(e)) {
                write("CAST(");
                expr(e);
                return write(" AS TEXT)");
            }
            return wrapped("ORA_TEXT", e);
        }
        expr(e);
    }

    // DECODE(e, s1, r1, ..., [default]) as a simple CASE over comparison keys: e and every search
    // value are converted to the type of s1 (NULL becomes a key equal only to NULL), results to the
    // type of r1. Types known from the text are applied here; the rest is decided per row.
    void decode(const std::vector<Expr>& args)
    {
        const Expr& firstSearch = args[1];
        const Expr& firstResult = args[2];
        const StaticType keyType = types_.of(firstSearch);
        const StaticType resultType = types_.of(firstResult);
        write("CASE ");
        decodeKey(args[0], keyType, firstSearch);
        const std::size_t pairs = (args.size() - 1) / 2;
        for (std::size_t i = 0; i < pairs; ++i) {
            write(" WHEN ");
            decodeKey(args[1 + 2 * i], keyType, firstSearch);
            write(" THEN ");
            if (i == 0)
                expr(firstResult);
            else
                decodeResult(args[2 + 2 * i], resultType, firstResult);
        }
        if (args.size() % 2 == 0) {
            write(" ELSE ");
            decodeResult(args.back(), resultType, firstResult);
        }
        write(" END");
    }

    // `e` as the argument of `function`, or as it is when `function` is empty.
    void wrapped(std::string_view function, const Expr& e)
    {
        if (function.empty())
            return expr(e);
        write(function);
        write("(");
        expr(e);
        write(")");
    }

    void decodeKey(const Expr& e, StaticType keyType, const Expr& firstSearch)
    {
        if (isLiteral(e, Literal::Type::Null))
            return write("X''");
        if (keyType == StaticType::Unknown && &e == &firstSearch)  // already of its own type
            return wrapped("ORA_KEY", e);
        switch (keyType) {
        case StaticType::Number: return wrapped(isLiteral(e, Literal::Type::Number) ? "" : "ORA_KEY_NUM", e);
        case StaticType::Text: return wrapped(isLiteral(e, Literal::Type::String) ? "" : "ORA_KEY_TEXT", e);
        case StaticType::Null: return wrapped("ORA_KEY", e);
        case StaticType::Date:  // dates travel as text: the value decides
        case StaticType::Unknown: break;
        }
        write("ORA_DECODE_KEY(");
        expr(e);
        write(", ");
        expr(firstSearch);
        write(")");
    }

    // Oracle returns VARCHAR2 when the first result is text or NULL.
    void decodeResult(const Expr& e, StaticType resultType, const Expr& firstResult)
    {
        if (isLiteral(e, Literal::Type::Null))
            return write("NULL");
        const StaticType own = types_.of(e);
        switch (resultType) {
        case StaticType::Number: return wrapped(own == StaticType::Number ? "" : "ORA_NUM", e);
        case StaticType::Text:
        case StaticType::Null: return wrapped(own == StaticType::Text ? "" : "ORA_TEXT", e);
        case StaticType::Date:
        case StaticType::Unknown: break;
        }
        write("ORA_DECODE_RESULT(");
        expr(e);
        write(", ");
        expr(firstResult);
        write(")");
    }

    // The expression as this emitter writes it, to tell two expressions apart.
    std::string written(const Expr& e) const
    {
        std::string text;
        Emitter(text, types_, joins_).expr(e);
        return text;
    }

    // SELECT DISTINCT sorts only by what it selects: a select item's position, its alias or its
    // very expression (ORA-01791). A query that selects * is left to the database.
    void requireDistinctOrderSelected(const Query& q)
    {
        const auto* core = q.terms.size() == 1 ? std::get_if<SelectCore>(&q.terms.front().body) : nullptr;
        if (!core || !core->distinct || q.orderBy.empty())
            return;
        std::vector<std::string> selected;
        for (const SelectItem& item : core->items) {
            if (item.kind != SelectItem::Kind::Expression || !item.expr)
                return;
            selected.push_back(written(*item.expr));
        }
        for (const OrderItem& order : q.orderBy) {
            if (isLiteral(order.expr, Literal::Type::Number))
                continue;
            if (const auto* column = std::get_if<ColumnRef>(&order.expr.node); column && !column->qualifier) {
                const bool isAlias = std::any_of(core->items.begin(), core->items.end(),
                                                 [&](const SelectItem& item) { return item.alias == column->column; });
                if (isAlias)
                    continue;
            }
            if (std::find(selected.begin(), selected.end(), written(order.expr)) == selected.end())
                throw DialectError("ORA-01791: not a SELECTed expression");
        }
    }

    // Whether `e` has one value per group: an aggregate, a constant, a grouped expression, or made
    // of those. A sub-query is left to the database (it may refer to the grouped columns).
    bool hasOneValuePerGroup(const Expr& e, const std::vector<std::string>& groups)
    {
        if (isAggregate(e) || std::holds_alternative<Literal>(e.node) || std::holds_alternative<BindVariable>(e.node)
            || std::holds_alternative<SessionValue>(e.node) || std::holds_alternative<ScalarSubquery>(e.node)
            || std::holds_alternative<Exists>(e.node))
            return true;
        if (!groups.empty() && std::find(groups.begin(), groups.end(), written(e)) != groups.end())
            return true;
        if (std::holds_alternative<ColumnRef>(e.node))
            return false;
        bool each = true;
        ast::forEachChild(e, [&](const Expr& child) { each = each && hasOneValuePerGroup(child, groups); }, [](const Query&) {});
        return each;
    }

    // A grouped or aggregated select list names nothing that is neither grouped nor aggregated
    // (ORA-00979 with GROUP BY, ORA-00937 without).
    void requireGrouped(const SelectCore& core)
    {
        bool aggregated = !core.groupBy.empty();
        for (const SelectItem& item : core.items)
            aggregated = aggregated || (item.expr && containsAggregate(*item.expr));
        if (!aggregated)
            return;
        std::vector<std::string> groups;
        for (const Expr& g : core.groupBy)
            groups.push_back(written(g));
        const char* error = core.groupBy.empty() ? "ORA-00937: not a single-group group function" : "ORA-00979: not a GROUP BY expression";
        for (const SelectItem& item : core.items)
            if (item.kind == SelectItem::Kind::Expression && item.expr && !hasOneValuePerGroup(*item.expr, groups))
                throw DialectError(error);
        if (core.having && !hasOneValuePerGroup(*core.having, groups))
            throw DialectError(error);
    }

    std::string& out_;
    const ExpressionTypes& types_;
    const JoinRewrite& joins_;
    bool wrapSingleRow_ = false;  // the next select list is a scalar sub-query's (emit(ScalarSubquery))
};

}  // namespace

std::string SqliteEmitter::emit(const Statement& statement, const ExpressionTypes& types, const JoinRewrite& joins) const
{
    std::string sql;
    Emitter{sql, types, joins}.statement(statement);
    return sql;
}

}  // namespace r14::db::oracle
