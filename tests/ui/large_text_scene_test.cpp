// Large text: at 200 % UI scale, in a wide (1100 x 760) and a narrow (420 x 860) window, every
// section, page, dialog, menu and picker the app opens keeps every interactive control
// reachable: after scrolling its page it lies wholly inside the window, and at some scroll
// position no other control covers it. Any QML warning fails.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include <QPointer>

#include "services/sync/sync_manifest.h"
#include "support/scene.h"

Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

namespace {

struct Place
{
    const char *name;
    int section;
    // Done in order once the section shows, each inside the pop-up on top (else the window):
    // "name" clicks it, "name=text" types text over that field, "name#N" takes a drop-down's
    // entry N steps down.
    std::vector<const char *> steps;
    // What the place must end on: a pop-up, checked alone, or an item of the page, which is
    // checked with the whole window. None: the section itself.
    const char *shows = nullptr;
    bool sharedFolder = false;    // a sync folder whose group has members and a request
};

const Place places[] = {
    {"dashboard", 0, {}},
    {"book", 1, {}},
    {"clients", 2, {}},
    {"jobs", 3, {}},
    {"calendar", 4, {}},
    {"cleaners", 5, {}},
    {"properties", 6, {}},
    {"invoices", 7, {}},
    {"settings", 8, {}},
    {"developer log", 0, {"devLogButton"}, "devLogDialog"},
    {"booking date", 1, {"clientBox#1", "propertyBox#1", "serviceCard1", "dateField"}, "datePicker"},
    {"booking time", 1, {"clientBox#1", "propertyBox#1", "serviceCard1", "timeField"}, "timePicker"},
    {"booking confirmed", 1, {"clientBox#1", "propertyBox#1", "serviceCard1", "submitButton"},
     "referenceNumber"},
    {"add client", 2, {"addClientButton"}, "addClientDialog"},
    {"delete client question", 2, {"tileMenuButton", "menuItem0"}, "deleteDialog"},
    {"client filter", 2, {"filterButton"}, "statusSheet"},
    {"add job", 3, {"addJobButton"}, "addJobDialog"},
    {"job filter", 3, {"filterButton"}, "filterMenu"},
    {"job row status", 3, {"statusButton"}, "statusMenu"},
    {"job row cleaners", 3, {"assignButton"}, "assignMenu"},
    {"add cleaner", 5, {"addCleanerButton"}, "addCleanerDialog"},
    {"add property", 6, {"addPropertyButton"}, "addPropertyDialog"},
    {"property menu", 6, {"tileMenuButton"}, "tileMenu"},
    {"edit property", 6, {"tileMenuButton", "menuItem0"}, "addPropertyDialog"},
    {"delete property", 6, {"tileMenuButton", "menuItem1"}, "deleteDialog"},
    {"create invoice", 7, {"addInvoiceButton"}, "createInvoiceDialog"},
    {"client page", 2, {"clientTile"}, "overviewTab"},
    {"job page", 3, {"jobCard"}, "jobBody"},
    {"cleaner page", 5, {"cleanerTile"}, "cleanerBody"},
    {"invoice page", 7, {"invoiceTile"}, "invoiceBody"},
    {"client properties tab", 2, {"clientTile", "tab1"}, "propertyCard"},
    {"client invoices tab", 2, {"clientTile", "tab3"}, "invoiceCard"},
    {"client page status", 2, {"clientTile", "statusButton"}, "statusMenu"},
    {"edit client", 2, {"clientTile", "editClientButton"}, "addClientDialog"},
    {"edit job", 3, {"jobCard", "editJobButton"}, "addJobDialog"},
    {"job status", 3, {"jobCard", "statusButton"}, "statusMenu"},
    {"job cleaners", 3, {"jobCard", "assignCleanerButton"}, "assignMenu"},
    {"delete job", 3, {"jobCard", "deleteJobButton"}, "deleteJobDialog"},
    {"invoice from job", 3, {"jobCard", "statusButton", "menuItem3", "createInvoiceButton"},
     "createInvoiceDialog"},
    {"repeat job", 3, {"jobCard", "repeatJobButton"}, "repeatJobDialog"},
    {"series job page", 3, {"jobCard", "repeatJobButton", "repeatBox#1", "saveButton"},
     "seriesCard"},
    {"skip visit", 3, {"jobCard", "repeatJobButton", "repeatBox#1", "saveButton", "skipVisitButton"},
     "skipVisitDialog"},
    {"end series", 3, {"jobCard", "repeatJobButton", "repeatBox#1", "saveButton", "endSeriesButton"},
     "endSeriesDialog"},
    {"weekly availability", 5, {"cleanerTile", "editAvailabilityButton"}, "availabilityDialog"},
    {"edit cleaner", 5, {"cleanerTile", "editButton"}, "editForm"},
    {"day sheet", 5, {"cleanerTile", "daySheetButton"}, "daySheetDialog"},
    {"record payment", 7, {"invoiceTile", "recordPaymentButton"}, "recordPaymentDialog"},
    {"more than is due", 7, {"invoiceTile", "recordPaymentButton", "amountField=99999", "saveButton"},
     "exceedsDialog"},
    {"remove payment", 7,
     {"invoiceTile", "recordPaymentButton", "saveButton", "removePaymentButton0"},
     "removePaymentDialog"},
    {"cancel invoice", 7, {"invoiceTile", "cancelInvoiceButton"}, "cancelInvoiceDialog"},
    {"delete invoice", 7, {"invoiceTile", "deleteInvoiceButton"}, "deleteInvoiceDialog"},
    {"business details", 8, {"businessEntry"}, "businessDialog"},
    {"edit service", 8, {"serviceEntry0"}, "serviceDialog"},
    {"new service", 8, {"addServiceEntry"}, "serviceDialog"},
    {"csv export", 8, {"csvEntry"}, "csvExportDialog"},
    {"restore backup", 8, {"restoreEntry"}, "restoreBackupDialog"},
    {"backups kept", 8, {"backupKeepEntry"}, "backupKeepDialog"},
    {"device name", 8, {"deviceNameEntry"}, "deviceNameDialog"},
    {"sync log", 8, {"syncLogEntry"}, "noEntries", true},
    {"manage devices", 8, {"manageDevicesEntry"}, "pendingRow", true},
    {"device menu", 8, {"manageDevicesEntry", "deviceMenuButton"}, "deviceMenu", true},
    {"clear data", 8, {"clearEntry"}, "dataActionDialog"},
    {"demo data", 8, {"demoEntry"}, "dataActionDialog"},
};

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// The part of item its clipping ancestors and the window let through.
QRectF visibleRect(const QQuickItem *item)
{
    QRectF r = sceneRect(item) & QRectF(QPointF(0, 0), item->window()->size());
    for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->clip())
            r &= sceneRect(p);
    return r;
}

bool shown(const QQuickItem *item)
{
    if (!item->isVisible() || item->width() < 1 || item->height() < 1)
        return false;
    for (const QQuickItem *p = item; p; p = p->parentItem())
        if (p->opacity() <= 0.01)
            return false;
    return true;
}

QQuickItem *flickableAbove(const QQuickItem *item)
{
    for (QQuickItem *p = item->parentItem(); p; p = p->parentItem())
        if (p->inherits("QQuickFlickable"))
            return p;
    return nullptr;
}

// Buttons, anything Tab stops on, and the rows of keyboard lists.
bool interactive(const QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton") || item->activeFocusOnTab())
        return true;
    const QQuickItem *content = item->parentItem();
    const QQuickItem *view = content ? content->parentItem() : nullptr;
    return view && view->inherits("QQuickItemView") && view->activeFocusOnTab() &&
           view->property("contentItem").value<QQuickItem *>() == content;
}

void collect(QQuickItem *item, QList<QPointer<QQuickItem>> &out)
{
    if (!item->isVisible() || item->inherits("QQuickOverlay"))
        return;
    if (interactive(item) && shown(item))
        out << item;
    for (QQuickItem *child : item->childItems())
        collect(child, out);
}

// Whether a is painted over b: at their common ancestor, the higher z, then the later child.
bool paintedOver(const QQuickItem *a, const QQuickItem *b)
{
    for (const QQuickItem *pa = a; pa->parentItem(); pa = pa->parentItem()) {
        const QQuickItem *common = pa->parentItem();
        if (!isInside(b, common))
            continue;
        const QQuickItem *pb = b;
        while (pb->parentItem() != common)
            pb = pb->parentItem();
        if (pa->z() != pb->z())
            return pa->z() > pb->z();
        const QList<QQuickItem *> order = common->childItems();
        return order.indexOf(const_cast<QQuickItem *>(pa)) >
               order.indexOf(const_cast<QQuickItem *>(pb));
    }
    return false;
}

QString describe(const QQuickItem *item)
{
    QString name = item->objectName();
    if (name.isEmpty())
        name = item->property("accessibleName").toString();
    if (name.isEmpty())
        name = item->property("text").toString();
    const QRectF r = sceneRect(item);
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(item->metaObject()->className()).section('_', 0, 0), name)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Text taller than its area scrolls inside it: the area's own view is the control that must
// show.
bool scrollsInsideItsArea(QQuickItem *control)
{
    QQuickItem *flick = flickableAbove(control);
    return control->inherits("QQuickTextEdit") && flick && isInside(control, flick) &&
           sceneRect(control).height() > sceneRect(flick).height() + 1;
}

} // namespace

class LargeTextScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Two functions, so the two window sizes run side by side as two tests.
    void wideWindow_data() { placesAt(QSize(1100, 760)); }
    void wideWindow() { everyControlReachableAndUncovered(); }
    void narrowWindow_data() { placesAt(QSize(420, 860)); }
    void narrowWindow() { everyControlReachableAndUncovered(); }

private:
    static void placesAt(QSize size);
    void everyControlReachableAndUncovered();
    void addRecords();
    void shareFolder();
    QQuickItem *topPopupItem() const;
    bool settle();
    bool runStep(const QString &step);
    QQuickItem *openPlace(const Place &place);
    QQuickItem *popupItem(const QString &dialog);
    bool wheel(QQuickItem *flickable, bool down, int notches = 1);
    bool inView(QQuickItem *control) const;
    QQuickItem *coverOf(QQuickItem *control, const QList<QPointer<QQuickItem>> &all) const;
    QQuickItem *coverOf(QQuickItem *control) const;
    struct Survey
    {
        QList<QPointer<QQuickItem>> order; // every control met, first meeting first
        QSet<const QQuickItem *> met, clear; // clear: shown whole with nothing over it
    };
    void survey(Survey &s) const;
    void reach(QQuickItem *control);
    QQuickItem *uncover(QQuickItem *control);
    QStringList check(QQuickItem *root);

    SceneWindow m_scene;
    std::unique_ptr<TempDir> m_share;
    QQuickItem *m_root = nullptr; // what the place shows: the window's content or a dialog
};

void LargeTextScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void LargeTextScene::init()
{
    QVERIFY(m_scene.start());
}

void LargeTextScene::cleanup()
{
    m_scene.stop();
    m_share.reset();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

// Enough records to fill every list past the window's bottom, with long names.
void LargeTextScene::addRecords()
{
    AppContainer &c = m_scene.container();
    const Stamp tomorrow = Stamp::nowLocal(c.clock()).plusMicros(std::int64_t(86400) * 1000000);
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        c.clientList().add({.email = "maximiliana.worthington" + n + "@example.com",
                            .firstName = "Maximiliana",
                            .lastName = "Worthington-Smythe " + n,
                            .phone = "(207) 555-010" + n,
                            .clientType = ClientType::residential});
        c.cleanerList().add({.firstName = "Bartholomew", .lastName = "Fitzgerald-Ng " + n});
    }
    // Everything else belongs to the client every list shows first, so its page's tabs are full
    // and the booking form's first choice has a property.
    const std::string client = c.clientList().list().front()->id;
    for (int i = 0; i < 8; ++i) {
        const std::string n = std::to_string(i);
        c.propertyList().add({.clientId = client,
                              .name = "Lakeside Summer House " + n,
                              .address = n + "1 Old Shore Road",
                              .city = "Boothbay Harbor",
                              .state = "ME",
                              .zipCode = "04538",
                              .propertyType = PropertyType::house});
        c.jobList().add({.clientId = client,
                         .propertyId = c.propertyList().list().front()->id,
                         .serviceType = ServiceType::deepClean,
                         .scheduledDate = tomorrow,
                         .scheduledTime = "09:00-11:00",
                         .estimatedHours = 2.0});
        c.invoiceList().add({.clientId = client,
                             .lineItems = {InvoiceItem{"l1", "Deep clean", 1, 1894.79, 1894.79, 0}},
                             .subtotal = 1894.79,
                             .tax = 105.21,
                             .total = 2000.0,
                             .dueDate = tomorrow});
    }
}

// A sync folder with a group of three, this computer an admin, and a device asking to join.
void LargeTextScene::shareFolder()
{
    m_share = std::make_unique<TempDir>();
    AppContainer &c = m_scene.container();
    const std::string now = Stamp::nowUtc().toIso();
    Json group = sync::newManifest("dev-self", "Front Office Computer", now);
    sync::registerDevice(group, "dev-van", "Bartholomew Fitzgerald-Ng's Van Tablet", now);
    sync::approveDevice(group, "dev-van", now);
    sync::registerDevice(group, "dev-home", "Maximiliana Worthington-Smythe's Home Laptop", now);
    sync::writeManifest(m_share->path(), group);
    c.storage().setSetting("sync_device_id", "dev-self");
    c.syncService().settings().setSyncDirectory(m_share->path().string());
}

// The item of the open pop-up drawn on top, or null.
QQuickItem *LargeTextScene::topPopupItem() const
{
    QQuickItem *top = nullptr;
    for (QQuickItem *layer : m_scene.window()->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *item : layer->childItems())
                if (item->inherits("QQuickPopupItem") && item->isVisible() && item->parent() &&
                    item->parent()->property("opened").toBool() && (!top || item->z() >= top->z()))
                    top = item;
    return top;
}

// Every pop-up has finished opening or closing, and no page is being pushed.
bool LargeTextScene::settle()
{
    const bool popups = QTest::qWaitFor([&] {
        const QList<QObject *> shown = shownPopups(m_scene.window());
        return std::all_of(shown.begin(), shown.end(),
                           [](QObject *p) { return p->property("opened").toBool(); });
    });
    return popups && m_scene.waitPagesIdle();
}

bool LargeTextScene::runStep(const QString &step)
{
    QQuickItem *content = m_scene.window()->contentItem();
    QQuickItem *scope = topPopupItem();
    if (!scope)
        scope = content;
    const QString name = step.section(QRegularExpression(QStringLiteral("[=#]")), 0, 0);
    QQuickItem *target = nullptr;
    if (!QTest::qWaitFor([&] { return (target = findItem(scope, name)) != nullptr; }, 10000)) {
        qWarning() << "not found" << name;
        return false;
    }
    if (step.contains(QLatin1Char('=')))
        return m_scene.retype(name, step.section(QLatin1Char('='), 1)) && settle();
    // A tab past the strip's end is paged in with its "More tabs" arrow, as by the mouse.
    for (int i = 0; i < 6 && sceneRect(target).right() > m_scene.window()->width(); ++i) {
        QQuickItem *more = m_scene.item(QStringLiteral("tabScrollEndButton"));
        if (!more || !m_scene.click(more))
            break;
        QTest::qWait(300);
    }
    // Shown whole and not under a bar the page scrolls beneath, once the page above it stops
    // growing (a summary that appears with the last choice). What the step does is logged when
    // it fails, and any warning fails the place.
    m_root = scope;
    QRectF last;
    int still = 0;
    for (int i = 0; i < 100 && still < 3; ++i) {
        if (!inView(target))
            reach(target);
        const QRectF now = sceneRect(target);
        still = now == last ? still + 1 : 0;
        last = now;
        QTest::qWait(20);
    }
    if (!target->isEnabled() || !inView(target) || uncover(target) || !inView(target) ||
        !m_scene.click(target)) {
        qWarning() << "not reached" << describe(target);
        return false;
    }
    if (!step.contains(QLatin1Char('#')))
        return settle();
    QObject *list = target->property("popup").value<QObject *>();
    if (!list || !QTest::qWaitFor([&] { return list->property("opened").toBool(); })) {
        qWarning() << "no list" << list << describe(target);
        return false;
    }
    for (int i = step.section(QLatin1Char('#'), 1).toInt(); i > 0; --i)
        m_scene.key(Qt::Key_Down);
    m_scene.key(Qt::Key_Return);
    return QTest::qWaitFor([&] { return !list->property("visible").toBool(); }) && settle();
}

// Shows the place; returns the root whose controls are checked (the dialog, or the window).
QQuickItem *LargeTextScene::openPlace(const Place &place)
{
    QObject *shell = m_scene.item(QStringLiteral("appShell"));
    QObject *vm = shell ? shell->property("viewModel").value<QObject *>() : nullptr;
    if (!vm)
        return nullptr;
    m_scene.key(Qt::Key_1 + place.section, Qt::ControlModifier);
    if (!QTest::qWaitFor([&] { return vm->property("selectedIndex").toInt() == place.section; }) ||
        !m_scene.waitPagesIdle())
        return nullptr;
    for (const char *step : place.steps)
        if (!runStep(QString::fromLatin1(step))) {
            qWarning("%s: step %s failed", place.name, step);
            return nullptr;
        }
    QQuickItem *content = m_scene.window()->contentItem();
    if (!place.shows)
        return content;
    const QString name = QString::fromLatin1(place.shows);
    if (!QTest::qWaitFor([&] { return m_scene.openPopup(name) || findItem(content, name); })) {
        qWarning() << place.name << "does not show" << name;
        return nullptr;
    }
    return m_scene.openPopup(name) ? popupItem(name) : content;
}

// The item of the pop-up of that name once it is open, or null.
QQuickItem *LargeTextScene::popupItem(const QString &dialog)
{
    if (!QTest::qWaitFor([&] { return m_scene.openPopup(dialog) != nullptr; }))
        return nullptr;
    for (QQuickItem *layer : m_scene.window()->contentItem()->childItems())
        if (layer->inherits("QQuickOverlay"))
            for (QQuickItem *item : layer->childItems())
                if (item->parent() == m_scene.openPopup(dialog))
                    return item;
    return nullptr;
}

// One wheel step over the flickable; false when it did not move.
bool LargeTextScene::wheel(QQuickItem *flickable, bool down, int notches)
{
    const QPointF before(flickable->property("contentX").toReal(),
                         flickable->property("contentY").toReal());
    // Over a bare part of it: a drop-down or the calendar under the pointer would take the
    // wheel as a choice.
    const QRectF port = visibleRect(flickable);
    QList<QPointer<QQuickItem>> controls;
    collect(m_root, controls);
    QPoint at = port.center().toPoint();
    bool found = false;
    for (qreal fy : {0.5, 0.3, 0.7, 0.1, 0.9})
        for (qreal fx : {0.02, 0.98, 0.5, 0.25, 0.75})
            if (!found) {
                const QPointF p(port.left() + fx * port.width(), port.top() + fy * port.height());
                found = std::none_of(controls.begin(), controls.end(), [&](QQuickItem *c) {
                    return c && !c->inherits("QQuickFlickable") && sceneRect(c).contains(p);
                });
                if (found)
                    at = p.toPoint();
            }
    QWheelEvent event(at, m_scene.window()->mapToGlobal(at), QPoint(),
                      QPoint(0, (down ? -120 : 120) * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    event.setTimestamp(SceneWindow::nextWheelStamp());
    QGuiApplication::sendEvent(m_scene.window(), &event);
    (void)QTest::qWaitFor([&] { return !flickable->property("moving").toBool(); });
    return QPointF(flickable->property("contentX").toReal(),
                   flickable->property("contentY").toReal()) != before;
}

bool LargeTextScene::inView(QQuickItem *control) const
{
    if (!control)
        return false;
    const QRectF whole = sceneRect(control);
    const QRectF seen = visibleRect(control);
    // Two pixels of slack for a layout's rounding at a page's end.
    return seen.width() >= whole.width() - 2 && seen.height() >= whole.height() - 2;
}

// Another of the controls drawn over this one (a control inside the other, or holding it, is
// part of it).
QQuickItem *LargeTextScene::coverOf(QQuickItem *control,
                                    const QList<QPointer<QQuickItem>> &all) const
{
    const QRectF mine = visibleRect(control);
    for (QQuickItem *other : all) {
        if (!other || other->inherits("QQuickFlickable") || isInside(other, control) ||
            isInside(control, other) || !paintedOver(other, control))
            continue;
        const QRectF both = mine & visibleRect(other);
        if (both.width() > 1 && both.height() > 1)
            return other;
    }
    return nullptr;
}

QQuickItem *LargeTextScene::coverOf(QQuickItem *control) const
{
    QList<QPointer<QQuickItem>> all;
    collect(m_root, all);
    return coverOf(control, all);
}

// Notes every control shown at this scroll position, and those shown whole and uncovered.
void LargeTextScene::survey(Survey &s) const
{
    QList<QPointer<QQuickItem>> controls;
    collect(m_root, controls);
    for (const QPointer<QQuickItem> &control : controls) {
        // A disabled control (a day off's hours) is not one to reach now.
        if (!control->isEnabled() || scrollsInsideItsArea(control))
            continue;
        if (!s.met.contains(control.data())) {
            s.met.insert(control.data());
            s.order << control;
        }
        if (!inView(control))
            continue;
        // A whole list under a floating button is fine: its rows are what count.
        if (control->inherits("QQuickFlickable") || !coverOf(control, controls))
            s.clear.insert(control.data());
    }
}

// Brings one control into view: Tab to it, else wheel its page towards it, the pages around
// it, then Tab (the dialogs' bodies do not take the wheel offscreen; they follow the focus).
void LargeTextScene::reach(QQuickItem *control)
{
    const QPointer<QQuickItem> guard(control);
    // A Tab stop is quickest reached by Tab: its page brings the focused control into view.
    for (int i = 0; i < 150 && guard && control->activeFocusOnTab() && !inView(control); ++i) {
        m_scene.key(Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (guard && control->hasActiveFocus())
            (void)QTest::qWaitFor([&] { return !guard || inView(control); }, 200);
    }
    for (QQuickItem *f = flickableAbove(control); f && guard && !inView(control);
         f = flickableAbove(f))
        for (int i = 0; i < 60 && guard && !inView(control); ++i) {
            const QRectF whole = sceneRect(control);
            const QRectF port = visibleRect(f);
            // Two notches while it is more than a page away (they go about three times as far).
            const bool far = whole.top() > port.bottom() + port.height() ||
                             whole.bottom() < port.top() - port.height();
            if (!wheel(f, whole.bottom() > port.bottom() || whole.right() > port.right(),
                       far ? 2 : 1))
                break;
        }
    if (guard && !inView(control))
        m_scene.scrollIntoView(control);
    for (int i = 0; i < 40 && guard && !inView(control); ++i) {
        m_scene.key(Qt::Key_Tab);
        (void)QTest::qWaitFor([&] { return !guard || inView(control); }, 50);
    }
}

// Scrolls the control's page away from whatever covers it; returns what still does.
QQuickItem *LargeTextScene::uncover(QQuickItem *control)
{
    const QPointer<QQuickItem> guard(control);
    QQuickItem *flick = flickableAbove(control);
    QQuickItem *cover = coverOf(control);
    for (int i = 0; i < 8 && cover && flick && inView(control); ++i) {
        // Away from the cover: up or left when it lies below or right of the control.
        const QPointF d = sceneRect(cover).center() - sceneRect(control).center();
        if (!wheel(flick, qAbs(d.y()) > qAbs(d.x()) ? d.y() > 0 : d.x() > 0) || !guard)
            return nullptr;
        cover = coverOf(control);
    }
    return cover;
}

QStringList LargeTextScene::check(QQuickItem *root)
{
    m_root = root;
    // First every page is wheeled from its top to its end, noting what shows at each step;
    // that meets most controls, and the rows a list makes once scrolled.
    Survey s;
    survey(s);
    QList<QQuickItem *> flickables;
    for (const QPointer<QQuickItem> &control : s.order)
        for (QQuickItem *f = control ? flickableAbove(control) : nullptr; f; f = flickableAbove(f))
            if (!flickables.contains(f))
                flickables << f;
    // Two notches a step: about three quarters of a page at 200 %, so each control shows whole
    // at some step, in a third of the steps one notch takes.
    for (QQuickItem *flick : flickables)
        for (int i = 0; i < 80 && wheel(flick, true, 2); ++i)
            survey(s);
    // Then each control the sweep did not reach, or saw only covered, on its own.
    QStringList problems;
    for (const QPointer<QQuickItem> &control : s.order) {
        if (!control || !shown(control) || !control->isEnabled() || s.clear.contains(control))
            continue;
        reach(control);
        if (!control)
            continue;
        if (!inView(control)) {
            problems << QStringLiteral("out of reach: ") + describe(control);
            continue;
        }
        if (control->inherits("QQuickFlickable"))
            continue;
        // Whatever floats over it must give way when its page scrolls on.
        QQuickItem *cover = uncover(control);
        if (cover && control && inView(control))
            problems << QStringLiteral("covered: ") + describe(control) + QStringLiteral(" by ") +
                            describe(cover);
        else if (control && !inView(control))
            problems << QStringLiteral("covered whenever shown: ") + describe(control);
    }
    if (s.met.isEmpty())
        problems << QStringLiteral("no control found");
    return problems;
}

void LargeTextScene::placesAt(QSize size)
{
    QTest::addColumn<int>("place");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < int(std::size(places)); ++i)
        QTest::addRow("%s", places[i].name) << i << size;
}

void LargeTextScene::everyControlReachableAndUncovered()
{
    QFETCH(int, place);
    QFETCH(QSize, size);
    addRecords();
    if (places[place].sharedFolder)
        shareFolder();
    ThemeBridge::instance()->setUiScale(2.0);
    m_scene.resize(size.width(), size.height());
    QQuickItem *root = openPlace(places[place]);
    QVERIFY2(root, places[place].name);
    // The rail shows the section just chosen without being scrolled to it.
    if (QQuickItem *rail = m_scene.item(QStringLiteral("navRail")); rail && places[place].steps.empty()) {
        QQuickItem *current = m_scene.item(QStringLiteral("railItem%1").arg(places[place].section));
        QVERIFY(current);
        QTRY_VERIFY(inView(current));
    }
    const QStringList problems = check(root);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

QTEST_MAIN(LargeTextScene)
#include "large_text_scene_test.moc"
