// Asks the app shell to show one of its sections. Pages over the shell use it when they send
// the user somewhere ("Back to Dashboard"); the shell's view model listens and selects it.
#pragma once

#include <QObject>

namespace scrubline {

class SectionRequests : public QObject
{
    Q_OBJECT

public:
    // The app-wide instance (lives for the process).
    static SectionRequests &instance();

    void request(int section) { emit sectionRequested(section); }

signals:
    void sectionRequested(int section);

private:
    SectionRequests() = default;
};

} // namespace scrubline
