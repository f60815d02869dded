// The QML Theme singleton: blended colours, scaled sizes, fonts, and the QML contract.
#include <gtest/gtest.h>

#include <QAnimationDriver>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QThread>
#include <QtQml/QQmlExtensionPlugin>

#include <array>
#include <cmath>
#include <memory>

#include "ui/theme/theme_bridge.h"

// Checks that the theme bridge gives QML the right colours, text sizes and fonts, and that a theme
// change blends in instead of jumping. The blend tests read nine colour roles as one array and
// compare it with the same array built from the theme table. They step the animation clock by
// hand, while tests that need only the final colours pump events until those arrive. Fixture tests
// get their own notifier and bridge; the QML test changes the app-wide instance. The program's
// main function creates the application and registers the fonts before the tests run.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

namespace scrubline {
namespace {

using Roles = std::array<QRgb, 9>;

Roles rolesOf(const ThemeBridge &b)
{
    // Same role order as the overload below, since the arrays are compared index by index. Index 0
    // must stay the background, which the blend test reads on its own.
    return {b.background().rgba(), b.text().rgba(),    b.surface().rgba(),
            b.mutedText().rgba(),  b.accent().rgba(),  b.border().rgba(),
            b.success().rgba(),    b.warning().rgba(), b.error().rgba()};
}

Roles rolesOf(const KilnColors &c)
{
    return {c.background, c.text,    c.surface, c.mutedText, c.accent,
            c.border,     c.success, c.warning, c.error};
}

const KilnColors &colorsOf(const char *id, ThemeVariant v)
{
    // The lookup result is used unchecked, so id must name an existing family.
    return themeById(id)->colors(v);
}

// Each channel of mid lies between a and b (inclusive).
bool between(QRgb mid, QRgb a, QRgb b)
{
    // The shifts pick alpha, red, green and blue in turn. Taking min and max lets a channel rise
    // or fall: between 0x30 and 0x10, 0x20 passes and 0x31 fails.
    for (int shift : {24, 16, 8, 0}) {
        const int m = (mid >> shift) & 0xFF, x = (a >> shift) & 0xFF, y = (b >> shift) & 0xFF;
        if (m < std::min(x, y) || m > std::max(x, y))
            return false;
    }
    return true;
}

// Pumps events until pred holds or the time runs out; the machine may be busy.
template<typename Pred> bool waitFor(Pred pred, int ms = 3000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running any events.
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        // The blend advances only while events run; the short sleep after this keeps the loop from
        // spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

class ThemeBridgeTest : public ::testing::Test
{
protected:
    // Declared before the bridge, which takes its address: members are destroyed in reverse order,
    // so the notifier outlives the bridge.
    ThemeNotifier notifier;
    ThemeBridge bridge{&notifier};
};

// Drives every animation by hand while it lives: the blend is seen at exact moments, however
// busy the machine is.
class SteppedClock : public QAnimationDriver
{
public:
    // Once installed, this driver supplies the time for this thread's animations, so a test must
    // create it before the change that starts a blend.
    SteppedClock() { install(); }
    ~SteppedClock() override { uninstall(); }
    qint64 elapsed() const override { return m_ms; }
    void step(int ms)
    {
        // Animations just started join the timer through two queued calls, and start from
        // the tick that follows.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::sendPostedEvents();
        // This first tick still shows the old time, which becomes the start of new animations. The
        // second tick then moves them by exactly ms.
        advance();
        m_ms += ms;
        advance();
    }

private:
    qint64 m_ms = 0;
};

TEST_F(ThemeBridgeTest, FamilyChangeBlendsEveryRoleOver200ms)
{
    SteppedClock clock;
    const Roles from = rolesOf(colorsOf("solarpunk", ThemeVariant::dark));
    const Roles to = rolesOf(colorsOf("nord", ThemeVariant::dark));
    ASSERT_EQ(rolesOf(bridge), from);
    QSignalSpy colorsSpy(&bridge, &ThemeBridge::colorsChanged);

    bridge.setFamily(QStringLiteral("nord"));
    EXPECT_EQ(rolesOf(bridge), from) << "colours must not jump to the new family";
    EXPECT_EQ(bridge.familyId(), QStringLiteral("nord"));

    Roles before = from;
    // With a 200 ms blend this checks 40, 80, 120 and 160 ms, all short of the end.
    for (int ms = 40; ms < ThemeBridge::kBlendMs; ms += 40) {
        clock.step(40);
        const Roles now = rolesOf(bridge);
        // Compared with the previous step, not with the start, so a channel that turns back fails
        // even if it is still between the two themes.
        for (size_t i = 0; i < now.size(); ++i)
            EXPECT_TRUE(between(now[i], before[i], to[i]))
                << "at " << ms << " ms role " << i << " left the path: " << std::hex << now[i];
        // Background changes in every channel, so part-way means neither end.
        EXPECT_NE(now[0], before[0]) << "at " << ms << " ms";
        EXPECT_NE(now[0], to[0]) << "blend finished early, at " << ms << " ms";
        before = now;
    }
    // The loop has used 160 ms in four steps, so this supplies the last 40 of 200. A different
    // step size in the loop needs a different number here.
    clock.step(ThemeBridge::kBlendMs - 160);
    EXPECT_EQ(rolesOf(bridge), to);
    EXPECT_GE(colorsSpy.count(), 5);
}

TEST_F(ThemeBridgeTest, ChangeDuringBlendContinuesFromDrawnColours)
{
    SteppedClock clock;
    bridge.setFamily(QStringLiteral("cyberpunk"));
    clock.step(60);
    const Roles drawn = rolesOf(bridge);
    // The drawn colours must match neither end, or the check after the second change could not
    // tell continuing from jumping.
    ASSERT_NE(drawn, rolesOf(colorsOf("solarpunk", ThemeVariant::dark)));
    ASSERT_NE(drawn, rolesOf(colorsOf("cyberpunk", ThemeVariant::dark)));

    bridge.setVariant(QStringLiteral("light"));
    EXPECT_EQ(rolesOf(bridge), drawn);
    const Roles target = rolesOf(colorsOf("cyberpunk", ThemeVariant::light));
    clock.step(100);
    EXPECT_NE(rolesOf(bridge), target) << "a new blend takes its whole time";
    // Completes the second blend, counted from the variant change: 100 + 100 = 200 ms. The 60 ms
    // spent on the first blend do not count.
    clock.step(ThemeBridge::kBlendMs - 100);
    EXPECT_EQ(rolesOf(bridge), target);
}

TEST_F(ThemeBridgeTest, DerivedColoursAndBrightness)
{
    QSignalSpy brightnessSpy(&bridge, &ThemeBridge::brightnessChanged);
    // Text on fills is picked by contrast, not by brightness: solarpunk's light accent and its
    // dark error both take black.
    struct Case
    {
        const char *variant;
        ThemeVariant v;
        bool dark;
        QRgb onAccent, onError;
    };
    // The order matters for the signal count: the bridge starts dark, so light is one change, high
    // contrast the second, and dark none.
    for (const Case &c :
         {Case{"light", ThemeVariant::light, false, 0xFF000000, 0xFFFFFFFF},
          Case{"highContrast", ThemeVariant::highContrast, true, 0xFF000000, 0xFF000000},
          Case{"dark", ThemeVariant::dark, true, 0xFF000000, 0xFF000000}}) {
        bridge.setVariant(QString::fromLatin1(c.variant));
        EXPECT_EQ(bridge.variant(), QString::fromLatin1(c.variant));
        EXPECT_EQ(bridge.isDark(), c.dark) << c.variant;
        const KilnColors &target = colorsOf("solarpunk", c.v);
        // This test runs on real time, so the blend has to reach the target before the text
        // colours are compared with the target's fills.
        ASSERT_TRUE(
            waitFor([&] { return bridge.current() == KilnThemeExtension::fromColors(target); }));
        EXPECT_EQ(bridge.onAccent().rgba(), c.onAccent) << c.variant;
        EXPECT_EQ(bridge.onError().rgba(), c.onError) << c.variant;
        EXPECT_GE(contrastRatio(bridge.onAccent().rgba(), target.accent), 4.5) << c.variant;
        EXPECT_GE(contrastRatio(bridge.onError().rgba(), target.error), 4.5) << c.variant;
    }
    EXPECT_EQ(brightnessSpy.count(), 2); // light -> dark once, high contrast -> dark is no change

    // Any other fill, as QML asks for it.
    EXPECT_EQ(bridge.contentColorFor(QColor(0xFF, 0xFF, 0x00)).rgba(), 0xFF000000u);
    EXPECT_EQ(bridge.contentColorFor(QColor(0x00, 0x00, 0x80)).rgba(), 0xFFFFFFFFu);

    // The loop ended on dark, so an unknown name must still leave dark as the variant.
    bridge.setVariant(QStringLiteral("sepia"));
    EXPECT_EQ(bridge.variant(), QStringLiteral("dark"));

    const KilnColors &c = colorsOf("solarpunk", ThemeVariant::dark);
    // The mask drops the role's own alpha and sets a fixed one: 0x66 is 102 of 255, or 40% opaque,
    // and 0x33 below is 20%.
    EXPECT_EQ(bridge.scrollThumb().rgba(), (c.mutedText & 0xFFFFFFu) | 0x66000000u);
    EXPECT_EQ(bridge.scrollTrack().rgba(), (c.border & 0xFFFFFFu) | 0x33000000u);
}

TEST_F(ThemeBridgeTest, UiScaleMultipliesEveryTextSize)
{
    QSignalSpy scaleSpy(&bridge, &ThemeBridge::uiScaleChanged);
    struct Size
    {
        qreal (ThemeBridge::*get)() const;
        int nominal;
    };
    const std::vector<Size> sizes{
        {&ThemeBridge::displaySmall, 36},  {&ThemeBridge::headlineMedium, 28},
        {&ThemeBridge::headlineSmall, 24}, {&ThemeBridge::titleLarge, 22},
        {&ThemeBridge::titleMedium, 16},   {&ThemeBridge::titleSmall, 14},
        {&ThemeBridge::bodyLarge, 16},     {&ThemeBridge::bodyMedium, 14},
        {&ThemeBridge::bodySmall, 12},     {&ThemeBridge::labelLarge, 14},
        {&ThemeBridge::labelMedium, 12},   {&ThemeBridge::labelSmall, 11},
        {&ThemeBridge::tooltipSize, 12},
    };
    for (qreal scale : {1.0, 1.5, 0.5, 2.0}) {
        // The first scale, 1.0, is already set and is skipped, which leaves three real changes for
        // the signal count.
        if (scale != bridge.uiScale())
            bridge.setUiScale(scale);
        EXPECT_EQ(bridge.uiScale(), scale);
        // Sizes are not rounded: 11 at 1.5 must give 16.5.
        for (const Size &s : sizes)
            EXPECT_DOUBLE_EQ((bridge.*s.get)(), s.nominal * scale) << s.nominal << " at " << scale;
    }
    EXPECT_EQ(scaleSpy.count(), 3);

    // Zero, negative and NaN scales are refused without a signal, so the last good scale, 2.0,
    // stays.
    for (qreal bad : {0.0, -1.0, std::nan("")})
        bridge.setUiScale(bad);
    EXPECT_EQ(bridge.uiScale(), 2.0);
    EXPECT_EQ(scaleSpy.count(), 3);
}

TEST_F(ThemeBridgeTest, FontFamilyFollowsFamilyAndDyslexiaSwitch)
{
    QSignalSpy fontSpy(&bridge, &ThemeBridge::fontFamilyChanged);
    EXPECT_EQ(bridge.fontFamily(), QString()); // solarpunk names no font
    EXPECT_EQ(bridge.iconFontFamily(), QStringLiteral("Material Icons"));

    bridge.setFamily(QStringLiteral("hacker-terminal"));
    EXPECT_EQ(bridge.fontFamily(), QStringLiteral("JetBrains Mono"));
    bridge.setDyslexiaFont(true);
    EXPECT_TRUE(bridge.dyslexiaFont());
    EXPECT_EQ(bridge.fontFamily(), QStringLiteral("Atkinson Hyperlegible"));
    // The switch outranks the family's font, so this change is silent. Only switching it off
    // reveals that nord names no font.
    bridge.setFamily(QStringLiteral("nord"));
    EXPECT_EQ(bridge.fontFamily(), QStringLiteral("Atkinson Hyperlegible"));
    bridge.setDyslexiaFont(false);
    EXPECT_EQ(bridge.fontFamily(), QString());
    // One signal each for the terminal font, the switch going on and the switch going off.
    EXPECT_EQ(fontSpy.count(), 3);
}

TEST(BundledFonts, LoadFromTheResources)
{
    // Some of these may also be installed system-wide; only the bundle counts here.
    const QStringList bundled = bundledFontFamilies();
    const QStringList known = QFontDatabase::families();
    for (const char *name : {"Atkinson Hyperlegible", "JetBrains Mono", "Material Icons"}) {
        EXPECT_TRUE(bundled.contains(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(known.contains(QString::fromLatin1(name))) << name;
    }
    EXPECT_TRUE(QFontDatabase::styles(QStringLiteral("Atkinson Hyperlegible")).contains("Bold"));
}

TEST(ThemeSingleton, QmlBindsToTheAppWideInstance)
{
    ThemeBridge *theme = ThemeBridge::instance();
    ASSERT_NE(theme, nullptr);
    const QVariantList families = theme->families();
    ASSERT_EQ(families.size(), 13);
    EXPECT_EQ(families.front().toMap().value("id").toString(), QStringLiteral("hacker-terminal"));
    EXPECT_EQ(families.back().toMap().value("name").toString(), QStringLiteral("Nord"));
    EXPECT_EQ(families.front().toMap().value("accent").value<QColor>().rgba(), 0xFF00FF66u);

    QQmlEngine engine;
    // Lets the engine find the Scrubline module in the program's resources.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Scrubline
        QtObject {
            property color bg: Theme.background
            property real body: Theme.bodyMedium
            property string family: Theme.familyId
            property int familyCount: Theme.families.length
            function choose() { Theme.setFamily("dracula"); Theme.setUiScale(1.25) }
        }
    )",
                      QUrl(QStringLiteral("qrc:/theme_bridge_test.qml")));
    // Null when the QML fails to compile or bind. The object is declared after the engine, so it
    // is destroyed first.
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("bg").value<QColor>(), theme->background());
    EXPECT_EQ(object->property("familyCount").toInt(), 13);

    // Runs at once on this thread, so the family and size bindings can be checked right after it.
    // Only the background has to wait for its blend.
    QMetaObject::invokeMethod(object.get(), "choose");
    EXPECT_EQ(theme->notifier()->state().familyId, "dracula");
    EXPECT_EQ(object->property("family").toString(), QStringLiteral("dracula"));
    EXPECT_DOUBLE_EQ(object->property("body").toReal(), 14 * 1.25);
    const QColor draculaBg = QColor::fromRgba(colorsOf("dracula", ThemeVariant::dark).background);
    EXPECT_TRUE(waitFor([&] { return object->property("bg").value<QColor>() == draculaBg; }));
}

} // namespace
} // namespace scrubline

int main(int argc, char **argv)
{
    // Test discovery runs this binary without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform is chosen while this is constructed, so the variable must be set before it.
    // Registering fonts in turn needs the application to exist.
    QGuiApplication app(argc, argv);
    scrubline::registerBundledFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
