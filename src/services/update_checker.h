// The update check over HTTP (QtNetwork): one GET to the vendor's endpoint, a strict reading of
// its JSON answer, and the guarded hand-over of the download address to the system's browser.
#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "services/update_service.h"

class QNetworkAccessManager;

namespace scrubline {

class StorageService;

// Hands an address to the operating system (normally the browser); false when that failed.
using UrlOpener = std::function<bool(const std::string &address)>;

// Only an absolute https address with a host may leave the application: file:, smb:, UNC
// paths, script and custom schemes could run or reach something on this machine or network.
bool isSafeDownloadAddress(const std::string &address);
// Opens a safe address with opener; anything else is refused without a message. True when the
// opener was called and reported success.
bool openDownload(const std::string &address, const UrlOpener &opener);

// The body as text, by the charset the content type declares; nothing when the bytes are not
// valid in that charset.
std::optional<std::string> decodeUpdateBody(const QByteArray &contentType, const QByteArray &body);
// Reads a decoded body: nothing unless it is a JSON object whose members have the allowed types
// and "update_available" is true.
std::optional<UpdateInfo> parseUpdateAnswer(const std::string &text);

// The setting "update_auto_check": the start-up check runs unless it is stored as anything but
// "true" (absent counts as on).
inline constexpr const char *kUpdateAutoCheckKey = "update_auto_check";
bool updateAutoCheck(const StorageService &storage);
void setUpdateAutoCheck(StorageService &storage, bool on);

class UpdateChecker final : public UpdateService
{
public:
    struct Options
    {
        // The whole answer must arrive within this time.
        std::chrono::milliseconds timeout{10000};
        // A longer body counts as a failed check.
        qint64 maxBodyBytes = 1 << 20;
        UrlOpener opener;
        // Asked when the start-up check begins; empty means always.
        std::function<bool()> startupCheckEnabled;
    };

    // baseUrl is scheme and host ("https://updates.example.com"), without a trailing slash.
    UpdateChecker(std::string currentVersion, std::string baseUrl, Options options);
    ~UpdateChecker() override;

    // The endpoint's address for this version.
    std::string requestUrl() const;

    // done gets the offered update, or nothing for every failure and for "no newer version".
    // Always called later from the event loop, never from inside this call; never after the
    // checker is destroyed.
    void checkForUpdate(std::function<void(std::optional<UpdateInfo>)> done);

    void checkOnStartup(std::weak_ptr<UpdateContext> context) override;
    void checkAndPrompt(std::weak_ptr<UpdateContext> context,
                        std::function<void(bool)> done) override;

    // Checks begun, and checks whose done has been called, so far (a test waits on these
    // instead of on time).
    int checksStarted() const { return m_counts->started; }
    int checksFinished() const { return m_counts->finished; }

private:
    struct Counts
    {
        int started = 0;
        int finished = 0;
    };
    std::string m_baseUrl;
    Options m_options;
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace scrubline
