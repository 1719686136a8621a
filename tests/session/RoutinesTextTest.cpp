#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "session/U_Rotinas7.h"

using namespace r14::session;

TEST(SubstituiTexto, ReplacesEveryOccurrenceOnceLeftToRight) {
    struct Case {
        QString texto, antigo, novo, expected;
    };
    const Case cases[] = {
        {"a /*M*/ b /*M*/ c /*M*/", "/*M*/", "X", "a X b X c X"},
        {"ab ab", "ab", "abab", "abab abab"},           // text brought in by Novo is not searched again
        {"aaaa", "aa", "a", "aa"},                      // occurrences never overlap
        {"sem marcador", "", "X", "sem marcador"},      // an empty Antigo is never found
        {"Caso", "caso", "X", "Caso"},                  // exact, case-sensitive
        {"", "x", "y", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SubstituiTexto(c.texto, c.antigo, c.novo), c.expected) << c.texto.toStdString();
}

TEST(SubstituiSQL, ChangesOnlyTheLinesThatHoldTheMarkerAndKeepsTheirCount) {
    r14::db::Connection unused;
    r14::db::Query query(unused);
    query.setSql({"select 1", "  from dual /*FILTRO*/", "where 1 = 1", " /*FILTRO*/ /*FILTRO*/", "/*FIL", "TRO*/"});
    SubstituiSQL(query, "/*FILTRO*/", "AND X = :X");
    EXPECT_EQ(query.sql(), (QStringList{"select 1", "  from dual AND X = :X", "where 1 = 1", " AND X = :X AND X = :X",
                                        "/*FIL", "TRO*/"}));
    ASSERT_EQ(query.params().size(), 1u);  // the parameter the replacement brought in now exists
}
