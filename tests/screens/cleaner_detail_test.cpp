// The cleaner page: banner and contact rows, the edit round trip (load, save, cancel), job cards
// and availability rows.
#include "screens_fixture.h"
#include "ui/cleaners/cleaner_detail_view_model.h"
#include "ui/lists/screen_texts.h"

namespace scrubline::testing {
namespace {

// Fixture for one cleaner's page. SetUp stores `kim`, a test opens the page with `open`, acts on
// it through the view model, and then compares the page's texts with `stored()`, which reads the
// container's cleaner list and not the page.
class CleanerDetail : public ScreensFixture
{
protected:
    // Every optional contact field is filled and the status is not the default one, so a value
    // lost or reset on a load or save shows up in the checks.
    Cleaner kim = [this] {
        Cleaner c = cleaner("Kim", "Park", CleanerStatus::onLeave);
        c.email = "kim@park.com";
        c.phone = "555-0100";
        c.hourlyRate = 25.0;
        return c;
    }();

    void SetUp() override { store(kim); }

    // The view model starts without a cleaner; setting the id picks the one to show. The argument
    // supplies its id and nothing else, so the cleaner must already be in the store.
    std::unique_ptr<CleanerDetailViewModel> open(const Cleaner &c)
    {
        auto vm = std::make_unique<CleanerDetailViewModel>(*container);
        vm->setCleanerId(QString::fromStdString(c.id));
        return vm;
    }
    // Takes the first list entry, which is `kim` as long as a test stores no other cleaner. The
    // checks call it again after a save and so read the list's current entry.
    const Cleaner &stored() const { return *container->cleanerList().list()[0]; }
};

TEST_F(CleanerDetail, BannerAndContactRows)
{
    auto vm = open(kim);
    ASSERT_TRUE(vm->found());
    EXPECT_EQ(vm->title(), "Kim Park");
    EXPECT_EQ(vm->initials(), "KP");
    EXPECT_EQ(vm->statusLabel(), "On Leave");
    EXPECT_EQ(vm->statusTone(), "warning");
    EXPECT_EQ(vm->statusIcon(), "beach_access");
    EXPECT_EQ(column(*vm->contactRows(), "label"),
              QStringList({"Name", "Phone", "Email", "Hourly Rate", "Since"}));
    EXPECT_EQ(column(*vm->contactRows(), "value"),
              QStringList({"Kim Park", "555-0100", "kim@park.com", "$25.00",
                           screens::shortDate(kim.createdAt)}));

    // The same view model is pointed at a cleaner without names, e-mail, phone or rate. The title
    // and the banner fall back to different texts.
    const Cleaner bare = cleaner("", "");
    store(bare);
    vm->setCleanerId(QString::fromStdString(bare.id));
    EXPECT_EQ(vm->title(), "Cleaner Details");
    EXPECT_EQ(vm->bannerName(), "Unnamed Cleaner");
    EXPECT_EQ(vm->initials(), "?");
    // Optional rows drop out when they have no value, but the name row stays and says "Not set".
    EXPECT_EQ(column(*vm->contactRows(), "label"), QStringList({"Name", "Since"}));
    EXPECT_EQ(column(*vm->contactRows(), "value")[0], "Not set");
}

TEST_F(CleanerDetail, EditLoadsStoredValuesAndSavingUnchangedKeepsThem)
{
    auto vm = open(kim);
    vm->edit();
    EXPECT_TRUE(vm->editing());
    // The rate is loaded as text with two decimals, so 25.0 becomes "25.00", and the save below
    // has to read that text back to exactly 25.0.
    EXPECT_EQ(vm->rateInput(), "25.00");
    EXPECT_EQ(vm->emailInput(), "kim@park.com");
    EXPECT_EQ(vm->statusInput(), 2); // onLeave
    EXPECT_TRUE(vm->save());
    EXPECT_FALSE(vm->editing());
    EXPECT_EQ(stored().hourlyRate, 25.0);
    EXPECT_EQ(stored().email, kim.email);
    EXPECT_EQ(stored().status, CleanerStatus::onLeave);
}

TEST_F(CleanerDetail, SaveRules)
{
    // The inputs come first, then what must be stored. E-mail, phone and rate are optional because
    // a blank input means no value, while a blank name is stored as an empty string. `status` is
    // both the input and the expected enum value.
    struct Case
    {
        const char *first, *last, *email, *phone, *rate;
        int status;
        std::string storedFirst, storedLast;
        std::optional<std::string> storedEmail, storedPhone;
        std::optional<double> storedRate;
        const char *title;
    };
    // The order matters: the cases edit the same cleaner one after another. The first clears the
    // optional values, the second fills them again from nothing, and the third replaces them. Its
    // rate "0" must be stored as 0.0, which is different from the null of a blank rate.
    const Case cases[] = {
        // Blank e-mail, phone and rate inputs clear the stored values.
        {"Kim", "Park", "", "  ", "", 0, "Kim", "Park", std::nullopt, std::nullopt, std::nullopt,
         "Kim Park"},
        // Values come back; one name may become empty.
        {"  ", "Park", " new@x.com ", "1", " 30.5 ", 1, "", "Park", "new@x.com", "1", 30.5,
         "Park"},
        {" Kim ", "", "x", "2", "0", 2, "Kim", "", "x", "2", 0.0, "Kim"},
    };
    for (const Case &c : cases) {
        auto vm = open(stored());
        vm->edit();
        vm->setInputs(c.first, c.last, c.email, c.phone, c.rate, c.status);
        EXPECT_TRUE(vm->save()) << c.first;
        EXPECT_FALSE(vm->editing());
        const Cleaner &s = stored();
        EXPECT_EQ(s.firstName, c.storedFirst) << c.first;
        EXPECT_EQ(s.lastName, c.storedLast);
        EXPECT_EQ(s.email, c.storedEmail);
        EXPECT_EQ(s.phone, c.storedPhone);
        EXPECT_EQ(s.hourlyRate, c.storedRate) << c.rate;
        EXPECT_EQ(static_cast<int>(s.status), c.status);
        // The form has no inputs for availability and creation time, so a save must carry them
        // over from the stored cleaner.
        EXPECT_EQ(s.availability.size(), kim.availability.size());
        EXPECT_EQ(s.createdAt, kim.createdAt);
        EXPECT_EQ(vm->title(), c.title);

        // What the store holds: a cleared value is written as null.
        const Json json = *storage->get("cleaners", kim.id);
        // Each check compares two booleans: the JSON value is null exactly when the case expects
        // no value. In the first case all three are null; in the third the rate is 0.0 and so not
        // null.
        EXPECT_EQ(json["email"].is_null(), !c.storedEmail.has_value());
        EXPECT_EQ(json["phone"].is_null(), !c.storedPhone.has_value());
        EXPECT_EQ(json["hourlyRate"].is_null(), !c.storedRate.has_value());
    }
    // The cleared rows leave the contact card.
    auto vm = open(stored());
    vm->edit();
    vm->setInputs("Kim", "Park", "", "", "", 0);
    ASSERT_TRUE(vm->save());
    EXPECT_EQ(column(*vm->contactRows(), "label"), QStringList({"Name", "Since"}));
}

// Inputs that cannot be stored as typed keep the form open with a message, and store nothing.
TEST_F(CleanerDetail, RefusedInputsKeepTheFormOpen)
{
    struct Case
    {
        const char *first, *last, *rate;
        QString nameError, rateError;
    };
    // Each case breaks one rule, and the other message must stay empty. "-1" does read as a
    // number, so it gets the range message and not the one for "abc".
    const Case cases[] = {
        {"  ", "\t", "25", "Enter a first or last name", ""},
        {"Kim", "", "abc", "", "Must be a number"},
        {"", "Park", "-1", "", "Must be 0 or more"},
    };
    for (const Case &c : cases) {
        auto vm = open(kim);
        vm->edit();
        // Blank e-mail and phone and status 0 all differ from Kim's stored values. If a refused
        // save wrote even one of them, the JSON comparison below would fail.
        vm->setInputs(c.first, c.last, "", "", c.rate, 0);
        EXPECT_FALSE(vm->save());
        EXPECT_TRUE(vm->editing());
        EXPECT_EQ(vm->nameError(), c.nameError) << c.first << "|" << c.last;
        EXPECT_EQ(vm->rateError(), c.rateError) << c.rate;
        EXPECT_EQ(vm->firstNameInput(), c.first); // what was typed stays
        EXPECT_EQ(stored().toJson(), kim.toJson());

        // Edit again (or cancel) starts without messages.
        vm->cancelEdit();
        EXPECT_EQ(vm->nameError(), "");
        EXPECT_EQ(vm->rateError(), "");
    }
}

// All six typed values differ from the stored ones. Cancelling must leave the store alone, and the
// next `edit` must fill the inputs from the stored cleaner again, not from what was typed before.
TEST_F(CleanerDetail, CancelDiscardsAndEditReloads)
{
    auto vm = open(kim);
    vm->edit();
    vm->setInputs("Typed", "Over", "t@o", "9", "99", 0);
    vm->cancelEdit();
    EXPECT_FALSE(vm->editing());
    EXPECT_EQ(stored().firstName, "Kim");
    EXPECT_EQ(vm->title(), "Kim Park");
    vm->edit();
    EXPECT_EQ(vm->firstNameInput(), "Kim");
    EXPECT_EQ(vm->rateInput(), "25.00");
    EXPECT_EQ(vm->statusInput(), 2);
}

// Completed and active jobs go to separate cards. The completed card stops at five rows and counts
// the rest in `moreText`; the active card lists all its jobs.
TEST_F(CleanerDetail, JobCards)
{
    const Client ann = client("Ann", "Lee");
    const Property home = property(ann.id, "Home");
    store(ann, home);
    // Stored out of date order; both cards list the earliest first.
    for (int day : {9, 3, 7, 1, 5, 8, 2})
        store(job(ann.id, home.id, JobStatus::completed, day, {kim.id}));
    // Twelve active jobs, on days 30 down to 19. Even days have no known client and days divisible
    // by 3 no known property, which gives all four mixes: day 19 has both, 20 lacks the client, 21
    // the property, 30 both.
    for (int day = 30; day > 18; --day)
        store(job(day % 2 ? ann.id : "gone", day % 3 ? home.id : "gone", JobStatus::scheduled,
                  day, {kim.id}));
    // Neither job may appear: the first is Kim's but cancelled, the second is active but someone
    // else's.
    store(job(ann.id, home.id, JobStatus::cancelled, 4, {kim.id}),
          job(ann.id, home.id, JobStatus::inProgress, 40, {"someone-else"}));

    auto vm = open(kim);
    EXPECT_EQ(vm->activeCount(), "12"); // all of them
    EXPECT_EQ(vm->activeJobRows().rowCount(), 12);
    EXPECT_EQ(vm->completedCount(), "7");
    EXPECT_EQ(vm->completedJobRows().rowCount(), 5);
    EXPECT_EQ(vm->moreText(), "+ 2 more");

    // One vector holds both cards: the five completed rows first, then the active ones. That is
    // why the two sort checks split it at index 5.
    std::vector<Stamp> dates;
    for (const auto &j : vm->completedJobRows().rows())
        dates.push_back(j->scheduledDate);
    for (const auto &j : vm->activeJobRows().rows())
        dates.push_back(j->scheduledDate);
    EXPECT_TRUE(std::is_sorted(dates.begin(), dates.begin() + 5));
    EXPECT_TRUE(std::is_sorted(dates.begin() + 5, dates.end()));
    // The earliest completed job, one day after `kNow`, leads. The five rows are days 1, 2, 3, 5
    // and 7; days 8 and 9 are the "+ 2 more".
    EXPECT_EQ(dates[0], Stamp(kNow + kDay, false));

    // Titles and subtitles with a missing client or property say "Unknown".
    const auto &active = vm->activeJobRows();
    const QStringList titles = column(active, "title"), subtitles = column(active, "subtitle");
    for (int i = 0; i < active.rowCount(); ++i) {
        const Job &j = *active.rows()[i];
        const QString number = QString::fromStdString(j.jobNumber);
        EXPECT_EQ(titles[i], (j.clientId == ann.id ? "Ann Lee - " : "Unknown - ") + number);
        // A missing property replaces just its name; the date in front of it is still shown.
        EXPECT_EQ(subtitles[i], screens::shortDate(j.scheduledDate) + " | " +
                                    (j.propertyId == home.id ? "Home" : "Unknown"));
    }
    EXPECT_EQ(column(active, "iconName")[0], "schedule");
    EXPECT_EQ(column(vm->completedJobRows(), "subtitle")[0],
              screens::shortDate(Stamp(kNow + kDay, false)));
    EXPECT_EQ(column(vm->completedJobRows(), "iconTone")[0], "success");

    // Exactly five completed: five rows and no extra line.
    const auto completed = vm->completedJobRows().rows();
    // These removals go straight to storage, past the lists the page reads, so `refreshAll` is
    // needed before the page can follow. Days 3, 5, 7, 8 and 9 remain.
    storage->remove("jobs", completed[0]->id);
    storage->remove("jobs", completed[1]->id);
    container->refreshAll();
    EXPECT_EQ(vm->completedJobRows().rowCount(), 5);
    EXPECT_EQ(vm->moreText(), "");
}

// Calls the shared lookup functions directly, without a view model. The enum name in the failure
// message tells which row of the table is wrong.
TEST_F(CleanerDetail, JobStatusIconsFollowTheTable)
{
    const std::tuple<JobStatus, const char *, const char *> table[] = {
        {JobStatus::scheduled, "schedule", "accent"},
        {JobStatus::assigned, "assignment_ind", "accent"},
        {JobStatus::inProgress, "play_circle_filled", "warning"},
        {JobStatus::completed, "check_circle", "success"},
        {JobStatus::cancelled, "cancel", "error"},
        {JobStatus::noShow, "error", "error"},
        {JobStatus::requiresFollowup, "flag", "warning"}};
    for (const auto &[status, icon, tone] : table) {
        EXPECT_EQ(screens::jobStatusIcon(status), icon) << enumName(status);
        EXPECT_EQ(screens::jobStatusTone(status), tone) << enumName(status);
    }
}

TEST_F(CleanerDetail, AvailabilityRows)
{
    Cleaner c = cleaner("Avi", "Ray");
    int n = 0;
    // Days count from 1 for Monday to 7 for Sunday. The values 0 and 8 lie just outside and must
    // give "?" instead of wrapping round to a neighbouring day. The rows keep this stored order.
    for (std::int64_t day : {1, 7, 0, 8, 3}) {
        CleanerAvailability a;
        a.id = "a" + std::to_string(++n);
        a.dayOfWeek = day;
        a.startTime = "08:00";
        a.endTime = "16:00";
        // Wednesday alone is unavailable, which turns its icon tone to "error"; an unknown day
        // number does not affect the tone.
        a.available = day != 3;
        c.availability.push_back(a);
    }
    store(c);
    auto vm = open(c);
    EXPECT_EQ(column(*vm->availability(), "day"), QStringList({"Mon", "Sun", "?", "?", "Wed"}));
    EXPECT_EQ(column(*vm->availability(), "iconTone"),
              QStringList({"success", "success", "success", "success", "error"}));
    EXPECT_EQ(column(*vm->availability(), "hours")[0], "08:00 - 16:00");

    auto none = open(kim);
    EXPECT_EQ(none->availability()->rowCount(), 0);
}

// The cleaner is removed through the list while the page is open, so the page must notice without
// a refresh. Its title then differs from the "Cleaner Details" of a cleaner who exists but has no
// name.
TEST_F(CleanerDetail, DeletedCleanerIsNotFound)
{
    auto vm = open(kim);
    container->cleanerList().remove(kim.id);
    EXPECT_FALSE(vm->found());
    EXPECT_EQ(vm->title(), "Cleaner");
}

} // namespace
} // namespace scrubline::testing
