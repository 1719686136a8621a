#pragma once
// A query on a connection: SQL held as lines; parameters created from the ":name" references of
// the final text, each typed when given its value; opening fetches every row into a dataset.

#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Param.h"

namespace r14::db {

class Query {
public:
    explicit Query(Connection& connection) : connection_(&connection) {}

    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QStringList& lines) { sql_ = lines; }
    void addLine(const QString& line) { sql_.append(line); }
    QString text() const { return sql_.join(QLatin1Char('\n')); }

    // The parameters the current text references, in order of first reference. Values already
    // given to a parameter that is still referenced are kept.
    ParamList& params();
    // Throws std::out_of_range when the text holds no such parameter (names ignore letter case).
    Param& paramByName(const QString& name);
    Param* findParam(const QString& name);
    void clearParams() {
        params_.clear();
        paramsSynced_ = false;  // the text's references make them again, without values
    }

    // Runs the statement and fetches all rows; the dataset stays until close() or the next open().
    Dataset& open();
    // The same, watched by `progress` instead of the connection's progress.
    Dataset& open(const FetchProgress& progress);
    void execute();
    void close() { dataset_.reset(); }
    bool active() const { return dataset_ != nullptr; }
    Dataset& dataset();
    // Hands the fetched rows over to the caller (the query becomes inactive).
    std::unique_ptr<Dataset> takeDataset() { return std::move(dataset_); }

private:
    void syncParams();

    Connection* connection_;
    QStringList sql_;
    ParamList params_;
    QString paramsText_;
    bool paramsSynced_ = false;
    std::unique_ptr<Dataset> dataset_;
};

}  // namespace r14::db
