// The update check against a real HTTP server on 127.0.0.1: what counts as an offered update,
// the time and size limits, the body's charset, what "Download" may open, and the stored
// start-up switch.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <optional>
#include <vector>

#include "core/storage/storage_service.h"
#include "services/update_checker.h"
#include "support/core_application.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace scrubline::testing {
namespace {

// Runs the update checker against a real local HTTP server that shares its thread and Qt event
// loop, so nothing is sent, answered or timed out until a test pumps that loop. A test sets the
// canned response, asks the fixture for a checker aimed at the server, starts a check and waits
// for its callback or counter. The recording context stands in for the screen: its flags are set
// before the check, and the actions it is handed are kept so that a test can fire them as a click
// would. The fixture's opener only notes addresses, so no browser starts. The last two tests need
// no server and call the address rules and the stored switch directly.
constexpr qint64 kMiB = 1 << 20;

// Records what the checker asked of the screen.
class RecordingContext final : public UpdateContext
{
public:
    // This flag and the next are the answers the context gives back, so a test sets them before
    // the event loop runs.
    bool shown = true;
    bool dialogOpens = true;
    std::vector<std::string> notices;
    // Empty until a notice has been shown, and calling an empty std::function throws; tests wait
    // for an entry in notices before they call it.
    std::function<void()> noticeAction;
    std::optional<UpdateInfo> dialogInfo;
    std::string dialogCurrentVersion;
    std::function<void()> dialogDownload;

    bool isShown() const override { return shown; }
    void showPersistentNotice(const std::string &text, const std::string &actionLabel,
                              std::function<void()> onAction) override
    {
        // Text and label are joined so that one comparison checks both, as in "Update available:
        // v2.0.0 | Download".
        notices.push_back(text + " | " + actionLabel);
        noticeAction = std::move(onAction);
    }
    bool showUpdateDialog(const UpdateInfo &info, const std::string &currentVersion,
                          std::function<void()> onDownload) override
    {
        // Stored even when dialogOpens is false, so a filled dialogInfo means the dialog was asked
        // for, not that it opened.
        dialogInfo = info;
        dialogCurrentVersion = currentVersion;
        dialogDownload = std::move(onDownload);
        return dialogOpens;
    }
};

class UpdateCheckerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ensureCoreApplication(); }

    // The port is chosen by listen(), so baseUrl() is usable only after this. A failed assertion
    // here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(server.listen()); }

    // The options' callbacks capture the fixture, so the checker must not outlive the test; the
    // tests hold it in a local variable.
    std::unique_ptr<UpdateChecker>
    checker(std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        UpdateChecker::Options options;
        options.timeout = timeout;
        options.opener = [this](const std::string &address) {
            opened.push_back(address);
            return true;
        };
        // Reads the fixture's flag at the moment of the call, so the flag still counts when
        // changed after the checker is made.
        options.startupCheckEnabled = [this] { return startupEnabled; };
        return std::make_unique<UpdateChecker>("1.0.8", server.baseUrl(), std::move(options));
    }

    // Runs one checkForUpdate to its end.
    std::optional<UpdateInfo> check(const CannedResponse &response,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        server.respond(response);
        auto service = checker(timeout);
        bool done = false;
        std::optional<UpdateInfo> result;
        service->checkForUpdate([&](std::optional<UpdateInfo> info) {
            done = true;
            result = std::move(info);
        });
        // Checker and server share this thread, and no event has been processed since the call, so
        // a callback by now could not carry the server's answer.
        EXPECT_FALSE(done) << "the answer must come from the event loop";
        // The 15 seconds exceed the default limit of 10, so the checker's own timeout should end a
        // stuck check first. If the wait runs out, the test is marked failed and the empty result
        // is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
        return result;
    }

    HttpTestServer server;
    std::vector<std::string> opened;
    bool startupEnabled = true;
};

// Keeps the default content type, application/json, and the declared length; tests that need
// another header change the returned value.
CannedResponse json(QByteArray body, int status = 200)
{
    CannedResponse r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

TEST_F(UpdateCheckerTest, AsksTheEndpointForThisVersionOnWindows)
{
    check(json(R"({"update_available": false})"));
    // Exactly one request also shows that a "no update" answer is not followed by a second try.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(server.lastRequestLine(),
              "GET /wp-json/quillfen/v1/updates/scrubline?current_version=1.0.8&platform=windows "
              "HTTP/1.1");
}

TEST_F(UpdateCheckerTest, OnlyAWellTypedTrueAnswerIsAnUpdate)
{
    // The release date sent in the matching row has no counterpart here: it is checked for its
    // type but not handed on.
    const UpdateInfo full{"2.0.0", "https://quillfen.com/dl/scrubline-2.0.0.exe", "Faster sync."};
    struct Case
    {
        const char *name;
        CannedResponse response;
        std::optional<UpdateInfo> expected;
    };
    // The flag must be a JSON true, and a text of the wrong type fails the whole answer, while
    // null counts as absent. So latest_version null still gives an update with default fields, but
    // latest_version 2 gives none, and a numeric release_date sinks an otherwise complete answer.
    const Case cases[] = {
        {"false", json(R"({"update_available": false, "latest_version": "2.0.0"})"), std::nullopt},
        {"true with notes", json(R"({"update_available": true, "latest_version": "2.0.0",
                  "download_url": "https://quillfen.com/dl/scrubline-2.0.0.exe",
                  "release_notes": "Faster sync.", "release_date": "2026-12-01"})"),
         full},
        {"true, the texts null or absent",
         json(R"({"update_available": true, "latest_version": null, "release_date": null})"),
         UpdateInfo{}},
        {"absent flag", json(R"({"latest_version": "2.0.0"})"), std::nullopt},
        {"null flag", json(R"({"update_available": null})"), std::nullopt},
        {"the string \"true\"", json(R"({"update_available": "true", "latest_version": "2.0.0"})"),
         std::nullopt},
        {"the number 1", json(R"({"update_available": 1})"), std::nullopt},
        {"numeric release_date",
         json(R"({"update_available": true, "latest_version": "2.0.0", "release_date": 20261201})"),
         std::nullopt},
        {"version as a number", json(R"({"update_available": true, "latest_version": 2})"),
         std::nullopt},
        {"notes as an array", json(R"({"update_available": true, "release_notes": ["a"]})"),
         std::nullopt},
        {"status 404", json(R"({"update_available": true, "latest_version": "2.0.0"})", 404),
         std::nullopt},
        {"status 500", json(R"({"update_available": true})", 500), std::nullopt},
        {"status 204", json("", 204), std::nullopt},
        {"not JSON", json("<html>Service unavailable</html>"), std::nullopt},
        {"cut-off JSON", json(R"({"update_available": true, "latest_vers)"), std::nullopt},
        {"a JSON array", json(R"([{"update_available": true}])"), std::nullopt},
        {"empty body", json(""), std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.response), c.expected) << c.name;
}

TEST_F(UpdateCheckerTest, BodyIsDecodedByTheDeclaredCharset)
{
    // Escapes are not processed inside raw strings, so the accented letter sits in an ordinary
    // literal between two raw ones: C3 A9 in UTF-8 here, the single byte E9 in ISO 8859-1 below.
    const QByteArray utf8 = R"({"update_available": true, "release_notes": "Caf)"
                            "\xC3\xA9"
                            R"("})";
    const QByteArray latin1 = R"({"update_available": true, "release_notes": "Caf)"
                              "\xE9"
                              R"("})";
    // The decoded notes are expected in UTF-8 whatever charset the body came in.
    const std::string cafe = "Caf\xC3\xA9";
    struct Case
    {
        QByteArray contentType;
        QByteArray body;
        std::optional<std::string> notes; // nothing: the check fails
    };
    // E9 followed by a quote is not valid UTF-8, and it lies above 7F, outside ASCII, so those
    // rows fail instead of yielding a replaced letter. In the opposite mix-up C3 becomes C3 83 and
    // A9 becomes C2 A9, hence the four bytes expected there.
    const Case cases[] = {
        {"application/json", utf8, cafe},
        {"application/json; charset=utf-8", utf8, cafe},
        {"Application/JSON; Charset=\"UTF-8\"", utf8, cafe},
        // Not UTF-8 although the type says so.
        {"application/json", latin1, std::nullopt},
        {"application/json; charset=iso-8859-1", latin1, cafe},
        {"text/plain", latin1, cafe},
        {"", latin1, cafe},
        // An unknown charset reads as ISO 8859-1.
        {"application/json; charset=windows-1252", latin1, cafe},
        {"text/plain; charset=klingon", latin1, cafe},
        // UTF-8 bytes read as ISO 8859-1 are two characters.
        {"text/plain", utf8, "Caf\xC3\x83\xC2\xA9"},
        {"application/json; charset=us-ascii", latin1, std::nullopt},
    };
    for (const Case &c : cases) {
        CannedResponse r;
        // The server omits the Content-Type header altogether when this is empty.
        r.contentType = c.contentType;
        r.body = c.body;
        const std::optional<UpdateInfo> info = check(r);
        // Must stop the test on a mismatch, because the comparison below dereferences c.notes
        // whenever info is set.
        ASSERT_EQ(info.has_value(), c.notes.has_value()) << c.contentType.toStdString();
        if (info) {
            EXPECT_EQ(info->releaseNotes, *c.notes) << c.contentType.toStdString();
        }
    }
}

// Pads a true answer with release notes to exactly size bytes.
QByteArray answerOfSize(qint64 size)
{
    const QByteArray head =
        R"({"update_available": true, "latest_version": "2.0.0", "release_notes": ")";
    const QByteArray tail = R"("})";
    // The size has to be at least head plus tail; a smaller one leaves no room for padding and the
    // result would be longer than asked.
    return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(UpdateCheckerTest, BodyOverOneMebibyteFails)
{
    // The limit is inclusive: 1,048,576 bytes pass and 1,048,577 do not.
    CannedResponse r = json(answerOfSize(kMiB));
    std::optional<UpdateInfo> info = check(r);
    ASSERT_TRUE(info) << "exactly 1 MiB is still read";
    // Neither head nor tail contains an x, so counting them in the body gives the exact length of
    // the padding.
    EXPECT_EQ(info->releaseNotes, std::string(r.body.count('x'), 'x'));

    r.body = answerOfSize(kMiB + 1);
    EXPECT_FALSE(check(r)) << "declared length";
    // With no Content-Length the excess can only be noticed by counting the bytes as they arrive.
    r.sendLength = false;
    EXPECT_FALSE(check(r)) << "undeclared length, read until the connection closes";
}

TEST_F(UpdateCheckerTest, AnswerPastTheTimeLimitCountsAsNoUpdate)
{
    const QByteArray yes = R"({"update_available": true, "latest_version": "2.0.0"})";
    CannedResponse late = json(yes);
    // Ten times the 300 ms limit below, so the check has long ended when the server would start to
    // answer.
    late.delayMs = 3000;
    server.respond(late);
    {
        auto service = checker(std::chrono::milliseconds(300));
        // The outer optional says whether the callback ran, the inner one is what it reported; a
        // plain optional could not tell "no update" from "not called yet".
        std::optional<std::optional<UpdateInfo>> result;
        service->checkForUpdate([&](std::optional<UpdateInfo> info) { result = info; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000));
        EXPECT_FALSE(*result);
        EXPECT_EQ(server.answersSent(), 0) << "the check gave up before the answer came";
    }

    // Bytes keep arriving, but the whole answer takes longer than the limit.
    CannedResponse trickle = json(yes);
    // The body is 53 bytes, so it takes about 53 × 20 = 1060 ms. The gaps of 20 ms never come near
    // 400 ms, so only a limit on the whole exchange, not one on silence, ends this check.
    trickle.dripMs = 20; // about a second for the body
    EXPECT_FALSE(check(trickle, std::chrono::milliseconds(400)));

    // The same trickle within the limit is read.
    EXPECT_TRUE(check(trickle, std::chrono::seconds(10)));
}

TEST_F(UpdateCheckerTest, NoServerCountsAsNoUpdate)
{
    UpdateChecker::Options options;
    // A port that was just free: nothing listens there.
    QTcpServer probe;
    // Port 0 lets the system pick a free port; it is read before close(), after which connections
    // to it should be refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const std::string base = "http://127.0.0.1:" + std::to_string(probe.serverPort());
    probe.close();
    UpdateChecker service("1.0.8", base, options);
    bool done = false;
    // Starts out filled, so an empty value at the end must have come from the callback.
    std::optional<UpdateInfo> result = UpdateInfo{};
    service.checkForUpdate([&](std::optional<UpdateInfo> info) {
        done = true;
        result = info;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    EXPECT_FALSE(result);
}

TEST_F(UpdateCheckerTest, DestroyedCheckerNeverReports)
{
    CannedResponse slow = json(R"({"update_available": true})");
    slow.delayMs = 200;
    server.respond(slow);
    bool called = false;
    {
        auto service = checker();
        service->checkForUpdate([&](std::optional<UpdateInfo>) { called = true; });
        // The checker may be destroyed only once the request has reached the server; otherwise the
        // test would not cover a check in progress.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests() == 1; }, 15000));
    }
    // What was asking went with it: the server sees the connection end before any answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.connectionsClosed() == 1; }, 15000));
    // The server closes the connection too after answering, so the closed count alone does not
    // tell who ended it; zero answers shows it was the client.
    EXPECT_EQ(server.answersSent(), 0);
    // Keeps the event loop running a little longer, so that a stray callback would have the chance
    // to show up.
    QTest::qWait(100);
    EXPECT_FALSE(called);
}

TEST_F(UpdateCheckerTest, StartupNoticeOffersTheDownload)
{
    server.respond(json(R"({"update_available": true, "latest_version": "2.0.0",
                            "download_url": "https://quillfen.com/dl/2.0.0"})"));
    auto context = std::make_shared<RecordingContext>();
    auto service = checker();
    service->checkOnStartup(context);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !context->notices.empty(); }, 15000));
    EXPECT_EQ(context->notices, std::vector<std::string>{"Update available: v2.0.0 | Download"});
    // A start-up check offers the update through the notice alone and does not bring up the
    // dialog.
    EXPECT_FALSE(context->dialogInfo);
    context->noticeAction();
    EXPECT_EQ(opened, std::vector<std::string>{"https://quillfen.com/dl/2.0.0"});
}

TEST_F(UpdateCheckerTest, StartupCheckStaysSilentUnlessAShownContextGetsAnUpdate)
{
    const QByteArray yes = R"({"update_available": true, "latest_version": "2.0.0"})";
    struct Case
    {
        const char *name;
        QByteArray body;
        bool contextShown;
        bool contextKept;
    };
    const Case cases[] = {
        {"no update", R"({"update_available": false})", true, true},
        {"failed check", "oops", true, true},
        {"context no longer shown", yes, false, true},
        {"context gone", yes, true, false},
    };
    for (const Case &c : cases) {
        server.respond(json(c.body));
        // The server is shared by the rows and its count keeps growing, so each row compares with
        // the count before it; checksFinished() starts anew with each checker.
        const int before = server.requests();
        auto context = std::make_shared<RecordingContext>();
        context->shown = c.contextShown;
        // Lets the test look at the context later without keeping it alive itself.
        std::weak_ptr<RecordingContext> watch = context;
        auto service = checker();
        service->checkOnStartup(context);
        if (!c.contextKept)
            context.reset();
        // Silence gives no callback to wait for, so the checker's own counter marks the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return service->checksFinished() == 1; }, 15000))
            << c.name;
        EXPECT_EQ(server.requests(), before + 1) << c.name;
        // In the "context gone" row the lock may well fail, and then finishing the check without
        // trouble is what is tested.
        if (auto still = watch.lock()) {
            EXPECT_TRUE(still->notices.empty()) << c.name;
        }
    }
}

TEST_F(UpdateCheckerTest, StartupCheckSwitchedOffAsksNothing)
{
    server.respond(json(R"({"update_available": true, "latest_version": "2.0.0"})"));
    startupEnabled = false;
    auto context = std::make_shared<RecordingContext>();
    auto service = checker();
    service->checkOnStartup(context);
    EXPECT_EQ(service->checksStarted(), 0); // a check begins within the call, or never

    // The switch is about start-up only: a check on demand still asks.
    bool done = false;
    service->checkAndPrompt(context, [&](bool) { done = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 15000));
    // The skipped start-up check would have made this 2.
    EXPECT_EQ(server.requests(), 1);
}

TEST_F(UpdateCheckerTest, CheckAndPromptOpensTheDialogOnlyForAShownContext)
{
    const QByteArray yes = R"({"update_available": true, "latest_version": "2.0.0",
        "download_url": "https://quillfen.com/dl/2.0.0", "release_notes": "Notes"})";
    struct Case
    {
        const char *name;
        QByteArray body;
        bool shown;
        bool dialogOpens;
        bool result;
    };
    const Case cases[] = {
        {"update", yes, true, true, true},
        {"no update", R"({"update_available": false})", true, true, false},
        {"the string true", R"({"update_available": "true"})", true, true, false},
        {"context no longer shown", yes, false, true, false},
        {"dialog could not open", yes, true, false, false},
    };
    for (const Case &c : cases) {
        server.respond(json(c.body));
        auto context = std::make_shared<RecordingContext>();
        context->shown = c.shown;
        context->dialogOpens = c.dialogOpens;
        auto service = checker();
        // Stays empty until the callback runs, so a reported false differs from no report.
        std::optional<bool> result;
        service->checkAndPrompt(context, [&](bool shown) { result = shown; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 15000)) << c.name;
        EXPECT_EQ(*result, c.result) << c.name;
        EXPECT_TRUE(context->notices.empty()) << c.name;
        // The dialog is asked for even in the row where it cannot open; there dialogInfo is filled
        // while the reported result is false.
        const bool asked = c.shown && c.body == yes;
        EXPECT_EQ(context->dialogInfo.has_value(), asked) << c.name;
        if (asked && c.dialogOpens) {
            EXPECT_EQ(*context->dialogInfo,
                      (UpdateInfo{"2.0.0", "https://quillfen.com/dl/2.0.0", "Notes"}));
            EXPECT_EQ(context->dialogCurrentVersion, "1.0.8");
            // The list belongs to the fixture and outlives a row, so it is emptied before the
            // click whose effect is compared.
            opened.clear();
            context->dialogDownload();
            EXPECT_EQ(opened, std::vector<std::string>{"https://quillfen.com/dl/2.0.0"});
        }
    }
}

TEST_F(UpdateCheckerTest, OfferedDownloadAddressesThatAreNotHttpsAreNeverOpened)
{
    server.respond(json(R"({"update_available": true, "latest_version": "6.6.6",
                            "download_url": "file:///C:/Windows/System32/calc.exe"})"));
    auto context = std::make_shared<RecordingContext>();
    auto service = checker();
    service->checkOnStartup(context);
    // The notice still appears for such an address; it is the click that must lead nowhere.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !context->notices.empty(); }, 15000));
    context->noticeAction();
    EXPECT_TRUE(opened.empty());
}

TEST(UpdateDownload, OnlyAbsoluteHttpsAddressesWithAHostAreOpened)
{
    struct Case
    {
        const char *address;
        bool opens;
    };
    const Case cases[] = {
        {"https://quillfen.com/dl/scrubline-2.0.0.exe", true},
        {"https://quillfen.com", true},
        {"HTTPS://Quillfen.com/dl?x=1&y=2#top", true},
        {"https://quillfen.com:8443/dl", true},
        {"http://quillfen.com/dl", false},
        {"file:///C:/Windows/System32/calc.exe", false},
        {"file://server/share/setup.exe", false},
        {"smb://server/share/setup.exe", false},
        {"javascript:alert(1)", false},
        {"custom:open-something", false},
        {"ms-msdt:/id PCWDiagnostic", false},
        {"\\\\host\\share\\setup.exe", false},
        {"//quillfen.com/dl", false},
        {"/dl/setup.exe", false},
        {"dl/setup.exe", false},
        {"https:///nohost", false},
        {"https:quillfen.com/dl", false},
        {"https://quillfen.com\\..\\x", false},
        {"https://quillfen.com/a b", false},
        {" https://quillfen.com/dl", false},
        {"https://quillfen.com/dl\n", false},
        {"", false},
    };
    for (const Case &c : cases) {
        std::vector<std::string> opened;
        // Always reports success, so a false from openDownload below can only mean that the
        // address was turned down.
        const UrlOpener opener = [&](const std::string &address) {
            opened.push_back(address);
            return true;
        };
        EXPECT_EQ(openDownload(c.address, opener), c.opens) << c.address;
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.address;
        // The check on its own must agree with what openDownload does, row by row.
        EXPECT_EQ(isSafeDownloadAddress(c.address), c.opens) << c.address;
    }
    // A launch that fails is reported as not opened, without anything else happening.
    EXPECT_FALSE(openDownload("https://quillfen.com", [](const std::string &) { return false; }));
    // Calling an empty std::function would throw, so a missing opener has to end as "not opened"
    // instead.
    EXPECT_FALSE(openDownload("https://quillfen.com", UrlOpener{}));
}

TEST(UpdateAutoCheck, OnUnlessStoredAsAnythingButTrue)
{
    // Declared before the storage so that it is destroyed after it, and the folder outlasts its
    // user.
    TempDir dir;
    StorageService storage(dir.path(), [](std::string_view) {});
    storage.init();
    EXPECT_TRUE(updateAutoCheck(storage)) << "absent";
    setUpdateAutoCheck(storage, false);
    EXPECT_EQ(storage.getSetting("update_auto_check"), "false");
    EXPECT_FALSE(updateAutoCheck(storage));
    setUpdateAutoCheck(storage, true);
    EXPECT_EQ(storage.getSetting("update_auto_check"), "true");
    EXPECT_TRUE(updateAutoCheck(storage));
    // Written with setSetting because setUpdateAutoCheck takes only a bool. The comparison is
    // exact, so "TRUE" and "1" switch the check off although they look like a yes.
    for (const char *stored : {"TRUE", "yes", "1", ""}) {
        storage.setSetting("update_auto_check", stored);
        EXPECT_FALSE(updateAutoCheck(storage)) << stored;
    }
}

} // namespace
} // namespace scrubline::testing
