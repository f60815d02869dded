/*
 * Turns the app version, the UI scale and sync stamps into display text, without keeping any
 * state.
 */
#include "settings_view_model.h"

#include <cmath>

#include "core/app_version.h"
#include "ui/lists/screen_texts.h"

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
    // Rounded before the cast, which would cut off the fraction: 1.15 * 100 comes out just under
    // 115 and would show as 114%.
    return QString::number(static_cast<long long>(std::round(scale * 100))) + QLatin1Char('%');
}

QString SettingsViewModel::formatSyncTime(const QString &stamp, const Stamp &now)
{
    Stamp when;
    if (!Stamp::tryParse(stamp.toStdString(), when))
        return stamp;
    if (auto recent = screens::recentText(when, now.micros()))
        return *recent;
    return screens::dayAndMinute(when);
}

} // namespace scrubline
