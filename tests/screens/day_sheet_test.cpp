// The day sheet read back as a PDF reader sees it (pdftotext): one cleaner's jobs of the day in
// time order and no one else's, a section per cleaner for the whole team, jobs kept whole on a
// page, long notes running on over pages, and a day without jobs said in words.
#include <QFile>

#include "screens_fixture.h"
#include "support/pdf_text.h"
#include "ui/documents/day_sheet_view_model.h"

namespace scrubline::testing {
namespace {

class DaySheetTest : public ScreensFixture
{
protected:
    DaySheetTest() { clearSnacks(); }
    ~DaySheetTest() override { clearSnacks(); }

    Cleaner kim = cleaner("Kim", "Park");
    Cleaner lee = cleaner("Lee", "Chan");
    Cleaner ann = cleaner("Ann", "Ode"); // no jobs on the day
    Client ada = [this] { return client("Ada", "Lovelace", "ada@x.org", "555-0100"); }();
    Property house = [this] {
        Property p = property(ada.id, "Shore House");
        p.address = "12 Shore Rd";
        p.accessNotes = "Key under the blue pot";
        return p;
    }();

    // A job on the fixture's day (Wed, Mar 5, 2025) at local hh:mm, booked for that window.
    Job at(int hour, int minute, std::vector<Id> cleaners, JobStatus status = JobStatus::scheduled)
    {
        Job j = job(ada.id, house.id, status, 0, std::move(cleaners));
        j.scheduledDate = Stamp::fromLocal(2025, 3, 5, hour, minute);
        j.scheduledTime = QString::asprintf("%02d:%02d-%02d:%02d", hour, minute, hour + 2, minute)
                              .toStdString();
        return j;
    }

    std::unique_ptr<DaySheetViewModel> open(const std::string &cleanerId,
                                            const QString &day = QStringLiteral("2025-03-05"))
    {
        auto vm = std::make_unique<DaySheetViewModel>(*container);
        vm->setCleanerId(QString::fromStdString(cleanerId));
        vm->setDayIso(day);
        return vm;
    }

    // The sheet saved through the view model, page by page.
    QStringList saved(DaySheetViewModel &vm)
    {
        const QString path = QString::fromStdString((dir.path() / "sheet.pdf").string());
        EXPECT_TRUE(vm.savePdf(QUrl::fromLocalFile(path))) << snack().toStdString();
        EXPECT_EQ(snack(), QStringLiteral("Saved ") + path);
        return pdfPages(path);
    }

    static QString qs(const std::string &s) { return QString::fromStdString(s); }
};

TEST_F(DaySheetTest, OneCleanersDayInTimeOrderWithEverythingTheyNeed)
{
    Job afternoon = at(13, 0, {kim.id});
    afternoon.serviceType = ServiceType::deepClean;
    afternoon.estimatedHours = 3.5;
    afternoon.clientNotes = "Cat stays inside";
    afternoon.checklist = {{"t2", "Mop the kitchen", false, 2, std::nullopt},
                           {"t1", "Dust the shelves", true, 1, std::nullopt}};
    const Job early = at(8, 0, {kim.id});
    const Job shared = at(11, 0, {lee.id, kim.id});
    // Same instant: the booked window decides.
    Job sameA = at(16, 0, {kim.id}), sameB = at(16, 0, {kim.id});
    sameA.scheduledTime = "16:30-17:30";
    sameB.scheduledTime = "16:00-16:30";
    // 22:00 local, written in UTC by another device.
    Job late = at(0, 0, {kim.id});
    late.scheduledDate = Stamp::parse("2025-03-06T03:00:00Z");
    late.scheduledTime = "22:00-23:00";
    // Stored at midnight (as some records are) with its window in the afternoon: by the window.
    Job midnight = at(0, 0, {kim.id});
    midnight.scheduledTime = "14:00-15:00";
    Job dayBefore = at(0, 0, {kim.id});
    dayBefore.scheduledDate = Stamp::parse("2025-03-05T03:00:00Z"); // 22:00 on the 4th
    const Job tomorrow = job(ada.id, house.id, JobStatus::scheduled, 1, {kim.id});
    const Job cancelled = at(10, 0, {kim.id}, JobStatus::cancelled);
    const Job leesOwn = at(9, 0, {lee.id});
    const Job nobodys = at(9, 30, {});
    store(kim, lee, ann, ada, house, afternoon, early, shared, sameA, sameB, late, midnight,
          dayBefore, tomorrow, cancelled, leesOwn, nobodys);

    auto vm = open(kim.id);
    EXPECT_TRUE(vm->hasJobs());
    EXPECT_EQ(vm->summaryText(), "7 jobs for Kim Park on Wed, Mar 5, 2025.");
    const QStringList pages = saved(*vm);
    const QString text = pages.join(QLatin1Char('\f'));

    qsizetype last = -1;
    const std::vector<const Job *> inOrder = {&early,  &shared, &afternoon, &midnight,
                                              &sameB, &sameA,  &late};
    for (const Job *j : inOrder) {
        const qsizetype at = text.indexOf(qs(j->jobNumber));
        EXPECT_GT(at, last) << j->jobNumber << " out of order\n" << text.toStdString();
        EXPECT_EQ(text.count(qs(j->jobNumber)), 1) << j->jobNumber;
        last = at;
    }
    const std::vector<const Job *> others = {&dayBefore, &tomorrow, &cancelled, &leesOwn, &nobodys};
    for (const Job *j : others)
        EXPECT_FALSE(text.contains(qs(j->jobNumber))) << j->jobNumber;
    for (const char *expected :
         {"Kim Park", "Wednesday, March 5, 2025", "13:00-15:00", "Deep Clean", "3.5h",
          "Ada Lovelace · 555-0100", "12 Shore Rd, Portland, ME 04101", "Key under the blue pot",
          "Cat stays inside"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                << text.toStdString();
    EXPECT_TRUE(pages.back().contains(QStringLiteral("Page %1 of %1").arg(pages.size())));
    // The checklist in its own order.
    EXPECT_LT(text.indexOf("Dust the shelves"), text.indexOf("Mop the kitchen"));
    EXPECT_FALSE(text.contains("Lee Chan"));
}

TEST_F(DaySheetTest, AllCleanersHaveASectionEachAndUnassignedComesLast)
{
    const Cleaner gone = cleaner("Gus", "Gone"); // not stored: a deleted cleaner
    const Job kims = at(8, 0, {kim.id});
    const Job shared = at(10, 0, {kim.id, lee.id});
    const Job lees = at(12, 0, {lee.id});
    const Job nobodys = at(9, 0, {});
    const Job orphaned = at(14, 0, {gone.id});
    const Job cancelled = at(15, 0, {}, JobStatus::cancelled);
    store(kim, lee, ann, ada, house, kims, shared, lees, nobodys, orphaned, cancelled);

    auto vm = open("");
    EXPECT_EQ(vm->summaryText(),
              "6 jobs on Wed, Mar 5, 2025: Kim Park (2), Lee Chan (2), Unassigned (2).");
    const QStringList pages = saved(*vm);

    // Each section starts its own page, headed by its name.
    struct Section
    {
        const char *title;
        std::vector<const Job *> jobs;
    };
    const std::vector<Section> sections = {{"Kim Park", {&kims, &shared}},
                                           {"Lee Chan", {&shared, &lees}},
                                           {"Unassigned", {&nobodys, &orphaned}}};
    ASSERT_EQ(pages.size(), sections.size()) << pages.join("\n=====\n").toStdString();
    std::vector<const Job *> every = {&kims, &shared, &lees, &nobodys, &orphaned, &cancelled};
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const QString &page = pages[static_cast<qsizetype>(i)];
        EXPECT_TRUE(page.trimmed().startsWith("DAY SHEET")) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("%1\n").arg(sections[i].title))) << i;
        for (const Job *j : every) {
            const bool inSection = std::count(sections[i].jobs.begin(), sections[i].jobs.end(), j);
            EXPECT_EQ(page.contains(qs(j->jobNumber)), inSection)
                << sections[i].title << " " << j->jobNumber << "\n" << page.toStdString();
        }
    }
    EXPECT_FALSE(pages.join("").contains("Ann Ode"));
}

// Jobs that fit on a page are never split over two; the sheet runs on over as many pages as
// needed, in both paper sizes.
TEST_F(DaySheetTest, ShortJobsStayWholeOnAPage)
{
    store(kim, ada, house);
    std::vector<Job> jobs;
    for (int i = 0; i < 14; ++i) {
        Job j = at(6 + i, 0, {kim.id});
        j.clientNotes = "Bring the ladder for the high windows in the hall";
        for (int t = 0; t < 4; ++t)
            j.checklist.push_back({"t" + std::to_string(t),
                                   "Task " + std::to_string(t + 1) + " of " + j.jobNumber, false,
                                   t, std::nullopt});
        jobs.push_back(j);
        store(j);
    }
    for (const auto size : {QPageSize::Letter, QPageSize::A4}) {
        const QString path = QString::fromStdString((dir.path() / "many.pdf").string());
        auto vm = open(kim.id);
        QString error;
        ASSERT_TRUE(writeDaySheetPdf(path, vm->sheet(), QPageSize(size), &error));
        const QStringList pages = pdfPages(path);
        EXPECT_GE(pages.size(), 3) << int(size);
        for (const Job &j : jobs) {
            const QString number = qs(j.jobNumber);
            const auto page = std::find_if(pages.begin(), pages.end(),
                                           [&](const QString &p) { return p.contains(number); });
            ASSERT_NE(page, pages.end()) << j.jobNumber;
            EXPECT_TRUE(page->contains(qs(j.scheduledTime))) << j.jobNumber;
            EXPECT_TRUE(page->contains("Task 4 of " + number)) << j.jobNumber << " split\n"
                                                               << page->toStdString();
        }
        EXPECT_TRUE(pages.back().contains(QStringLiteral("Page %1 of %1").arg(pages.size())));
    }
}

// Notes longer than a page continue on the next without losing a line, whether they come as
// many short lines or as one long paragraph; the job after them is still there.
TEST_F(DaySheetTest, LongNotesContinueOnFurtherPages)
{
    struct Case
    {
        const char *what;
        QString notes;
        QStringList pieces;
    };
    std::vector<Case> cases(2);
    cases[0].what = "lines";
    cases[1].what = "one paragraph";
    for (int i = 1; i <= 90; ++i) {
        cases[0].pieces << QStringLiteral("Note line %1 ends here").arg(i);
        cases[1].pieces << QStringLiteral("w%1x").arg(i, 4, 10, QLatin1Char('0'));
    }
    cases[0].notes = cases[0].pieces.join('\n');
    for (int i = 0; i < 6; ++i) // the paragraph: 540 words, several pages at 14 pt
        cases[1].notes += cases[1].pieces.join(' ') + (i < 5 ? " " : "");

    store(kim, ada, house);
    for (const Case &c : cases) {
        Job j = at(9, 0, {kim.id});
        j.clientNotes = c.notes.toStdString();
        const Job after = at(15, 0, {kim.id});
        store(j, after);
        auto vm = open(kim.id);
        const QStringList pages = saved(*vm);
        const QString text = pages.join(QLatin1Char('\f'));
        EXPECT_GE(pages.size(), 2) << c.what;
        const int copies = c.notes.count(c.pieces.front());
        for (const QString &piece : c.pieces)
            EXPECT_EQ(text.count(piece), copies) << c.what << ": " << piece.toStdString();
        for (qsizetype p = 1; p < pages.size(); ++p)
            EXPECT_TRUE(pages[p].contains(qs(j.jobNumber) + " (continued)") ||
                        pages[p].contains(qs(after.jobNumber)))
                << c.what << " page " << p + 1;
        EXPECT_TRUE(pages.back().contains(qs(after.jobNumber))) << c.what;
        erase("jobs", j.id);
        erase("jobs", after.id);
    }
}

// Nothing is written for a day without jobs (cancelled ones do not count); the words say so, and
// a job booked while the dialog is open shows at once.
TEST_F(DaySheetTest, ADayWithoutJobsIsSaidInsteadOfWritten)
{
    const Job cancelled = at(9, 0, {kim.id}, JobStatus::cancelled);
    store(kim, ada, house, cancelled);
    struct Case
    {
        std::string cleanerId;
        const char *expected;
    };
    for (const Case &c : {Case{kim.id, "No jobs for Kim Park on Wed, Mar 5, 2025."},
                          Case{"", "No jobs on Wed, Mar 5, 2025."}}) {
        auto vm = open(c.cleanerId);
        EXPECT_FALSE(vm->hasJobs());
        EXPECT_EQ(vm->summaryText(), c.expected);
        const QString path = QString::fromStdString((dir.path() / "empty.pdf").string());
        EXPECT_FALSE(vm->savePdf(QUrl::fromLocalFile(path)));
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(snack(), c.expected);
        clearSnacks();
        EXPECT_FALSE(vm->print());
        EXPECT_EQ(snack(), c.expected);
        clearSnacks();
    }
    auto vm = open(kim.id);
    store(at(9, 0, {kim.id}));
    EXPECT_TRUE(vm->hasJobs());
    EXPECT_EQ(vm->summaryText(), "1 job for Kim Park on Wed, Mar 5, 2025.");
}

TEST_F(DaySheetTest, TodayToStartWithAndTheSuggestedFileName)
{
    Cleaner slashed = cleaner("A/B", "C:D");
    store(kim, slashed);
    DaySheetViewModel fresh(*container);
    EXPECT_EQ(fresh.dayIso(), "2025-03-05"); // the fixture's clock
    EXPECT_EQ(fresh.dayText(), "Wed, Mar 5, 2025");
    EXPECT_EQ(fresh.whoText(), "All cleaners");
    fresh.setDayIso("not a day");
    EXPECT_EQ(fresh.dayIso(), "2025-03-05");

    const struct
    {
        std::string cleanerId;
        const char *file;
    } cases[] = {{kim.id, "Day Sheet Kim Park 2025-03-07.pdf"},
                 {"", "Day Sheet 2025-03-07.pdf"},
                 {slashed.id, "Day Sheet A-B C-D 2025-03-07.pdf"}};
    for (const auto &c : cases) {
        auto vm = open(c.cleanerId, QStringLiteral("2025-03-07"));
        EXPECT_EQ(vm->suggestedPdfUrl().fileName(), c.file);
    }
}

} // namespace
} // namespace scrubline::testing
