// "Export CSV…" in Settings → DATA: invoices, payments or clients over a range of days (this
// year so far to start with), written to the file the person chooses.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace scrubline {

class AppContainer;

class CsvExportForm : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "Invoices", "Payments", "Clients"
    Q_PROPERTY(QStringList kinds READ kinds CONSTANT)
    Q_PROPERTY(int kind MEMBER m_kind NOTIFY changed)
    Q_PROPERTY(QString fromIso READ fromIso WRITE setFromIso NOTIFY changed)
    Q_PROPERTY(QString toIso READ toIso WRITE setToIso NOTIFY changed)
    Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
    Q_PROPERTY(QString toText READ toText NOTIFY changed)
    // "The first day is after the last." or "".
    Q_PROPERTY(QString rangeError READ rangeError NOTIFY changed)
    Q_PROPERTY(bool canExport READ canExport NOTIFY changed)

public:
    explicit CsvExportForm(QObject *parent = nullptr);
    explicit CsvExportForm(AppContainer &container, QObject *parent = nullptr);

    QStringList kinds() const;
    QString fromIso() const { return m_from.toString(Qt::ISODate); }
    QString toIso() const { return m_to.toString(Qt::ISODate); }
    void setFromIso(const QString &iso);
    void setToIso(const QString &iso);
    QString fromText() const;
    QString toText() const;
    QString rangeError() const;
    bool canExport() const { return rangeError().isEmpty(); }

    // "invoices-2025-01-01-to-2025-03-05.csv" in the documents folder.
    Q_INVOKABLE QUrl suggestedUrl() const;
    // Writes the file whole or not at all; the snack bar says where it went or why not.
    Q_INVOKABLE bool write(const QUrl &file);

signals:
    void changed();

private:
    AppContainer &m_container;
    int m_kind = 0;
    QDate m_from, m_to;
};

} // namespace scrubline
