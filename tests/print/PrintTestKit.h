// Helpers of the print tests: the poppler tools on a printed PDF.
#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace kest::printkit {

// Runs a program to its end; its standard output, or a null array when it could not run or failed.
inline QByteArray run(const QString& program, const QStringList& arguments, QByteArray* errors = nullptr,
                      const QString& folder = QString())
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (errors)
            *errors = process.readAllStandardError() + process.readAllStandardOutput();
        return QByteArray();
    }
    QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

inline int pdfPageCount(const QString& pdf)
{
    const QByteArray info = run("pdfinfo", {pdf});
    for (const QByteArray& line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// The text of one page (1-based) as pdftotext -layout lays it out.
inline QString pdfPageText(const QString& pdf, int page)
{
    // Without the form feed that ends the page.
    return QString::fromUtf8(run("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}))
        .remove(QLatin1Char('\f'));
}

// Page 1 rendered by pdftoppm.
inline QImage pdfFirstPage(const QString& pdf, int dpi = 100)
{
    QTemporaryDir dir;
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-f", "1", "-l", "1", "-singlefile", pdf, dir.filePath("page")});
    return QImage(dir.filePath("page.png"));
}

inline int pixelsNear(const QImage& image, const QColor& colour, int tolerance = 24)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance
                && std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

// Pixels whose channels differ: the page is not black and white where there are any.
inline int colouredPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 8)
                ++count;
        }
    return count;
}

// Horizontal rules: bands of rows that are dark across more than half the page's width.
inline int horizontalRules(const QImage& image)
{
    int rules = 0;
    bool inRule = false;
    for (int y = 0; y < image.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
        const bool rule = dark > image.width() / 2;
        rules += rule && !inRule;
        inRule = rule;
    }
    return rules;
}

} // namespace kest::printkit
