// The clients list and the add-client form: search matching, status filter, row updates,
// tile texts, the form's checks and what a save hands over.
#include <QSignalSpy>

#include <random>

#include "screens_fixture.h"
#include "ui/clients/add_client_form.h"
#include "ui/clients/clients_view_model.h"

namespace scrubline::testing {
namespace {

class Clients : public ScreensFixture
{
protected:
    void SetUp() override
    {
        // Made oldest first; the list shows newest first: Cara, Bob, Ann.
        const Client ann = client("Ann", "Lee", "ann.lee@example.com", "207-555-0101",
                                  ClientStatus::active, "Harbor Cafe");
        const Client bob = client("Bob", "Stone", "bob@x.org", "207.555.0199");
        const Client cara =
            client("Cara", "Diaz", "cara@diaz.net", "555-ABC-x", ClientStatus::active);
        store(ann, bob, cara);
    }

    QStringList shown(const ClientsViewModel &vm) const
    {
        QStringList names;
        for (const auto &c : vm.model().rows())
            names << QString::fromStdString(c->firstName);
        return names;
    }
};

TEST_F(Clients, SearchMatchesNamesEmailAndPhoneAsStored)
{
    struct Case
    {
        const char *query;
        QStringList expected;
    };
    const Case cases[] = {
        {"", {"Cara", "Bob", "Ann"}},
        {"ANN", {"Ann"}},         // capitals find lower case
        {"STONE", {"Bob"}},       // last name
        {"EXAMPLE.COM", {"Ann"}}, // e-mail
        {"207-555", {"Ann"}},     // dashes match literally; the dotted phone does not
        {"2075550199", {}},       // digits without the dots are not found
        {"555", {"Cara", "Bob", "Ann"}},
        {"-x", {"Cara"}}, // a lower-case letter in a phone is found
        {"ABC", {}},      // an upper-case one is not (the query is lowered)
        {"harbor", {}},   // the business name is not searched
        {" ann", {}},     // blanks are part of the query
        {"ann ", {}},
        {"a", {"Cara", "Ann"}}, // "a" in Cara, Diaz, ann.lee; Bob has none
    };
    ClientsViewModel vm(*container);
    for (const Case &c : cases) {
        vm.setSearchText(QString::fromUtf8(c.query));
        EXPECT_EQ(shown(vm), c.expected) << "query \"" << c.query << "\"";
        EXPECT_EQ(vm.isEmpty(), c.expected.isEmpty());
    }
}

// The narrowing shortcut (a longer query searches only the last matches) must agree with a
// full search for every step of typing, deleting and replacing.
TEST_F(Clients, TypingAndDeletingAgreeWithAFreshSearch)
{
    const char *steps[] = {"d",  "di", "dia", "di", "d",   "",     "o",     "o.",   "o.o", "bob@",
                           "ob", "x",  "-x",  "x",  "207", "207-", "207-5", "207.", "20"};
    ClientsViewModel typing(*container);
    for (const char *step : steps) {
        typing.setSearchText(QString::fromUtf8(step));
        ClientsViewModel fresh(*container);
        fresh.setSearchText(QString::fromUtf8(step));
        EXPECT_EQ(shown(typing), shown(fresh)) << "after typing \"" << step << "\"";
    }
}

TEST_F(Clients, StatusFilterNarrowsTheSearchAndAllStatusesClearsIt)
{
    ClientsViewModel vm(*container);
    EXPECT_EQ(vm.statusSheetEntries(), QStringList({"All Statuses", "lead", "contacted", "quoted",
                                                    "active", "inactive", "blocked"}));
    EXPECT_EQ(vm.statusSheetIndex(), 0);
    EXPECT_FALSE(vm.hasStatusFilter());

    vm.chooseStatusEntry(4); // active
    EXPECT_EQ(vm.statusChipText(), "Status: active");
    EXPECT_EQ(vm.statusSheetIndex(), 4);
    EXPECT_EQ(shown(vm), QStringList({"Cara", "Ann"}));

    vm.setSearchText("ann");
    EXPECT_EQ(shown(vm), QStringList({"Ann"}));
    vm.setSearchText("bob"); // matches only a lead
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(vm.emptyText(), "No clients found");

    vm.chooseStatusEntry(0);
    EXPECT_FALSE(vm.hasStatusFilter());
    EXPECT_EQ(vm.statusChipText(), "");
    EXPECT_EQ(shown(vm), QStringList({"Bob"}));

    vm.chooseStatusEntry(4);
    vm.clearSearch();
    EXPECT_FALSE(vm.showClear());
    EXPECT_EQ(shown(vm), QStringList({"Cara", "Ann"})); // still status-filtered
}

TEST_F(Clients, TileTexts)
{
    const Client solo = client("", "Solo", "s@x", "1");
    const Client emile = client("Émile", "Zola", "e@z", "2", ClientStatus::blocked);
    store(solo, emile);
    ClientsViewModel vm(*container);
    const auto &m = vm.model();
    // Newest first: Émile, "" Solo, Cara, Bob, Ann.
    EXPECT_EQ(column(m, "displayName"),
              QStringList({"Émile Zola", " Solo", "Cara Diaz", "Bob Stone", "Harbor Cafe"}));
    EXPECT_EQ(column(m, "initials"), QStringList({"ÉZ", "S", "CD", "BS", "AL"}));
    EXPECT_EQ(column(m, "subtitle")[4], "ann.lee@example.com | 207-555-0101");
    EXPECT_EQ(column(m, "statusName"),
              QStringList({"blocked", "lead", "active", "lead", "active"}));
    EXPECT_EQ(column(m, "statusTone"),
              QStringList({"error", "accent", "success", "accent", "success"}));
    EXPECT_EQ(column(m, "deleteMessage")[4],
              "Are you sure you want to delete Ann Lee? This cannot be undone.");
}

TEST_F(Clients, StatusTonesFollowTheStatusTable)
{
    const std::pair<ClientStatus, const char *> table[] = {
        {ClientStatus::lead, "accent"},        {ClientStatus::contacted, "accent"},
        {ClientStatus::quoted, "accent"},      {ClientStatus::active, "success"},
        {ClientStatus::inactive, "mutedText"}, {ClientStatus::blocked, "error"}};
    for (const auto &[status, tone] : table) {
        const Client c = client("T", "T", "t@t", "1", status);
        store(c);
        ClientsViewModel vm(*container);
        EXPECT_EQ(cell(vm.model(), 0, "statusTone").toString(), tone) << enumName(status);
    }
}

// One changed client changes one row; a removed client removes one row; typing removes rows.
// The view keeps its other delegates.
TEST_F(Clients, ChangesArriveAsRowUpdatesNotResets)
{
    ClientsViewModel vm(*container);
    QAbstractItemModel &m = *vm.clients();
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);

    const Client bob = *vm.model().rows()[1];
    container->clientList().updateClient(bob.copyWith(ClientStatus::quoted, clock));
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);
    EXPECT_EQ(changed[0][1].toModelIndex().row(), 1);
    EXPECT_EQ(cell(m, 1, "statusName").toString(), "quoted");

    vm.removeClient(QString::fromStdString(bob.id));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 1);
    EXPECT_EQ(shown(vm), QStringList({"Cara", "Ann"}));

    vm.setSearchText("ann");
    vm.setSearchText("");
    EXPECT_EQ(removed.size(), 2);
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(resets.size(), 0);
}

TEST_F(Clients, FormChecksRunOnSaveOnly)
{
    struct Case
    {
        const char *first, *last, *email, *phone;
        QStringList errors; // first, last, email, phone
    };
    const Case cases[] = {
        {"", "", "", "", {"Required", "Required", "Valid email required", "Required"}},
        {"A", "B", "no-at-sign", "1", {"", "", "Valid email required", ""}},
        {"A", "B", "@", "1", {"", "", "", ""}}, // a lone at sign passes
        // Judged trimmed: blanks are empty.
        {"  ", " ", "x@", "  ", {"Required", "Required", "", "Required"}},
        {"\t", "B", "  ", "1", {"Required", "", "Valid email required", ""}},
        {" A ", " B ", " a@b ", " 1 ", {"", "", "", ""}},
    };
    const std::size_t before = container->clientList().size();
    for (const Case &c : cases) {
        AddClientForm form(container.get());
        QSignalSpy saved(&form, &AddClientForm::saved);
        QSignalSpy errors(&form, &AddClientForm::errorsChanged);
        form.setInputs(c.first, c.last, c.email, c.phone, {});
        EXPECT_EQ(errors.size(), 0); // nothing is checked while typing
        const bool ok = form.save();
        const QStringList got{form.firstNameError(), form.lastNameError(), form.emailError(),
                              form.phoneError()};
        EXPECT_EQ(got, c.errors) << c.first << "|" << c.last << "|" << c.email << "|" << c.phone;
        EXPECT_EQ(ok, c.errors.join("").isEmpty());
        EXPECT_EQ(saved.size(), ok ? 1 : 0);
    }
    EXPECT_EQ(container->clientList().size(), before + 2) << "the two passing cases were written";

    // A form with no records to write to refuses a passing save and says so.
    AddClientForm orphan(static_cast<AppContainer *>(nullptr));
    QSignalSpy saved(&orphan, &AddClientForm::saved);
    orphan.setInputs("A", "B", "a@b", "1", {});
    EXPECT_FALSE(orphan.save());
    EXPECT_EQ(saved.size(), 0);
    EXPECT_EQ(AppContext::instance()->snackBar()->text(),
              "Could not save the client: no business data is open");
}

// Through the form into the store: trimmed values, a blank business name as none (the tile then
// shows the full name), the e-mail lower-cased by the service, the chosen type.
TEST_F(Clients, SavingThroughTheFormAddsTheClient)
{
    ClientsViewModel vm(*container);
    AddClientForm form(container.get());
    EXPECT_EQ(form.clientTypeOptions(),
              QStringList({"residential", "commercial", "shortTermRental"}));

    form.setInputs("  Dana ", "   ", " Dana@Example.COM ", " 207 555 0000 ", "   ", 2);
    EXPECT_FALSE(form.save()); // a last name of blanks is refused
    EXPECT_EQ(vm.model().rowCount(), 3);
    form.setInputs("  Dana ", " Ng ", " Dana@Example.COM ", " 207 555 0000 ", "   ", 2);
    ASSERT_TRUE(form.save());
    ASSERT_EQ(vm.model().rowCount(), 4);
    const Client &added = *vm.model().rows()[0];
    EXPECT_EQ(added.firstName, "Dana");
    EXPECT_EQ(added.lastName, "Ng");
    EXPECT_EQ(added.email, "dana@example.com");
    EXPECT_EQ(added.phone, "207 555 0000");
    EXPECT_FALSE(added.businessName.has_value());
    EXPECT_EQ(added.clientType, ClientType::shortTermRental);
    EXPECT_EQ(added.status, ClientStatus::lead);
    EXPECT_EQ(cell(vm.model(), 0, "displayName").toString(), "Dana Ng");

    form.setInputs("Eve", "Ng", "e@n", "1", "  Ng Labs ");
    clock.advance(1000000);
    ASSERT_TRUE(form.save());
    EXPECT_EQ(*vm.model().rows()[0]->businessName, "Ng Labs");
    EXPECT_EQ(vm.model().rows()[0]->clientType, ClientType::residential);
}

TEST_F(Clients, UnreadableClientsShowTheReasonInsteadOfAnEmptyList)
{
    storage->put("clients", "broken", Json::parse(R"({"id": "broken"})"));
    ClientsViewModel vm(*container);
    container->clientList().refresh();
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_TRUE(vm.errorText().startsWith("Could not read clients"))
        << vm.errorText().toStdString();
}

// The delete question names what stays behind without its client: open jobs and unpaid
// invoices, three numbers at most.
TEST_F(Clients, TheDeleteQuestionNamesOpenJobsAndUnpaidInvoices)
{
    const Client ann = *container->clientList().list()[2];
    const Client bob = *container->clientList().list()[1];
    ClientsViewModel vm(*container);
    EXPECT_EQ(vm.leftBehind(QString::fromStdString(ann.id)), QString());

    const Job open = job(ann.id, "p", JobStatus::assigned);
    store(open, job(ann.id, "p", JobStatus::completed), job(ann.id, "p", JobStatus::cancelled),
          job(bob.id, "p", JobStatus::scheduled));
    const Invoice unpaid = invoice(ann.id, InvoiceStatus::overdue, 10);
    store(unpaid, invoice(ann.id, InvoiceStatus::paid, 10),
          invoice(ann.id, InvoiceStatus::cancelled, 10));
    EXPECT_EQ(vm.leftBehind(QString::fromStdString(ann.id)),
              QString::fromStdString("Ann Lee has 1 open job (" + open.jobNumber +
                                     ") and 1 unpaid invoice (" + unpaid.invoiceNumber +
                                     "). They stay, without their client."));

    std::vector<std::string> numbers;
    for (int i = 0; i < 4; ++i) {
        const Job j = job(bob.id, "p", JobStatus::scheduled);
        numbers.push_back(j.jobNumber);
        store(j);
    }
    const QString bobs = vm.leftBehind(QString::fromStdString(bob.id));
    EXPECT_TRUE(bobs.startsWith(QStringLiteral("Bob Stone has 5 open jobs ("))) << bobs.toStdString();
    EXPECT_TRUE(bobs.endsWith(QStringLiteral(" and 2 more). They stay, without their client.")))
        << bobs.toStdString();
    EXPECT_EQ(vm.leftBehind(QStringLiteral("nobody")), QString());
}

} // namespace
} // namespace scrubline::testing

namespace scrubline::testing {
namespace {

// Large enough for the rows without a search to be kept while a search is typed.
TEST_F(Clients, RowsFollowEveryWriteAndComeBackAfterASearch)
{
    std::vector<std::pair<std::string, std::string>> bulk;
    std::mt19937 rng(9);
    for (int i = 0; i < 2500; ++i) {
        const Client c = client("Name" + std::to_string(i), "Last",
                                "c" + std::to_string(i) + "@x.com", "207-555-0100",
                                static_cast<ClientStatus>(rng() % 3));
        bulk.emplace_back(c.id, c.toJson().dump());
    }
    storage->putMany("clients", std::move(bulk));
    container->refreshAll();
    auto &clients = container->clientList();
    auto vm = std::make_unique<ClientsViewModel>(*container);
    auto shown = [](const ClientsViewModel &v) {
        QStringList out;
        for (const auto &c : v.model().rows())
            out << QString::fromStdString(c->id);
        return out;
    };
    auto expected = [&](int entry) {
        QStringList out;
        for (const auto &c : clients.list())
            if (entry == 0 || static_cast<int>(c->status) == entry - 1)
                out << QString::fromStdString(c->id);
        return out;
    };
    int entry = 0;
    for (int step = 0; step < 60; ++step) {
        if (step % 6 == 0) {
            entry = static_cast<int>(rng() % 3);
            vm->chooseStatusEntry(entry);
        }
        const bool searching = step % 4 == 1;
        if (searching)
            vm->setSearchText(QStringLiteral("name1"));
        const auto &list = clients.list();
        const Ref<Client> some = list[rng() % list.size()];
        switch (rng() % 3) {
        case 0: {
            Client changed = *some;
            changed.status = static_cast<ClientStatus>(rng() % 3);
            clients.updateClient(changed);
            break;
        }
        case 1:
            clients.remove(some->id);
            break;
        case 2:
            clients.add({.email = "new@x.com", .firstName = "New", .lastName = "One", .phone = "1"});
            break;
        }
        if (searching)
            vm->setSearchText({});
        ASSERT_EQ(shown(*vm), expected(entry)) << "step " << step;
    }
    vm.reset();
    clients.add({.email = "late@x.com", .firstName = "Late", .lastName = "One", .phone = "2"});
    ClientsViewModel again(*container);
    EXPECT_EQ(shown(again), expected(0));
}

} // namespace
} // namespace scrubline::testing
