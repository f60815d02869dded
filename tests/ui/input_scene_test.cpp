// Forms, pages and shortcuts used with real key presses and mouse clicks sent through the app's
// window: Tab order, typing after Tab, clicks on a field's label, Enter and Escape, focus on
// reopening, pages and dialogs across a layout switch, accessible names. Any QML warning fails.
#include <QAccessible>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "support/scene.h"

// Drives the whole app through a scene window and checks what a person would see as well as what
// reaches the stores. Each test, and each row of the table-driven one, gets a scene started in
// init() and stopped in cleanup(), so stores and open pages do not carry over through it. The
// dialog tests share the dialogCases() table and openDialog(), which puts any needed client in the
// store, switches section and clicks the add button. Focus, popups and page changes settle over
// several event loop turns, so tests mostly poll with the QTRY macros before they send the next
// input.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

namespace {

// The named control that owns a focused item (a field's inner input reports its field).
QString controlName(QQuickItem *item)
{
    // The walk starts at the item itself, so a named item reports its own name and an unnamed
    // inner item the nearest named ancestor's.
    for (QQuickItem *p = item; p; p = p->parentItem())
        if (!p->objectName().isEmpty())
            return p->objectName();
    // Reached when no item up to the root has a name, or when the item is null. The class name is
    // that of the starting item, and a null item gives "<unnamed null>", so a failed comparison
    // still shows what had the focus.
    return QStringLiteral("<unnamed %1>").arg(item ? item->metaObject()->className() : "null");
}

// One add dialog: how to reach it and what Tab must visit. The strings are QML object names, so
// renaming an item in QML means changing it here as well.
struct DialogCase
{
    // Doubles as the row name in the table-driven test's output.
    const char *name;
    // Zero-based index of the rail item, as showSection() takes it. openDialog() also decides by
    // this number whether a client has to exist first.
    int section;
    const char *openButton;
    const char *dialog;
    // The first entry must be the control that has the focus when the dialog opens. Controls that
    // are disabled at that moment are left out, because Tab skips them.
    QStringList tabOrder; // every control, in reading order
};

// Tests pick cases by position: 0 is the client dialog, 1 the cleaner, 2 the property and 3 the
// invoice. Add new cases at the end, or those tests open the wrong dialog.
const QList<DialogCase> &dialogCases()
{
    // Built once on first use and kept until the program ends, so the references that callers hold
    // into the list stay valid.
    static const QList<DialogCase> cases = {
        {"client",
         2,
         "addClientButton",
         "addClientDialog",
         {"firstNameField", "lastNameField", "emailField", "phoneField", "businessNameField",
          "clientTypeBox", "cancelButton", "saveButton"}},
        {"cleaner",
         5,
         "addCleanerButton",
         "addCleanerDialog",
         {"firstNameField", "lastNameField", "phoneField", "emailField", "rateField",
          "cancelButton", "addButton"}},
        {"property",
         6,
         "addPropertyButton",
         "addPropertyDialog",
         {"clientBox", "nameField", "addressField", "cityField", "stateField", "zipField",
          "propertyTypeBox", "squareFeetField", "bedroomsField", "bathroomsField", "accessNotesField",
          "cleaningNotesField", "cancelButton",
          "saveButton"}},
        // "Create" is disabled until a client is chosen, so it is not yet in the Tab order.
        {"invoice",
         7,
         "addInvoiceButton",
         "createInvoiceDialog",
         {"clientBox", "descriptionField0", "quantityField0", "priceField0", "addLineButton",
          "cancelButton"}},
        // "Schedule" stays disabled (and out of the Tab order) until a property is chosen.
        {"job",
         3,
         "addJobButton",
         "addJobDialog",
         {"clientBox", "propertyBox", "serviceTypeBox", "dateRow", "timeSlotField", "hoursSlider",
          "repeatBox", "cancelButton"}},
    };
    return cases;
}

} // namespace

class InputScene : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these three by name: initTestCase() once before everything, init() and
    // cleanup() around each test function and each data row.
    void initTestCase();
    void init();
    void cleanup();

    // The _data suffix ties this slot to the test of the same name; Qt Test runs it first to build
    // the rows.
    void dialogsWalkEveryControlWithTabAndShiftTab_data();
    void dialogsWalkEveryControlWithTabAndShiftTab();
    void addClientByKeyboardAlone();
    void addCleanerAndPropertyByKeyboardAlone();
    void clickOnAFieldsLabelFocusesThatField();
    void escapeCancelsAndReopenedDialogHasItsFirstFieldFocused();
    void cleanerPageFormByKeyboard();
    void invoiceCreatedWithABadAmountFirstThenDeleted();
    void pageSurvivesALayoutSwitch();
    void dialogSurvivesALayoutSwitchWithWhatWasTyped();
    void shortcutsSwitchSectionsSearchAddAndGoBack();
    void everyInteractiveControlHasAnAccessibleName();

private:
    void showSection(int index);
    QObject *openDialog(const DialogCase &c);
    void addClientThroughTheStore();

    // One object for all tests, started and stopped around each. Item pointers taken from it
    // belong to the scene of the running test.
    SceneWindow m_scene;
};

// Runs before the first scene starts, so warnings raised while the QML loads are already caught.
void InputScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

// A failure here makes Qt Test skip the test function, so no test runs against a window that did
// not start.
void InputScene::init()
{
    QVERIFY(m_scene.start());
}

void InputScene::cleanup()
{
    // The scene stops before the warnings are read, so those raised while the QML is torn down
    // count too.
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

// Clicks the rail item and then lets events run for 50 ms, which gives the new section time to
// appear. QVERIFY returns from this helper alone: the failure is recorded, but the calling test
// carries on.
void InputScene::showSection(int index)
{
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("railItem%1").arg(index))));
    QTest::qWait(50);
}

// Opens a case's dialog with a click on its add button; waits until it has opened.
QObject *InputScene::openDialog(const DialogCase &c)
{
    // The client has to be in the store before the dialog opens so that its client box has
    // something to offer. Each such call adds another client, so a test that counts on a single
    // one may open these dialogs just once.
    if (c.section == 6 || c.section == 7 || c.section == 3)
        addClientThroughTheStore(); // a property, an invoice or a job needs a client
    showSection(c.section);
    m_scene.click(m_scene.waitItem(QString::fromLatin1(c.openButton)));
    // Polls until the popup is open or the default timeout of qWaitFor passes. The outcome is not
    // checked here: after a timeout the lookup below yields null, which the caller can test.
    QTest::qWaitFor([&] { return m_scene.openPopup(QString::fromLatin1(c.dialog)) != nullptr; });
    return m_scene.openPopup(QString::fromLatin1(c.dialog));
}

// Writes straight to the store and bypasses the add dialog, so tests of other screens do not
// depend on that form. The page title "Ada Lovelace" checked elsewhere comes from these names.
void InputScene::addClientThroughTheStore()
{
    m_scene.container().clientList().add({.email = "a@b.c",
                                          .firstName = "Ada",
                                          .lastName = "Lovelace",
                                          .phone = "555",
                                          .clientType = ClientType::residential});
}

void InputScene::dialogsWalkEveryControlWithTabAndShiftTab_data()
{
    // A row carries just the index into dialogCases(); the test looks the case up again.
    QTest::addColumn<int>("index");
    for (int i = 0; i < dialogCases().size(); ++i)
        QTest::newRow(dialogCases()[i].name) << i;
}

void InputScene::dialogsWalkEveryControlWithTabAndShiftTab()
{
    QFETCH(int, index);
    const DialogCase &c = dialogCases()[index];
    openDialog(c);
    // Polled because the focus arrives some time after the popup counts as open. Starting to press
    // Tab earlier would shift the whole recorded sequence.
    QTRY_COMPARE(controlName(m_scene.focused()), c.tabOrder.first());

    // Holds the starting control plus one name per Tab. The cleaner dialog has 7 controls, so 7
    // presses give 8 names and the last must be firstNameField again. A skipped, doubled or extra
    // stop changes the list.
    QStringList forward{controlName(m_scene.focused())};
    for (int i = 0; i < c.tabOrder.size(); ++i) {
        m_scene.key(Qt::Key_Tab);
        forward << controlName(m_scene.focused());
    }
    // Every control once, in reading order, then back to the first.
    QCOMPARE(forward, QStringList(c.tabOrder) << c.tabOrder.first());

    QStringList backward{controlName(m_scene.focused())};
    for (int i = 0; i < c.tabOrder.size(); ++i) {
        // Shift+Tab reaches Qt as Key_Backtab with the Shift modifier, not as Key_Tab.
        m_scene.key(Qt::Key_Backtab, Qt::ShiftModifier);
        backward << controlName(m_scene.focused());
    }
    // Going backward from the first control wraps to the last one. For controls a, b, c the
    // presses give a, c, b, a: the reversed list c, b, a with the first control put in front.
    QStringList reversed(c.tabOrder.rbegin(), c.tabOrder.rend());
    reversed.prepend(c.tabOrder.first());
    QCOMPARE(backward, reversed);
}

void InputScene::addClientByKeyboardAlone()
{
    showSection(2);
    // The section shows either its list or its empty text. Waiting for one of them makes sure the
    // section is up before Ctrl+N is pressed.
    QTRY_VERIFY(m_scene.item(QStringLiteral("clientList")) ||
                m_scene.item(QStringLiteral("emptyText")));
    m_scene.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));

    // The order of the typed values follows the dialog's Tab order: first name, last name, email,
    // phone. A changed order would put the values in the wrong fields and fail the checks at the
    // end.
    m_scene.type(QStringLiteral("Ada"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("Lovelace"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("ada@example.com"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("555-0100"));
    // Return is pressed in the phone field, so saving needs neither the Save button nor a visit to
    // the business name and client type.
    m_scene.key(Qt::Key_Return);

    QTRY_VERIFY(!m_scene.anyPopupOpen());
    const auto clients = m_scene.container().clientList().state();
    QCOMPARE(clients->size(), std::size_t(1));
    const Client &added = *clients->front();
    QCOMPARE(QString::fromStdString(added.firstName), QStringLiteral("Ada"));
    QCOMPARE(QString::fromStdString(added.lastName), QStringLiteral("Lovelace"));
    QCOMPARE(QString::fromStdString(added.email), QStringLiteral("ada@example.com"));
    QCOMPARE(QString::fromStdString(added.phone), QStringLiteral("555-0100"));
}

void InputScene::addCleanerAndPropertyByKeyboardAlone()
{
    openDialog(dialogCases()[1]);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.type(QStringLiteral("Kim"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("Lee"));
    // Pressed in the last name field: a cleaner can be saved with the two names alone, the phone,
    // email and rate untouched.
    m_scene.key(Qt::Key_Enter); // the keypad's Enter
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(m_scene.container().cleanerList().state()->size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(m_scene.container().cleanerList().state()->front()->lastName),
             QStringLiteral("Lee"));

    // The client drop-down takes arrows; the state keeps its default.
    openDialog(dialogCases()[2]);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("clientBox"));
    // Picks the client that openDialog() has just added, without opening the drop-down.
    m_scene.key(Qt::Key_Down);
    // Each round moves on one field and then types, so the values land in name, address, city,
    // state and zip. The empty entry types nothing but still uses up the Tab that passes the state
    // field.
    for (const QString &text : {QStringLiteral("Home"), QStringLiteral("1 Main St"),
                                QStringLiteral("Portland"), QString(), QStringLiteral("04101")}) {
        m_scene.key(Qt::Key_Tab);
        m_scene.type(text);
    }
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    const auto properties = m_scene.container().propertyList().state();
    QCOMPARE(properties->size(), std::size_t(1));
    const Property &added = *properties->front();
    QCOMPARE(QString::fromStdString(added.name), QStringLiteral("Home"));
    QCOMPARE(QString::fromStdString(added.state), QStringLiteral("ME"));
    // The zip code is kept as text, so its leading zero survives.
    QCOMPARE(QString::fromStdString(added.zipCode), QStringLiteral("04101"));
    // Shows that the arrow key chose a real client and that its id was stored with the property.
    QCOMPARE(added.clientId, m_scene.container().clientList().state()->front()->id);
}

void InputScene::clickOnAFieldsLabelFocusesThatField()
{
    QObject *dialog = openDialog(dialogCases()[0]);
    QVERIFY(dialog);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.type(QStringLiteral("Ada"));

    // The upper edge of the box, where the label is drawn, and the padding on its left.
    QQuickItem *last = m_scene.item(QStringLiteral("lastNameField"));
    // The point is in the field's own coordinates: halfway across and 8 pixels below its top edge,
    // away from the inner input's middle.
    QVERIFY(m_scene.click(last, QPointF(last->width() / 2, 8)));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("lastNameField"));
    // Typing after the click shows that the keys reach the input inside the field, which the focus
    // name alone would not prove.
    m_scene.type(QStringLiteral("Love"));
    QQuickItem *email = m_scene.item(QStringLiteral("emailField"));
    QVERIFY(m_scene.click(email, QPointF(4, 10)));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("emailField"));
    m_scene.type(QStringLiteral("x@y"));

    // The fields are read after all the typing, so text that went to the wrong one shows up here:
    // the first name must not have picked up "Love" or "x@y".
    QCOMPARE(m_scene.item(QStringLiteral("firstNameField"))->property("text").toString(),
             QStringLiteral("Ada"));
    QCOMPARE(last->property("text").toString(), QStringLiteral("Love"));
    QCOMPARE(email->property("text").toString(), QStringLiteral("x@y"));
    // The mouse pointer has the text shape over the box around the input too, not just over the
    // text.
    QCOMPARE(findItem(last, QStringLiteral("fieldBoxArea"))->cursor().shape(), Qt::IBeamCursor);
}

void InputScene::escapeCancelsAndReopenedDialogHasItsFirstFieldFocused()
{
    openDialog(dialogCases()[0]);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.type(QStringLiteral("Zed"));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    // Nothing was stored although a name had been typed before Escape.
    QCOMPARE(m_scene.container().clientList().state()->size(), std::size_t(0));

    // From the keyboard: Ctrl+F, then Ctrl+N; Escape gives the focus back to the search field.
    m_scene.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("searchField"));
    m_scene.key(Qt::Key_N, Qt::ControlModifier);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.key(Qt::Key_Escape);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("searchField"));

    // This opening uses the mouse while the search field holds the focus; the dialog must still
    // take the focus to its first field.
    m_scene.click(m_scene.item(QStringLiteral("addClientButton")));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.type(QStringLiteral("Bo"));
    // A fresh dialog: what was typed before Escape is gone.
    QCOMPARE(m_scene.item(QStringLiteral("firstNameField"))->property("text").toString(),
             QStringLiteral("Bo"));
}

void InputScene::cleanerPageFormByKeyboard()
{
    // Stored directly, so the tile to click is there as soon as the section opens.
    m_scene.container().cleanerList().add(
        {.firstName = "Kim", .lastName = "Lee", .hourlyRate = 25.0});
    showSection(5);
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("cleanerTile"))));
    QTRY_VERIFY(m_scene.item(QStringLiteral("editButton")));
    // The page stack takes no clicks while it moves a page, so clicking the edit button before it
    // is idle would do nothing.
    QVERIFY(m_scene.waitPagesIdle());

    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("editButton"))));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.key(Qt::Key_Tab);
    QCOMPARE(controlName(m_scene.focused()), QStringLiteral("lastNameField"));
    // Selects the existing "Lee" so that typing replaces it; without this the stored name would
    // mix the old and new text.
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("Park"));
    m_scene.key(Qt::Key_Return);
    // The form is gone from the scene once the edit is saved, and then the store is read.
    QTRY_VERIFY(!m_scene.item(QStringLiteral("editForm")));
    QCOMPARE(QString::fromStdString(m_scene.container().cleanerList().state()->front()->lastName),
             QStringLiteral("Park"));

    // Escape leaves the stored name as it was.
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("editButton"))));
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    // Changes the text in the form so that Escape has something to throw away.
    m_scene.type(QStringLiteral("zz"));
    m_scene.key(Qt::Key_Escape);
    QTRY_VERIFY(!m_scene.item(QStringLiteral("editForm")));
    QCOMPARE(QString::fromStdString(m_scene.container().cleanerList().state()->front()->firstName),
             QStringLiteral("Kim"));
    // The depth counts the section screen as 1 and the cleaner's page as 2.
    QCOMPARE(AppContext::instance()->pageDepth(), 2); // Escape closed the form, not the page
}

void InputScene::invoiceCreatedWithABadAmountFirstThenDeleted()
{
    showSection(7);
    // No client yet: a message instead of a dialog.
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("addInvoiceButton"))));
    QTRY_COMPARE(AppContext::instance()->snackBar()->property("text").toString(),
                 QStringLiteral("Add a client first"));
    QVERIFY(!m_scene.anyPopupOpen());

    // Adds the client that was missing above and opens the dialog through the same button.
    openDialog(dialogCases()[3]);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("clientBox"));
    m_scene.key(Qt::Key_Down); // the one client
    QQuickItem *create = m_scene.item(QStringLiteral("createButton"));
    // Choosing the client is enough to enable the button; the line's starting values already count
    // as valid.
    QTRY_VERIFY(create->isEnabled());
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("priceField0"))));
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    // The amount has a thousands comma, which the price field does not accept. The button goes
    // disabled and the field gets an error text.
    m_scene.type(QStringLiteral("1,250.00"));
    QTRY_VERIFY(!create->isEnabled());
    QVERIFY(
        !m_scene.item(QStringLiteral("priceField0"))->property("errorText").toString().isEmpty());
    m_scene.key(Qt::Key_Return); // refused while the price is not a number
    QVERIFY(m_scene.openPopup(QStringLiteral("createInvoiceDialog")));

    // The refused Return left the focus in the price field, so the text can be replaced without
    // another click.
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("99"));
    // 5.5% of 99 is 5.445, which rounds up to 5.45; 99 + 5.45 gives the total of 104.45. The
    // quantity was not touched, so the price is the whole subtotal.
    QTRY_COMPARE(m_scene.item(QStringLiteral("taxText"))->property("text").toString(),
                 QStringLiteral("Tax (5.5%): $5.45"));
    QCOMPARE(m_scene.item(QStringLiteral("totalText"))->property("text").toString(),
             QStringLiteral("Total: $104.45"));
    QVERIFY(m_scene.click(create));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QTRY_VERIFY(m_scene.item(QStringLiteral("invoiceTile")));
    // The new invoice counts as outstanding with its full total, tax included.
    QCOMPARE(m_scene.item(QStringLiteral("outstandingLine"))->property("text").toString(),
             QStringLiteral("Outstanding: $104.45"));

    // Delete through the tile menu and the confirmation.
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("tileMenuButton"))));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("tileMenu")));
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("menuItem0"))));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("deleteDialog")));
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("confirmButton"))));
    // The store empties first and the list then shows its empty state; both are polled because the
    // deletion follows the click with a delay.
    QTRY_VERIFY(m_scene.container().invoiceList().state()->empty());
    QTRY_VERIFY(m_scene.item(QStringLiteral("emptyState")));
}

void InputScene::pageSurvivesALayoutSwitch()
{
    addClientThroughTheStore();
    showSection(2);
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("clientTile"))));
    QTRY_VERIFY(m_scene.item(QStringLiteral("backButton")));
    QVERIFY(m_scene.waitPagesIdle()); // the stack takes no clicks while it moves a page
    // A QPointer turns null when its object is destroyed, so it can tell a page that survived from
    // one that was built again.
    QPointer<QQuickItem> page = m_scene.currentPage();

    m_scene.resize(700); // narrow: the shell makes its section screen afresh
    m_scene.resize(1200);
    // First that the page still exists, then that it is the one on show. Comparing the title alone
    // would also pass for a rebuilt page.
    QVERIFY(page);
    QCOMPARE(m_scene.currentPage(), page.data());
    QCOMPARE(m_scene.item(QStringLiteral("pageTitle"))->property("text").toString(),
             QStringLiteral("Ada Lovelace"));

    QVERIFY(m_scene.waitPagesIdle());
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("backButton"))));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    // Going back must find a working client list, although the section screen was made again
    // during the switch.
    QTRY_VERIFY(m_scene.item(QStringLiteral("clientTile")));
}

void InputScene::dialogSurvivesALayoutSwitchWithWhatWasTyped()
{
    openDialog(dialogCases()[0]);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("firstNameField"));
    m_scene.type(QStringLiteral("Ada"));
    m_scene.resize(700);
    m_scene.resize(1100);
    // The dialog is still open after both width changes, and it is checked before its text so that
    // a closed dialog fails here.
    QVERIFY(m_scene.openPopup(QStringLiteral("addClientDialog")));
    QCOMPARE(m_scene.item(QStringLiteral("firstNameField"))->property("text").toString(),
             QStringLiteral("Ada"));

    // The remaining fields are filled by mouse, so the clicks also show that the controls respond
    // at their places after the switch. The same text goes in each one; with its @ it passes as an
    // email too.
    for (const char *name : {"lastNameField", "emailField", "phoneField"}) {
        QQuickItem *field = m_scene.item(QString::fromLatin1(name));
        QVERIFY(m_scene.click(field));
        m_scene.type(QStringLiteral("ab@c"));
    }
    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("saveButton"))));
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QCOMPARE(m_scene.container().clientList().state()->size(), std::size_t(1));
}

void InputScene::shortcutsSwitchSectionsSearchAddAndGoBack()
{
    // The shell's view model is read as a plain QObject by property name, so the test needs none
    // of its C++ type.
    QObject *shellVm =
        m_scene.item(QStringLiteral("appShell"))->property("viewModel").value<QObject *>();
    // The digits count from 1 and the index from 0: Ctrl+3 selects index 2 and Ctrl+9 index 8. The
    // digit key codes follow one another, so adding the digit to Key_0 gives its key.
    for (int i : {3, 5, 1, 9}) {
        m_scene.key(Qt::Key_0 + i, Qt::ControlModifier);
        QTRY_COMPARE(shellVm->property("selectedIndex").toInt(), i - 1);
    }

    addClientThroughTheStore();
    m_scene.key(Qt::Key_3, Qt::ControlModifier); // Clients
    QTRY_VERIFY(m_scene.item(QStringLiteral("clientTile")));
    m_scene.key(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE(controlName(m_scene.focused()), QStringLiteral("searchField"));
    // Matches nothing in the one stored client, "Ada Lovelace", so the list gives way to its empty
    // text.
    m_scene.type(QStringLiteral("zzz"));
    QTRY_COMPARE(m_scene.item(QStringLiteral("emptyText"))->property("text").toString(),
                 QStringLiteral("No clients found"));
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.key(Qt::Key_Backspace); // in a text field Backspace edits, it does not go back
    QTRY_VERIFY(m_scene.item(QStringLiteral("clientTile")));
    QCOMPARE(AppContext::instance()->pageDepth(), 1);

    QVERIFY(m_scene.click(m_scene.item(QStringLiteral("clientTile"))));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    m_scene.key(Qt::Key_Left, Qt::AltModifier);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
    // The page is still sliding out when the depth has already dropped to 1; the next click has to
    // wait until the stack is idle.
    QVERIFY(m_scene.waitPagesIdle());
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("clientTile"))));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    QVERIFY(m_scene.waitPagesIdle());
    // No text field has the focus on the client's page, so here Backspace goes back.
    m_scene.key(Qt::Key_Backspace);
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 1);
}

// Every control a person can reach with Tab, on every section, page and dialog that exists,
// carries a name on the accessibility bus.
void InputScene::everyInteractiveControlHasAnAccessibleName()
{
    // Switches accessibility on by hand, since a test run may have no screen reader to ask for it.
    QAccessible::setActive(true);
    addClientThroughTheStore();
    QStringList missing;
    // Controls each walk visits; a walk that met fewer than a screen has tested nothing there.
    QMap<QString, int> visited;
    // Follows the focus chain forward from the focused item, or from the window's root item when
    // nothing has the focus, and records each control without a name. The location text is both
    // the key for the count and the prefix of the report.
    const auto walk = [&](const QString &where) {
        QTest::qWait(100);
        QQuickItem *start = m_scene.focused() ? m_scene.focused() : m_scene.window()->contentItem();
        QQuickItem *i = start;
        QSet<QQuickItem *> seen;
        for (int n = 0; n < 400; ++n) {
            i = i->nextItemInFocusChain(true);
            // Ends at the end of the chain, back at the start, or at an item already met. The last
            // case matters when the chain loops without passing the start; the limit of 400 bounds
            // the walk in any case.
            if (!i || i == start || seen.contains(i))
                break; // round the chain once
            seen.insert(i);
            // Counted before the name is looked at, so a control without a name still counts as
            // visited.
            ++visited[where];
            // An item may have no interface at all. It then gets an empty name and is reported
            // like one whose name is blank.
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(i);
            const QString name = a ? a->text(QAccessible::Name) : QString();
            if (name.trimmed().isEmpty())
                missing << where + QLatin1String(": ") + controlName(i);
        }
    };
    for (int section = 0; section < 9; ++section) {
        showSection(section);
        walk(QStringLiteral("section %1").arg(section));
    }
    // Opens the dialogs by hand instead of through openDialog(), which would add a further client
    // for three of them. The client added at the start serves them all.
    for (const DialogCase &c : dialogCases()) {
        showSection(c.section);
        m_scene.click(m_scene.waitItem(QString::fromLatin1(c.openButton)));
        QTRY_VERIFY(m_scene.openPopup(QString::fromLatin1(c.dialog)));
        walk(QString::fromLatin1(c.dialog));
        // The dialog has to be gone before the next section is chosen, because an open popup would
        // keep the focus.
        m_scene.key(Qt::Key_Escape);
        QTRY_VERIFY(!m_scene.anyPopupOpen());
    }
    showSection(2);
    QVERIFY(m_scene.click(m_scene.waitItem(QStringLiteral("clientTile"))));
    QTRY_COMPARE(AppContext::instance()->pageDepth(), 2);
    walk(QStringLiteral("client page"));
    // Controls of the same name in the same place are reported once. The full list is then printed
    // in one failure, so a single run shows what is left to name.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));

    // The controls each screen has today (the client page with one client, no jobs).
    const QMap<QString, int> known = {
        {QStringLiteral("section 0"), 14},          {QStringLiteral("section 1"), 19},
        {QStringLiteral("section 2"), 14},          {QStringLiteral("section 3"), 11},
        {QStringLiteral("section 4"), 14},          {QStringLiteral("section 5"), 11},
        {QStringLiteral("section 6"), 10},          {QStringLiteral("section 7"), 11},
        {QStringLiteral("section 8"), 36},          {QStringLiteral("client page"), 21},
        {QStringLiteral("addClientDialog"), 7},     {QStringLiteral("addPropertyDialog"), 11},
        {QStringLiteral("addCleanerDialog"), 6},    {QStringLiteral("addJobDialog"), 6},
        {QStringLiteral("createInvoiceDialog"), 3},
    };
    // The counts are lower bounds: a screen may gain controls without a change here, but losing
    // some fails. A place that was not walked has no entry, reads as 0 and fails too.
    for (auto it = known.cbegin(); it != known.cend(); ++it)
        QVERIFY2(visited.value(it.key()) >= it.value(),
                 qPrintable(QStringLiteral("%1: %2 controls visited, %3 known")
                                .arg(it.key())
                                .arg(visited.value(it.key()))
                                .arg(it.value())));
}

// Supplies main() with the application object. The include below is needed because a class with
// Q_OBJECT is declared in this source file, so its generated code has to be compiled here.
QTEST_MAIN(InputScene)
#include "input_scene_test.moc"
