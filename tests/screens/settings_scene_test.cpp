// The Settings section in the app's window offscreen, driven by clicks and keys: theme family,
// variant, UI scale and the dyslexia font.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"
#include "ui/theme/theme_bridge.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class SettingsScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appearanceByMouseAndKeys();

private:
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    void click(QQuickItem *target)
    {
        QVERIFY(target);
        QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }

    SceneWindow m_scene;
};

void SettingsScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void SettingsScene::init()
{
    QVERIFY(m_scene.start());
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("railItem8"))));
    QVERIFY(m_scene.waitItem(QStringLiteral("settingsBody")));
}

void SettingsScene::cleanup()
{
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void SettingsScene::appearanceByMouseAndKeys()
{
    ThemeBridge *theme = ThemeBridge::instance();
    click(item(QStringLiteral("familyChip_nord")));
    QTRY_COMPARE(theme->familyId(), QStringLiteral("nord"));
    QTRY_VERIFY(item(QStringLiteral("familyChip_nord"))->property("selected").toBool());

    // Variant: a click on "Light", then the right arrow moves on to "High Contrast".
    QQuickItem *light = findItem(item(QStringLiteral("variantSegments")), QStringLiteral("segment1"));
    click(light);
    QTRY_COMPARE(theme->variant(), QStringLiteral("light"));
    m_scene.key(Qt::Key_Right);
    QTRY_COMPARE(theme->variant(), QStringLiteral("highContrast"));

    // Scale: the slider by keyboard, a step of 5 %; the label follows.
    QQuickItem *slider = item(QStringLiteral("scaleSlider"));
    click(slider);
    QTRY_VERIFY(slider->hasActiveFocus());
    QTRY_COMPARE(theme->uiScale(), 1.25); // the click took the middle of 50 % to 200 %
    m_scene.key(Qt::Key_Right);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("130%"));
    m_scene.key(Qt::Key_End);
    QTRY_COMPARE(theme->uiScale(), 2.0);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("200%"));
    m_scene.key(Qt::Key_Home);
    QTRY_COMPARE(item(QStringLiteral("scalePercent"))->property("text").toString(),
                 QStringLiteral("50%"));

    // Dyslexia font: Tab reaches the entry, Space turns it on; a click turns it off.
    m_scene.key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("dyslexiaEntry"))->hasActiveFocus());
    m_scene.key(Qt::Key_Space);
    QTRY_VERIFY(theme->dyslexiaFont());
    QTRY_VERIFY(item(QStringLiteral("dyslexiaSwitch"))->property("checked").toBool());
    click(item(QStringLiteral("dyslexiaSwitch")));
    QTRY_VERIFY(!theme->dyslexiaFont());
}

QTEST_MAIN(SettingsScene)
#include "settings_scene_test.moc"
