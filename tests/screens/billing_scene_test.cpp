// Billing in the app's window offscreen with clicks and keys: an invoice opened from its tile, a
// payment recorded by keyboard alone, one above what is due (asked first) and one taken off
// again, with the status, the amounts and the dashboard following each step.
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

#include "services/invoice_billing.h"
#include "support/scene.h"
#include "ui/lists/record_index.h"

// Runs the invoice pages end to end through a real scene: each test puts its records straight into
// the app's container, then works the window by item name and checks both the stored invoice and
// the text on screen. init() starts a fresh SceneWindow and cleanup() stops it, so no test depends
// on what another one stored. Popups, pages and texts change some time after a key or click, so
// steps wait with QTRY or waitItem() before the next input is sent. The plugin import links the
// app's static QML module into this test program.
Q_IMPORT_QML_PLUGIN(ScrublinePlugin)

using namespace scrubline;
using namespace scrubline::testing;

// QVERIFY inside a helper returns from that helper only, so the test body goes on to its next line
// after a failed click() or press(); the failure is still recorded.
class BillingScene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paymentByKeyboardAlone();
    void overpaymentAskedThenAPaymentRemoved();
    void invoiceFromACompletedJob();

private:
    // A $100.00 invoice of a client, its page opened from the invoices list.
    Invoice openInvoicePage();
    // Needs at least one invoice in the list. The tests call it again after a change instead of
    // relying on a reference taken before it.
    const Invoice &stored()
    {
        return *m_scene.container().invoiceList().list()[0];
    }
    void click(QQuickItem *target)
    {
        // Stops here on null, before the geometry below reads through the pointer.
        QVERIFY2(target, "no such item (or not shown)");
        const QRectF r = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
        // Only the vertical position is checked: an item that starts above the window or ends
        // below its bottom edge is scrolled into view first, because a click outside the window
        // would not reach it.
        if (r.top() < 0 || r.bottom() > m_scene.window()->height())
            QVERIFY(m_scene.scrollIntoView(target));
        QVERIFY(m_scene.click(target));
    }
    // Waits for the named item and clicks it; a failure names it.
    void press(const QString &name)
    {
        QQuickItem *target = waitItem(name);
        // Checked here as well as in click(), because click() has no name to put in its message.
        QVERIFY2(target, qPrintable(name + QStringLiteral(" is not shown")));
        click(target);
    }
    QString text(const QString &name) const
    {
        // A missing item gives an empty string rather than a crash, so a comparison fails with
        // readable values and a QTRY_COMPARE can keep polling until the item appears.
        QQuickItem *i = m_scene.item(name);
        return i ? i->property("text").toString() : QString();
    }
    // The amount shown in one of the page's total rows.
    QString amountIn(const QString &row) const
    {
        // Looks for "amount" inside the given row, since dueRow, paidRow and totalRow each hold an
        // item with that same name.
        QQuickItem *r = m_scene.item(row);
        QQuickItem *a = r ? findItem(r, QStringLiteral("amount")) : nullptr;
        return a ? a->property("text").toString() : QString();
    }
    QQuickItem *waitItem(const QString &name) const { return m_scene.waitItem(name); }

    SceneWindow m_scene;
};

void BillingScene::initTestCase()
{
    registerBundledFonts();
    QmlWarnings::install();
}

void BillingScene::init()
{
    QVERIFY(m_scene.start());
}

void BillingScene::cleanup()
{
    // The scene is stopped before the warnings are read, so those raised while the window closes
    // count against this test too.
    m_scene.stop();
    if (QmlWarnings::any())
        QFAIL(qPrintable(QStringLiteral("QML warnings:\n") + QmlWarnings::text()));
}

Invoice BillingScene::openInvoicePage()
{
    AppContainer &c = m_scene.container();
    c.clientList().add({.email = "ann@lee.com",
                        .firstName = "Ann",
                        .lastName = "Lee",
                        .phone = "207-555-0101",
                        .clientType = ClientType::residential});
    // The figures add up: 94.79 + 5.21 tax = 100.00. The due date is one day ahead, 86,400 s *
    // 1,000,000 = 86,400,000,000 microseconds; the cast to 64 bits keeps that product from
    // overflowing an int.
    const Invoice invoice = c.invoiceList().add(
        {.clientId = c.clientList().list()[0]->id,
         .lineItems = {InvoiceItem{"l1", "Deep clean", 1, 94.79, 94.79, 0}},
         .subtotal = 94.79,
         .tax = 5.21,
         .total = 100.0,
         .dueDate = Stamp::nowLocal(c.clock()).plusMicros(std::int64_t(86400) * 1000000)});
    press(QStringLiteral("railItem7"));
    press(QStringLiteral("invoiceTile"));
    // QVERIFY leaves with a plain return, which is not allowed in a function that returns an
    // Invoice. The lambda gives it a void function to return from.
    [&] { QVERIFY(m_scene.waitPagesIdle()); }();
    waitItem(QStringLiteral("invoiceBody"));
    return invoice;
}

void BillingScene::paymentByKeyboardAlone()
{
    const Invoice invoice = openInvoicePage();
    QCOMPARE(amountIn(QStringLiteral("dueRow")), QStringLiteral("$100.00"));
    QCOMPARE(text(QStringLiteral("itemDescription")), QStringLiteral("Deep clean"));

    // Tab to "Record Payment" and press it.
    QQuickItem *record = waitItem(QStringLiteral("recordPaymentButton"));
    // Stops at the first Tab that lands on the button. The limit of 30 ends the loop if the focus
    // does not get there, and the check after it then fails.
    for (int i = 0; i < 30 && !record->hasActiveFocus(); ++i)
        m_scene.key(Qt::Key_Tab);
    QVERIFY(record->hasActiveFocus());
    m_scene.key(Qt::Key_Space);
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("recordPaymentDialog")));
    QObject *dialog = m_scene.openPopup(QStringLiteral("recordPaymentDialog"));
    // Keys go to whatever has the focus, so nothing is typed until the dialog has taken it.
    QTRY_VERIFY(m_scene.focusInside(dialog));
    QCOMPARE(text(QStringLiteral("dueText")), QStringLiteral("Amount due: $100.00"));
    QCOMPARE(text(QStringLiteral("amountField")), QStringLiteral("100.00"));

    // The amount field first: replace the amount; on to the method, which the arrow changes.
    QQuickItem *amount = waitItem(QStringLiteral("amountField"));
    QTRY_VERIFY(amount->hasActiveFocus());
    // Selects the prefilled 100.00 so that the typed 40 replaces it instead of being added to it.
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("40"));
    m_scene.key(Qt::Key_Tab);
    QQuickItem *method = waitItem(QStringLiteral("methodBox"));
    QTRY_VERIFY(method->hasActiveFocus());
    m_scene.key(Qt::Key_Down); // Cash -> Check
    QTRY_COMPARE(method->property("currentIndex").toInt(), 1);
    // Two Tabs are needed: the first stops on the date, which is left unchanged, and the second
    // reaches the reference field.
    m_scene.key(Qt::Key_Tab); // the date (today)
    m_scene.key(Qt::Key_Tab);
    QQuickItem *reference = waitItem(QStringLiteral("referenceField"));
    QTRY_VERIFY(reference->hasActiveFocus());
    m_scene.type(QStringLiteral("1042"));
    // Return in the last field saves the payment; the dialog closing is the sign that the stored
    // invoice can be read.
    m_scene.key(Qt::Key_Return);
    QTRY_VERIFY(!m_scene.openPopup(QStringLiteral("recordPaymentDialog")));

    const Invoice &after = stored();
    // 40.00 of 100.00 is paid, so the invoice is neither unpaid nor settled.
    QCOMPARE(after.status, InvoiceStatus::partiallyPaid);
    QCOMPARE(after.payments.size(), std::size_t(1));
    QCOMPARE(after.payments[0].amount, 40.0);
    QCOMPARE(after.payments[0].paymentMethod, PaymentMethod::check);
    QCOMPARE(after.payments[0].transactionId.value_or(""), std::string("1042"));
    QCOMPARE(after.payments[0].createdBy, std::string("This computer"));
    // The page may follow the store a little later, hence the retry: 100.00 - 40.00 = 60.00. Once
    // this row is right, the checks below read without waiting.
    QTRY_COMPARE(amountIn(QStringLiteral("dueRow")), QStringLiteral("$60.00"));
    QCOMPARE(amountIn(QStringLiteral("paidRow")), QStringLiteral("$40.00"));
    QCOMPARE(text(QStringLiteral("statusLabel")), QStringLiteral("Partial"));
    // Only the two ends of the line are compared, the method and the reference. What stands
    // between them is left out.
    QVERIFY(text(QStringLiteral("paymentLine")).startsWith(QStringLiteral("Check · ")));
    QVERIFY(text(QStringLiteral("paymentLine")).endsWith(QStringLiteral(" · #1042")));
    // The payment went onto the invoice that was opened; it did not produce another one.
    QCOMPARE(invoice.id, after.id);
}

void BillingScene::overpaymentAskedThenAPaymentRemoved()
{
    openInvoicePage();
    press(QStringLiteral("recordPaymentButton"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("recordPaymentDialog")));
    QQuickItem *amount = waitItem(QStringLiteral("amountField"));
    // The field is a wrapper, so the click goes to the item in its "input" property, the one that
    // takes the text.
    click(amount->property("input").value<QQuickItem *>());
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("120.5"));
    press(QStringLiteral("saveButton"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("exceedsDialog")));
    // The typed 120.5 is shown with two decimals, next to the amount still due.
    QCOMPARE(m_scene.openPopup(QStringLiteral("exceedsDialog"))->property("text").toString(),
             QStringLiteral("$120.50 is more than the $100.00 due. Record it anyway?"));
    QVERIFY(stored().payments.empty()); // nothing written before the answer
    press(QStringLiteral("confirmButton"));
    QTRY_VERIFY(!m_scene.openPopup(QStringLiteral("recordPaymentDialog")));
    QCOMPARE(stored().status, InvoiceStatus::paid);
    // paidAt is set when the invoice becomes paid and has to be empty again once the payment is
    // removed below.
    QVERIFY(stored().paidAt);
    // 100.00 - 120.50 = -20.50. The overpayment stays visible as a negative due amount, with the
    // minus sign after the dollar sign.
    QTRY_COMPARE(amountIn(QStringLiteral("dueRow")), QStringLiteral("$-20.50"));
    QCOMPARE(text(QStringLiteral("statusLabel")), QStringLiteral("Paid"));
    QVERIFY(!m_scene.item(QStringLiteral("recordPaymentButton")));

    // Both questions name their button "confirmButton", so the first dialog has to be gone before
    // the second one is opened and answered.
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    press(QStringLiteral("removePaymentButton0"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("removePaymentDialog")));
    press(QStringLiteral("confirmButton"));
    QTRY_VERIFY(stored().payments.empty());
    // With its only payment gone the invoice returns to draft, not to a partly paid state.
    QCOMPARE(stored().status, InvoiceStatus::draft);
    QVERIFY(!stored().paidAt);
    QTRY_COMPARE(amountIn(QStringLiteral("dueRow")), QStringLiteral("$100.00"));
    QVERIFY(waitItem(QStringLiteral("noPaymentsText")));

    // The dashboard counts what is due again.
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    press(QStringLiteral("backButton"));
    QVERIFY(m_scene.waitPagesIdle());
    press(QStringLiteral("railItem0"));
    QQuickItem *card = waitItem(QStringLiteral("outstandingCard"));
    QVERIFY(card);
    QTRY_COMPARE(card->property("value").toString(), QStringLiteral("$100.00"));
}

void BillingScene::invoiceFromACompletedJob()
{
    AppContainer &c = m_scene.container();
    c.clientList().add({.email = "ann@lee.com",
                        .firstName = "Ann",
                        .lastName = "Lee",
                        .phone = "207-555-0101",
                        .clientType = ClientType::residential});
    const std::string clientId = c.clientList().list()[0]->id;
    c.propertyList().add({.clientId = clientId,
                          .name = "Lake House",
                          .address = "1 Shore Rd",
                          .city = "Bath",
                          .state = "ME",
                          .zipCode = "04530",
                          .propertyType = PropertyType::house});
    c.jobList().add({.clientId = clientId,
                     .propertyId = c.propertyList().list()[0]->id,
                     .serviceType = ServiceType::windowCleaning,
                     .scheduledDate = Stamp::nowLocal(c.clock()),
                     .scheduledTime = "09:00-10:30",
                     .estimatedHours = 1.5});
    const std::string jobId = c.jobList().list()[0]->id;
    // The job is completed through the list's own update, before the page is opened.
    c.jobList().updateStatus(jobId, JobStatus::completed);

    press(QStringLiteral("railItem3"));
    press(QStringLiteral("jobCard"));
    QVERIFY(m_scene.waitPagesIdle());
    press(QStringLiteral("createInvoiceButton"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("createInvoiceDialog")));
    QCOMPARE(text(QStringLiteral("descriptionField0")), QStringLiteral("Window Cleaning"));
    QCOMPARE(text(QStringLiteral("priceField0")), QStringLiteral("80.00"));
    // The tax works out at 5.5 %: 80.00 * 0.055 = 4.40, giving 84.40.
    QCOMPARE(text(QStringLiteral("totalText")), QStringLiteral("Total: $84.40"));
    QCOMPARE(m_scene.item(QStringLiteral("clientBox"))->property("currentText").toString(),
             QStringLiteral("Ann Lee"));

    // A second line for an extra, typed in.
    press(QStringLiteral("addLineButton"));
    QQuickItem *description = waitItem(QStringLiteral("descriptionField1"));
    click(description->property("input").value<QQuickItem *>());
    m_scene.type(QStringLiteral("Screens"));
    // Tab moves from the description to the quantity, whose existing value is selected and
    // replaced by 2; the next Tab moves on to the price.
    m_scene.key(Qt::Key_Tab);
    m_scene.key(Qt::Key_A, Qt::ControlModifier);
    m_scene.type(QStringLiteral("2"));
    m_scene.key(Qt::Key_Tab);
    m_scene.type(QStringLiteral("12.5"));
    QTRY_COMPARE(text(QStringLiteral("lineTotal1")), QStringLiteral("$25.00"));
    // The lines sum to 80.00 + 25.00 = 105.00. Tax is 5.775, so the total of 110.775 is rounded up
    // to 110.78.
    QCOMPARE(text(QStringLiteral("totalText")), QStringLiteral("Total: $110.78"));
    press(QStringLiteral("createButton"));

    // The new invoice's page opens. The dialog has gone once it is off the overlay: while it
    // fades out, its modal shade still takes the clicks.
    QTRY_VERIFY(!m_scene.anyPopupOpen());
    QTRY_VERIFY(m_scene.item(QStringLiteral("invoiceBody")));
    QVERIFY(m_scene.waitPagesIdle());
    const Invoice &made = stored();
    QCOMPARE(made.jobId.value_or(""), jobId);
    QCOMPARE(made.lineItems.size(), std::size_t(2));
    QCOMPARE(made.lineItems[1].description, std::string("Screens"));
    QCOMPARE(made.lineItems[1].quantity, std::int64_t(2));
    // Nothing is paid yet, so the amount due equals the total. Comparing whole cents avoids a
    // floating-point comparison.
    QCOMPARE(billing::dueCents(made), std::int64_t(11078));
    QTRY_COMPARE(amountIn(QStringLiteral("totalRow")), QStringLiteral("$110.78"));

    // Back on the job: a second invoice is not made; the first is offered.
    press(QStringLiteral("backButton"));
    QVERIFY(m_scene.waitPagesIdle());
    press(QStringLiteral("createInvoiceButton"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("invoicedDialog")));
    press(QStringLiteral("confirmButton"));
    QTRY_VERIFY(m_scene.item(QStringLiteral("invoiceBody")));
    // Confirming opened the existing invoice, so the list still holds just one.
    QCOMPARE(c.invoiceList().list().size(), std::size_t(1));

    // The job's row in the jobs list offers the same, after the status entries.
    for (int i = 0; i < 4 && !m_scene.item(QStringLiteral("jobCard")); ++i) {
        // Goes back one page at a time until a job card is shown, at most four times, letting each
        // page change finish before the next click.
        press(QStringLiteral("backButton"));
        QVERIFY(m_scene.waitPagesIdle());
    }
    press(QStringLiteral("statusButton"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("statusMenu")));
    press(QStringLiteral("menuItem7"));
    QTRY_VERIFY(m_scene.openPopup(QStringLiteral("invoicedDialog")));
    // The question names the invoice by its number, which ties it to the one made above.
    QVERIFY(m_scene.openPopup(QStringLiteral("invoicedDialog"))
                ->property("text")
                .toString()
                .contains(QString::fromStdString(made.invoiceNumber)));
}

// The test class with Q_OBJECT is defined in this source file, so its moc output is included
// below; without it the class's meta-object would be missing at link time.
QTEST_MAIN(BillingScene)
#include "billing_scene_test.moc"
