// The invoices list and the create-invoice form over a temp store, with a settable clock.
#include <QSignalSpy>

#include <random>

#include "screens_fixture.h"
#include "ui/invoices/create_invoice_form.h"
#include "ui/invoices/invoices_view_model.h"
#include "ui/lists/money.h"

namespace scrubline::testing {
namespace {

using namespace screens;

// Types prices and quantities into the create form and reads back its texts and the stored
// invoice, then checks the list's rows, filters and updates under a run of random writes. Money is
// compared in whole cents or as finished text, and expected due dates follow from the fixture's
// clock. The form and the list meet only in the container, so a test stores its records there
// first and looks there for what was created.
class Invoices : public ScreensFixture
{
};

TEST(Money, TypedAmountsTaxAndTexts)
{
    // An entry without cents is one the parser must refuse; its tax and total stay blank and are
    // not looked at.
    struct Case
    {
        const char *typed;
        std::optional<std::int64_t> cents;
        const char *tax;   // at 5.5 %, half away from zero to the cent
        const char *total; // amount + that tax
    };
    const Case cases[] = {
        {"150.00", 15000, "$8.25", "$158.25"},
        {"99.00", 9900, "$5.45", "$104.45"}, // 5.445 rounds up: the total adds up
        {"99.99", 9999, "$5.50", "$105.49"},
        {" 20.5 ", 2050, "$1.13", "$21.63"},
        {".5", 50, "$0.03", "$0.53"},
        {"-10", -1000, "$-0.55", "$-10.55"}, // credits are not refused
        {"0", 0, "$0.00", "$0.00"},
        {"1,250.00", std::nullopt, "", ""},
        {"$150", std::nullopt, "", ""},
        {"1e3", std::nullopt, "", ""},
        {"nan", std::nullopt, "", ""},
        {"inf", std::nullopt, "", ""},
        {"1.234", std::nullopt, "", ""},
        {"", std::nullopt, "", ""},
        {".", std::nullopt, "", ""},
        {"12345678901234", std::nullopt, "", ""},
    };
    for (const Case &c : cases) {
        const auto cents = parseCents(QString::fromLatin1(c.typed));
        EXPECT_EQ(cents, c.cents) << c.typed;
        // Zero is a valid amount and goes on to the tax checks, since only a missing value skips
        // them.
        if (!cents)
            continue;
        // Works on whole cents: 9999 at 5.5 % is 549.945, which rounds to 550, and 10549 is then
        // shown as $105.49.
        const std::int64_t tax = taxCents(*cents, kDefaultTaxBasisPoints);
        EXPECT_EQ(centsText(tax), c.tax) << c.typed;
        EXPECT_EQ(centsText(*cents + tax), c.total) << c.typed;
    }
    // 104.45 has no exact binary form, so the conversion must round to the nearest cent; cutting
    // off the fraction could lose one.
    EXPECT_EQ(toCents(104.45), 10445);
    EXPECT_EQ(toCents(fromCents(10445)), 10445);
}

TEST_F(Invoices, FormShowsTaxOnEveryChangeAndCreatesInCents)
{
    const Client ada = client("Ada", "Lovelace");
    store(ada);
    CreateInvoiceForm form(*container);
    // Nothing has been typed yet: the form opens with one line priced 150.00, so 15000 cents give
    // 825 of tax and 15825 in total.
    EXPECT_EQ(form.taxText(), "Tax (5.5%): $8.25");
    EXPECT_EQ(form.totalText(), "Total: $158.25");
    EXPECT_FALSE(form.canCreate()); // no client yet

    form.setClientIndex(0);
    // A thousands separator is refused, not read as 1 or 1250. The line then shows an error and no
    // total.
    form.setUnitPrice(0, "1,250.00");
    EXPECT_FALSE(form.unitPriceError(0).isEmpty());
    EXPECT_EQ(form.lineTotalText(0), "");
    EXPECT_FALSE(form.canCreate());
    // Creating checks the form itself and does not rely on the caller having asked canCreate; the
    // empty list below shows that nothing was written.
    EXPECT_FALSE(form.create());
    EXPECT_TRUE(container->invoiceList().state()->empty());

    // Spaces around a price are dropped, while those around the description below are stored as
    // typed.
    form.setUnitPrice(0, " 99.00 ");
    EXPECT_TRUE(form.unitPriceError(0).isEmpty());
    EXPECT_EQ(form.totalText(), "Total: $104.45");
    form.setDescription(0, "  Deep clean  ");
    ASSERT_TRUE(form.create());

    const auto invoices = container->invoiceList().state();
    ASSERT_EQ(invoices->size(), 1u);
    const Invoice &inv = *invoices->front();
    EXPECT_EQ(form.createdId(), QString::fromStdString(inv.id));
    EXPECT_EQ(inv.clientId, ada.id);
    EXPECT_FALSE(inv.jobId);
    EXPECT_EQ(toCents(inv.subtotal), 9900);
    EXPECT_EQ(toCents(inv.tax), 545);
    EXPECT_EQ(toCents(inv.total), 10445);
    // Compared exactly, since an unrounded 5.445 could still come out as 545 cents in the check
    // above and go unnoticed.
    EXPECT_EQ(inv.tax, 5.45); // stored as the two-decimal value, not 5.445
    ASSERT_EQ(inv.lineItems.size(), 1u);
    EXPECT_EQ(inv.lineItems[0].description, "  Deep clean  ");
    // The line's id is the clock reading divided by 1000: the clock counts microseconds, so the id
    // is in milliseconds.
    EXPECT_EQ(inv.lineItems[0].id, std::to_string(kNow / 1000));
    EXPECT_EQ(inv.lineItems[0].unitPrice, 99.0);
    EXPECT_EQ(inv.status, InvoiceStatus::draft);
    // Thirty days from March 5 end on April 4, as March has 31 days, and the time of day is
    // carried over down to the millisecond.
    EXPECT_EQ(inv.dueDate.toIso(), "2025-04-04T14:07:09.123");
}

// Several lines: each line's total, the subtotal, the tax on the subtotal and the total, to the
// cent; a line that does not read holds creating back.
TEST_F(Invoices, LinesAddUpInCents)
{
    store(client("Ada", "Lovelace"));
    // Quantity and price are what is typed; a blank total marks a line the form cannot read.
    struct Line
    {
        const char *quantity, *price, *total;
    };
    struct Case
    {
        std::vector<Line> lines;
        const char *subtotal, *tax, *total;
    };
    // In the third case 20 + 20 + 7996 cents make 8036; 5.5 % of that is 441.98, rounded once to
    // 442, so the total is 8478. Tax is taken from the subtotal, not summed line by line.
    const Case cases[] = {
        {{{"1", "150.00", "$150.00"}}, "$150.00", "$8.25", "$158.25"},
        {{{"3", "33.33", "$99.99"}, {"1", "0.01", "$0.01"}}, "$100.00", "$5.50", "$105.50"},
        {{{"2", "0.10", "$0.20"}, {"1", "0.20", "$0.20"}, {"4", "19.99", "$79.96"}},
         "$80.36", "$4.42", "$84.78"},
        // A line that does not read counts for nothing and holds creating back.
        {{{"1", "99.00", "$99.00"}, {"0", "5", ""}}, "$99.00", "$5.45", "$104.45"},
        {{{"1", "99.00", "$99.00"}, {"2", "-5", ""}}, "$99.00", "$5.45", "$104.45"},
        {{{"1", "99.00", "$99.00"}, {"1", "", ""}}, "$99.00", "$5.45", "$104.45"},
    };
    for (const Case &c : cases) {
        // A new form for each case, so no lines are carried over from the one before.
        CreateInvoiceForm form(*container);
        form.setClientIndex(0);
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            // The form already has its first line, so only the later ones are added.
            if (i > 0)
                form.addLine();
            form.setQuantity(int(i), c.lines[i].quantity);
            form.setUnitPrice(int(i), c.lines[i].price);
            EXPECT_EQ(form.lineTotalText(int(i)), c.lines[i].total) << c.subtotal << " line " << i;
        }
        EXPECT_EQ(form.subtotalText(), QString("Subtotal: ") + c.subtotal);
        EXPECT_EQ(form.taxText(), QString("Tax (5.5%): ") + c.tax);
        EXPECT_EQ(form.totalText(), QString("Total: ") + c.total);
        // Looks at the last line alone, so a case with an unreadable line must put it last. A
        // client is chosen in each case, which leaves the lines as the only thing that can hold
        // creating back.
        EXPECT_EQ(form.canCreate(), std::string(c.lines.back().total) != "") << c.subtotal;
    }

    // Removing a line takes it out of the sums; the last line stays.
    CreateInvoiceForm form(*container);
    form.setClientIndex(0);
    form.addLine();
    form.setUnitPrice(1, "10");
    form.setDescription(1, "Oven");
    // The untouched first line still counts with its opening price: 150.00 + 10.00.
    EXPECT_EQ(form.subtotalText(), "Subtotal: $160.00");
    form.removeLine(0);
    EXPECT_EQ(form.lineCount(), 1);
    EXPECT_EQ(form.description(0), "Oven");
    // Asking to remove the only line left does nothing: the count stays at 1 and the line keeps
    // its description and price.
    form.removeLine(0);
    EXPECT_EQ(form.lineCount(), 1);
    ASSERT_TRUE(form.create());
    const Invoice &inv = *container->invoiceList().state()->front();
    ASSERT_EQ(inv.lineItems.size(), 1u);
    EXPECT_EQ(inv.lineItems[0].description, "Oven");
    // 1000 cents for the remaining line plus 55 of tax; nothing of the removed 150.00 is left.
    EXPECT_EQ(toCents(inv.total), 1055);
}

// Opened for a job: its client, one line with the catalog's name and price for its service.
TEST_F(Invoices, FormFollowsClientsAddedWhileItIsOpen)
{
    const Client ada = client("Ada", "Lovelace");
    store(ada);
    CreateInvoiceForm form(*container);
    form.setClientIndex(0);
    store(client("Bo", "Berg")); // newest first: Bo comes before Ada
    ASSERT_EQ(form.clients().size(), 2);
    // The choice belongs to the client and not to the position. Ada was at index 0 when chosen and
    // Bo now stands there, so the form has to move its index to 1 or the invoice would go to the
    // wrong client.
    EXPECT_EQ(form.clients()[form.clientIndex()].toMap().value("text").toString(), "Ada Lovelace");
    EXPECT_TRUE(form.canCreate());
}

TEST_F(Invoices, FormFilledInFromAJob)
{
    const Client ada = client("Ada", "Lovelace");
    const Client bob = client("Bob", "Ray");
    Job deep = job(bob.id, "p1", JobStatus::completed);
    deep.serviceType = ServiceType::deepClean;
    store(ada, bob, deep);
    // The form takes the line's name and price from the catalog, so the catalog is filled and
    // refreshed before the form is given the job.
    container->serviceCatalogService().seedDefaults();
    container->serviceCatalog().refresh();

    CreateInvoiceForm form(*container);
    form.setJobId(QString::fromStdString(deep.id));
    // Two clients are stored, so this tells the job's client apart from a form that just picks
    // one.
    EXPECT_EQ(form.clients()[form.clientIndex()].toMap()["value"].toString().toStdString(), bob.id);
    ASSERT_EQ(form.lineCount(), 1);
    EXPECT_EQ(form.description(0), "Deep Clean");
    EXPECT_EQ(form.unitPrice(0), "200.00");
    EXPECT_TRUE(form.jobText().startsWith("For " + QString::fromStdString(deep.jobNumber)));
    ASSERT_TRUE(form.create());
    const Invoice &inv = *container->invoiceList().state()->front();
    EXPECT_EQ(inv.jobId, deep.id);
    EXPECT_EQ(inv.clientId, bob.id);
    // 200.00 plus 11.00 of tax, from the catalog price alone and with nothing typed.
    EXPECT_EQ(toCents(inv.total), 21100);
}

// Thirty calendar days across the spring clock change stay at the same local time.
TEST_F(Invoices, DueDateIsThirtyCalendarDaysOnAcrossAClockChange)
{
    store(client("Ada", "Lovelace"));
    // Where clocks go forward between March 1 and March 31, adding 30 times 24 hours would give
    // 10:30 instead of 09:30.
    clock.set(Stamp::fromLocal(2025, 3, 1, 9, 30).micros());
    CreateInvoiceForm form(*container);
    form.setClientIndex(0);
    ASSERT_TRUE(form.create());
    EXPECT_EQ(container->invoiceList().state()->front()->dueDate.toIso(),
              "2025-03-31T09:30:00.000");
}

TEST_F(Invoices, RowsShowOverdueByClockOutstandingAndUnknownClients)
{
    const Client ada = client("Ada", "Lovelace");
    Invoice pastSent = invoice(ada.id, InvoiceStatus::sent, 100);
    pastSent.dueDate = Stamp(kNow - kDay, false);
    // Marked paid with only 60 of 100 received, and past due as well. The stored status decides
    // the icon, so the row is not shown as overdue, but the missing 40 is still listed as
    // outstanding.
    Invoice pastPaidShort = invoice(ada.id, InvoiceStatus::paid, 100, {60});
    pastPaidShort.dueDate = Stamp(kNow - kDay, false);
    // Nothing has been paid on it, yet a cancelled invoice shows no outstanding amount.
    const Invoice cancelled = invoice(ada.id, InvoiceStatus::cancelled, 50);
    // Its client id matches no stored client, so the row has to fall back to "Unknown".
    const Invoice orphan = invoice("gone", InvoiceStatus::draft, 80, {80});
    // 0.1 + 0.2 paid against 0.3: nothing is outstanding when counted in cents.
    const Invoice cents = invoice(ada.id, InvoiceStatus::partiallyPaid, 0.3, {0.1, 0.2});
    store(ada, pastSent, pastPaidShort, cancelled, orphan, cents);
    InvoicesViewModel vm(*container);

    // The outstanding line is compared only where an amount is expected; otherwise the flag alone
    // is checked.
    struct Want
    {
        const Invoice *invoice;
        const char *icon, *tone, *status, *client;
        bool outstanding;
        const char *outstandingLine;
    };
    const Want wants[] = {
        {&pastSent, "warning", "error", "Sent", "Ada Lovelace", true, "Outstanding: $100.00"},
        {&pastPaidShort, "check_circle", "success", "Paid", "Ada Lovelace", true,
         "Outstanding: $40.00"},
        {&cancelled, "receipt", "accent", "Cancelled", "Ada Lovelace", false, ""},
        {&orphan, "receipt", "accent", "Draft", "Unknown", false, ""},
        {&cents, "receipt", "accent", "Partial", "Ada Lovelace", false, ""},
    };
    for (const Want &w : wants) {
        // Rows are found by id, so the table above does not depend on the order of the list. A
        // missing row stops the test before its cells are read.
        const int row = vm.model().indexOf(w.invoice->id);
        ASSERT_GE(row, 0);
        const auto at = [&](const char *role) { return cell(vm.model(), row, role); };
        EXPECT_EQ(at("leadIcon").toString(), w.icon) << w.invoice->invoiceNumber;
        EXPECT_EQ(at("leadTone").toString(), w.tone) << w.invoice->invoiceNumber;
        EXPECT_EQ(at("statusLabel").toString(), w.status);
        EXPECT_EQ(at("clientLine").toString(), w.client);
        EXPECT_EQ(at("hasOutstanding").toBool(), w.outstanding) << w.invoice->invoiceNumber;
        if (w.outstanding)
            EXPECT_EQ(at("outstandingLine").toString(), w.outstandingLine);
    }
    EXPECT_EQ(cell(vm.model(), vm.model().indexOf(cancelled.id), "dueLine").toString(),
              "Due: Mar 19, 2025 | Total: $50.00");
    // Row 0 may be whichever invoice sorts first, so the expected number is taken from the same
    // row.
    EXPECT_EQ(cell(vm.model(), 0, "deleteMessage").toString(),
              "Are you sure you want to delete invoice #" +
                  QString::fromStdString(vm.model().rows()[0]->invoiceNumber) +
                  "? This cannot be undone.");
}

TEST_F(Invoices, FilterByStoredStatusAndBackToAll)
{
    const Client ada = client("Ada", "Lovelace");
    Invoice pastSent = invoice(ada.id, InvoiceStatus::sent, 100);
    pastSent.dueDate = Stamp(kNow - kDay, false);
    store(ada, pastSent, invoice(ada.id, InvoiceStatus::overdue, 10),
          invoice(ada.id, InvoiceStatus::draft, 20));
    InvoicesViewModel vm(*container);
    // "All" comes first and the statuses follow in the order of their enum, so entry n stands for
    // status value n - 1. The numbers passed to chooseFilter here and in the random test below
    // rest on that.
    EXPECT_EQ(vm.filterEntries(), QStringList({"All", "draft", "sent", "viewed", "paid",
                                               "partiallyPaid", "overdue", "cancelled"}));
    EXPECT_EQ(vm.model().rowCount(), 3);

    // Only one of the two invoices a reader might call overdue is wanted: the sent one whose due
    // date passed yesterday must stay out.
    vm.chooseFilter(6); // overdue: the stored status only, not merely past due
    ASSERT_EQ(vm.model().rowCount(), 1);
    EXPECT_EQ(vm.model().rows()[0]->status, InvoiceStatus::overdue);
    vm.chooseFilter(4); // paid: none
    EXPECT_TRUE(vm.isEmpty());
    // The full list comes back after a filter that matched nothing.
    vm.chooseFilter(0);
    EXPECT_EQ(vm.model().rowCount(), 3);
}

} // namespace
} // namespace scrubline::testing

namespace scrubline::testing {
namespace {

// Large enough for a filter's rows to be kept while another is shown.
TEST_F(Invoices, RowsFollowEveryWriteAndKeptFiltersComeBackUpToDate)
{
    const Client ann = client("Ann", "Lee");
    store(ann);
    std::vector<std::pair<std::string, std::string>> bulk;
    // A fixed seed gives the same sequence on every run, so a step number in a failure message can
    // be reproduced.
    std::mt19937 rng(3);
    for (int i = 0; i < 2500; ++i) {
        // Values 0 to 2 are draft, sent and viewed, so both filters used below have plenty of rows
        // and neither covers the whole list.
        const Invoice inv = invoice(ann.id, static_cast<InvoiceStatus>(rng() % 3), 100);
        bulk.emplace_back(inv.id, inv.toJson().dump());
    }
    // This goes straight to the storage, past the container, which is why everything is refreshed
    // before the list is used.
    storage->putMany("invoices", std::move(bulk));
    container->refreshAll();
    auto &invoices = container->invoiceList();
    // Held by pointer so that the screen can be closed partway through the test.
    auto vm = std::make_unique<InvoicesViewModel>(*container);
    auto shown = [](const InvoicesViewModel &v) {
        QStringList out;
        for (const auto &i : v.model().rows())
            out << QString::fromStdString(i->id);
        return out;
    };
    // Works out the right rows afresh from the container's list each time, in list order, with
    // nothing kept between calls. Comparing the two id lists catches missing, stale, doubled and
    // misplaced rows alike.
    auto expected = [&](int entry) {
        QStringList out;
        for (const auto &i : invoices.list())
            if (entry == 0 || static_cast<int>(i->status) == entry - 1)
                out << QString::fromStdString(i->id);
        return out;
    };
    for (int step = 0; step < 80; ++step) {
        // The filter changes before the write of steps 0, 8, 16 and so on. With three entries to
        // pick from, one that was left is soon chosen again after writes it was not shown for.
        if (step % 8 == 0)
            vm->chooseFilter(static_cast<int>(rng() % 3)); // All, draft, sent
        const auto &list = invoices.list();
        // The id is copied out, as the invoice it is read from may leave the list in the write
        // below.
        const std::string id = list[rng() % list.size()]->id;
        // The writes' own results are not checked: whatever each one does to the list, the screen
        // has to match it.
        switch (rng() % 3) {
        case 0:
            invoices.markSent(id);
            break;
        case 1:
            invoices.remove(id);
            break;
        case 2:
            invoices.add({.clientId = ann.id,
                          .lineItems = {{.id = "l1", .description = "Clean", .unitPrice = 80, .total = 80}},
                          .subtotal = 80,
                          .total = 80,
                          .dueDate = Stamp(kNow + 30 * kDay, false)});
            break;
        }
        // Stops at the first mismatch, because the later steps build on this state.
        ASSERT_EQ(shown(*vm), expected(vm->filterIndex())) << "step " << step;
    }
    vm.reset();
    invoices.markSent(invoices.list().front()->id); // while the list is closed
    // A newly opened screen must show the write made while none was open. Its own filter index is
    // used, so the check holds whichever filter it opens with.
    InvoicesViewModel again(*container);
    EXPECT_EQ(shown(again), expected(again.filterIndex()));
}

} // namespace
} // namespace scrubline::testing
