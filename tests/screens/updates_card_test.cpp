// The UPDATES card and the update dialog's texts, without QML: the stored start-up switch, and
// "Check for Updates" against a real HTTP server on 127.0.0.1.
#include <QSignalSpy>
#include <QTest>

#include "screens_fixture.h"
#include "services/update_checker.h"
#include "support/http_server.h"
#include "ui/settings/update_dialog_view_model.h"
#include "ui/settings/updates_card_view_model.h"

namespace scrubline::testing {
namespace {

// Drives the card's view model directly, with real storage and a real checker behind it, and reads
// the outcome from signals, stored settings and snack texts. SetUp publishes the container and an
// update factory through the shared AppContext, where the view models find them without being
// handed either, and TearDown takes both back. Snacks are cleared at both ends because the bar
// outlives a single test. Answers arrive through the event loop, so the network tests wait on
// checking() or on the server's counters.
class UpdatesCardTest : public ScreensFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        AppContext::instance()->setContainer(container.get());
        AppContext::instance()->setUpdateServiceFactory([this](const std::string &version) {
            UpdateChecker::Options options;
            // Does nothing but report success, so no browser can start from these tests.
            options.opener = [](const std::string &) { return true; };
            return std::make_unique<UpdateChecker>(version, server.baseUrl(), std::move(options));
        });
        clearSnacks();
    }
    void TearDown() override
    {
        clearSnacks();
        AppContext::instance()->setUpdateServiceFactory({});
        // AppContext was given a plain pointer, so it must let go before the fixture releases the
        // container.
        AppContext::instance()->setContainer(nullptr);
    }

    HttpTestServer server;
};

TEST_F(UpdatesCardTest, AutoCheckSwitchIsStoredAndOnWhenNeverSet)
{
    {
        UpdatesCardViewModel card;
        EXPECT_TRUE(card.autoCheck());
        QSignalSpy changed(&card, &UpdatesCardViewModel::autoCheckChanged);
        card.setAutoCheck(false);
        // One change gives exactly one signal, and the value is stored by the time setAutoCheck()
        // returns.
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(card.autoCheck());
        EXPECT_EQ(storage->getSetting("update_auto_check"), "false");
        EXPECT_FALSE(updateAutoCheck(*storage)) << "the start-up check reads the same setting";
    }
    // A new card (the page built again) shows what is stored.
    UpdatesCardViewModel again;
    EXPECT_FALSE(again.autoCheck());
    again.setAutoCheck(true);
    EXPECT_EQ(storage->getSetting("update_auto_check"), "true");
}

TEST_F(UpdatesCardTest, FailedSaveLeavesTheSwitchAsStored)
{
    UpdatesCardViewModel card;
    QSignalSpy changed(&card, &UpdatesCardViewModel::autoCheckChanged);
    {
        // Writes fail only while this object lives; the checks below run with storage working
        // again.
        WritesFail full;
        card.setAutoCheck(false);
    }
    // The value never left true, yet the signal fires once: a switch that flipped itself on the
    // click has to read the value again.
    EXPECT_TRUE(card.autoCheck());
    EXPECT_EQ(changed.count(), 1) << "the switch is told to go back";
    EXPECT_TRUE(snack().startsWith("Could not save the setting: ")) << snack().toStdString();
}

TEST_F(UpdatesCardTest, NoNewerVersionOrAFailedCheckSaysNoUpdatesAvailable)
{
    // A plain no, a text "true" where a boolean belongs, and a body that is not JSON all end in
    // the same message.
    const QByteArray bodies[] = {R"({"update_available": false})",
                                 R"({"update_available": "true"})", "not json"};
    for (const QByteArray &body : bodies) {
        CannedResponse r;
        r.body = body;
        server.respond(r);
        UpdatesCardViewModel card;
        card.checkForUpdates();
        // Already true before the event loop runs, so the wait below cannot pass on a check that
        // has not begun.
        EXPECT_TRUE(card.checking());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !card.checking(); }, 15000)) << body.data();
        EXPECT_EQ(snack(), "No updates available") << body.data();
        // Otherwise the next body could pass on this round's message, which has the same text.
        clearSnacks();
    }
}

TEST_F(UpdatesCardTest, SecondPressWhileCheckingIsIgnored)
{
    CannedResponse slow;
    slow.body = R"({"update_available": false})";
    // The extra presses come about 50 ms in, well before the answer at 300 ms, so they meet a
    // check still under way.
    slow.delayMs = 300;
    server.respond(slow);
    UpdatesCardViewModel card;
    QSignalSpy checking(&card, &UpdatesCardViewModel::checkingChanged);
    card.checkForUpdates();
    QTest::qWait(50);
    card.checkForUpdates();
    card.checkForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !card.checking(); }, 15000));
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(checking.count(), 2); // on, then off
    EXPECT_EQ(snack(), "No updates available");
    EXPECT_EQ(AppContext::instance()->snackBar()->pending(), 0) << "one answer, one message";

    // Once done, the next press checks again.
    card.checkForUpdates();
    // Waits for the request and not its answer; the card may go while that check is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 2; }, 15000));
}

TEST_F(UpdatesCardTest, CardGoneBeforeTheAnswerShowsNothing)
{
    CannedResponse slow;
    slow.body = R"({"update_available": false})";
    slow.delayMs = 200;
    server.respond(slow);
    {
        UpdatesCardViewModel card;
        card.checkForUpdates();
        // The request must have reached the server first, or the card's end would stop a check
        // that was never sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 15000));
    }
    // What was asking went with it: the server sees the connection end before any answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionsClosed() == 1; }, 15000));
    EXPECT_EQ(server.answersSent(), 0);
    // Leaves time for a stray message to show before the bar is read.
    QTest::qWait(100);
    EXPECT_FALSE(AppContext::instance()->snackBar()->showing());
}

TEST_F(UpdatesCardTest, WithoutAnUpdateServiceNothingIsAsked)
{
    // Takes away the factory that SetUp installed. The card then answers at once, without entering
    // a checking state.
    AppContext::instance()->setUpdateServiceFactory({});
    UpdatesCardViewModel card;
    card.checkForUpdates();
    EXPECT_FALSE(card.checking());
    EXPECT_EQ(snack(), "No updates available");
    EXPECT_EQ(server.requests(), 0);
}

TEST(UpdateDialogTexts, VersionLinesAndNotesBox)
{
    UpdateDialogViewModel dialog;
    dialog.setLatestVersion("2.0.0");
    dialog.setCurrentVersion("1.0.8");
    EXPECT_EQ(dialog.versionLine(), "Scrubline v2.0.0");
    EXPECT_EQ(dialog.currentLine(), "Current: v1.0.8");
    EXPECT_FALSE(dialog.hasNotes());
    dialog.setReleaseNotes("Faster sync.");
    EXPECT_TRUE(dialog.hasNotes());

    int downloads = 0;
    // With no callback set this does nothing, and the call is not saved up: the count below is 1,
    // not 2.
    dialog.download(); // nothing to call yet
    dialog.setOnDownload([&] { ++downloads; });
    dialog.download();
    EXPECT_EQ(downloads, 1);
}

} // namespace
} // namespace scrubline::testing
