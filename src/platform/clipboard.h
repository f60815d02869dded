// The system clipboard for plain text. The app uses systemClipboard(); tests pass a
// FakeClipboard and read back what was put there.
#pragma once

#include <string>

namespace scrubline {

class Clipboard
{
public:
    virtual ~Clipboard();
    // Replaces the clipboard's contents with UTF-8 text.
    virtual void setText(const std::string &text) = 0;
    virtual std::string text() const = 0;
};

// QGuiApplication's clipboard; needs a QGuiApplication.
class QtClipboard final : public Clipboard
{
public:
    void setText(const std::string &text) override;
    std::string text() const override;
};

// Holds the text in memory and counts the writes.
class FakeClipboard final : public Clipboard
{
public:
    void setText(const std::string &text) override
    {
        m_text = text;
        ++m_writes;
    }
    std::string text() const override { return m_text; }
    int writes() const { return m_writes; }

private:
    std::string m_text;
    int m_writes = 0;
};

// The process's one QtClipboard.
Clipboard &systemClipboard();

} // namespace scrubline
