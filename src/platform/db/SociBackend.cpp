/*
 * Runs statements through SOCI, turns their results into datasets, and picks the backend for a
 * driver name. A fetch builds a SociResult, which executes the statement once to learn the columns
 * and again with buffers bound to them, and passes it to fetchInBlocks with the progress callback.
 * Bindings supplies the parameters to both executions and to plain execute. SOCI keeps references
 * to bound values and buffers, so these must stay in place while a statement uses them. SOCI
 * errors while connecting, fetching or executing leave as DatabaseError.
 */
#include "platform/db/SociBackend.h"

#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <ctime>
#include <deque>

#include "platform/db/BlockFetch.h"
#include "platform/db/SqliteBackend.h"
#include "platform/db/odbc/OdbcBackend.h"

namespace r14::db {

namespace {

// std::tm counts years from 1900 and months from 0: 5 March 2024 gives tm_year 124 and tm_mon 2.
// Milliseconds have no place in it and are dropped.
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

// Undoes the two offsets of toTm before the date is built, so tm_year 124 and tm_mon 2 are March
// 2024 again.
double tmDays(const std::tm& tm) {
    return toDays(QDateTime(QDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday), QTime(tm.tm_hour, tm.tm_min, tm.tm_sec)));
}

// SOCI describes a column by its kind only. Its Oracle backend already chose the kind from the
// column's precision and scale (a decimal with a scale is a double, a whole number of up to 9
// digits an int, more a long long); those figures themselves do not reach us.
DriverColumnType driverType(soci::data_type type) {
    switch (type) {
        // The figures are chosen to meet the rule in mapDriverType that turns FmtBCD with a scale
        // from 1 to 38 into Double. With scale 0 the column would stay FmtBCD.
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
    // Deques, because adding at the end leaves references to earlier elements valid. A growing
    // vector would move its elements while SOCI still refers to them.
    std::deque<std::string> texts;
    std::deque<double> numbers;
    std::deque<long long> integers;
    std::deque<std::tm> dates;
    std::deque<soci::indicator> indicators;

    void attach(soci::statement& st, const ParamList& params) {
        for (const Param& p : params) {
            const std::string name = p.name().toStdString();
            // A parameter made from the text stays Unknown until a setter or clear() is called, so
            // a forgotten value is reported here, whereas a deliberate null has a type and passes.
            if (p.type() == ParamType::Unknown)
                throw DatabaseError("Parâmetro '" + name + "': tipo de dado desconhecido");
            // The indicator is what makes the value null; the value bound beside it is then a mere
            // filler, such as the empty string of a cleared parameter.
            soci::indicator& ind = indicators.emplace_back(p.isNull() ? soci::i_null : soci::i_ok);
            switch (p.type()) {
                case ParamType::Integer:
                    // Bound by name, so the list need not follow the order of the references in
                    // the text.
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

// One column's values as SOCI hands them over: a block of them, or one row's when the result
// holds a BLOB (SOCI reads BLOBs one row at a time).
struct ColumnValues {
    // Decides which member is bound: a vector with `indicators` for blocks, or a single value with
    // `indicator` for reading row by row. The three integer kinds share the long long members.
    soci::data_type kind;
    std::vector<std::string> texts;
    std::vector<double> reals;
    std::vector<long long> integers;
    std::vector<std::tm> dates;
    std::vector<soci::indicator> indicators;
    std::unique_ptr<soci::blob> blob;
    std::string text;
    double real = 0;
    long long integer = 0;
    std::tm date{};
    soci::indicator indicator = soci::i_ok;
};

// A result read through SOCI in blocks: a first execution describes the columns, a second one
// fetches with a vector per column, so each fetch brings a whole block.
class SociResult final : public RowBlocks {
public:
    // The steps depend on each other: describe fills columns_, their kinds settle rowByRow_, and
    // that settles which members exchange binds.
    SociResult(soci::session& session, const std::string& sql, const ParamList& params, int blockRows)
        : blockRows_(blockRows) {
        describe(session, sql, params);
        // One BLOB column switches the whole result to single rows, its other columns included.
        for (const ColumnValues& column : columns_) rowByRow_ = rowByRow_ || column.kind == soci::dt_blob;
        statement_ = std::make_unique<soci::statement>(session);
        statement_->alloc();
        bindings_.attach(*statement_, params);
        for (ColumnValues& column : columns_) exchange(session, column);
        statement_->prepare(sql);
        statement_->define_and_bind();
        resize();
        // execute(true) also fetches, so the first rows are already in the buffers before
        // readBlock is called. A statement without columns has nothing to hand over.
        pending_ = statement_->execute(true) && !columns_.empty();
    }

    std::vector<QString> columnNames() const override { return names_; }
    std::vector<DriverColumnType> columnTypes() const override {
        std::vector<DriverColumnType> types;
        for (const ColumnValues& column : columns_) types.push_back(driverType(column.kind));
        return types;
    }

    // `pending_`: the vectors (or the single values) hold rows not handed over yet.
    int readBlock(Dataset::Builder& rows) override {
        // Hands over the rows already buffered and then fetches ahead, so pending_ tells at once
        // whether another call has rows to give. Reading row by row, the loop gathers up to
        // blockRows_ rows; with vectors it ends after one block. Returns 0 once the result is used
        // up.
        int added = 0;
        while (pending_ && added < blockRows_) {
            // The vector's size after a fetch is the number of rows that came: with blocks of 100,
            // a result of 250 rows counts 100, 100 and 50.
            const int count = rowByRow_ ? 1 : static_cast<int>(columns_.front().indicators.size());
            for (int row = 0; row < count; ++row) {
                // The builder is given values without a column number, so each row must be added
                // whole and in column order.
                for (ColumnValues& column : columns_) add(column, row, rows);
            }
            added += count;
            // A short block leaves the vectors shrunk, so they are grown back before the next
            // fetch. Both steps must follow the loop above, as they change the buffers it reads.
            resize();
            pending_ = statement_->fetch();
            if (!rowByRow_) break;  // a block per call
        }
        return added;
    }

    // Clearing pending_ makes a later readBlock return 0 instead of reaching for the statement
    // that is gone.
    void close() override {
        pending_ = false;
        statement_.reset();
    }

private:
    // Binds the parameters as the real execution does, since the statement runs here too. The row
    // and the bindings are declared before the probe that refers to them, so the probe is
    // destroyed first.
    void describe(soci::session& session, const std::string& sql, const ParamList& params) {
        soci::row row;
        Bindings bindings;
        soci::statement probe(session);
        probe.alloc();
        bindings.attach(probe, params);
        probe.exchange(soci::into(row));
        probe.prepare(sql);
        probe.define_and_bind();
        // Without data exchange: the row receives the column descriptions, and no values are read
        // from it.
        probe.execute(false);
        for (std::size_t i = 0; i < row.size(); ++i) {
            names_.push_back(QString::fromStdString(row.get_properties(i).get_name()));
            columns_.emplace_back().kind = row.get_properties(i).get_data_type();
        }
    }

    // SOCI matches into() variables to result columns by position, so this must be called once for
    // each column, in order. The indicator goes along because SOCI raises an error when a null
    // arrives without one.
    void exchange(soci::session& session, ColumnValues& column) {
        soci::statement& st = *statement_;
        if (rowByRow_) {
            switch (column.kind) {
                case soci::dt_blob:
                    // A soci::blob belongs to a session, so it can only be made here and not
                    // together with its ColumnValues.
                    column.blob = std::make_unique<soci::blob>(session);
                    st.exchange(soci::into(*column.blob, column.indicator));
                    break;
                case soci::dt_double: st.exchange(soci::into(column.real, column.indicator)); break;
                case soci::dt_integer:
                case soci::dt_long_long:
                case soci::dt_unsigned_long_long: st.exchange(soci::into(column.integer, column.indicator)); break;
                case soci::dt_date: st.exchange(soci::into(column.date, column.indicator)); break;
                default: st.exchange(soci::into(column.text, column.indicator)); break;
            }
            return;
        }
        switch (column.kind) {
            case soci::dt_double: st.exchange(soci::into(column.reals, column.indicators)); break;
            case soci::dt_integer:
            case soci::dt_long_long:
            case soci::dt_unsigned_long_long: st.exchange(soci::into(column.integers, column.indicators)); break;
            case soci::dt_date: st.exchange(soci::into(column.dates, column.indicators)); break;
            default: st.exchange(soci::into(column.texts, column.indicators)); break;
        }
    }

    // SOCI fills as many rows as the vectors hold, and shrinks them to what came.
    void resize() {
        // Single values have no size to restore. Leaving `indicators` empty here is also how add
        // recognises this mode.
        if (rowByRow_) return;
        const auto size = static_cast<std::size_t>(blockRows_);
        for (ColumnValues& column : columns_) {
            column.indicators.resize(size);
            switch (column.kind) {
                case soci::dt_double: column.reals.resize(size); break;
                case soci::dt_integer:
                case soci::dt_long_long:
                case soci::dt_unsigned_long_long: column.integers.resize(size); break;
                case soci::dt_date: column.dates.resize(size); break;
                default: column.texts.resize(size); break;
            }
        }
    }

    // Appends one value to the builder. `row` is an index into the vectors and is not used for
    // single values.
    static void add(ColumnValues& column, int row, Dataset::Builder& rows) {
        const auto at = static_cast<std::size_t>(row);
        const bool single = column.indicators.empty();
        // Nulls are settled first, because the value beside a null indicator has no meaning.
        if ((single ? column.indicator : column.indicators[at]) == soci::i_null) {
            rows.addNull();
            return;
        }
        switch (column.kind) {
            case soci::dt_blob: {
                std::string bytes(column.blob->get_len(), '\0');
                // A BLOB of length zero skips the read but is still added as an empty BLOB, not as
                // a null.
                if (!bytes.empty()) {
                    try {
                        column.blob->read_from_start(bytes.data(), bytes.size());
                    } catch (const soci::soci_error&) {
                        // Backends of SOCI 4.0 other than Oracle's offer only the older call.
                        column.blob->read(0, bytes.data(), bytes.size());
                    }
                }
                rows.addBlob(bytes.data(), static_cast<int>(bytes.size()));
                return;
            }
            case soci::dt_double: rows.addReal(single ? column.real : column.reals[at]); return;
            case soci::dt_integer:
            case soci::dt_long_long:
            case soci::dt_unsigned_long_long: rows.addInteger(single ? column.integer : column.integers[at]); return;
            case soci::dt_date: rows.addDateTime(tmDays(single ? column.date : column.dates[at])); return;
            default: {
                const std::string& text = single ? column.text : column.texts[at];
                // Oracle has no empty texts.
                if (text.empty()) rows.addNull();
                else rows.addText(text);
            }
        }
    }

    int blockRows_;
    bool rowByRow_ = false;
    std::vector<QString> names_;
    std::deque<ColumnValues> columns_;
    Bindings bindings_;
    // Declared after the columns and bindings it refers to, so it is destroyed before them.
    std::unique_ptr<soci::statement> statement_;
    bool pending_ = false;
};

}  // namespace

struct SociBackend::Impl {
    std::string backendName;
    soci::session session;
    // Set only once the session has opened, so after a failed first connect connected() is false
    // and disconnect() does nothing.
    bool open = false;
    int blockRows = kDefaultFetchBlockRows;
    FetchProgress progress;
};

SociBackend::SociBackend(std::string backendName) : impl_(std::make_unique<Impl>()) {
    impl_->backendName = std::move(backendName);
}

// Defined where Impl is complete, which unique_ptr needs in order to delete it.
SociBackend::~SociBackend() = default;

// Each value is quoted and its own quotes are doubled: a"b is written as "a""b".
std::string SociBackend::connectString(const std::string& backendName, const ConnectionParams& params) {
    auto quoted = [](const QString& value) {
        QString v = value;
        v.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return "\"" + v.toStdString() + "\"";
    };
    // SQLite gets the database alone; user name and password are left out.
    if (backendName == "sqlite3") return "db=" + quoted(params.database);
    return "service=" + quoted(params.database) + " user=" + quoted(params.userName) +
           " password=" + quoted(params.password);
}

void SociBackend::connect(const ConnectionParams& params) {
    // Settled once per connection and used by each later fetch.
    impl_->blockRows = boundedFetchBlockRows(params.fetchBlockRows);
    try {
        // The backends linked into the module open through their factory; SOCI loads any other
        // by name at run time (a static build has no shared library to find for them).
        if (impl_->backendName == "sqlite3")
            impl_->session.open(*soci::factory_sqlite3(), connectString(impl_->backendName, params));
        else
            impl_->session.open(impl_->backendName, connectString(impl_->backendName, params));
        impl_->open = true;
    } catch (const soci::soci_error& e) {
        const std::string words = e.get_error_message();
        // SOCI loads its backends by name at run time: say what is missing, not only how it failed.
        if (words.find("shared library") != std::string::npos || words.find("backend") != std::string::npos)
            throw DatabaseError("O acesso nativo ao " + impl_->backendName + " (biblioteca libsoci_" + impl_->backendName +
                                " do SOCI, com o cliente do banco) não está instalado nesta máquina; use DRIVER=odbc "
                                "ou instale o SOCI com esse backend. (" + words + ")");
        // The connect string carries the password: report the server's words only.
        throw DatabaseError(words);
    }
}

// The flag makes a repeated call harmless to the session: only the first one closes it.
void SociBackend::disconnect() {
    if (impl_->open) impl_->session.close();
    impl_->open = false;
}

bool SociBackend::connected() const { return impl_->open; }

// Read when a fetch starts, so a new callback applies from the next fetch on.
void SociBackend::setFetchProgress(FetchProgress progress) { impl_->progress = std::move(progress); }

std::unique_ptr<Dataset> SociBackend::fetch(const QString& sql, const ParamList& params) {
    try {
        // The statement, its buffers and its bound values live for this call only and are released
        // when it ends, by an exception too.
        SociResult result(impl_->session, sql.toStdString(), params, impl_->blockRows);
        return fetchInBlocks(result, impl_->progress);
    } catch (const soci::soci_error& e) {
        throw DatabaseError(e.get_error_message());
    }
}

void SociBackend::execute(const QString& sql, const ParamList& params) {
    try {
        // Declared before the statement, so the bound values outlast it even when an exception
        // unwinds the block.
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

// The id is trimmed and lower-cased, so " ORA " selects Oracle through SOCI. An empty id means
// SQLite, which is served by SqliteBackend and not by the sqlite3 branch of SociBackend. An
// unknown id throws, so the caller gets a backend or an exception, not null.
std::unique_ptr<Backend> makeBackend(const ConnectionParams& params) {
    const QString driver = params.driverId.trimmed().toLower();
    if (driver.isEmpty() || driver == QLatin1String("sqlite")) return std::make_unique<SqliteBackend>();
    if (driver == QLatin1String("oracle") || driver == QLatin1String("ora")) return std::make_unique<SociBackend>("oracle");
    if (driver == QLatin1String("odbc")) return std::make_unique<OdbcBackend>();
    throw DatabaseError("Driver de banco de dados desconhecido: " + driver.toStdString());
}

}  // namespace r14::db
