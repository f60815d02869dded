// The dashboard in the app's window offscreen, driven by clicks and keys: the figures, a job
// added elsewhere reaching today's figure, each quick action, the Dev Log and the narrow grid.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class DashboardScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void figuresFollowTheLists();
    void quickActions();
    void devLogAndNarrowGrid();

private:
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QQuickItem *waitItem(const QString &name) const { return m_scene.waitItem(name); }
    void click(QQuickItem *target);
    QString figure(const char *card) const;
    void waitNoDialog();

    SceneWindow m_scene;
};

void DashboardScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void DashboardScene::init()
{
    QVERIFY(m_scene.start());
    QVERIFY(waitItem(QStringLiteral("dashboardBody")));
}

void DashboardScene::cleanup()
{
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void DashboardScene::click(QQuickItem *target)
{
    QVERIFY(target);
    const QPointF middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    if (middle.y() < 0 || middle.y() > m_scene.window()->height())
        QVERIFY(m_scene.scrollIntoView(target));
    QVERIFY(m_scene.click(target));
}

QString DashboardScene::figure(const char *card) const
{
    QQuickItem *value = findItem(item(QLatin1String(card)), QStringLiteral("value"));
    return value ? value->property("text").toString() : QString();
}

void DashboardScene::waitNoDialog()
{
    QTRY_VERIFY(!m_scene.anyPopupOpen()); // a closing dialog's shade takes clicks until it is gone
}

void DashboardScene::figuresFollowTheLists()
{
    QCOMPARE(figure("todaysJobsCard"), QStringLiteral("0"));
    QCOMPARE(figure("activeClientsCard"), QStringLiteral("0"));
    QCOMPARE(figure("outstandingCard"), QStringLiteral("$0.00"));
    QCOMPARE(figure("overdueCard"), QStringLiteral("0"));
    QVERIFY(item(QStringLiteral("noUpcoming"))->isVisible());

    // A job written elsewhere (another screen, an import) shows at once.
    auto &c = m_scene.container();
    c.clientList().add({.email = "ann@lee.com",
                        .firstName = "Ann",
                        .lastName = "Lee",
                        .phone = "555",
                        .clientType = ClientType::residential});
    const Stamp now = Stamp::nowLocal();
    Stamp when = now.plusMicros(120LL * 1000000);
    const bool future = when.fields().day == now.fields().day; // not past midnight
    if (!future)
        when = now.plusMicros(-120LL * 1000000);
    c.jobList().add({.clientId = c.clientList().list()[0]->id,
                     .propertyId = "p",
                     .serviceType = ServiceType::standardClean,
                     .scheduledDate = when,
                     .scheduledTime = "09:00-11:00",
                     .estimatedHours = 2.0});
    QTRY_COMPARE(figure("todaysJobsCard"), QStringLiteral("1"));
    if (future) {
        QTRY_VERIFY(item(QStringLiteral("upcomingJob")));
        QVERIFY(!item(QStringLiteral("noUpcoming"))); // only visible items are found
    }
}

void DashboardScene::quickActions()
{
    SnackBarQueue *snacks = AppContext::instance()->snackBar();
    // With no client the job and property forms only say so; Add Client still opens.
    for (const char *action : {"scheduleJobAction", "addPropertyAction"}) {
        click(item(QLatin1String(action)));
        QTRY_COMPARE(snacks->text(), QStringLiteral("Add a client first"));
        QTest::qWait(100);
        QVERIFY(!m_scene.anyPopupOpen());
        snacks->dismiss();
    }
    click(item(QStringLiteral("addClientAction")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    QQuickItem *first = waitItem(QStringLiteral("firstNameField"));
    QTRY_VERIFY(first && first->property("input").value<QQuickItem *>()->hasActiveFocus());
    m_scene.type(QStringLiteral("Ann"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("Lee"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("ann@lee.com"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("207-555-0101"));
    m_scene.key(Qt::Key_Return);
    waitNoDialog();
    QTRY_COMPARE(m_scene.container().clientList().size(), std::size_t(1));

    // Now the other forms open; Escape closes them.
    for (const char *action : {"scheduleJobAction", "addPropertyAction"}) {
        click(item(QLatin1String(action)));
        const char *dialog =
            QByteArray(action) == "scheduleJobAction" ? "addJobDialog" : "addPropertyDialog";
        QObject *open = nullptr;
        QTRY_VERIFY((open = m_scene.openPopup(QLatin1String(dialog))));
        QTRY_VERIFY(m_scene.focusInside(open));
        m_scene.key(Qt::Key_Escape);
        waitNoDialog();
    }

    // Create Invoice: the invoices page over the shell, with a back arrow; the shell stays on
    // the dashboard.
    click(item(QStringLiteral("createInvoiceAction")));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2); // the shell and the page
    QVERIFY(m_scene.waitPagesIdle());
    QQuickItem *back = waitItem(QStringLiteral("backButton"));
    QVERIFY(back && back->isVisible());
    QVERIFY(item(QStringLiteral("addInvoiceButton")));
    click(back);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    QVERIFY(m_scene.waitPagesIdle());
    QVERIFY(item(QStringLiteral("dashboardBody"))->isVisible());
}

void DashboardScene::devLogAndNarrowGrid()
{
    click(item(QStringLiteral("devLogButton")));
    QQuickItem *area = waitItem(QStringLiteral("devLogArea"));
    QVERIFY(area);
    QCOMPARE(area->width(), 500.0);
    QCOMPARE(area->height(), 400.0);
    click(item(QStringLiteral("closeButton")));
    QTRY_VERIFY(!item(QStringLiteral("devLogArea")));

    QQuickItem *grid = item(QStringLiteral("figures"));
    QCOMPARE(grid->property("columns").toInt(), 4);
    // Narrow: the shell makes the section anew, so the grid is looked up again.
    m_scene.resize(560, 800);
    QTRY_VERIFY(item(QStringLiteral("figures")) &&
                item(QStringLiteral("figures"))->property("columns").toInt() == 2);
}

QTEST_MAIN(DashboardScene)
#include "dashboard_scene_test.moc"
