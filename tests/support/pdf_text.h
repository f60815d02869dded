// A PDF read back as a reader sees it: the text pdftotext finds (layout kept), and that text
// page by page.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace scrubline::testing {

inline QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext ends every page with a form feed.
inline QStringList pdfPages(const QString &path)
{
    QStringList pages = pdfText(path).split(QLatin1Char('\f'));
    if (pages.size() > 1 && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace scrubline::testing
