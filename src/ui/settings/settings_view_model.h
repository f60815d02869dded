// The Settings section: the texts it works out (the version line, the UI scale as a percentage,
// how long ago the last sync was).
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/time/stamp.h"

namespace scrubline {

class SettingsViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // "v1.0.8 | Quillfen"
    Q_PROPERTY(QString versionLine READ versionLine CONSTANT)
    // "v1.0.8"
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    explicit SettingsViewModel(QObject *parent = nullptr);

    static QString versionText();
    static QString versionLine();

    // 1.15 -> "115%": the scale times 100, rounded half away from zero.
    Q_INVOKABLE static QString scalePercent(double scale);

    // "Just now", "5m ago", "3h ago", else the local "2025-03-05 14:07"; a text that is no
    // date-time is shown as it is.
    static QString formatSyncTime(const QString &stamp, const Stamp &now);
};

} // namespace scrubline
