#include "updates_card_view_model.h"

#include <QPointer>

#include "core/app_version.h"
#include "providers/providers.h"
#include "services/update_checker.h"
#include "ui/app_context.h"
#include "update_dialog_view_model.h"

namespace scrubline {

// The card is the context of its checks: shown while it exists; the dialog opens over the
// window.
class UpdatesCardViewModel::Context final : public WindowUpdateContext
{
public:
    explicit Context(UpdatesCardViewModel *card) : m_card(card) {}
    bool isShown() const override { return !m_card.isNull(); }

private:
    QPointer<UpdatesCardViewModel> m_card;
};

UpdatesCardViewModel::UpdatesCardViewModel(QObject *parent)
    : QObject(parent), m_context(std::make_shared<Context>(this))
{
}

UpdatesCardViewModel::~UpdatesCardViewModel() = default;

bool UpdatesCardViewModel::autoCheck() const
{
    return !AppContext::hasContainer() || updateAutoCheck(AppContext::container().storage());
}

void UpdatesCardViewModel::setAutoCheck(bool on)
{
    if (!AppContext::hasContainer() || on == autoCheck())
        return;
    try {
        setUpdateAutoCheck(AppContext::container().storage(), on);
    } catch (const std::exception &e) {
        AppContext::instance()->snackBar()->show(QStringLiteral("Could not save the setting: ") +
                                                 QString::fromStdString(e.what()));
    }
    // Also after a failure: the switch goes back to what is stored.
    emit autoCheckChanged();
}

QString UpdatesCardViewModel::versionText() const
{
    return QStringLiteral("v") + QLatin1String(kAppVersion);
}

void UpdatesCardViewModel::checkForUpdates()
{
    if (m_checking)
        return;
    // The previous check has finished; its service is released here, never inside its callback.
    m_service = AppContext::instance()->makeUpdateService(kAppVersion);
    if (!m_service) {
        AppContext::instance()->snackBar()->show(QStringLiteral("No updates available"));
        return;
    }
    setChecking(true);
    QPointer<UpdatesCardViewModel> self = this;
    m_service->checkAndPrompt(m_context, [self](bool dialogShown) {
        if (!self)
            return;
        self->setChecking(false);
        if (!dialogShown)
            AppContext::instance()->snackBar()->show(QStringLiteral("No updates available"));
    });
}

void UpdatesCardViewModel::setChecking(bool checking)
{
    if (checking == m_checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}

} // namespace scrubline
