// The cleaners list and the add-cleaner form: open-job counts, avatar and title of incomplete
// names, subtitle lines, the status filter and its empty texts, what "Add" stores.
#include <QSignalSpy>

#include "screens_fixture.h"
#include "ui/cleaners/add_cleaner_form.h"
#include "ui/cleaners/cleaners_view_model.h"

namespace scrubline::testing {
namespace {

using Cleaners = ScreensFixture;

// Completed and cancelled jobs are not open; the other statuses used here are, including `noShow`
// and `requiresFollowup`. The last case therefore has three jobs but counts two. A count of zero
// gives an empty text, not "0 active jobs".
TEST_F(Cleaners, OpenJobCounts)
{
    struct Case
    {
        std::vector<JobStatus> statuses;
        const char *text;
    };
    const Case cases[] = {
        {{JobStatus::inProgress, JobStatus::completed}, "1 active job"},
        {{JobStatus::scheduled, JobStatus::assigned}, "2 active jobs"},
        {{JobStatus::completed, JobStatus::cancelled}, ""},
        {{}, ""},
        {{JobStatus::noShow, JobStatus::requiresFollowup, JobStatus::cancelled}, "2 active jobs"},
    };
    for (const Case &c : cases) {
        const Cleaner me = cleaner("Kim", "Park");
        const Cleaner someoneElse = cleaner("Lou", "Reed");
        store(me, someoneElse);
        // The cleaner under test comes second in the assignment, so a count that looked at the
        // first id alone would miss these jobs.
        for (JobStatus s : c.statuses)
            store(job("client", "property", s, 0, {someoneElse.id, me.id}));
        // An open job of the other cleaner must not add to the count, which the cases expecting an
        // empty text would reveal.
        store(job("client", "property", JobStatus::scheduled, 0, {someoneElse.id}));

        CleanersViewModel vm(*container);
        // Cleaners of earlier cases stay in the store, so the row is looked up by id.
        const int row = vm.model().indexOf(me.id);
        ASSERT_GE(row, 0);
        EXPECT_EQ(cell(vm.model(), row, "jobsText").toString(), c.text);
        // The jobs are removed from storage directly, and `refreshAll` then brings the lists in
        // line before the next case.
        for (const auto &j : container->jobList().list())
            storage->remove("jobs", j->id);
        container->refreshAll();
    }
}

// The id stands twice in the same assignment. The count is of jobs, not of matching ids, so the
// text says one.
TEST_F(Cleaners, ACleanerListedTwiceOnAJobCountsOnce)
{
    const Cleaner kim = cleaner("Kim", "Park");
    store(kim, job("c", "p", JobStatus::scheduled, 0, {kim.id, "other", kim.id}));
    CleanersViewModel vm(*container);
    EXPECT_EQ(cell(vm.model(), 0, "jobsText").toString(), "1 active job");
}

TEST_F(Cleaners, CountsFollowTheJobList)
{
    const Cleaner kim = cleaner("Kim", "Park");
    const Job j = job("client", "property", JobStatus::inProgress, 0, {kim.id});
    store(kim, j);
    CleanersViewModel vm(*container);
    // The spy is attached before the status changes. A job update must reach the cleaner rows as
    // `dataChanged`, or a view would keep the old count. The check asks for at least one signal,
    // since the number sent is not part of the rule.
    QSignalSpy changed(vm.cleaners(), &QAbstractItemModel::dataChanged);
    EXPECT_EQ(cell(vm.model(), 0, "jobsText").toString(), "1 active job");
    container->jobList().updateStatus(j.id, JobStatus::completed);
    EXPECT_EQ(cell(vm.model(), 0, "jobsText").toString(), "");
    EXPECT_GE(changed.size(), 1);
}

TEST_F(Cleaners, IncompleteNames)
{
    Cleaner lastOnly = cleaner("", "Park");
    // A first name of one space counts as no name, so the title and initials use their fallbacks.
    Cleaner nameless = cleaner(" ", "");
    Cleaner both = cleaner("Kim", "Lee", CleanerStatus::onLeave);
    lastOnly.phone = "";           // present but empty: still a line
    lastOnly.email = "p@x.com";
    store(lastOnly, nameless, both);

    CleanersViewModel vm(*container);
    const auto &m = vm.model();
    // Rows come newest first, the reverse of the order in which the three were stored; the
    // expected lists below follow that order.
    EXPECT_EQ(column(m, "title"), QStringList({"Kim Lee", "Unnamed Cleaner", "Park"}));
    EXPECT_EQ(column(m, "initials"), QStringList({"KL", "?", "P"}));
    EXPECT_EQ(column(m, "statusLabel"), QStringList({"On Leave", "Active", "Active"}));
    EXPECT_EQ(column(m, "statusTone"), QStringList({"warning", "success", "success"}));
    EXPECT_EQ(column(m, "hasPhone"), QStringList({"false", "false", "true"}));
    EXPECT_EQ(column(m, "hasEmail"), QStringList({"false", "false", "true"}));
    EXPECT_EQ(column(m, "deleteMessage"),
              QStringList({"Remove Kim Lee? This cannot be undone.",
                           "Remove this cleaner? This cannot be undone.",
                           "Remove Park? This cannot be undone."}));
}

// An empty list has two different texts: one for no cleaners at all, with a hint, and one for a
// filter that matches nobody, without a hint. `chooseFilter` takes the position in
// `filterEntries`, so 3 is "On Leave".
TEST_F(Cleaners, FilterAndEmptyTexts)
{
    CleanersViewModel vm(*container);
    EXPECT_EQ(vm.filterEntries(), QStringList({"All", "Active", "Inactive", "On Leave"}));
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(vm.emptyTitle(), "No cleaners yet");
    EXPECT_EQ(vm.emptyHint(), "Tap + to add your first cleaner");

    const Cleaner a = cleaner("A", "One");
    const Cleaner b = cleaner("B", "Two");
    const Cleaner c = cleaner("C", "Three", CleanerStatus::inactive);
    store(a, b, c);
    vm.chooseFilter(3); // On Leave: nobody
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(vm.emptyTitle(), "No cleaners match filter");
    EXPECT_EQ(vm.emptyHint(), "");
    vm.chooseFilter(1);
    EXPECT_EQ(column(vm.model(), "title"), QStringList({"B Two", "A One"}));
    vm.chooseFilter(2);
    EXPECT_EQ(column(vm.model(), "title"), QStringList({"C Three"}));
    vm.chooseFilter(0);
    EXPECT_EQ(vm.model().rowCount(), 3);
}

TEST_F(Cleaners, AddStoresTrimmedValuesAndReadsTheRate)
{
    CleanersViewModel vm(*container);
    AddCleanerForm form(container.get());
    QSignalSpy saved(&form, &AddCleanerForm::saved);

    // Refused with a message under the field; nothing is stored.
    struct Refused
    {
        const char *first, *last, *rate;
        QString nameError, rateError;
    };
    // Name and rate are checked independently, so the last case gets both messages at once. The
    // same form is reused, so a message from one attempt must be gone in the next when its field
    // is valid.
    const Refused refused[] = {
        {"  ", " ", "20", "Enter a first or last name", ""},
        {"Kim", "", "abc", "", "Must be a number"},
        {"", "Park", "-5", "", "Must be 0 or more"},
        {"", "\t", "-", "Enter a first or last name", "Must be a number"},
    };
    for (const Refused &c : refused) {
        form.setInputs(c.first, c.last, "555", "a@b", c.rate);
        EXPECT_FALSE(form.add()) << c.first << "|" << c.rate;
        EXPECT_EQ(form.nameError(), c.nameError) << c.first << "|" << c.last;
        EXPECT_EQ(form.rateError(), c.rateError) << c.rate;
    }
    EXPECT_EQ(saved.size(), 0);
    EXPECT_TRUE(vm.isEmpty());

    struct Case
    {
        const char *first, *last, *phone, *email, *rate;
        std::optional<std::string> storedPhone, storedEmail;
        std::optional<double> storedRate;
    };
    // Text is trimmed before it is stored, and a phone, e-mail or rate that is blank after
    // trimming is stored as no value. One name is enough.
    const Case cases[] = {
        {" Kim ", "", " 555 ", " k@p.com ", "25", "555", "k@p.com", 25.0},
        {"", "Park", "  ", "", "  ", std::nullopt, std::nullopt, std::nullopt},
        {"Lou", "Reed", "", "", " 18.5 ", std::nullopt, std::nullopt, 18.5},
    };
    for (const Case &c : cases) {
        form.setInputs(c.first, c.last, c.phone, c.email, c.rate);
        // Moves the clock on by one second, in microseconds, so the cleaners get different
        // creation times and the one just added is `list()[0]`.
        clock.advance(1000000);
        ASSERT_TRUE(form.add());
        EXPECT_EQ(form.nameError(), "");
        EXPECT_EQ(form.rateError(), "");
        const Cleaner &added = *container->cleanerList().list()[0];
        EXPECT_EQ(added.firstName, QString(c.first).trimmed().toStdString());
        EXPECT_EQ(added.lastName, QString(c.last).trimmed().toStdString());
        EXPECT_EQ(added.phone, c.storedPhone);
        EXPECT_EQ(added.email, c.storedEmail);
        EXPECT_EQ(added.hourlyRate, c.storedRate) << c.rate;
        // The form takes no status; a new cleaner starts as active.
        EXPECT_EQ(added.status, CleanerStatus::active);
    }
    EXPECT_EQ(column(vm.model(), "title"), QStringList({"Lou Reed", "Park", "Kim"}));
}

// Removing a cleaner does not touch the jobs: the assignment keeps the id although no cleaner has
// it any more.
TEST_F(Cleaners, DeleteKeepsTheJobsAssignment)
{
    const Cleaner kim = cleaner("Kim", "Park");
    const Job j = job("c", "p", JobStatus::assigned, 0, {kim.id});
    store(kim, j);
    CleanersViewModel vm(*container);
    vm.removeCleaner(QString::fromStdString(kim.id));
    EXPECT_TRUE(vm.isEmpty());
    EXPECT_EQ(vm.emptyTitle(), "No cleaners yet");
    EXPECT_EQ(container->jobList().list()[0]->assignedCleanerIds, std::vector<Id>{kim.id});
}

// Of the three jobs just one counts: the second is completed and the third belongs to someone
// else. The text names the job by its number.
TEST_F(Cleaners, TheDeleteQuestionNamesTheirOpenJobs)
{
    const Cleaner kim = cleaner("Kim", "Park");
    const Job open = job("c", "p", JobStatus::inProgress, 0, {kim.id});
    store(kim, open, job("c", "p", JobStatus::completed, 0, {kim.id}),
          job("c", "p", JobStatus::scheduled, 0, {"someone else"}));
    CleanersViewModel vm(*container);
    EXPECT_EQ(vm.leftBehind(QString::fromStdString(kim.id)),
              QString::fromStdString("Kim Park is assigned to 1 open job (" + open.jobNumber +
                                     "). The jobs stay and will need another cleaner."));
    const Cleaner lou = cleaner("Lou", "Reed");
    store(lou);
    // Without open jobs there is nothing to warn about, and the text is empty.
    EXPECT_EQ(vm.leftBehind(QString::fromStdString(lou.id)), QString());
}

} // namespace
} // namespace scrubline::testing
