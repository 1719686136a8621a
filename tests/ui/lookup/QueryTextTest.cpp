// The lookup dialogs' query text: the frame, the search condition and the ORDER BY line, built
// the same way by both dialogs.

#include <gtest/gtest.h>

#include "ui/lookup/QueryFrame.h"
#include "ui/lookup/SearchCondition.h"

using namespace r14::ui::lookup;

namespace {

// The line break inside the statement does not split it. The frame keeps the statement as one list
// entry, so indexes and sizes checked in this file count entries, not lines of text.
const QString kStatement = QStringLiteral("select a,\n b from t");

// Condition and order are set in turn on the same list, so each call meets what the other one
// left. A call that added a line instead of replacing its own, or that took the line after the
// wrong marker, would give more than the seven entries expected or a wrong order.
TEST(QueryText, RepeatedConditionsAndOrdersReplaceTheirOwnLinesOnly) {
    QStringList lines = queryFrame(QStringLiteral("SELECT * FROM ("), kStatement, QStringLiteral(")"));
    setCondition(lines, QStringLiteral("WHERE 1"));
    setOrderBy(lines, QStringLiteral("ORDER BY \"a\""));
    setCondition(lines, QStringLiteral("WHERE 2"));
    setOrderBy(lines, QStringLiteral("ORDER BY \"b\""));
    setCondition(lines, QStringLiteral("WHERE 3"));
    const QStringList expected{QStringLiteral("SELECT * FROM ("), kStatement, QStringLiteral(")"), kWhereMarker,
                               QStringLiteral("WHERE 3"), kOrderByMarker, QStringLiteral("ORDER BY \"b\"")};
    EXPECT_EQ(lines, expected);
}

// The statement sits at entry 1 and carries the marker's words. A scan from the front would stop
// there and put the condition at entry 2, inside the subselect; the real marker is at entry 3.
TEST(QueryText, MarkersAreTheLastLinesThatContainThem) {
    // A statement that quotes a marker in a comment of its own does not take the search's place.
    const QString statement = QStringLiteral("select a from t /* Clausula WHERE */");
    QStringList lines = queryFrame(QStringLiteral("SELECT * FROM ("), statement, QStringLiteral(")"));
    setCondition(lines, QStringLiteral("WHERE x"));
    EXPECT_EQ(lines.at(1), statement);
    EXPECT_EQ(lines.at(3), kWhereMarker);
    EXPECT_EQ(lines.at(4), QStringLiteral("WHERE x"));
    // Three frame entries, the WHERE marker, the condition and the ORDER BY marker make six; no
    // order has been set, so nothing follows the last marker.
    EXPECT_EQ(lines.size(), 6);
}

TEST(QueryText, NamesAreQuotedWithInnerQuotesDoubled) {
    EXPECT_EQ(quotedName(QStringLiteral("Descrição")), QStringLiteral("\"Descrição\""));
    EXPECT_EQ(quotedName(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    // Doubling the inner quotes keeps this name a single identifier. Undoubled, it would close
    // after x and add a second sort key y.
    EXPECT_EQ(orderByLine(QStringLiteral("x\" desc, \"y")), QStringLiteral("ORDER BY \"x\"\" desc, \"\"y\""));
}

struct PredicateCase {
    const char* operador;
    const char* comparison;
    const char* value;
};

class Predicates : public ::testing::TestWithParam<PredicateCase> {};

// The blank, tab, CR and LF around the typed text are trimmed. The % and _ inside it are not
// escaped, so under LIKE they still act as wildcards, and the apostrophe stays single because the
// value is bound and not written into the statement.
TEST_P(Predicates, CompareWithTheBoundSearchValue) {
    const PredicateCase& c = GetParam();
    const Predicate p = Predicado(QString::fromUtf8(c.operador), QStringLiteral(" \t50%_O'X\r\n"));
    EXPECT_EQ(p.comparison, QString::fromUtf8(c.comparison));
    EXPECT_EQ(p.value, QString::fromUtf8(c.value));
}

// The three worded operators share LIKE and differ in where the added % goes: behind, in front, or
// on both sides. The six symbols take the trimmed text with no % added.
INSTANTIATE_TEST_SUITE_P(
    AllNine, Predicates,
    ::testing::Values(PredicateCase{"Iniciado", "LIKE :VALOR_PESQUISA", "50%_O'X%"},
                      PredicateCase{"Finalizado", "LIKE :VALOR_PESQUISA", "%50%_O'X"},
                      PredicateCase{"Contendo", "LIKE :VALOR_PESQUISA", "%50%_O'X%"},
                      PredicateCase{"=", "= :VALOR_PESQUISA", "50%_O'X"}, PredicateCase{"<", "< :VALOR_PESQUISA", "50%_O'X"},
                      PredicateCase{"<=", "<= :VALOR_PESQUISA", "50%_O'X"}, PredicateCase{">", "> :VALOR_PESQUISA", "50%_O'X"},
                      PredicateCase{">=", ">= :VALOR_PESQUISA", "50%_O'X"},
                      PredicateCase{"<>", "<> :VALOR_PESQUISA", "50%_O'X"}));

// LIKE is what the worded operators turn into, yet it is not itself an accepted name. The name is
// matched against the nine, not passed through to the statement.
TEST(QueryText, AnOperatorOutsideTheListIsRefused) {
    EXPECT_THROW(Predicado(QStringLiteral("LIKE"), QStringLiteral("x")), std::invalid_argument);
}

struct CaseOptionCase {
    LetterCase letterCase;
    const char* typed;
    const char* line;
    const char* value;
};

class CaseOptions : public ::testing::TestWithParam<CaseOptionCase> {};

// With Upper, "ação Miúdo" becomes "AçãO MIúDO%": a, o and the plain letters turn, while ç, ã and
// ú stay as typed. The column gets the matching SQL function, and Exact leaves both sides as they
// are. The closing % comes from "Iniciado", not from the case option.
TEST_P(CaseOptions, ChangeOnlyTheLettersAToZOfTheValue) {
    const CaseOptionCase& c = GetParam();
    const SearchCondition s =
        searchCondition(QStringLiteral("Descrição"), QStringLiteral("Iniciado"), QString::fromUtf8(c.typed), c.letterCase);
    EXPECT_EQ(s.line, QString::fromUtf8(c.line));
    EXPECT_EQ(s.value, QString::fromUtf8(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    ThreeOptions, CaseOptions,
    ::testing::Values(
        CaseOptionCase{LetterCase::Upper, "ação Miúdo", "WHERE Upper(\"Descrição\") LIKE :VALOR_PESQUISA", "AçãO MIúDO%"},
        CaseOptionCase{LetterCase::Lower, "AÇÃO Miúdo", "WHERE Lower(\"Descrição\") LIKE :VALOR_PESQUISA", "aÇÃo miúdo%"},
        CaseOptionCase{LetterCase::Exact, "AÇão Miúdo", "WHERE \"Descrição\" LIKE :VALOR_PESQUISA", "AÇão Miúdo%"}));

}  // namespace
