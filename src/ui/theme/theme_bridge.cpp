/*
 * Serves the theme to QML and eases its colours from one theme to the next. The setters only
 * forward to the ThemeNotifier; its changed signal comes back through onStateChanged(), which
 * recomputes the theme, starts a blend and emits signals for what differs. During a blend
 * applyBlend() moves m_current from m_from to m_target, and the colour getters read m_current, so
 * every role shifts together. Brightness, font and scale take their new values at once. Bundled
 * fonts must be registered before a bridge is constructed, because the constructor already looks
 * up installed families.
 */
#include "ui/theme/theme_bridge.h"

#include <QDirIterator>
#include <QFontDatabase>
#include <QJSEngine>
#include <QQmlEngine>
#include <QStringList>

#include <cmath>

namespace scrubline {

namespace {

// A QPointer turns null when the bridge is destroyed, so instance() then builds a new one instead
// of returning a dangling pointer.
QPointer<ThemeBridge> s_instance;

// fromRgba() keeps the alpha channel, which the plain QColor(QRgb) constructor would drop; the
// translucent scrollbar colours depend on it.
QColor toColor(Argb argb)
{
    return QColor::fromRgba(argb);
}

bool isFontFile(const QString &path)
{
    const QString lower = path.toLower();
    return lower.endsWith(QLatin1String(".ttf")) || lower.endsWith(QLatin1String(".otf")) ||
           lower.endsWith(QLatin1String(".woff")) || lower.endsWith(QLatin1String(".woff2"));
}

QStringList &loadedFamilies()
{
    static QStringList families;
    return families;
}

} // namespace

void registerBundledFonts()
{
    static bool done = false;
    if (done)
        return;
    // Set before loading, so a font that fails is not tried again by a later call.
    done = true;
    QDirIterator it(QStringLiteral(":/fonts"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!isFontFile(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            qWarning("Scrubline: cannot load bundled font %s", qPrintable(path));
            continue;
        }
        // One file may hold several families, and several files, such as regular and bold, may
        // share one; the contains() test keeps each name once.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!loadedFamilies().contains(family))
                loadedFamilies().append(family);
        }
    }
}

QStringList bundledFontFamilies()
{
    return loadedFamilies();
}

// The notifier must not be null, since its state is read straight away. All three colour sets
// start equal, so the getters are right before any blend has run, and m_theme is filled before
// resolveFontFamily() reads it.
ThemeBridge::ThemeBridge(ThemeNotifier *notifier, QObject *parent)
    : QObject(parent), m_notifier(notifier)
{
    m_shown = m_notifier->state();
    m_theme = m_shown.themeData();
    m_target = m_theme.kiln;
    m_from = m_target;
    m_current = m_target;
    m_fontFamily = resolveFontFamily();

    m_blend.setStartValue(0.0);
    m_blend.setEndValue(1.0);
    m_blend.setDuration(kBlendMs);
    connect(&m_blend, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyBlend(value.toDouble()); });
    connect(m_notifier, &ThemeNotifier::changed, this, &ThemeBridge::onStateChanged);
}

ThemeBridge::~ThemeBridge() = default;

ThemeBridge *ThemeBridge::instance()
{
    if (!s_instance) {
        auto *notifier = new ThemeNotifier;
        s_instance = new ThemeBridge(notifier);
        // The bridge needs the notifier at construction, so the parent is set afterwards; from
        // then on the notifier is deleted with the bridge.
        notifier->setParent(s_instance);
    }
    return s_instance;
}

void ThemeBridge::setInstance(ThemeBridge *bridge)
{
    s_instance = bridge;
}

ThemeBridge *ThemeBridge::create(QQmlEngine *, QJSEngine *)
{
    ThemeBridge *bridge = instance();
    // The engine must not delete the app-wide object when it goes away.
    QJSEngine::setObjectOwnership(bridge, QJSEngine::CppOwnership);
    return bridge;
}

void ThemeBridge::onStateChanged()
{
    const ThemeState next = m_notifier->state();
    const ThemeState previous = m_shown;
    m_shown = next;
    const bool wasDark = m_theme.brightness == Brightness::dark;
    m_theme = next.themeData();

    // Blend from whatever is drawn now, so a change during a blend does not jump.
    if (m_theme.kiln != m_target) {
        // The test above compares with m_target, not m_current, so a change of scale alone lets a
        // running blend finish. A new palette arriving halfway from A to B starts from that half
        // mix.
        m_blend.stop();
        m_from = m_current;
        m_target = m_theme.kiln;
        m_blend.start();
    }
    if (wasDark != isDark())
        emit brightnessChanged();

    const QString font = resolveFontFamily();
    if (font != m_fontFamily) {
        m_fontFamily = font;
        emit fontFamilyChanged();
    }
    if (previous.uiScale != next.uiScale)
        emit uiScaleChanged();
    // Sent for every notifier change and last, when the theme, font and scale are already updated.
    emit stateChanged();
}

void ThemeBridge::applyBlend(double t)
{
    // The last step copies the target itself, so rounding in lerp() cannot leave the colours
    // slightly off.
    m_current = t >= 1.0 ? m_target : m_from.lerp(&m_target, t);
    emit colorsChanged();
}

qreal ThemeBridge::scaled(int size) const
{
    return size * m_shown.uiScale;
}

// With "'Some Font', monospace" the quotes are stripped and Some Font is returned if installed,
// otherwise the system's fixed-width family. Names after monospace are never reached. An empty
// result means no family was set or none was found.
QString ThemeBridge::resolveFontFamily() const
{
    if (!m_theme.fontFamily)
        return {};
    const QString list = QString::fromStdString(*m_theme.fontFamily);
    // A family set names a CSS-like fallback list; take the first entry this machine has.
    const QStringList known = QFontDatabase::families();
    for (QString name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        name = name.trimmed();
        if (name.size() >= 2 &&
            (name.front() == QLatin1Char('\'') || name.front() == QLatin1Char('"')))
            name = name.mid(1, name.size() - 2).trimmed();
        if (name == QLatin1String("monospace") || name == QLatin1String("ui-monospace"))
            return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
        if (known.contains(name, Qt::CaseInsensitive))
            return name;
    }
    return {};
}

QColor ThemeBridge::background() const
{
    return toColor(m_current.background);
}
QColor ThemeBridge::text() const
{
    return toColor(m_current.text);
}
QColor ThemeBridge::surface() const
{
    return toColor(m_current.surface);
}
QColor ThemeBridge::mutedText() const
{
    return toColor(m_current.mutedText);
}
QColor ThemeBridge::accent() const
{
    return toColor(m_current.accent);
}
QColor ThemeBridge::border() const
{
    return toColor(m_current.border);
}
QColor ThemeBridge::success() const
{
    return toColor(m_current.success);
}
QColor ThemeBridge::warning() const
{
    return toColor(m_current.warning);
}
QColor ThemeBridge::error() const
{
    return toColor(m_current.error);
}

QColor ThemeBridge::scrollThumb() const
{
    return toColor(withOpacity(m_current.mutedText, 0.4));
}

QColor ThemeBridge::scrollTrack() const
{
    return toColor(withOpacity(m_current.border, 0.2));
}

QColor ThemeBridge::onAccent() const
{
    // The namespace must be spelled out, because inside the class the bare name finds the member
    // function.
    return toColor(scrubline::contentColorFor(m_current.accent));
}

QColor ThemeBridge::onError() const
{
    return toColor(scrubline::contentColorFor(m_current.error));
}

QColor ThemeBridge::contentColorFor(const QColor &fill) const
{
    return toColor(scrubline::contentColorFor(fill.rgba()));
}

bool ThemeBridge::isDark() const
{
    return m_theme.brightness == Brightness::dark;
}

QString ThemeBridge::iconFontFamily() const
{
    return QStringLiteral("Material Icons");
}

qreal ThemeBridge::uiScale() const
{
    return m_shown.uiScale;
}

QString ThemeBridge::familyId() const
{
    return QString::fromStdString(m_shown.familyId);
}

QString ThemeBridge::variant() const
{
    const std::string_view name = themeVariantName(m_shown.variant);
    // A string_view need not end in a null character, so its length is passed along.
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

bool ThemeBridge::dyslexiaFont() const
{
    return m_shown.dyslexiaFont;
}

QVariantList ThemeBridge::families() const
{
    QVariantList out;
    for (const auto &family : themeFamilies()) {
        out.append(QVariantMap{{QStringLiteral("id"), QString::fromStdString(family.id)},
                               {QStringLiteral("name"), QString::fromStdString(family.name)},
                               {QStringLiteral("accent"), toColor(family.dark.accent)}});
    }
    return out;
}

void ThemeBridge::setFamily(const QString &id)
{
    m_notifier->setFamily(id.toStdString());
}

void ThemeBridge::setVariant(const QString &name)
{
    const std::string utf8 = name.toStdString();
    if (const auto v = themeVariantFromName(utf8))
        m_notifier->setVariant(*v);
    else
        qWarning("Scrubline: unknown theme variant %s", utf8.c_str());
}

void ThemeBridge::setUiScale(qreal scale)
{
    // NaN <= 0 is false, so the sign test alone would let NaN through.
    if (!std::isfinite(scale) || scale <= 0)
        return;
    m_notifier->setUiScale(scale);
}

void ThemeBridge::setDyslexiaFont(bool on)
{
    m_notifier->setDyslexiaFont(on);
}

} // namespace scrubline
