/*
 * Puts the DATA card's state into words and passes its commands on. Export, import, clear, demo
 * and restore go to the one SettingsWork instance, whose running action is also what busy() and
 * running() report, so the card holds no progress of its own. Folder, count and status come from
 * the container's AutomaticBackups, looked up afresh in each call and null without a container.
 * The question methods only build text; asking them first is up to the caller, since the commands
 * do not check that it was done.
 */
#include "data_card_view_model.h"

#include <QFileInfo>

#include "providers/automatic_backups.h"
#include "providers/providers.h"
#include "services/sync/sync_service.h"
#include "ui/app_context.h"
#include "ui/lists/screen_texts.h"
#include "ui/settings/restore_backup_view_model.h"
#include "ui/settings/settings_work.h"

namespace scrubline {

namespace {

// Every bulk change saves a backup first (SettingsWork), so each question says how to go back.
const QString kBackupFirst =
    QStringLiteral(" A backup is saved to the backup folder first; Restore\u2026 brings it back.");
// Built from kBackupFirst during static initialization, which follows the order of definition
// within a source file; kBackupFirst has to stay above.
const QString kClearQuestion = QStringLiteral(
    "This will delete all clients, properties, jobs, invoices, and cleaners. Your app will be "
    "empty.") + kBackupFirst;
const QString kDemoQuestion = QStringLiteral(
    "This will delete all existing data and replace it with sample demo data. Use this for "
    "testing only.") + kBackupFirst;
const QString kPeersSendBack = QStringLiteral(
    " Devices that share your sync folder will send their records back at their next sync.");
// Takes the place of kPeersSendBack for the demo question, where records travel both ways.
const QString kPeersSendBackAndShare = QStringLiteral(
    " Devices that share your sync folder will send their records back, and the demo records "
    "will be shared with every device.");

// Null without an open store (a screen made before the app's data, in tests).
AutomaticBackups *automaticBackups()
{
    // hasContainer() is asked first so that container() is not called without one; callers must
    // handle the null.
    return AppContext::hasContainer() ? &AppContext::container().automaticBackups() : nullptr;
}

// A URL that is no local file, such as a bare path without a scheme, is passed on as its text.
QString pathOf(const QUrl &file)
{
    return file.isLocalFile() ? file.toLocalFile() : file.toString();
}

} // namespace

DataCardViewModel::DataCardViewModel(QObject *parent) : QObject(parent)
{
    // SettingsWork is shared, so an action started elsewhere shows here too. With this as the
    // receiver, Qt drops the connection when the card is destroyed.
    connect(&SettingsWork::instance(), &SettingsWork::runningChanged, this,
            &DataCardViewModel::runningChanged);
    // Checked once, here: a card made before the container exists does not get backupsChanged from
    // it later.
    if (AutomaticBackups *backups = automaticBackups())
        connect(backups, &AutomaticBackups::changed, this, &DataCardViewModel::backupsChanged);
}

bool DataCardViewModel::busy() const { return SettingsWork::instance().busy(); }

QString DataCardViewModel::running() const
{
    // These words are what QML compares with; idle and any action not named here give an empty
    // string.
    switch (SettingsWork::instance().running()) {
    case SettingsWork::Action::exportData:
        return QStringLiteral("export");
    case SettingsWork::Action::importData:
        return QStringLiteral("import");
    case SettingsWork::Action::clearData:
        return QStringLiteral("clear");
    case SettingsWork::Action::loadDemo:
        return QStringLiteral("demo");
    case SettingsWork::Action::restoreBackup:
        return QStringLiteral("restore");
    default:
        return {};
    }
}

QString DataCardViewModel::progressText() const { return SettingsWork::instance().progressText(); }

bool DataCardViewModel::syncFolderSet() const
{
    if (!AppContext::hasContainer())
        return false;
    const auto folder = AppContext::container().syncService().settings().syncDirectory();
    // An unset folder and an empty path both mean that no other device is mentioned in the
    // questions.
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
    // arg() applies to this literal alone, before the other sentences are added, so a "%1" in the
    // file name or in them is not replaced. Only the name is shown, not the path.
    return QStringLiteral("This will replace all clients, properties, jobs, invoices, notes, and "
                          "cleaners with the records in \"%1\".")
               .arg(QFileInfo(pathOf(file)).fileName()) +
           kBackupFirst + (syncFolderSet() ? kPeersSendBack : QString());
}

bool DataCardViewModel::exportData() { return SettingsWork::instance().exportData(); }

bool DataCardViewModel::importFile(const QUrl &file)
{
    return SettingsWork::instance().importData(pathOf(file));
}

bool DataCardViewModel::clearData() { return SettingsWork::instance().clearData(); }

bool DataCardViewModel::loadDemo() { return SettingsWork::instance().loadDemo(); }

QString DataCardViewModel::restoreQuestion(const QString &when) const
{
    // Says in its own words that a backup comes first, so kBackupFirst is not added.
    return QStringLiteral("This will replace all clients, properties, jobs, invoices, notes, and "
                          "cleaners with the backup of %1. A backup of what is here now is saved "
                          "first.")
               .arg(when) +
           (syncFolderSet() ? kPeersSendBack : QString());
}

bool DataCardViewModel::restoreBackup(const QUrl &file)
{
    return SettingsWork::instance().restoreBackup(pathOf(file));
}

QString DataCardViewModel::backupFolderText() const
{
    const AutomaticBackups *backups = automaticBackups();
    return backups ? QString::fromStdString(backups->schedule().folder().string()) : QString();
}

QUrl DataCardViewModel::backupFolderUrl() const
{
    // Without backups the text is empty, and fromLocalFile() makes an empty URL of it.
    return QUrl::fromLocalFile(backupFolderText());
}

QString DataCardViewModel::backupStatusText() const
{
    const AutomaticBackups *backups = automaticBackups();
    if (!backups)
        return {};
    // The order decides which state shows: a backup being written hides an earlier failure, and a
    // failure hides the time of the last good backup.
    if (backups->writing())
        return QStringLiteral("Backing up\u2026");
    if (!backups->lastProblem().empty())
        return QStringLiteral("Last backup failed: ") + screens::qs(backups->lastProblem());
    const auto last = backups->schedule().last();
    return last ? QStringLiteral("Last backup ") + RestoreBackupViewModel::whenText(*last)
                : QStringLiteral("No backup yet; one is made every day");
}

int DataCardViewModel::backupKeep() const
{
    const AutomaticBackups *backups = automaticBackups();
    // Without a container the default stands in, so backupKeepText() still has a number to show.
    return backups ? backups->schedule().keep() : BackupSchedule::kDefaultKeep;
}

QString DataCardViewModel::backupKeepText() const
{
    const int keep = backupKeep();
    return keep == 1 ? QStringLiteral("Only the newest backup is kept")
                     : QStringLiteral("The newest %1 backups are kept").arg(keep);
}

bool DataCardViewModel::chooseBackupFolder(const QUrl &folder)
{
    AutomaticBackups *backups = automaticBackups();
    const QString path = pathOf(folder);
    // An empty path is turned away here, before it can replace the stored folder.
    if (!backups || path.isEmpty())
        return false;
    try {
        backups->setFolder(path.toStdString());
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Choosing the backup folder failed"),
                                  QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

QString DataCardViewModel::keepProblem(const QString &text) const
{
    // Text that is not a whole number gives no value and gets the same answer as a number out of
    // range; both limits themselves are accepted.
    const auto keep = screens::parseWhole(text);
    if (!keep || *keep < BackupSchedule::kMinKeep || *keep > BackupSchedule::kMaxKeep)
        return QStringLiteral("Enter a whole number from %1 to %2")
            .arg(BackupSchedule::kMinKeep)
            .arg(BackupSchedule::kMaxKeep);
    return {};
}

bool DataCardViewModel::setBackupKeep(const QString &text)
{
    AutomaticBackups *backups = automaticBackups();
    // The text is checked again here, so a caller that skipped keepProblem() cannot store a bad
    // number.
    if (!backups || !keepProblem(text).isEmpty())
        return false;
    try {
        // keepProblem() has just parsed the same text, so the optional holds a value, and one
        // within the limits, which makes the cast to int lossless.
        backups->setKeep(static_cast<int>(*screens::parseWhole(text)));
    } catch (const std::exception &e) {
        AppContext::reportFailure(QStringLiteral("Changing the backups kept failed"),
                                  QString::fromStdString(e.what()));
        return false;
    }
    return true;
}

} // namespace scrubline
