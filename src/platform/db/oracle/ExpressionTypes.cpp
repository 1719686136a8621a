/*
 * Gives the expressions of a parsed statement a type group (number, text, date, null or unknown)
 * and raises Oracle's datatype errors where groups clash. Resolver walks the tree once during
 * construction, query by query, and stores what it learns of each resolved column reference in
 * maps keyed by the address of the ColumnRef node. Types of other expressions are not stored: of()
 * works them out on demand from literals, binds and those maps. The walk itself calls of() for its
 * checks, so columns must be recorded before an expression that uses them is checked. The
 * statement must therefore stay in place, unmoved, while the types are queried.
 */
#include "platform/db/oracle/ExpressionTypes.h"

#include "platform/db/oracle/AstWalk.h"
#include "platform/db/oracle/FunctionCatalog.h"
#include "platform/db/oracle/OracleDialect.h"
#include "platform/db/oracle/SqlText.h"
#include "platform/db/oracle/Unicode.h"

#include <algorithm>
#include <cctype>

namespace r14::db::oracle {

using namespace ast;

namespace {

// A table or inline view of a FROM list, as the query's expressions refer to it.
struct Source {
    std::string name;   // its alias, or the table's last name part
    std::string table;  // the SQLite table; empty for an inline view or DUAL
    // An unaliased item that is not a plain column has no entry here, so a reference to it finds
    // nothing.
    std::map<std::string, StaticType> viewColumns;  // an inline view's columns by name
};

// What the schema tells of a column.
struct ColumnType {
    // Unknown here still means that the column exists; a column that was not found is an empty
    // optional instead.
    StaticType group = StaticType::Unknown;
    bool wholeNumbers = false;
};

// The sources an expression can see: its own query's, then each enclosing query's.
struct Scope {
    std::vector<Source> sources;
    // Points at a Scope on the caller's stack, so a Scope must not outlive the walk of the query
    // that encloses it.
    const Scope* outer = nullptr;
};

// Null and Unknown are not groups, so the one-group checks skip such values instead of reporting a
// clash.
bool isGroup(StaticType type) { return type == StaticType::Number || type == StaticType::Text || type == StaticType::Date; }

}  // namespace

// Matches on how the declared name starts or what it contains, ignoring case: VARCHAR2(20) is Text
// because it contains CHAR, TIMESTAMP(6) is Date by its prefix. Dates are tested first and text
// before numbers; a declaration that matches nothing gives Unknown, which switches the checks off
// for that column.
StaticType typeGroupOfDeclared(std::string_view declared)
{
    const std::string type = toUpperUtf8(declared);
    const auto has = [&](std::string_view part) { return type.find(part) != std::string::npos; };
    if (type.starts_with("DATE") || type.starts_with("TIMESTAMP"))
        return StaticType::Date;
    if (has("CHAR") || has("TEXT") || has("CLOB"))
        return StaticType::Text;
    if (type.starts_with("NUMBER") || type.starts_with("NUMERIC") || type.starts_with("DECIMAL") || type.starts_with("INT")
        || type.starts_with("REAL") || type.starts_with("FLOAT") || type.starts_with("DOUBLE"))
        return StaticType::Number;
    return StaticType::Unknown;
}

// True when the declaration promises integers that fit SQLite's integer storage. "NUMBER(10, 0)"
// loses its space, gives precision 10 and scale 0, and passes; NUMBER(10,2) fails on its scale,
// NUMBER(19) on its precision, and a bare NUMBER matches no prefix with a parenthesis.
bool declaresWholeNumbers(std::string_view declared)
{
    std::string type = toUpperUtf8(declared);
    std::erase(type, ' ');
    if (type.starts_with("INT"))
        return true;
    for (const char* number : {"NUMBER(", "NUMERIC(", "DECIMAL("}) {
        if (!type.starts_with(number) || !type.ends_with(")"))
            continue;
        // Cuts off the prefix and the closing parenthesis: NUMBER(5) has 9 characters and its
        // prefix 7, which leaves 1, the "5".
        const std::string inside = type.substr(std::string_view(number).size(), type.size() - std::string_view(number).size() - 1);
        const auto comma = inside.find(',');
        // Without a comma the position is npos, and substr then takes the whole text as the
        // precision.
        const std::string precision = inside.substr(0, comma);
        // SQLite keeps up to 18 digits as an integer; more may come back as a floating value.
        const bool digits = !precision.empty() && precision.size() <= 2
                            && std::all_of(precision.begin(), precision.end(), [](unsigned char c) { return std::isdigit(c); });
        // stoi runs only after the digit test, on one or two digits, so it can neither throw nor
        // overflow.
        const bool fits = digits && std::stoi(precision) <= 18;
        return fits && (comma == std::string::npos || inside.substr(comma + 1) == "0");
    }
    return false;
}

const char* typeGroupName(StaticType type)
{
    switch (type) {
    case StaticType::Number: return "NUMBER";
    case StaticType::Date: return "DATE";
    default: return "CHAR";
    }
}

// Walks a statement once, scope by scope, and records the type group of every column reference.
class ExpressionTypes::Resolver {
public:
    Resolver(ExpressionTypes& types, const TypeContext& context) : types_(types), context_(context) {}

    // Queries and the arguments of procedure calls are walked; other kinds of statement record
    // nothing. A procedure argument has no sources around it, so a column reference directly in it
    // stays Unknown.
    void statement(const Statement& s)
    {
        const Scope none;
        if (const auto* q = std::get_if<Query>(&s))
            return query(*q, nullptr);
        if (const auto* block = std::get_if<ProcedureBlock>(&s))
            for (const ProcedureCall& call : block->calls)
                for (const Expr& arg : call.args)
                    expr(arg, none);
    }

private:
    // Walks the branches in order, then checks them against each other, then resolves ORDER BY.
    // The branch check reads the types of select items, so it has to follow the walk of all
    // branches.
    void query(const Query& q, const Scope* outer)
    {
        std::optional<Scope> firstScope;
        for (const QueryTerm& t : q.terms) {
            if (const auto* sub = std::get_if<QueryPtr>(&t.body)) {
                query(**sub, outer);
                continue;
            }
            const auto& core = std::get<SelectCore>(t.body);
            Scope scope = scopeOf(core, outer);
            select(core, scope);
            // The scope may be moved here because select() has returned: nested queries held its
            // address only during that call.
            if (!firstScope)
                firstScope = std::move(scope);
        }
        requireBranchesOfOneTypeGroup(q);
        // Used when no branch is a plain select; ORDER BY can then still see the enclosing
        // queries.
        const Scope none{{}, outer};
        const Scope& orderScope = firstScope ? *firstScope : none;
        const auto* first = std::get_if<SelectCore>(&q.terms.front().body);
        for (const OrderItem& item : q.orderBy) {
            // The alias is tried before the sources, so an alias that shares its name with a table
            // column wins.
            if (first && orderedByAlias(item.expr, *first))
                continue;
            expr(item.expr, orderScope);
        }
    }

    // ORDER BY an alias of the select list: the item's type.
    bool orderedByAlias(const Expr& e, const SelectCore& core)
    {
        // Only a bare, unqualified name can be an alias; for ORDER BY T.A or A + 1 the caller
        // resolves the expression against the sources.
        const auto* column = std::get_if<ColumnRef>(&e.node);
        if (!column || column->qualifier)
            return false;
        for (const SelectItem& item : core.items) {
            if (item.alias && *item.alias == column->column && item.expr) {
                // Works because select() has already recorded the columns inside this item. The
                // entry belongs to the ORDER BY node, not to the item.
                types_.columns_[column] = types_.of(*item.expr);
                return true;
            }
        }
        return false;
    }

    // Builds the list of sources before any expression of the select is walked, since the select
    // list may refer to anything in FROM.
    Scope scopeOf(const SelectCore& core, const Scope* outer)
    {
        Scope scope{{}, outer};
        const auto add = [&](const TableSource& s) {
            Source source;
            if (s.inlineView) {
                // An inline view is walked with the enclosing scope, not the one under
                // construction, so it does not see its neighbours in FROM. The walk must come
                // before viewColumns, which reads the types it records.
                query(*s.inlineView, outer);
                source.viewColumns = viewColumns(*s.inlineView);
            } else if (!s.isDual()) {
                source.table = tableNameFromParts(s.table);
            }
            // An inline view without an alias gets an empty name; its columns are still found when
            // written without a qualifier.
            source.name = s.alias ? s.alias->name : s.table.empty() ? std::string() : s.table.back().name;
            scope.sources.push_back(std::move(source));
        };
        for (const FromEntry& entry : core.from) {
            add(entry.source);
            for (const Join& join : entry.joins)
                add(join.source);
        }
        return scope;
    }

    std::map<std::string, StaticType> viewColumns(const Query& view) const
    {
        std::map<std::string, StaticType> columns;
        // Column names come from the first branch, as in a set operation. When that branch is
        // itself a nested query the map stays empty and references to the view's columns find
        // nothing.
        const auto* core = std::get_if<SelectCore>(&view.terms.front().body);
        if (!core)
            return columns;
        const std::vector<StaticType> types = types_.columnsOf(view);
        // types holds one entry per select item, so the same index serves both lists. If two items
        // share a name, the later one's type is kept.
        for (std::size_t i = 0; i < core->items.size() && i < types.size(); ++i) {
            const SelectItem& item = core->items[i];
            if (item.alias)
                columns[item.alias->name] = types[i];
            else if (const auto* column = item.expr ? std::get_if<ColumnRef>(&item.expr->node) : nullptr)
                columns[column->column.name] = types[i];
        }
        return columns;
    }

    // All clauses share one scope holding every source of FROM, so an ON condition can also refer
    // to tables joined after it.
    void select(const SelectCore& core, const Scope& scope)
    {
        for (const SelectItem& item : core.items)
            if (item.expr)
                expr(*item.expr, scope);
        for (const FromEntry& entry : core.from)
            for (const Join& join : entry.joins)
                if (join.on)
                    expr(*join.on, scope);
        if (core.where)
            expr(*core.where, scope);
        for (const Expr& g : core.groupBy)
            expr(g, scope);
        if (core.having)
            expr(*core.having, scope);
    }

    // Children first, so that the checks see their types.
    void expr(const Expr& e, const Scope& scope)
    {
        if (const auto* column = std::get_if<ColumnRef>(&e.node)) {
            // A column that cannot be resolved is left out of the map, and of() then reports it as
            // Unknown.
            if (const auto type = resolve(*column, scope)) {
                types_.columns_[column] = type->group;
                if (type->wholeNumbers)
                    types_.wholeNumberColumns_.insert(column);
            }
            return;
        }
        // A subquery gets this scope as its outer one, which is how correlated references reach
        // the columns of the enclosing query.
        forEachChild(e, [&](const Expr& child) { expr(child, scope); }, [&](const Query& q) { query(q, &scope); });
        // Overload resolution picks the check for Case, Comparison, Between or InList; other nodes
        // fall to the empty template.
        std::visit([&](const auto& node) { check(node); }, e.node);
    }

    // Searches from the innermost query outwards and stops at the first level that settles the
    // name. With A in both T1 and T2 of one FROM, a bare A is ambiguous and yields nothing, even
    // if an outer query also has an A; T1.A counts a single source and resolves.
    std::optional<ColumnType> resolve(const ColumnRef& column, const Scope& scope) const
    {
        for (const Scope* s = &scope; s; s = s->outer) {
            std::optional<ColumnType> found;
            int sources = 0;
            bool named = false;  // the qualifier names a source of this query
            for (const Source& source : s->sources) {
                if (column.qualifier && column.qualifier->name != source.name)
                    continue;
                named = true;
                if (const auto type = columnOf(source, column.column.name)) {
                    found = type;
                    ++sources;
                }
            }
            // Exactly one match settles it; with none, an unqualified name or an unmatched
            // qualifier goes on to the enclosing query.
            if (sources == 1)
                return found;
            if (sources > 1 || (column.qualifier && named))  // ambiguous, or a column the schema lacks
                return std::nullopt;
        }
        return std::nullopt;
    }

    // An empty result means that the source lacks the column, which lets resolve() look further.
    // DUAL has neither a table nor view columns, so nothing is found in it.
    std::optional<ColumnType> columnOf(const Source& source, const std::string& column) const
    {
        if (!source.table.empty()) {
            const auto declared = context_.declaredType ? context_.declaredType(source.table, column) : std::nullopt;
            if (!declared)
                return std::nullopt;
            return ColumnType{typeGroupOfDeclared(*declared), declaresWholeNumbers(*declared)};
        }
        const auto found = source.viewColumns.find(column);
        if (found == source.viewColumns.end())
            return std::nullopt;
        // Whole-number knowledge is not carried through an inline view, even when the view selects
        // such a column directly.
        return ColumnType{found->second, false};
    }

    // Nodes without a type rule of their own land here. The plain overloads below win over this
    // template for their exact types.
    template <class Node>
    void check(const Node&)
    {
    }

    // Oracle fixes a CASE's type from its results, and a simple CASE compares its operand with
    // every WHEN value: each set must be of one type group.
    void check(const Case& c)
    {
        std::vector<const Expr*> results;
        for (const auto& when : c.whens)
            results.push_back(&when.result);
        if (c.elseResult)
            results.push_back(c.elseResult.get());
        requireOneTypeGroup(results);
        // A searched CASE has no operand; its WHEN parts are conditions and are not compared with
        // each other.
        if (c.operand) {
            std::vector<const Expr*> compared{c.operand.get()};
            for (const auto& when : c.whens)
                compared.push_back(&when.condition);
            requireOneTypeGroup(compared);
        }
    }

    // A DATE is compared with dates and with text (read in the session's date format), never
    // with a number.
    void check(const Comparison& c) { requireComparable({c.left.get(), c.right.get()}); }
    void check(const Between& b) { requireComparable({b.operand.get(), b.low.get(), b.high.get()}); }
    void check(const InList& in)
    {
        std::vector<const Expr*> members{in.operand.get()};
        for (const Expr& item : in.items)
            members.push_back(&item);
        requireComparable(members);
    }

    // Refuses only a date together with a number, in either order. A DATE column against
    // '01/02/2024' passes, as does one against NULL or a bind of unknown type; against 5 it
    // throws.
    void requireComparable(const std::vector<const Expr*>& members) const
    {
        bool date = false, number = false;
        for (const Expr* m : members) {
            const StaticType type = types_.of(*m);
            date = date || type == StaticType::Date;
            number = number || type == StaticType::Number;
        }
        if (date && number)
            throw DialectError("ORA-00932: inconsistent datatypes: expected DATE got NUMBER");
    }

    // The first value of another type group than the first known one: {expected, found}.
    std::optional<std::pair<StaticType, StaticType>> mixedTypeGroups(const std::vector<const Expr*>& values) const
    {
        std::optional<StaticType> expected;
        for (const Expr* value : values) {
            const StaticType type = types_.of(*value);
            // For NULL, 1, an unknown bind and 'x' the result is {Number, Text}: the NULL and the
            // bind neither set the expected group nor break it.
            if (!isGroup(type))
                continue;
            if (!expected)
                expected = type;
            else if (type != *expected)
                return std::pair{*expected, type};
        }
        return std::nullopt;
    }

    void requireOneTypeGroup(const std::vector<const Expr*>& values) const
    {
        if (const auto mixed = mixedTypeGroups(values))
            throw DialectError(std::string("ORA-00932: inconsistent datatypes: expected ") + typeGroupName(mixed->first)
                               + " got " + typeGroupName(mixed->second));
    }

    // UNION, MINUS and INTERSECT: each column of one type group in every branch.
    void requireBranchesOfOneTypeGroup(const Query& q) const
    {
        if (q.terms.size() < 2)
            return;
        // columns[i] gathers the expressions at position i of each plain branch. Nested queries
        // are passed over here; their own branches were compared when query() walked them.
        std::vector<std::vector<const Expr*>> columns;
        for (const QueryTerm& t : q.terms) {
            const auto* core = std::get_if<SelectCore>(&t.body);
            if (!core)
                continue;
            for (std::size_t i = 0; i < core->items.size(); ++i) {
                if (core->items[i].kind != SelectItem::Kind::Expression || !core->items[i].expr)
                    continue;
                // Grows the list on demand, so branches with differing numbers of items do not
                // index past its end.
                if (columns.size() <= i)
                    columns.resize(i + 1);
                columns[i].push_back(core->items[i].expr.get());
            }
        }
        for (const auto& column : columns)
            if (mixedTypeGroups(column))
                throw DialectError("ORA-01790: expression must have same datatype as corresponding expression");
    }

    // The walk writes straight into the private maps of the object under construction.
    ExpressionTypes& types_;
    const TypeContext& context_;
};

// The binds are set before the walk starts, because the checks inside it already ask of() for the
// types of bind variables. A type clash throws from here, so no object is created for such a
// statement.
ExpressionTypes::ExpressionTypes(const Statement& statement, const TypeContext& context) : binds_(context.binds)
{
    Resolver(*this, context).statement(statement);
}

// Evaluates recursively on each call and caches nothing. It raises no errors itself: a combination
// without a clear type comes back as Unknown.
StaticType ExpressionTypes::of(const Expr& e) const
{
    return std::visit(
        [this](const auto& node) -> StaticType {
            using T = std::decay_t<decltype(node)>;
            if constexpr (std::is_same_v<T, Literal>) {
                switch (node.type) {
                // An empty string literal is marked as null by the parser's type but still counts
                // as text, so it takes part in the type checks where a plain NULL does not.
                case Literal::Type::Null: return node.emptyString ? StaticType::Text : StaticType::Null;
                case Literal::Type::Number: return StaticType::Number;
                case Literal::Type::String: return StaticType::Text;
                }
                return StaticType::Unknown;
            } else if constexpr (std::is_same_v<T, BindVariable>) {
                const auto found = binds_.find(node.name);
                return found == binds_.end() ? StaticType::Unknown : found->second;
            } else if constexpr (std::is_same_v<T, ColumnRef>) {
                // The lookup is by address, so a copy of the same expression would not be found.
                const auto found = columns_.find(&node);
                return found == columns_.end() ? StaticType::Unknown : found->second;
            } else if constexpr (std::is_same_v<T, SessionValue>) {
                return node.kind == SessionValue::Kind::Sysdate ? StaticType::Date : StaticType::Text;
            } else if constexpr (std::is_same_v<T, UnaryOp>) {
                // Minus always makes a number, NOT is a condition without a value type, and
                // another operator keeps the type of its operand.
                return node.op == "NOT" ? StaticType::Unknown : node.op == "-" ? StaticType::Number : of(*node.operand);
            } else if constexpr (std::is_same_v<T, OperatorChain>) {
                return chainType(node);
            } else if constexpr (std::is_same_v<T, FunctionCall>) {
                return callType(node);
            } else if constexpr (std::is_same_v<T, Case>) {
                std::vector<const Expr*> results;
                for (const auto& when : node.whens)
                    results.push_back(&when.result);
                if (node.elseResult)
                    results.push_back(node.elseResult.get());
                return firstKnown(results);
            } else if constexpr (std::is_same_v<T, ScalarSubquery>) {
                const std::vector<StaticType> columns = columnsOf(*node.query);
                return columns.empty() ? StaticType::Unknown : columns.front();
            } else {
                return StaticType::Unknown;
            }
        },
        e.node);
}

// Holds for a bare column reference only: for a whole-number column A, the expression A + 1 gives
// false.
bool ExpressionTypes::isWholeNumberColumn(const Expr& e) const
{
    const auto* column = std::get_if<ColumnRef>(&e.node);
    return column && wholeNumberColumns_.count(column) > 0;
}

// Takes the types from the leftmost select, descending through nested first terms. Each select
// item yields one entry, with Unknown for one that is not a plain expression. A query must have at
// least one term, since front() is read unchecked.
std::vector<StaticType> ExpressionTypes::columnsOf(const Query& q) const
{
    std::vector<StaticType> types;
    const QueryTerm* term = &q.terms.front();
    while (const auto* sub = std::get_if<QueryPtr>(&term->body))
        term = &(*sub)->terms.front();
    for (const SelectItem& item : std::get<SelectCore>(term->body).items)
        types.push_back(item.kind == SelectItem::Kind::Expression && item.expr ? of(*item.expr) : StaticType::Unknown);
    return types;
}

// The type of the first value that is not the NULL literal (NULL when all are).
StaticType ExpressionTypes::firstKnown(const std::vector<const Expr*>& values) const
{
    // Only Null is skipped. An Unknown value ends the search, so NULL, an unknown bind and 5 give
    // Unknown rather than Number.
    for (const Expr* value : values)
        if (const StaticType type = of(*value); type != StaticType::Null)
            return type;
    return values.empty() ? StaticType::Unknown : StaticType::Null;
}

// || gives text. + - * / give a number from numbers and text (converted), a DATE from a DATE and
// a number, a number from two DATEs subtracted.
StaticType ExpressionTypes::chainType(const OperatorChain& chain) const
{
    if (chain.isLogical())
        return StaticType::Unknown;
    // Folds from left to right, with one more operand than operators. For SYSDATE + 1 - SYSDATE
    // the type goes from Date to Date to Number.
    StaticType type = of(chain.operands.front());
    for (std::size_t i = 0; i < chain.ops.size(); ++i) {
        const std::string& op = chain.ops[i];
        const StaticType next = of(chain.operands[i + 1]);
        // NULL counts as a number beside a date, so SYSDATE + NULL stays Date; text does not, and
        // SYSDATE + '1' gives Unknown.
        const auto numeric = [](StaticType t) { return t == StaticType::Number || t == StaticType::Null; };
        if (op == "||")
            type = StaticType::Text;
        else if (type == StaticType::Date || next == StaticType::Date) {
            if (op == "-" && type == StaticType::Date && next == StaticType::Date)
                type = StaticType::Number;
            else if ((op == "+" || op == "-") && type == StaticType::Date && numeric(next))
                type = StaticType::Date;
            else if (op == "+" && next == StaticType::Date && numeric(type))
                type = StaticType::Date;
            else
                type = StaticType::Unknown;
        } else if (type == StaticType::Unknown || next == StaticType::Unknown)
            type = StaticType::Unknown;
        else
            type = StaticType::Number;
    }
    return type;
}

StaticType ExpressionTypes::callType(const FunctionCall& call) const
{
    // A name with several parts or in quotes is not looked up among the built-in functions, so its
    // type stays Unknown.
    if (call.name.size() != 1 || call.name[0].quoted)
        return StaticType::Unknown;
    const BuiltinFunction* builtin = findBuiltinFunction(call.name[0].name);
    if (!builtin)
        return StaticType::Unknown;
    const auto& args = call.args;
    // A missing argument reads as Unknown, so a call with too few arguments does not index past
    // the end.
    const auto argument = [&](std::size_t i) { return i < args.size() ? of(args[i]) : StaticType::Unknown; };
    const std::string_view name = builtin->oracleName;
    if (builtin->form == FunctionForm::Decode) {
        // The arguments are the value, the first search and the first result, hence index 2:
        // DECODE(X, 1, 'A', 5) is Text.
        const StaticType first = argument(2);  // Oracle returns VARCHAR2 for a NULL first result
        return first == StaticType::Null ? StaticType::Text : first;
    }
    if (builtin->form == FunctionForm::Nvl2) {
        // The second argument decides unless it is NULL: NVL2(X, NULL, 5) takes its type from the
        // third and is Number.
        const StaticType second = argument(1);
        return second == StaticType::Null ? argument(2) : second;
    }
    if (name == "NVL" || name == "COALESCE") {
        std::vector<const Expr*> values;
        for (const Expr& a : args)
            values.push_back(&a);
        return firstKnown(values);
    }
    if (name == "NULLIF" || name == "GREATEST" || name == "LEAST" || name == "MIN" || name == "MAX") {
        const StaticType first = argument(0);
        return first == StaticType::Null ? StaticType::Unknown : first;
    }
    if (name == "ROUND" || name == "TRUNC") {
        const StaticType first = argument(0);
        // Rounding keeps a date a date; text and NULL become Number, so TRUNC('12.5') is Number.
        // Unknown is passed on because the argument might be a date.
        return first == StaticType::Date || first == StaticType::Unknown ? first : StaticType::Number;
    }
    // The remaining functions have a result type that does not depend on their arguments, taken
    // from the catalog entry.
    return builtin->result;
}

}  // namespace r14::db::oracle
