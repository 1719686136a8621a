/*
 * Writes a SpreadsheetContent to a temporary .xlsx, has workbookDefect read the result back, and
 * commits it through FileReplacement only when no defect is found. writeSpreadsheet drives it: the
 * content is checked, one Formats serves the sheets, and a SheetWriter per sheet puts out header,
 * rows and totals strictly downwards, as constant-memory mode demands. On the way it gathers
 * column widths, sums and the number of the last row, which is later compared with what the file
 * holds. Failures go through file.fail, and the code after it counts on it not returning. A stop
 * asked through the progress callback ends in false with nothing committed.
 */
#include <xlsxwriter.h>

#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/FileReplacement.h"
#include "platform/spreadsheet/Spreadsheet.h"
#include "platform/spreadsheet/WholeWorkbook.h"

namespace r14::spreadsheet {

namespace {

using files::FileReplacement;

// Sizes the arrays in Formats, whose constructor casts 0 to 5 back to ColumnKind. A kind added to
// the enumeration needs this raised too, or kindIndex would point past the arrays.
constexpr int kKinds = 6;
constexpr qsizetype kMaxTextLength = 32767;  // characters a cell holds
// Characters; a longer text runs on under its neighbours rather than widen its column.
constexpr double kMaxWidth = 60;
// Widths are in characters. fitColumns adds the padding first and then holds the result between
// the minimum and the maximum.
constexpr double kMinWidth = 5;
constexpr double kWidthPadding = 2;
// Bold letters run wider, so the length of a bold text is multiplied by this: 20 characters count
// as 22.
constexpr double kBoldWidening = 1.1;
// Rows between two calls of the progress callback, to keep its cost out of the row loop.
constexpr int kProgressEvery = 4096;

// Day 0 of the module's day counts, the same as in Value.cpp; the two must stay equal. It makes
// 01/01/1900 day 2 and 01/03/1900 day 61.
const QDate kDayZero(1899, 12, 30);

int kindIndex(ColumnKind kind) { return static_cast<int>(kind); }

const char* numberFormat(ColumnKind kind) {
    switch (kind) {
        // Null stands for "no number format"; Formats::make then creates a format only if bold is
        // wanted.
        case ColumnKind::Text: return nullptr;
        case ColumnKind::Integer: return "0";
        case ColumnKind::Decimal3: return "#,##0.000";
        case ColumnKind::Date: return "dd/mm/yyyy";
        case ColumnKind::Time: return "hh:mm:ss";
        case ColumnKind::DateTime: return "dd/mm/yyyy hh:mm:ss";
    }
    return nullptr;
}

// The workbook's formats: one a column kind for the rows, the same in bold for the totals, and
// the header's.
class Formats {
public:
    explicit Formats(lxw_workbook* workbook) {
        for (int i = 0; i < kKinds; ++i) {
            cells_[i] = make(workbook, static_cast<ColumnKind>(i), false);
            totals_[i] = make(workbook, static_cast<ColumnKind>(i), true);
        }
    }
    lxw_format* cell(ColumnKind kind) const { return cells_[kindIndex(kind)]; }
    lxw_format* total(ColumnKind kind) const { return totals_[kindIndex(kind)]; }
    // Text has no number format, so its totals entry is bold and nothing else, which suits the
    // header and the totals caption as well.
    lxw_format* bold() const { return totals_[kindIndex(ColumnKind::Text)]; }

private:
    static lxw_format* make(lxw_workbook* workbook, ColumnKind kind, bool bold) {
        const char* format = numberFormat(kind);
        // Plain text gets a null format, which libxlsxwriter takes as the default one. writeText
        // also relies on it: an empty text without a format makes no cell.
        if (!format && !bold) return nullptr;
        // The format belongs to the workbook and is freed with it, so the pointers kept here are
        // good only while the workbook is open.
        lxw_format* made = workbook_add_format(workbook);
        if (format) format_set_num_format(made, format);
        if (bold) format_set_bold(made);
        return made;
    }

    std::array<lxw_format*, kKinds> cells_{};
    std::array<lxw_format*, kKinds> totals_{};
};

// Excel counts days from 1 = 01/01/1900 and holds a 29/02/1900 that never was: from 01/03/1900
// on its count is the module's. NaN for what it cannot show.
double excelSerial(double days) {
    if (days >= 61) return days;
    // Days 2 to 60 lie before the day that never was and move down by one: 01/01/1900 goes from 2
    // to 1, 28/02/1900 from 60 to 59.
    if (days >= 2) return days - 1;
    return std::nan("");
}

// Characters of the integer part, the minus sign included: -1234.5 gives 4 + 1 = 5, and 0.5 gives
// 1. The bound of 20 also ends the loop for an infinite sum, which dividing never makes smaller.
int integerDigits(double number) {
    double magnitude = std::fabs(number);
    int digits = 1;
    while (magnitude >= 10 && digits < 20) {
        magnitude /= 10;
        ++digits;
    }
    return digits + (number < 0 ? 1 : 0);
}

// Characters a number shows in a column of `kind`, for the column's width.
int shownLength(double number, ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Date: return 10;
        case ColumnKind::Time: return 8;
        case ColumnKind::DateTime: return 19;
        case ColumnKind::Decimal3: {
            const int digits = integerDigits(number);
            // One separator for every three digits after the first, then the point and three
            // decimals: 1234567.891 has 7 digits, so 7 + 2 + 4 = 13, the length of 1,234,567.891.
            return digits + (digits - 1) / 3 + 4;
        }
        case ColumnKind::Text:
        // A number with a fraction gets four more characters for the point and some decimals: 12
        // gives 2, 12.5 gives 6.
        case ColumnKind::Integer: return integerDigits(number) + (number == std::floor(number) ? 0 : 4);
    }
    return 0;
}

// A cell's text as UTF-8, cut to what a cell holds, without the characters XML cannot carry:
// control characters, U+FFFE, U+FFFF and halves of surrogate pairs become U+FFFD.
QByteArray cellText(const QString& text) {
    QString kept = text;
    // The limit counts UTF-16 units, as QString does. When the last unit that fits is the first
    // half of a surrogate pair, the cut falls one unit earlier, so that the pair is dropped whole
    // instead of leaving a half to be replaced.
    if (kept.size() > kMaxTextLength) kept.truncate(kMaxTextLength - (kept.at(kMaxTextLength - 1).isHighSurrogate() ? 1 : 0));
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        if (c.isHighSurrogate() && i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate()) {
            ++i;  // a whole pair
            continue;
        }
        const char16_t u = c.unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        // Whole pairs were skipped above, so a surrogate that gets here stands alone. One unit
        // replaces one unit, which keeps the index valid and the length within the limit.
        if (control || u == 0xFFFE || u == 0xFFFF || c.isSurrogate()) kept[i] = QChar(0xFFFD);
    }
    return kept.toUtf8();
}

// The last text of a column and its UTF-8: consecutive rows often repeat a text (a customer, a
// product) and a dataset hands the same text out shared. Holding the text keeps its storage, so
// a new text can never come at the same address.
struct TextCache {
    QString text;
    QByteArray utf8;

    // The pointer returned lasts until the next call with a different text, so it must be used
    // before then.
    const char* utf8Of(const QString& value) {
        // Address and size are compared, not contents, so a repeated text costs neither a scan nor
        // a conversion. The isNull test covers the first call, when an empty value could match the
        // still empty `text` before anything was converted.
        if (value.constData() != text.constData() || value.size() != text.size() || utf8.isNull()) {
            text = value;
            utf8 = cellText(value);
        }
        return utf8.constData();
    }
};

// Writes one sheet. The calls must come in the order frame, header, row for each index upwards,
// totals, fitColumns: the header sets the starting widths, the rows raise them and add to the
// sums, and the last two use both. The sheet, formats and file are held by reference and must
// outlive the writer.
class SheetWriter {
public:
    SheetWriter(lxw_worksheet* worksheet, const Sheet& sheet, const Formats& formats, const FileReplacement& file)
        : worksheet_(worksheet),
          sheet_(sheet),
          formats_(formats),
          file_(file),
          widths_(sheet.columns.size(), 0.0),
          sums_(sheet.columns.size(), 0.0),
          texts_(sheet.columns.size()) {}

    void header() {
        const double widening = sheet_.options.boldHeader ? kBoldWidening : 1.0;
        for (std::size_t c = 0; c < sheet_.columns.size(); ++c) {
            const Column& column = sheet_.columns[c];
            writeText(0, c, cellText(column.caption).constData(), sheet_.options.boldHeader ? formats_.bold() : nullptr);
            // Assigned, not compared with an earlier width, so a header written after the rows
            // would throw away what they had measured.
            widths_[c] = column.caption.size() * widening;
        }
    }

    void row(int index, const Row& values) {
        // Row 0 is the header, so data row 0 goes to sheet row 1, which a spreadsheet shows as row
        // 2.
        const lxw_row_t at = static_cast<lxw_row_t>(index) + 1;
        // Values beyond the last column are dropped, and columns beyond the last value stay blank.
        const std::size_t count = std::min(values.size(), sheet_.columns.size());
        for (std::size_t c = 0; c < count; ++c) cell(at, c, values[c]);
    }

    // Writes the row just below the data: with 3 rows, which fill sheet rows 1 to 3, the totals go
    // to row 4. At least one column is required, since the caption takes column 0; writeSheet sees
    // to that.
    void totals(int rowCount) {
        const lxw_row_t at = static_cast<lxw_row_t>(rowCount) + 1;
        writeText(at, 0, cellText(sheet_.options.totalsCaption).constData(), formats_.bold());
        widths_[0] = std::max(widths_[0], sheet_.options.totalsCaption.size() * kBoldWidening);
        // Column 0 holds the caption, so it gets no sum even when it is marked as summed.
        for (std::size_t c = 1; c < sheet_.columns.size(); ++c) {
            const Column& column = sheet_.columns[c];
            if (!column.summed) continue;
            // Rounding removes the drift of binary addition: 0.1 + 0.2 adds up to
            // 0.30000000000000004 and is stored as 0.3.
            const double sum = column.kind == ColumnKind::Decimal3 ? std::round(sums_[c] * 1000) / 1000 : sums_[c];
            // Without rows the range in column B would read B2:B1, which takes in the total's own
            // cell, so a plain number is written in place of the formula.
            if (rowCount == 0) {
                writeNumber(at, c, sum, formats_.total(column.kind));
            } else {
                char range[64];
                // The range covers the data rows alone: for column 1 and 3 rows it is B2:B4,
                // leaving out the header in B1 and the total in B5.
                lxw_rowcol_to_range(range, 1, col(c), static_cast<lxw_row_t>(rowCount), col(c));
                const QByteArray formula = QByteArrayLiteral("=SUM(") + range + ')';
                // The sum goes along as the formula's stored result, so a program that does not
                // recalculate still shows it.
                made(at, worksheet_write_formula_num(worksheet_, at, col(c), formula.constData(), formats_.total(column.kind), sum));
            }
            widths_[c] = std::max(widths_[c], shownLength(sum, column.kind) * kBoldWidening);
        }
    }

    // The number (from 1) of the last row with a cell; 0 when there is none.
    int lastRow() const { return lastRow_; }

    // The frozen header and the filter over the rows to come: in constant-memory mode no row may
    // be named once a later one is written.
    void frame(int rowCount) {
        if (sheet_.options.freezeHeader) worksheet_freeze_panes(worksheet_, 1, 0);
        // The filter stops at the last data row, so filtering or sorting leaves the totals row in
        // place.
        if (sheet_.options.autoFilter && !sheet_.columns.empty())
            check(worksheet_autofilter(worksheet_, 0, 0, static_cast<lxw_row_t>(rowCount), col(sheet_.columns.size() - 1)));
    }

    // The widths, once every text has been seen.
    void fitColumns() {
        for (std::size_t c = 0; c < sheet_.columns.size(); ++c) {
            // An empty column without a caption gets 0 + 2, raised to 5; a longest text of 30 gets
            // 32; one of 200 is held at 60.
            const double width = std::clamp(widths_[c] + kWidthPadding, kMinWidth, kMaxWidth);
            check(worksheet_set_column(worksheet_, col(c), col(c), width, nullptr));
        }
    }

private:
    static lxw_col_t col(std::size_t c) { return static_cast<lxw_col_t>(c); }

    // Writes a value by its own type first: a text stays a text in a column of any kind, and only
    // a number is converted by the column's kind.
    void cell(lxw_row_t at, std::size_t c, const Value& value) {
        const Column& column = sheet_.columns[c];
        if (value.isText()) {
            writeText(at, c, texts_[c].utf8Of(value.text()), nullptr);
            widths_[c] = std::max(widths_[c], static_cast<double>(value.text().size()));
            return;
        }
        // Empty values, NaN and infinities leave the cell blank, as a cell cannot hold such
        // numbers, and they stay out of the sum.
        if (!value.isNumber() || !std::isfinite(value.number())) return;
        double number = value.number();
        switch (column.kind) {
            // The rounded number is the one both written and added to the sum, so the stored total
            // agrees with what SUM finds in the cells: 2.00049 counts as 2.
            case ColumnKind::Decimal3: number = std::round(number * 1000) / 1000; break;
            // Rounding down drops the time of day, so 45000.75 is stored as the plain date 45000.
            case ColumnKind::Date: number = excelSerial(std::floor(number)); break;
            case ColumnKind::DateTime: number = excelSerial(number); break;
            default: break;
        }
        // NaN can only come from excelSerial here, since numbers that are not finite were turned
        // away above.
        if (std::isnan(number)) {
            // Before 1900: the date as it reads.
            const QString shown = kDayZero.addDays(static_cast<qint64>(std::floor(value.number())))
                                      .toString(column.kind == ColumnKind::Date ? u"dd/MM/yyyy" : u"dd/MM/yyyy HH:mm:ss");
            // This goes one level deep and no further, because the value is now a text: 0 in a
            // Date column is written as 30/12/1899. It widens the column but is not summed.
            cell(at, c, Value(shown));
            return;
        }
        writeNumber(at, c, number, formats_.cell(column.kind));
        widths_[c] = std::max(widths_[c], static_cast<double>(shownLength(number, column.kind)));
        if (column.summed) sums_[c] += number;
    }

    void writeNumber(lxw_row_t at, std::size_t c, double number, lxw_format* format) {
        made(at, worksheet_write_number(worksheet_, at, col(c), number, format));
    }

    // An empty text makes a cell only with a format.
    void writeText(lxw_row_t at, std::size_t c, const char* utf8, lxw_format* format) {
        const lxw_error error = worksheet_write_string(worksheet_, at, col(c), utf8, format);
        // Only a cell that really appears in the file may move lastRow_, because workbookDefect
        // compares that number with the rows it finds.
        if (*utf8 || format) made(at, error);
        else check(error);
    }

    // Rows are written downwards, so the latest is also the highest and no comparison is needed.
    // `at` counts from 0 and lastRow_ from 1, as the row numbers inside the file do.
    void made(lxw_row_t at, lxw_error error) {
        check(error);
        lastRow_ = static_cast<int>(at) + 1;
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            file_.fail(QStringLiteral("planilha '%1': %2").arg(sheet_.name, QString::fromUtf8(lxw_strerror(error))));
    }

    lxw_worksheet* worksheet_;
    const Sheet& sheet_;
    const Formats& formats_;
    const FileReplacement& file_;
    // In characters, before padding and limits; one entry a column, as in the two vectors below.
    std::vector<double> widths_;
    std::vector<double> sums_;
    // One cache a column, because repeats run down a column while neighbouring cells differ.
    std::vector<TextCache> texts_;
    int lastRow_ = 0;
};

// Rows written across the sheets, for the progress callback.
class Progress {
public:
    // `total` covers the rows of all sheets, and done_ runs on from one sheet to the next. The
    // options are held by reference.
    Progress(const WriteOptions& options, int total) : options_(options), total_(total) {}
    // False when the callback asks to stop.
    bool advance() {
        ++done_;
        if (!options_.progress || done_ % kProgressEvery != 0) return true;
        return options_.progress(done_, total_);
    }
    // Called at the end of each sheet, so short sheets are reported too: two sheets of 5000 rows
    // give calls at 4096, 5000, 8192 and 10000.
    bool report() const { return !options_.progress || options_.progress(done_, total_); }

private:
    const WriteOptions& options_;
    int total_;
    int done_ = 0;
};

// The number (from 1) of the sheet's last row with a cell; none when stopped through the progress.
std::optional<int> writeSheet(lxw_worksheet* worksheet, const Sheet& sheet, const Formats& formats, const FileReplacement& file,
                              Progress& progress) {
    SheetWriter writer(worksheet, sheet, formats, file);
    const int rowCount = sheet.rowCount();
    writer.frame(rowCount);
    writer.header();
    if (sheet.source.read) {
        Row values(sheet.columns.size());
        for (int r = 0; r < rowCount; ++r) {
            // The same Row serves every read, so it is emptied first; otherwise a column the
            // source leaves unset would repeat the value of the row before.
            std::fill(values.begin(), values.end(), Value());
            sheet.source.read(r, values);
            writer.row(r, values);
            if (!progress.advance()) return std::nullopt;
        }
    } else {
        for (int r = 0; r < rowCount; ++r) {
            writer.row(r, sheet.rows[static_cast<std::size_t>(r)]);
            if (!progress.advance()) return std::nullopt;
        }
    }
    if (!sheet.options.totalsCaption.isEmpty() && !sheet.columns.empty()) writer.totals(rowCount);
    writer.fitColumns();
    if (!progress.report()) return std::nullopt;
    return writer.lastRow();
}

// What cannot go into a workbook, before anything is written.
void checkContent(const SpreadsheetContent& content, lxw_workbook* workbook, const FileReplacement& file) {
    QSet<QString> names;
    for (const Sheet& sheet : content.sheets) {
        // No sheet has been added at this point, so libxlsxwriter cannot notice names repeated
        // within the content; the set below does that.
        const lxw_error name = workbook_validate_sheet_name(workbook, sheet.name.toUtf8().constData());
        if (name != LXW_NO_ERROR)
            file.fail(QStringLiteral("nome de planilha inválido '%1' (%2)").arg(sheet.name, QString::fromUtf8(lxw_strerror(name))));
        // Spreadsheets tell sheet names apart without regard to case.
        const QString folded = sheet.name.toCaseFolded();
        if (names.contains(folded)) file.fail(QStringLiteral("nome de planilha repetido '%1'").arg(sheet.name));
        names.insert(folded);
        // Counts the header and, with a caption, the totals row. The sum is made in 64 bits so
        // that a row count near the top of int cannot overflow.
        const qint64 rows = qint64(sheet.rowCount()) + 1 + (sheet.options.totalsCaption.isEmpty() ? 0 : 1);
        if (rows > LXW_ROW_MAX || sheet.columns.size() > LXW_COL_MAX)
            file.fail(QStringLiteral("a planilha '%1' tem %2 linhas e %3 colunas; uma planilha comporta %4 linhas e %5 colunas")
                          .arg(sheet.name)
                          .arg(rows)
                          .arg(sheet.columns.size())
                          .arg(LXW_ROW_MAX)
                          .arg(LXW_COL_MAX));
    }
    if (content.sheets.empty()) file.fail(QStringLiteral("nenhuma planilha a gravar"));
}

// Puts the error of closing into words. `systemError` is the errno left by the close, 0 when there
// was none, and is added in brackets because it often tells the real cause, such as a full disk.
QString closingFailure(lxw_error error, int systemError) {
    QString reason;
    switch (error) {
        case LXW_ERROR_CREATING_XLSX_FILE: reason = QStringLiteral("o arquivo não pôde ser criado"); break;
        case LXW_ERROR_CREATING_TMPFILE: reason = QStringLiteral("um arquivo temporário não pôde ser criado"); break;
        case LXW_ERROR_READING_TMPFILE: reason = QStringLiteral("um arquivo temporário não pôde ser lido"); break;
        case LXW_ERROR_MEMORY_MALLOC_FAILED: reason = QStringLiteral("memória insuficiente"); break;
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE: reason = QStringLiteral("falha ao gravar o conteúdo compactado"); break;
        default: reason = QString::fromUtf8(lxw_strerror(error)); break;
    }
    if (systemError != 0) reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
    return reason;
}

// A workbook in constant-memory mode (each sheet's rows go to a temporary file as they are
// written): closed, it writes the file; abandoned, it is freed with the temporary files of its
// sheets, which libxlsxwriter's own freeing leaves open.
class Workbook {
public:
    explicit Workbook(const QByteArray& path) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(path.constData(), &options);
    }
    // After close() the pointer is null and nothing is left to do. Otherwise the streams are
    // closed first and their pointers cleared, so that the freeing that follows cannot touch a
    // closed stream.
    ~Workbook() {
        if (!workbook_) return;
        for (lxw_worksheet* worksheet : worksheets_) {
            if (worksheet->optimize_tmpfile) std::fclose(worksheet->optimize_tmpfile);
            worksheet->optimize_tmpfile = nullptr;
            worksheet->file = nullptr;
        }
        lxw_workbook_free(workbook_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return workbook_; }
    // The workbook owns the sheet; the list only lets the destructor reach its temporary file.
    lxw_worksheet* addWorksheet(const QString& name) {
        lxw_worksheet* worksheet = workbook_add_worksheet(workbook_, name.toUtf8().constData());
        if (worksheet) worksheets_.push_back(worksheet);
        return worksheet;
    }
    // workbook_close frees the workbook even when it fails, so the pointer is given up before the
    // call and the destructor cannot free it again.
    lxw_error close() { return workbook_close(std::exchange(workbook_, nullptr)); }

private:
    lxw_workbook* workbook_ = nullptr;
    std::vector<lxw_worksheet*> worksheets_;
};

}  // namespace

// Returns false only when the progress callback asks to stop; failures leave through file.fail.
bool writeSpreadsheet(const SpreadsheetContent& content, const QString& path, const WriteOptions& options) {
    // Declared before the workbook and so destroyed after it: the workbook is closed or freed
    // before the replacement ends.
    FileReplacement file(path);
    Workbook workbook(QFile::encodeName(file.temporaryPath()));
    if (!workbook.get()) file.fail(QStringLiteral("um arquivo temporário não pôde ser criado"));
    checkContent(content, workbook.get(), file);

    if (!content.title.isEmpty()) {
        // Needs a name of its own, since the properties hold a bare pointer into it until
        // workbook_set_properties has run.
        QByteArray title = content.title.toUtf8();
        lxw_doc_properties properties{};
        properties.title = title.data();
        workbook_set_properties(workbook.get(), &properties);
    }
    const Formats formats(workbook.get());
    int total = 0;
    for (const Sheet& sheet : content.sheets) total += sheet.rowCount();
    Progress progress(options, total);
    std::vector<int> lastRows;
    for (const Sheet& sheet : content.sheets) {
        lxw_worksheet* worksheet = workbook.addWorksheet(sheet.name);
        if (!worksheet) file.fail(QStringLiteral("a planilha '%1' não pôde ser criada").arg(sheet.name));
        const std::optional<int> lastRow = writeSheet(worksheet, sheet, formats, file, progress);
        if (!lastRow) return false;
        // In the order of the sheets, which is also how their parts are numbered: the first entry
        // belongs to sheet1.xml.
        lastRows.push_back(*lastRow);
    }

    // Successful calls do not reset errno, so it is cleared before closing and read right after,
    // before another call can change it.
    errno = 0;
    const lxw_error closed = workbook.close();
    const int systemError = errno;
    if (closed != LXW_NO_ERROR) file.fail(closingFailure(closed, systemError));
    // The check needs the closed file and must come before the commit, so that a defective one
    // does not take the destination's place.
    if (const QString defect = workbookDefect(file.temporaryPath(), lastRows); !defect.isEmpty()) file.fail(defect);
    file.commit();
    return true;
}

}  // namespace r14::spreadsheet
