// The page that confirms a booking: the reference number (copied to the clipboard on demand),
// the booking's details and the two ways back. It shows the values it was opened with; it does
// not watch the job list.
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "models/models.h"
#include "ui/lists/map_list_model.h"

namespace scrubline {

class Clipboard;

class BookingConfirmationViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The created job as its JSON text, the service's name and its catalog price at booking.
    Q_PROPERTY(QString jobJson READ jobJson WRITE setJobJson NOTIFY changed)
    Q_PROPERTY(QString serviceName READ serviceName WRITE setServiceName NOTIFY changed)
    Q_PROPERTY(double price READ price WRITE setPrice NOTIFY changed)
    // "Every week on Monday · 12 visits booked ahead"; empty for a single cleaning.
    Q_PROPERTY(QString repeatText MEMBER m_repeatText WRITE setRepeatText NOTIFY changed)
    // False when jobJson cannot be read as a job.
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(QString referenceNumber READ referenceNumber NOTIFY changed)
    // "Booking Details": iconName, label, value.
    Q_PROPERTY(MapListModel *details READ details CONSTANT)

public:
    explicit BookingConfirmationViewModel(QObject *parent = nullptr);
    explicit BookingConfirmationViewModel(Clipboard &clipboard, QObject *parent = nullptr);
    ~BookingConfirmationViewModel() override;

    QString jobJson() const { return m_jobJson; }
    void setJobJson(const QString &json);
    QString serviceName() const { return m_serviceName; }
    void setServiceName(const QString &name);
    double price() const { return m_price; }
    void setPrice(double price);
    void setRepeatText(const QString &text);
    bool valid() const { return m_job.has_value(); }
    QString referenceNumber() const;
    MapListModel *details() { return m_details; }

    // The reference number onto the clipboard, and a short message that it is there.
    Q_INVOKABLE void copyReference();
    // Closes every page over the shell and asks the shell for the Dashboard.
    Q_INVOKABLE void backToDashboard();
    // Closes this page; the form under it keeps its entries.
    Q_INVOKABLE void bookAnother();

signals:
    void changed();

private:
    void rebuild();

    Clipboard &m_clipboard;
    QString m_jobJson;
    QString m_serviceName;
    double m_price = 0.0;
    QString m_repeatText;
    std::optional<Job> m_job;
    MapListModel *m_details;
};

} // namespace scrubline
