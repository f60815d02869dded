#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantAnimation>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/theme/app_theme.h"
#include "core/theme/theme_provider.h"

class QQmlEngine;
class QJSEngine;

namespace scrubline {

// Adds the fonts shipped under :/fonts to the application font database. Call once after the
// QGuiApplication exists and before the first QML is loaded.
void registerBundledFonts();
// The families that registerBundledFonts() added from the bundle, in load order.
QStringList bundledFontFamilies();

// The theme as QML sees it: role colours (blended over 200 ms on every change), fonts, text sizes
// already multiplied by the UI scale, radii, spacing, and the four setters of the theme state.
class ThemeBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(QColor background READ background NOTIFY colorsChanged)
    Q_PROPERTY(QColor text READ text NOTIFY colorsChanged)
    Q_PROPERTY(QColor surface READ surface NOTIFY colorsChanged)
    Q_PROPERTY(QColor mutedText READ mutedText NOTIFY colorsChanged)
    Q_PROPERTY(QColor accent READ accent NOTIFY colorsChanged)
    Q_PROPERTY(QColor border READ border NOTIFY colorsChanged)
    Q_PROPERTY(QColor success READ success NOTIFY colorsChanged)
    Q_PROPERTY(QColor warning READ warning NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrollThumb READ scrollThumb NOTIFY colorsChanged)
    Q_PROPERTY(QColor scrollTrack READ scrollTrack NOTIFY colorsChanged)
    // Text and icons on a filled accent or error (buttons, the floating button): black or
    // white, whichever reads better on the colour drawn now.
    Q_PROPERTY(QColor onAccent READ onAccent NOTIFY colorsChanged)
    Q_PROPERTY(QColor onError READ onError NOTIFY colorsChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY brightnessChanged)

    Q_PROPERTY(QString fontFamily READ fontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily CONSTANT)

    Q_PROPERTY(qreal uiScale READ uiScale NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal displaySmall READ displaySmall NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal headlineMedium READ headlineMedium NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal headlineSmall READ headlineSmall NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal titleLarge READ titleLarge NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal titleMedium READ titleMedium NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal titleSmall READ titleSmall NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal bodyLarge READ bodyLarge NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal bodyMedium READ bodyMedium NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal bodySmall READ bodySmall NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal labelLarge READ labelLarge NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal labelMedium READ labelMedium NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal labelSmall READ labelSmall NOTIFY uiScaleChanged)
    Q_PROPERTY(qreal tooltipSize READ tooltipSize NOTIFY uiScaleChanged)

    Q_PROPERTY(int radiusCard READ radiusCard CONSTANT)
    Q_PROPERTY(int radiusButton READ radiusButton CONSTANT)
    Q_PROPERTY(int radiusInput READ radiusInput CONSTANT)
    Q_PROPERTY(int radiusDialog READ radiusDialog CONSTANT)
    Q_PROPERTY(int radiusTooltip READ radiusTooltip CONSTANT)
    Q_PROPERTY(int spacingXs READ spacingXs CONSTANT)
    Q_PROPERTY(int spacingS READ spacingS CONSTANT)
    Q_PROPERTY(int spacingM READ spacingM CONSTANT)
    Q_PROPERTY(int spacingL READ spacingL CONSTANT)
    Q_PROPERTY(int spacingXl READ spacingXl CONSTANT)

    Q_PROPERTY(QString familyId READ familyId NOTIFY stateChanged)
    Q_PROPERTY(QString variant READ variant NOTIFY stateChanged)
    Q_PROPERTY(bool dyslexiaFont READ dyslexiaFont NOTIFY stateChanged)
    // {id, name, accent}: accent is the family's dark-set accent, for swatches.
    Q_PROPERTY(QVariantList families READ families CONSTANT)

public:
    static constexpr int kBlendMs = 200;

    // Wraps notifier without owning it; the colours follow its state from here on.
    explicit ThemeBridge(ThemeNotifier *notifier, QObject *parent = nullptr);
    ~ThemeBridge() override;

    // The app-wide instance, made on first use over its own ThemeNotifier unless main installed
    // one with setInstance() before.
    static ThemeBridge *instance();
    static void setInstance(ThemeBridge *bridge);
    static ThemeBridge *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    ThemeNotifier *notifier() const { return m_notifier; }
    // The colours drawn right now (mid-blend during a change).
    const KilnThemeExtension &current() const { return m_current; }

    QColor background() const;
    QColor text() const;
    QColor surface() const;
    QColor mutedText() const;
    QColor accent() const;
    QColor border() const;
    QColor success() const;
    QColor warning() const;
    QColor error() const;
    QColor scrollThumb() const;
    QColor scrollTrack() const;
    QColor onAccent() const;
    QColor onError() const;
    bool isDark() const;

    // Black or white for text on any other fill (its alpha is ignored).
    Q_INVOKABLE QColor contentColorFor(const QColor &fill) const;

    QString fontFamily() const { return m_fontFamily; }
    QString iconFontFamily() const;

    qreal uiScale() const;
    qreal displaySmall() const { return scaled(36); }
    qreal headlineMedium() const { return scaled(28); }
    qreal headlineSmall() const { return scaled(24); }
    qreal titleLarge() const { return scaled(22); }
    qreal titleMedium() const { return scaled(16); }
    qreal titleSmall() const { return scaled(14); }
    qreal bodyLarge() const { return scaled(16); }
    qreal bodyMedium() const { return scaled(14); }
    qreal bodySmall() const { return scaled(12); }
    qreal labelLarge() const { return scaled(14); }
    qreal labelMedium() const { return scaled(12); }
    qreal labelSmall() const { return scaled(11); }
    qreal tooltipSize() const { return scaled(12); }

    int radiusCard() const { return 8; }
    int radiusButton() const { return 6; }
    int radiusInput() const { return 6; }
    int radiusDialog() const { return 12; }
    int radiusTooltip() const { return 4; }
    int spacingXs() const { return 4; }
    int spacingS() const { return 8; }
    int spacingM() const { return 12; }
    int spacingL() const { return 16; }
    int spacingXl() const { return 24; }

    QString familyId() const;
    QString variant() const;
    bool dyslexiaFont() const;
    QVariantList families() const;

    Q_INVOKABLE void setFamily(const QString &id);
    // "dark", "light" or "highContrast"; any other name is ignored.
    Q_INVOKABLE void setVariant(const QString &name);
    // Ignores scales that are not a positive finite number.
    Q_INVOKABLE void setUiScale(qreal scale);
    Q_INVOKABLE void setDyslexiaFont(bool on);

signals:
    void colorsChanged();
    void brightnessChanged();
    void fontFamilyChanged();
    void uiScaleChanged();
    void stateChanged();

private:
    void onStateChanged();
    void applyBlend(double t);
    qreal scaled(int size) const;
    QString resolveFontFamily() const;

    QPointer<ThemeNotifier> m_notifier;
    ThemeState m_shown;
    AppTheme m_theme;
    KilnThemeExtension m_from;
    KilnThemeExtension m_target;
    KilnThemeExtension m_current;
    QString m_fontFamily;
    QVariantAnimation m_blend;
};

} // namespace scrubline
