/*
 * Moves plain text between UTF-8 std::string and Qt's clipboard, behind an interface with one
 * shared instance.
 */
#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace scrubline {

Clipboard::~Clipboard() = default;

void QtClipboard::setText(const std::string &text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text), QClipboard::Clipboard);
}

std::string QtClipboard::text() const
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
}

Clipboard &systemClipboard()
{
    // Built on the first call; later calls return the same object.
    static QtClipboard clipboard;
    return clipboard;
}

} // namespace scrubline
