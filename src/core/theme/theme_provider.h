#pragma once

#include <QObject>

#include <optional>
#include <string>

#include "core/theme/app_theme.h"
#include "core/theme/theme_families.h"

namespace scrubline {

// The look the user chose. Lives in memory only: every start begins with the defaults below.
struct ThemeState
{
    std::string familyId = "solarpunk";
    ThemeVariant variant = ThemeVariant::dark;
    bool dyslexiaFont = false;
    double uiScale = 1.0;

    ThemeState copyWith(std::optional<bool> dyslexiaFont = std::nullopt,
                        std::optional<std::string> familyId = std::nullopt,
                        std::optional<double> uiScale = std::nullopt,
                        std::optional<ThemeVariant> variant = std::nullopt) const;

    // The family named by familyId, or "solarpunk" when no family has that id.
    const ThemeFamily &family() const;
    AppTheme themeData() const;

    bool operator==(const ThemeState &) const = default;
};

// Holds the one ThemeState; every setter replaces it with a copy and emits changed().
class ThemeNotifier : public QObject
{
    Q_OBJECT
public:
    explicit ThemeNotifier(QObject *parent = nullptr);

    const ThemeState &state() const { return m_state; }

    void setFamily(const std::string &id);
    void setVariant(ThemeVariant variant);
    void setUiScale(double scale);
    void setDyslexiaFont(bool on);

signals:
    void changed();

private:
    void replace(ThemeState next);

    ThemeState m_state;
};

} // namespace scrubline
