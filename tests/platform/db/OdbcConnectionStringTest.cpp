// The ODBC connection string made from the connection settings: values that could end an
// attribute are braced, so that no user name or password changes what the string says.

#include <gtest/gtest.h>

#include "platform/db/odbc/OdbcHandles.h"

using namespace r14::db;

TEST(OdbcConnectionString, BracesValuesThatHoldSeparatorsOrBracesOrEdgeBlanks) {
    struct Case {
        const char* value;
        const char* written;
    };
    // A semicolon, a brace or a blank at either end calls for braces, and a closing brace inside
    // is doubled so that it does not end the value early: se}nha becomes {se}}nha}. An equals sign
    // alone changes nothing, and an empty value stays empty.
    const Case cases[]{
        {"senha", "senha"},
        {"se;nha", "{se;nha}"},
        {"se}nha", "{se}}nha}"},
        {"{senha}", "{{senha}}}"},
        {" senha", "{ senha}"},
        {"senha ", "{senha }"},
        {"se=nha", "se=nha"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(odbc::bracedValue(c.value), c.written) << c.value;
}

TEST(OdbcConnectionString, ADataSourceNameOrAWholeStringGetsTheLoginAppended) {
    ConnectionParams params;
    params.userName = "R14;X";
    params.password = "p}w";
    params.database = "PLANTA";
    // A bare name gets the DSN= prefix, while the full string below is kept as it stands.
    EXPECT_EQ(odbc::connectionString(params), "DSN=PLANTA;UID={R14;X};PWD={p}}w}");
    params.database = "Driver=Oracle 21 ODBC driver;ServerName=//db:1521/PLANTA;";
    EXPECT_EQ(odbc::connectionString(params), "Driver=Oracle 21 ODBC driver;ServerName=//db:1521/PLANTA;UID={R14;X};PWD={p}}w}");
    // With no user and no password, neither attribute is written and the closing semicolon goes
    // too.
    params.userName.clear();
    params.password.clear();
    EXPECT_EQ(odbc::connectionString(params), "Driver=Oracle 21 ODBC driver;ServerName=//db:1521/PLANTA");
}

TEST(OdbcConnectionString, WhatADriverSaysNeverCarriesThePassword) {
    // The password appears once as an attribute and once bare in the text, and both must go while
    // the rest of the message stays.
    const std::vector<odbc::Diagnostic> records{{"28000", "login failed for PWD=s3gredo;"}, {"08001", "s3gredo rejected\n;\nagain"}};
    const std::string text = odbc::failureText(records, "s3gredo");
    EXPECT_EQ(text.find("s3gredo"), std::string::npos) << text;
    EXPECT_NE(text.find("login failed"), std::string::npos) << text;
    EXPECT_TRUE(odbc::meansConnectionLost(records));
    EXPECT_FALSE(odbc::meansConnectionLost({{"42601", "syntax error"}}));
    // HY000 is a general error state, so here the message text has to reveal the lost connection.
    EXPECT_TRUE(odbc::meansConnectionLost({{"HY000", "no connection to the server"}}));
}
