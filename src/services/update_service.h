// Asks the vendor's update endpoint whether a newer version exists. This header is the contract
// the app shell and the Settings screen start the check through; the network implementation is
// UpdateChecker (update_checker.h).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace scrubline {

// The endpoint's answer when it offers a newer version; a text the answer lacks is empty.
struct UpdateInfo
{
    std::string latestVersion;
    std::string downloadUrl;
    std::string releaseNotes;

    bool operator==(const UpdateInfo &) const = default;
};

// The screen a check was started from ("context"): whether it is still on display, and how it
// shows the start-up notice and the update dialog.
class UpdateContext
{
public:
    virtual ~UpdateContext() = default;
    virtual bool isShown() const = 0;
    // A persistent message with one action (the start-up update notice).
    virtual void showPersistentNotice(const std::string &text, const std::string &actionLabel,
                                      std::function<void()> onAction) = 0;
    // Opens the update dialog without waiting for it; onDownload runs when the user chooses
    // "Download". False when no dialog could be opened.
    virtual bool showUpdateDialog(const UpdateInfo &info, const std::string &currentVersion,
                                  std::function<void()> onDownload) = 0;
};

class UpdateService
{
public:
    explicit UpdateService(std::string currentVersion) : m_currentVersion(std::move(currentVersion))
    {
    }
    virtual ~UpdateService() = default;
    UpdateService(const UpdateService &) = delete;
    UpdateService &operator=(const UpdateService &) = delete;

    const std::string &currentVersion() const { return m_currentVersion; }

    // Runs in the background; reports nothing unless a newer version is offered and the context
    // is still shown. The context may go away before the answer arrives.
    virtual void checkOnStartup(std::weak_ptr<UpdateContext> context) = 0;

    // Checks and, when a newer version is offered and the context is still shown, opens the
    // update dialog over it. done(true) only when the dialog was opened; done is not called
    // once the service has been destroyed.
    virtual void checkAndPrompt(std::weak_ptr<UpdateContext> context,
                                std::function<void(bool)> done) = 0;

private:
    std::string m_currentVersion;
};

// Makes the update service for one caller; callers make a new one each time they need it.
using UpdateServiceFactory = std::function<std::unique_ptr<UpdateService>(const std::string &version)>;

} // namespace scrubline
