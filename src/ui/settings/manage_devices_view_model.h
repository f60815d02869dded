// The sync group as its manifest describes it: the approved devices with role and last-seen
// time, the devices waiting for approval, and what this device may do to them. Every read and
// change of the manifest runs off the GUI thread (see services/background_work.h); the lists
// change when it answers.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "ui/lists/map_list_model.h"

namespace scrubline {

class AppContainer;

// "Just now", "5m ago", "3h ago", or the local date "3/5/2025" from a day on; a text that is
// not a date-time is shown as it is, and an absent stamp as nothing.
QString lastSeenText(const std::optional<std::string> &stamp, std::int64_t nowMicros);

class ManageDevicesViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // A manifest was read: the lists are shown.
    Q_PROPERTY(bool hasManifest READ hasManifest NOTIFY changed)
    // Why the manifest could not be read (a damaged file), else empty.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(bool admin READ admin NOTIFY changed)
    // Approved devices: deviceId, name, self, adminRole, icon, tone, subtitle, canManage,
    // canPromote, removeQuestion.
    Q_PROPERTY(MapListModel *devices READ devices CONSTANT)
    // Waiting devices: deviceId, name, requested ("Requested: " + the stamp as stored).
    Q_PROPERTY(MapListModel *pending READ pending CONSTANT)

public:
    explicit ManageDevicesViewModel(QObject *parent = nullptr);
    explicit ManageDevicesViewModel(AppContainer &container, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasManifest() const { return m_manifest.has_value(); }
    QString errorText() const { return m_error; }
    bool admin() const { return m_admin; }
    MapListModel *devices() { return m_devices; }
    MapListModel *pending() { return m_pending; }

    // Shows the progress indicator and reads the manifest again.
    Q_INVOKABLE void refresh();
    // Each changes the manifest, then reads it again; a failure is told in the snack bar and
    // the lists stay as they were. Approving says NAME + " approved" once it took.
    Q_INVOKABLE void approve(const QString &deviceId);
    Q_INVOKABLE void reject(const QString &deviceId);
    Q_INVOKABLE void promote(const QString &deviceId);
    Q_INVOKABLE void remove(const QString &deviceId);

signals:
    void changed();

private:
    enum class Action { none, approve, reject, promote, remove };
    struct Outcome
    {
        std::optional<nlohmann::ordered_json> manifest;
        std::string readError;   // the manifest could not be read afterwards
        std::string actionError; // the change failed
    };

    void run(Action action, const QString &deviceId);
    void apply(Outcome outcome, Action action, const QString &deviceId, const QString &name);
    void rebuild();
    QString nameOf(const QString &deviceId) const;

    AppContainer &m_container;
    std::string m_ownId;
    bool m_loading = true;
    bool m_admin = false;
    QString m_error;
    std::optional<nlohmann::ordered_json> m_manifest;
    // Answers of earlier reads that come in after a later one was asked for are dropped.
    int m_asked = 0;
    MapListModel *m_devices;
    MapListModel *m_pending;
};

} // namespace scrubline
