// Asks the vendor's update endpoint whether a newer version exists. This header is the contract
// the app shell starts the check through; the network implementation lives beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace scrubline {

// The screen a check was started from ("context"): whether it is still on display, and how it
// shows the start-up notice.
class UpdateContext
{
public:
    virtual ~UpdateContext() = default;
    virtual bool isShown() const = 0;
    // A persistent message with one action (the start-up update notice).
    virtual void showPersistentNotice(const std::string &text, const std::string &actionLabel,
                                      std::function<void()> onAction) = 0;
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

private:
    std::string m_currentVersion;
};

// Makes the update service for one caller; callers make a new one each time they need it.
using UpdateServiceFactory = std::function<std::unique_ptr<UpdateService>(const std::string &version)>;

} // namespace scrubline
