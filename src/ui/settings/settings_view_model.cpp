#include "settings_view_model.h"

#include <cmath>

#include "core/app_version.h"

namespace scrubline {

SettingsViewModel::SettingsViewModel(QObject *parent) : QObject(parent) {}

QString SettingsViewModel::versionText()
{
    return QStringLiteral("v") + QLatin1String(kAppVersion);
}

QString SettingsViewModel::versionLine()
{
    return versionText() + QStringLiteral(" | Quillfen");
}

QString SettingsViewModel::scalePercent(double scale)
{
    return QString::number(static_cast<long long>(std::round(scale * 100))) + QLatin1Char('%');
}

QString SettingsViewModel::formatSyncTime(const QString &stamp, const Stamp &now)
{
    Stamp when;
    if (!Stamp::tryParse(stamp.toStdString(), when))
        return stamp;
    const std::int64_t minutes = (now.micros() - when.micros()) / (60LL * 1000000);
    if (minutes < 1)
        return QStringLiteral("Just now");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("m ago");
    const std::int64_t hours = minutes / 60;
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("h ago");
    const CivilTime t = when.toLocal().fields();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
}

} // namespace scrubline
