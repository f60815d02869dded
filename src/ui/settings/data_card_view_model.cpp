#include "data_card_view_model.h"

#include <QFileInfo>

#include "providers/providers.h"
#include "services/sync_service.h"
#include "ui/app_context.h"
#include "ui/settings/settings_work.h"

namespace scrubline {

namespace {

const QString kClearQuestion = QStringLiteral(
    "This will permanently delete all clients, properties, jobs, invoices, and cleaners. Your app "
    "will be empty. This cannot be undone.");
const QString kDemoQuestion = QStringLiteral(
    "This will delete all existing data and replace it with sample demo data. Use this for "
    "testing only.");
const QString kPeersSendBack = QStringLiteral(
    " Devices that share your sync folder will send their records back at their next sync.");
const QString kPeersSendBackAndShare = QStringLiteral(
    " Devices that share your sync folder will send their records back, and the demo records "
    "will be shared with every device.");

QString pathOf(const QUrl &file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

} // namespace

DataCardViewModel::DataCardViewModel(QObject *parent) : QObject(parent)
{
    connect(&SettingsWork::instance(), &SettingsWork::runningChanged, this,
            &DataCardViewModel::runningChanged);
}

bool DataCardViewModel::busy() const { return SettingsWork::instance().busy(); }

QString DataCardViewModel::running() const
{
    switch (SettingsWork::instance().running()) {
    case SettingsWork::Action::exportData:
        return QStringLiteral("export");
    case SettingsWork::Action::importData:
        return QStringLiteral("import");
    case SettingsWork::Action::clearData:
        return QStringLiteral("clear");
    case SettingsWork::Action::loadDemo:
        return QStringLiteral("demo");
    default:
        return {};
    }
}

QString DataCardViewModel::progressText() const { return SettingsWork::instance().progressText(); }

bool DataCardViewModel::syncFolderSet() const
{
    if (!AppContext::hasContainer())
        return false;
    const auto folder = AppContext::container().syncService().syncDirectory();
    return folder && !folder->empty();
}

QString DataCardViewModel::clearQuestion() const
{
    return kClearQuestion + (syncFolderSet() ? kPeersSendBack : QString());
}

QString DataCardViewModel::demoQuestion() const
{
    return kDemoQuestion + (syncFolderSet() ? kPeersSendBackAndShare : QString());
}

QString DataCardViewModel::importQuestion(const QUrl &file) const
{
    return QStringLiteral("This will replace all clients, properties, jobs, invoices, notes, and "
                          "cleaners with the records in \"%1\". This cannot be undone.")
               .arg(QFileInfo(pathOf(file)).fileName()) +
           (syncFolderSet() ? kPeersSendBack : QString());
}

bool DataCardViewModel::exportData() { return SettingsWork::instance().exportData(); }

bool DataCardViewModel::importFile(const QUrl &file)
{
    return SettingsWork::instance().importData(pathOf(file));
}

bool DataCardViewModel::clearData() { return SettingsWork::instance().clearData(); }

bool DataCardViewModel::loadDemo() { return SettingsWork::instance().loadDemo(); }

} // namespace scrubline
