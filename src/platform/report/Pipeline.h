#pragma once
// A data pipeline: the rows a report walks, in the dataset's row order. The pipeline does not own
// its dataset; whoever fills the dataset keeps it alive while reports are generated from it.

#include <QString>
#include <QStringView>
#include <stdexcept>

#include "platform/db/Dataset.h"

namespace r14::report {

// A fault in a report's definition found while generating it (a missing field, a pipeline without
// data). The message is meant for the user.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class Pipeline {
public:
    explicit Pipeline(QString name = QStringLiteral("pipeline")) : name_(std::move(name)) {}

    const QString& name() const { return name_; }
    void setName(QString name) { name_ = std::move(name); }

    const db::Dataset* dataset() const { return dataset_; }
    void setDataset(const db::Dataset* dataset) { dataset_ = dataset; }

    // 0 while no dataset is attached.
    int rowCount() const { return dataset_ ? dataset_->rowCount() : 0; }
    // The column of a field; a ReportError naming the field and the pipeline when there is none.
    int column(QStringView field) const;

private:
    QString name_;
    const db::Dataset* dataset_ = nullptr;
};

}  // namespace r14::report
