#include "platform/db/SociBackend.h"

#include <soci/soci.h>

#include <ctime>
#include <deque>

#include "platform/db/SqliteBackend.h"
#include "platform/db/odbc/OdbcBackend.h"

namespace r14::db {

namespace {

std::tm toTm(const QDateTime& value) {
    std::tm tm{};
    tm.tm_year = value.date().year() - 1900;
    tm.tm_mon = value.date().month() - 1;
    tm.tm_mday = value.date().day();
    tm.tm_hour = value.time().hour();
    tm.tm_min = value.time().minute();
    tm.tm_sec = value.time().second();
    return tm;
}

QDateTime fromTm(const std::tm& tm) {
    return QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec));
}

// SOCI reports no precision or scale: its kinds are read as the driver types closest to them.
DriverColumnType driverType(soci::data_type type) {
    switch (type) {
        case soci::dt_double: return {DriverType::FmtBCD, 38, 38};
        case soci::dt_integer: return {DriverType::Int32};
        case soci::dt_long_long:
        case soci::dt_unsigned_long_long: return {DriverType::Int64};
        case soci::dt_date: return {DriverType::DateTime};
        case soci::dt_blob: return {DriverType::Blob};
        default: return {DriverType::String};
    }
}

// Values bound to a statement must outlive its execution.
struct Bindings {
    std::deque<std::string> texts;
    std::deque<double> numbers;
    std::deque<long long> integers;
    std::deque<std::tm> dates;
    std::deque<soci::indicator> indicators;

    void attach(soci::statement& st, const ParamList& params) {
        for (const Param& p : params) {
            const std::string name = p.name().toStdString();
            if (p.type() == ParamType::Unknown)
                throw DatabaseError("Parâmetro '" + name + "': tipo de dado desconhecido");
            soci::indicator& ind = indicators.emplace_back(p.isNull() ? soci::i_null : soci::i_ok);
            switch (p.type()) {
                case ParamType::Integer:
                    st.exchange(soci::use(integers.emplace_back(p.value().toLongLong()), ind, name));
                    break;
                case ParamType::Float: st.exchange(soci::use(numbers.emplace_back(p.value().toDouble()), ind, name)); break;
                case ParamType::Date:
                case ParamType::DateTime: st.exchange(soci::use(dates.emplace_back(toTm(p.value().toDateTime())), ind, name)); break;
                default: st.exchange(soci::use(texts.emplace_back(p.value().toString().toStdString()), ind, name)); break;
            }
        }
    }
};

}  // namespace

struct SociBackend::Impl {
    std::string backendName;
    soci::session session;
    bool open = false;
};

SociBackend::SociBackend(std::string backendName) : impl_(std::make_unique<Impl>()) {
    impl_->backendName = std::move(backendName);
}

SociBackend::~SociBackend() = default;

std::string SociBackend::connectString(const std::string& backendName, const ConnectionParams& params) {
    auto quoted = [](const QString& value) {
        QString v = value;
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return "\"" + v.toStdString() + "\"";
    };
    if (backendName == "odbc") {
        // A data source name, or a whole ODBC connection string when it already holds "=".
        std::string text = params.database.contains(QLatin1Char('='))
                               ? params.database.toStdString()
                               : "DSN=" + params.database.toStdString();
        if (!params.userName.isEmpty()) text += ";UID=" + params.userName.toStdString();
        if (!params.password.isEmpty()) text += ";PWD=" + params.password.toStdString();
        return text;
    }
    return "service=" + quoted(params.database) + " user=" + quoted(params.userName) +
           " password=" + quoted(params.password);
}

void SociBackend::connect(const ConnectionParams& params) {
    try {
        impl_->session.open(impl_->backendName, connectString(impl_->backendName, params));
        impl_->open = true;
    } catch (const soci::soci_error& e) {
        // The connect string carries the password: report the server's words only.
        throw DatabaseError(e.get_error_message());
    }
}

void SociBackend::disconnect() {
    if (impl_->open) impl_->session.close();
    impl_->open = false;
}

bool SociBackend::connected() const { return impl_->open; }

std::unique_ptr<Dataset> SociBackend::fetch(const QString& sql, const ParamList& params) {
    try {
        soci::row row;
        Bindings bindings;
        soci::statement st(impl_->session);
        st.alloc();
        bindings.attach(st, params);
        st.exchange(soci::into(row));
        st.prepare(sql.toStdString());
        st.define_and_bind();
        bool more = st.execute(true);
        std::unique_ptr<Dataset::Builder> rows;
        auto startRows = [&] {
            std::vector<QString> names;
            std::vector<DriverColumnType> types;
            for (std::size_t i = 0; i < row.size(); ++i) {
                names.push_back(QString::fromStdString(row.get_properties(i).get_name()));
                types.push_back(driverType(row.get_properties(i).get_data_type()));
            }
            rows = std::make_unique<Dataset::Builder>(std::move(names), std::move(types));
        };
        startRows();
        while (more) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (row.get_indicator(i) == soci::i_null) {
                    rows->addNull();
                    continue;
                }
                switch (row.get_properties(i).get_data_type()) {
                    case soci::dt_double: rows->addReal(row.get<double>(i)); break;
                    case soci::dt_integer: rows->addInteger(row.get<int>(i)); break;
                    case soci::dt_long_long: rows->addInteger(row.get<long long>(i)); break;
                    case soci::dt_unsigned_long_long:
                        rows->addInteger(static_cast<std::int64_t>(row.get<unsigned long long>(i)));
                        break;
                    case soci::dt_date: rows->addDateTime(toDays(fromTm(row.get<std::tm>(i)))); break;
                    default: {
                        const std::string text = row.get<std::string>(i);
                        if (text.empty()) rows->addNull();
                        else rows->addText(text);
                    }
                }
            }
            more = st.fetch();
        }
        return rows->finish();
    } catch (const soci::soci_error& e) {
        throw DatabaseError(e.get_error_message());
    }
}

void SociBackend::execute(const QString& sql, const ParamList& params) {
    try {
        Bindings bindings;
        soci::statement st(impl_->session);
        st.alloc();
        bindings.attach(st, params);
        st.prepare(sql.toStdString());
        st.define_and_bind();
        st.execute(true);
    } catch (const soci::soci_error& e) {
        throw DatabaseError(e.get_error_message());
    }
}

std::unique_ptr<Backend> makeBackend(const ConnectionParams& params) {
    const QString driver = params.driverId.trimmed().toLower();
    if (driver.isEmpty() || driver == QLatin1String("sqlite")) return std::make_unique<SqliteBackend>();
    if (driver == QLatin1String("oracle") || driver == QLatin1String("ora")) return std::make_unique<SociBackend>("oracle");
    if (driver == QLatin1String("odbc")) return std::make_unique<OdbcBackend>();
    throw DatabaseError("Driver de banco de dados desconhecido: " + driver.toStdString());
}

}  // namespace r14::db
