// The booking form and its confirmation page in the app's window offscreen over a temp store,
// driven by clicks and keys from the empty form to the confirmation and back. Any QML warning
// fails the test that caused it.
#include <QClipboard>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

#include "support/scene.h"
#include "ui/section_requests.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

class BookingScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void bookFromTheEmptyFormToTheConfirmationAndBack();
    void narrowWindowShowsTheWholeForm();

private:
    void click(QQuickItem *target);
    void key(int key, Qt::KeyboardModifiers modifiers = {});
    void typeText(const QString &text);
    void choose(const QString &comboName, int downs);
    QQuickItem *item(const QString &name) const { return m_scene.item(name); }
    QQuickItem *waitItem(const QString &name) { return m_scene.waitItem(name); }
    QQuickItem *focused() const { return m_scene.focused(); }
    void waitPopupsClosed() { QTRY_VERIFY(!m_scene.anyPopupOpen()); }
    void waitPageSettled(int depth);
    // True when the focus is inside the item with that object name.
    bool focusInside(const QString &name) const;

    SceneWindow m_scene;
};

void BookingScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void BookingScene::cleanup()
{
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

void BookingScene::click(QQuickItem *target)
{
    QVERIFY(target);
    QTest::qWait(30); // pending layouts place the target first
    const QPointF center = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QVERIFY2(QRectF(QPointF(0, 0), m_scene.window()->size()).contains(center),
             qPrintable(QStringLiteral("%1 is outside the window").arg(target->objectName())));
    QVERIFY(m_scene.click(target));
}

void BookingScene::key(int k, Qt::KeyboardModifiers modifiers)
{
    m_scene.key(k, modifiers);
    QTest::qWait(20);
}

void BookingScene::typeText(const QString &text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            m_scene.key(Qt::Key_Return);
        else
            m_scene.type(QString(c));
    }
}

// Opens a drop-down with a click and takes the entry `downs` steps down with the keyboard.
void BookingScene::choose(const QString &comboName, int downs)
{
    QQuickItem *box = waitItem(comboName);
    click(box);
    QObject *popup = box->property("popup").value<QObject *>();
    QVERIFY(popup);
    QTRY_VERIFY(popup->property("opened").toBool());
    for (int i = 0; i < downs; ++i)
        key(Qt::Key_Down);
    key(Qt::Key_Return);
    waitPopupsClosed();
}

void BookingScene::waitPageSettled(int depth)
{
    QTRY_COMPARE(AppContext::instance()->pageDepth(), depth);
    QVERIFY(m_scene.waitPagesIdle());
}

bool BookingScene::focusInside(const QString &name) const
{
    for (QQuickItem *i = focused(); i; i = i->parentItem())
        if (i->objectName() == name)
            return true;
    return false;
}

void BookingScene::bookFromTheEmptyFormToTheConfirmationAndBack()
{
    QVERIFY(m_scene.start());
    click(waitItem(QStringLiteral("railItem1")));

    // No client yet: only the notice.
    QQuickItem *noClients = waitItem(QStringLiteral("noClientsState"));
    QVERIFY(noClients);
    QCOMPARE(noClients->property("title").toString(),
             QStringLiteral("Add a client first to book a cleaning"));
    QVERIFY(!item(QStringLiteral("bookingForm")));

    AppContainer &c = m_scene.container();
    c.clientList().add({.email = "ann@lee.com",
                        .firstName = "Ann",
                        .lastName = "Lee",
                        .phone = "1",
                        .clientType = ClientType::residential});
    const std::string annId = c.clientList().list()[0]->id;
    c.propertyList().add({.clientId = annId,
                          .name = "Lake House",
                          .address = "1 Shore Rd",
                          .city = "Bath",
                          .state = "ME",
                          .zipCode = "04530",
                          .propertyType = PropertyType::house});

    // The empty form: nothing chosen, nothing to submit.
    QTRY_VERIFY(item(QStringLiteral("bookingForm")));
    QVERIFY(item(QStringLiteral("selectClientFirst")));
    QVERIFY(!item(QStringLiteral("bookingSummary")));
    QQuickItem *submit = item(QStringLiteral("submitButton"));
    QVERIFY(!submit->isEnabled());

    choose(QStringLiteral("clientBox"), 1);
    QTRY_VERIFY(item(QStringLiteral("propertyBox")));
    QVERIFY(!item(QStringLiteral("selectClientFirst")));
    choose(QStringLiteral("propertyBox"), 1);
    QCOMPARE(item(QStringLiteral("propertyBox"))->property("displayText").toString(),
             QStringLiteral("Lake House \u2014 1 Shore Rd"));
    QVERIFY(!submit->isEnabled());

    // "Deep Clean", the second default service.
    click(waitItem(QStringLiteral("serviceCard1")));
    QTRY_VERIFY(item(QStringLiteral("bookingSummary")));
    QTRY_VERIFY(submit->isEnabled());

    // The date field is below the fold: Tab down to it (the form scrolls), Enter opens the
    // picker, and its keys pick the day after tomorrow.
    QTRY_VERIFY(item(QStringLiteral("serviceCard1"))->hasActiveFocus());
    for (int i = 0; i < 10 && !item(QStringLiteral("dateField"))->hasActiveFocus(); ++i)
        key(Qt::Key_Tab);
    QVERIFY(item(QStringLiteral("dateField"))->hasActiveFocus());
    key(Qt::Key_Return);
    QTRY_VERIFY(item(QStringLiteral("dayGrid")) &&
                item(QStringLiteral("dayGrid"))->hasActiveFocus());
    key(Qt::Key_Right);
    key(Qt::Key_Return);
    waitPopupsClosed();
    const QDate day = QDate::currentDate().addDays(2);
    const QString dayText = QLocale(QLocale::English, QLocale::UnitedStates)
                                .toString(day, QStringLiteral("ddd, MMM d, yyyy"));
    QCOMPARE(item(QStringLiteral("dateField"))->property("text").toString(), dayText);

    // 10:30 AM, typed into the time picker.
    click(item(QStringLiteral("timeField")));
    QTRY_VERIFY(item(QStringLiteral("hourField")) &&
                item(QStringLiteral("hourField"))->hasActiveFocus());
    typeText(QStringLiteral("10"));
    key(Qt::Key_Tab);
    QTRY_VERIFY(item(QStringLiteral("minuteField"))->hasActiveFocus());
    key(Qt::Key_A, Qt::ControlModifier);
    typeText(QStringLiteral("30"));
    key(Qt::Key_Return);
    waitPopupsClosed();
    QCOMPARE(item(QStringLiteral("timeField"))->property("text").toString(),
             QStringLiteral("10:30 AM"));

    // Two lines of instructions; Tab leaves the field instead of typing a tab. The picker gave
    // the focus back to the time field; Tab passes the repeat choice (left as it is) and brings
    // the notes into view, and a click in the box's lower part (below the text) keeps the
    // cursor in it.
    QTRY_VERIFY(item(QStringLiteral("timeField"))->hasActiveFocus());
    key(Qt::Key_Tab);
    QTRY_VERIFY(focusInside(QStringLiteral("repeatBox")));
    key(Qt::Key_Tab);
    QTRY_VERIFY(focusInside(QStringLiteral("notesField")));
    QQuickItem *notes = item(QStringLiteral("notesField"));
    QVERIFY(m_scene.click(notes, QPointF(notes->width() / 2, notes->height() - 6)));
    QTRY_VERIFY(focusInside(QStringLiteral("notesField")));
    typeText(QStringLiteral("Gate 12\nDog inside"));
    key(Qt::Key_Tab);
    QTRY_VERIFY(submit->hasActiveFocus());
    QCOMPARE(item(QStringLiteral("notesField"))->property("text").toString(),
             QStringLiteral("Gate 12\nDog inside"));
    key(Qt::Key_Backtab);
    QTRY_VERIFY(focusInside(QStringLiteral("notesField")));
    key(Qt::Key_Tab);
    QTRY_VERIFY(submit->hasActiveFocus());

    // The summary reads back the choices.
    const auto summary = [this](const char *row) {
        QQuickItem *r = item(QString::fromLatin1(row));
        QQuickItem *v = r ? findItem(r, QStringLiteral("summaryValue")) : nullptr;
        return v ? v->property("text").toString() : QString();
    };
    QCOMPARE(summary("summaryService"), QStringLiteral("Deep Clean"));
    QCOMPARE(summary("summaryDate"), dayText);
    QCOMPARE(summary("summaryTime"), QStringLiteral("10:30-14:30"));
    QCOMPARE(summary("summaryDuration"), QStringLiteral("4.0h"));
    QCOMPARE(summary("summaryPrice"), QStringLiteral("$200.00"));

    // Submit from the keyboard.
    key(Qt::Key_Return);
    waitPageSettled(2);
    QCOMPARE(c.jobList().size(), std::size_t(1));
    const Job job = *c.jobList().list()[0];
    QCOMPARE(job.clientId, annId);
    QCOMPARE(QString::fromStdString(job.scheduledDate.toIso()),
             day.toString(Qt::ISODate) + QStringLiteral("T10:30:00.000"));
    QCOMPARE(job.scheduledTime, std::string("10:30-14:30"));
    QCOMPARE(job.serviceType, ServiceType::deepClean);
    QCOMPARE(job.clientNotes, std::optional<std::string>("Gate 12\nDog inside"));

    // The confirmation page.
    QTRY_COMPARE(item(QStringLiteral("pageTitle"))->property("text").toString(),
                 QStringLiteral("Booking Confirmed"));
    QCOMPARE(item(QStringLiteral("referenceNumber"))->property("text").toString(),
             QString::fromStdString(job.jobNumber));
    QGuiApplication::clipboard()->clear();
    click(item(QStringLiteral("copyButton")));
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(job.jobNumber));
    QCOMPARE(AppContext::instance()->snackBar()->text(), QStringLiteral("Reference number copied"));

    // "Book Another Cleaning": back to the form, which kept its entries.
    click(item(QStringLiteral("bookAnotherButton")));
    waitPageSettled(1);
    QTRY_VERIFY(item(QStringLiteral("bookingSummary")));
    QCOMPARE(item(QStringLiteral("notesField"))->property("text").toString(),
             QStringLiteral("Gate 12\nDog inside"));
    QCOMPARE(item(QStringLiteral("timeField"))->property("text").toString(),
             QStringLiteral("10:30 AM"));

    // A second booking by mouse, then "Back to Dashboard".
    QSignalSpy sections(&SectionRequests::instance(), &SectionRequests::sectionRequested);
    click(item(QStringLiteral("submitButton")));
    waitPageSettled(2);
    QCOMPARE(c.jobList().size(), std::size_t(2));
    click(waitItem(QStringLiteral("dashboardButton")));
    waitPageSettled(1);
    QCOMPARE(sections.count(), 1);
    QCOMPARE(sections.at(0).at(0).toInt(), 0);
    QTRY_VERIFY(QString::fromLatin1(m_scene.shownScreen()->metaObject()->className())
                    .startsWith(QLatin1String("DashboardScreen")));
}

void BookingScene::narrowWindowShowsTheWholeForm()
{
    QVERIFY(m_scene.start());
    m_scene.resize(600);
    AppContainer &c = m_scene.container();
    c.clientList().add({.email = "bo@x.com",
                        .firstName = "Bo",
                        .lastName = "Kim",
                        .phone = "1",
                        .clientType = ClientType::residential});
    // "Book" is the bar's second item in the narrow layout.
    QQuickItem *bar = waitItem(QStringLiteral("bottomBar"));
    QVERIFY(bar);
    QVERIFY(m_scene.click(bar, QPointF(bar->width() * 3 / 10, bar->height() / 2)));
    QTRY_VERIFY(item(QStringLiteral("bookingForm")));

    // The client has no property: the warning, and no way to submit.
    choose(QStringLiteral("clientBox"), 1);
    QTRY_VERIFY(item(QStringLiteral("noPropertiesNotice")));
    QVERIFY(!item(QStringLiteral("propertyBox")));
    QQuickItem *form = item(QStringLiteral("bookingForm"));
    QQuickItem *submit = item(QStringLiteral("submitButton"));
    QVERIFY(!submit->isEnabled());

    // Tab walks down the form from the client box to the notes; each field that takes the
    // focus is scrolled into view.
    QTRY_VERIFY(focusInside(QStringLiteral("clientBox")));
    int tabs = 0;
    while (!focusInside(QStringLiteral("notesField")) && tabs < 20) {
        key(Qt::Key_Tab);
        ++tabs;
        QQuickItem *f = focused();
        QVERIFY(f);
        QTest::qWait(30);
        const QRectF shown = f->mapRectToItem(form, f->boundingRect());
        QVERIFY2(shown.top() >= -1 && shown.bottom() <= form->height() + 1,
                 qPrintable(QStringLiteral("%1 at %2..%3 of %4")
                                .arg(f->objectName())
                                .arg(shown.top())
                                .arg(shown.bottom())
                                .arg(form->height())));
    }
    QVERIFY(focusInside(QStringLiteral("notesField")));
    // Client, seven service cards, date, time, repeat, then the notes.
    QCOMPARE(tabs, 11);
    QVERIFY(!submit->isEnabled());
}

QTEST_MAIN(BookingScene)
#include "booking_scene_test.moc"
