#include <gtest/gtest.h>

#include "platform/db/SettingsText.h"

using r14::db::SettingsText;

TEST(SettingsText, FindsKeysAsAPlantHostWritesThem) {
    const SettingsText s(QStringLiteral("server name=PLANTA\r\nUSER NAME =x\rPASSWORD= a=b=c\nPASSWORD=second\n\nDEFAULT COMPANY=1"));
    EXPECT_EQ(s.valueOr(QStringLiteral("SERVER NAME")), "PLANTA");           // key case is ignored
    EXPECT_FALSE(s.value(QStringLiteral("USER NAME")).has_value());         // a blank before "=" is part of the key
    EXPECT_EQ(s.valueOr(QStringLiteral("PASSWORD")), " a=b=c");              // first occurrence, kept whole
    EXPECT_EQ(s.valueOr(QStringLiteral("DEFAULT COMPANY")), "1");
    EXPECT_FALSE(s.value(QStringLiteral("MISSING")).has_value());
    EXPECT_FALSE(SettingsText(QString()).value(QStringLiteral("SERVER NAME")).has_value());
}
