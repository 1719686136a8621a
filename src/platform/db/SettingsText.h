#pragma once
// Settings given as NAME=VALUE lines (separated by CR LF, CR or LF), as a plant's host passes them.

#include <QString>
#include <QStringList>
#include <optional>

namespace r14::db {

class SettingsText {
public:
    explicit SettingsText(const QString& text);

    // The value of the first line whose text before its first "=" equals `key`, ignoring letter
    // case; the rest of the line after that "=", unchanged. Nothing when no line has the key.
    std::optional<QString> value(const QString& key) const;
    QString valueOr(const QString& key, const QString& fallback = {}) const { return value(key).value_or(fallback); }

private:
    QStringList lines_;
};

}  // namespace r14::db
