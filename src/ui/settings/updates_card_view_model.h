// The Settings page's "UPDATES" card: the stored start-up check switch, and "Check for Updates"
// with its outcome (the update dialog, or "No updates available").
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace scrubline {

class UpdateService;

class UpdatesCardViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool autoCheck READ autoCheck WRITE setAutoCheck NOTIFY autoCheckChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    explicit UpdatesCardViewModel(QObject *parent = nullptr);
    ~UpdatesCardViewModel() override;

    bool autoCheck() const;
    void setAutoCheck(bool on);
    bool checking() const { return m_checking; }
    QString versionText() const;

    // Asks the endpoint; a second press while a check runs is ignored.
    Q_INVOKABLE void checkForUpdates();

signals:
    void autoCheckChanged();
    void checkingChanged();

private:
    class Context;

    void setChecking(bool checking);

    std::shared_ptr<Context> m_context;
    std::unique_ptr<UpdateService> m_service;
    bool m_checking = false;
};

} // namespace scrubline
