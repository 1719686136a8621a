#pragma once
// The lookup dialogs' data: the query text (a list of lines), the value of the search parameter,
// and the rows of the last run, all fetched into memory. Ticks and other edits stay in memory.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/Dataset.h"

namespace r14::db { class Connection; }

namespace r14::ui::lookup {

class LookupDataSource {
public:
    explicit LookupDataSource(db::Connection* connection = nullptr) : connection_(connection) {}

    void setConnection(db::Connection* connection) { connection_ = connection; }
    db::Connection* connection() const { return connection_; }

    QStringList& lines() { return lines_; }
    const QStringList& lines() const { return lines_; }
    QString text() const { return lines_.join(QLatin1Char('\n')); }

    // The text bound to the search parameter whenever the query text refers to it; an empty
    // text is bound as null.
    void setSearchValue(const QString& value) { searchValue_ = value; }
    const QString& searchValue() const { return searchValue_; }

    // Closes, then runs the query text and fetches every row. On failure the data stays closed
    // and the database's error propagates.
    db::Dataset& open();
    void close();
    bool active() const { return dataset_ != nullptr; }
    db::Dataset* dataset() const { return dataset_.get(); }

    // Told with the new rows after every open, and with null before every close.
    std::function<void(db::Dataset*)> changed;

private:
    db::Connection* connection_;
    QStringList lines_;
    QString searchValue_;
    std::unique_ptr<db::Dataset> dataset_;
};

}  // namespace r14::ui::lookup
