#pragma once
// Small datasets and page-model lookups for tests of printed reports.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

#include "platform/db/Dataset.h"
#include "platform/report/Generator.h"
#include "platform/report/PageModel.h"
#include "platform/report/ReportModel.h"

namespace r14::report::test {

using Row = std::vector<QVariant>;

// A dataset with the named columns and rows; a column holding a QDateTime is a date-time column.
inline std::unique_ptr<db::Dataset> makeDataset(const std::vector<QString>& names, const std::vector<Row>& rows) {
    std::vector<db::DriverColumnType> types(names.size());
    for (const Row& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c)
            if (row[c].userType() == QMetaType::QDateTime) types[c].type = db::DriverType::DateTime;
    db::Dataset::Builder builder(names, types);
    for (const Row& row : rows) {
        for (const QVariant& value : row) {
            switch (value.userType()) {
                case QMetaType::UnknownType: builder.addNull(); break;
                case QMetaType::Int:
                case QMetaType::LongLong: builder.addInteger(value.toLongLong()); break;
                case QMetaType::Double: builder.addReal(value.toDouble()); break;
                case QMetaType::QDateTime: builder.addDateTime(db::toDays(value.toDateTime())); break;
                default: builder.addText(value.toString().toStdString()); break;
            }
        }
    }
    return builder.finish();
}

struct Found {
    int page = -1;  // 1-based
    const Primitive* primitive = nullptr;
    QString text;
    explicit operator bool() const { return primitive != nullptr; }
    double xMm() const { return toMm(primitive->x); }
    double yMm() const { return toMm(primitive->y); }
    double widthMm() const { return toMm(primitive->width); }
    double heightMm() const { return toMm(primitive->height); }
    double bottomMm() const { return toMm(primitive->y + primitive->height); }
};

// Every primitive an object printed, through the whole document, in order.
inline std::vector<Found> findAll(const PageDocument& document, QStringView name, std::optional<PrimitiveKind> kind = {}) {
    std::vector<Found> out;
    for (const Page& page : document.pages()) {
        for (const Primitive& p : page.primitives()) {
            if (page.objectName(p) != name) continue;
            if (kind && p.kind != *kind) continue;
            out.push_back(Found{page.number(), &p, page.text(p).toString()});
        }
    }
    return out;
}

inline std::vector<Found> textsOf(const PageDocument& document, QStringView name) {
    return findAll(document, name, PrimitiveKind::Text);
}

// The texts an object printed, in order.
inline QStringList textList(const PageDocument& document, QStringView name) {
    QStringList out;
    for (const Found& f : textsOf(document, name)) out << f.text;
    return out;
}

// Page numbers on which an object printed a text, in order (repeated per print).
inline std::vector<int> pagesOf(const PageDocument& document, QStringView name) {
    std::vector<int> out;
    for (const Found& f : textsOf(document, name)) out.push_back(f.page);
    return out;
}

// The first text printed by an object with this text.
inline Found findText(const PageDocument& document, QStringView name, QStringView text) {
    for (const Found& f : textsOf(document, name))
        if (f.text == text) return f;
    return {};
}

// Texts of one page in print order, as "name=text".
inline QStringList pageTexts(const Page& page) {
    QStringList out;
    for (const Primitive& p : page.primitives())
        if (p.kind == PrimitiveKind::Text) out << page.objectName(p) + QLatin1Char('=') + page.text(p).toString();
    return out;
}

inline GenerateOptions fixedMoment() {
    GenerateOptions options;
    options.printMoment = QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31));
    return options;
}

}  // namespace r14::report::test
