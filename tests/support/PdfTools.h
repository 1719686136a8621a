#pragma once
// What tests learn of a PDF file through poppler's and qpdf's command line tools: its text, its
// fonts, its structural check and its pages as pictures. A test without the tools skips.

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <vector>

namespace r14::test::pdf {

inline bool hasTools(const QStringList& programs) {
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty()) return false;
    return true;
}

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(program), arguments);
    ToolRun run;
    if (!process.waitForFinished(120000)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// pdftotext's text, laid out as on the page or in reading order.
inline QString text(const QString& path, bool layout = true) {
    QStringList arguments;
    if (layout) arguments << QStringLiteral("-layout");
    return runTool(QStringLiteral("pdftotext"), arguments << path << QStringLiteral("-")).out;
}

// Runs of blanks as one: the column pdftotext gives a word says nothing of the PDF itself.
inline QString words(QString text) { return text.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" ")); }

struct FontRow {
    QString name, type, encoding;
    bool embedded = false, subset = false, unicode = false;
};

inline std::vector<FontRow> fonts(const QString& path) {
    std::vector<FontRow> rows;
    const QStringList lines = runTool(QStringLiteral("pdffonts"), {path}).out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // name, type (one or two words), encoding, emb, sub, uni, object, generation
    static const QRegularExpression row(QStringLiteral(R"(^(\S+)\s+(.+?)\s+(\S+)\s+(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)"));
    for (const QString& line : lines) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch()) continue;
        rows.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4) == u"yes", m.captured(5) == u"yes", m.captured(6) == u"yes"});
    }
    return rows;
}

// qpdf's structural check: empty when clean, else what it said.
inline QString checkProblems(const QString& path) {
    const ToolRun run = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (run.exitCode == 0 && !run.out.contains(QStringLiteral("WARNING"))) return {};
    return run.out + run.err;
}

// Page `page` (1-based) at `dpi`, as pdftoppm renders it.
inline QImage render(const QString& path, int page, int dpi = 100) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"), QString::number(page),
                                         QStringLiteral("-l"), QString::number(page), QStringLiteral("-png"),
                                         QStringLiteral("-singlefile"), path, prefix});
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

struct PixelDifference {
    bool sameSize = false;
    double meanDifference = 0;  // of gray levels, 0 to 255
    double farApart = 0;        // share of pixels whose gray levels differ by more than half the range
};

inline PixelDifference compare(const QImage& a, const QImage& b) {
    PixelDifference d;
    d.sameSize = a.size() == b.size() && !a.isNull();
    if (!d.sameSize) return d;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8), gb = b.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    long long far = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* la = ga.constScanLine(y);
        const uchar* lb = gb.constScanLine(y);
        for (int x = 0; x < ga.width(); ++x) {
            const int delta = std::abs(int(la[x]) - int(lb[x]));
            sum += delta;
            far += delta > 128;
        }
    }
    const double pixels = double(ga.width()) * ga.height();
    d.meanDifference = sum / pixels;
    d.farApart = far / pixels;
    return d;
}

}  // namespace r14::test::pdf
