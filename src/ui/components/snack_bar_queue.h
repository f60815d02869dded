// Snack-bar messages, shown one at a time in the order they were asked for. A message leaves
// after its display time, when dismissed, or when its action is taken; a persistent message
// ignores its display time and stays until the user acts.
#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <deque>
#include <functional>

namespace scrubline {

class SnackBarQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app's queue is AppContext.snackBar")

    Q_PROPERTY(bool showing READ showing NOTIFY currentChanged)
    Q_PROPERTY(QString text READ text NOTIFY currentChanged)
    Q_PROPERTY(QString actionLabel READ actionLabel NOTIFY currentChanged)
    Q_PROPERTY(bool persistent READ persistent NOTIFY currentChanged)
    Q_PROPERTY(int currentId READ currentId NOTIFY currentChanged)
    Q_PROPERTY(int pending READ pending NOTIFY pendingChanged)

public:
    static constexpr int kDefaultMs = 4000;
    static constexpr int kPersistentMs = 8000;

    explicit SnackBarQueue(QObject *parent = nullptr);

    bool showing() const { return m_current.id != 0; }
    QString text() const { return m_current.text; }
    QString actionLabel() const { return m_current.actionLabel; }
    bool persistent() const { return m_current.persistent; }
    int currentId() const { return m_current.id; }
    int pending() const { return static_cast<int>(m_queue.size()); }
    // Milliseconds the current message stays; 0 when none or persistent.
    int currentDurationMs() const;

    // Returns the message's id.
    Q_INVOKABLE int show(const QString &text, int durationMs = kDefaultMs);
    // A message with one action; QML hears actionTriggered(id), C++ callers pass onAction.
    Q_INVOKABLE int showAction(const QString &text, const QString &actionLabel,
                               int durationMs = kDefaultMs, bool persistent = false);
    int showAction(const QString &text, const QString &actionLabel, std::function<void()> onAction,
                   int durationMs = kDefaultMs, bool persistent = false);

    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void triggerAction();

signals:
    void currentChanged();
    void pendingChanged();
    void actionTriggered(int id);

private:
    struct Message
    {
        int id = 0;
        QString text;
        QString actionLabel;
        std::function<void()> onAction;
        int durationMs = 0;
        bool persistent = false;
    };

    int enqueue(Message message);
    void next();

    std::deque<Message> m_queue;
    Message m_current;
    QTimer m_timer;
    int m_nextId = 1;
};

} // namespace scrubline
