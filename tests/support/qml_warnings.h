#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects every warning Qt or QML prints, so a scene test can fail on it.
// The previous handler still runs, so the messages stay visible in the log.
class QmlWarnings
{
public:
    static void install() { previous() = qInstallMessageHandler(&QmlWarnings::handle); }
    static void clear() { collected().clear(); }
    static bool any() { return !collected().isEmpty(); }
    static QString text() { return collected().join(QLatin1Char('\n')); }

private:
    static QStringList &collected()
    {
        static QStringList warnings;
        return warnings;
    }
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            collected() << message;
        if (previous())
            previous()(type, context, message);
    }
};
