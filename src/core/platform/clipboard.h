#pragma once

#include <QString>
#include <QStringList>

// The system clipboard, as far as the program writes text to it.
class Clipboard
{
public:
    virtual ~Clipboard() = default;

    [[nodiscard]] virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// The clipboard of the running GUI application; a program without one (a core test, a tool)
// reads an empty clipboard and writes nowhere.
class SystemClipboard final : public Clipboard
{
public:
    [[nodiscard]] QString text() const override;
    void setText(const QString &text) override;
};

// Takes back what its owner left on the clipboard: it remembers the texts the owner put there,
// or handed to something that may put them there (a share sheet that copies), and when it goes
// clears the clipboard if it still holds one of them. What the user copied since stays.
class ClipboardGuard
{
public:
    explicit ClipboardGuard(Clipboard &clipboard);
    ~ClipboardGuard();
    ClipboardGuard(const ClipboardGuard &) = delete;
    ClipboardGuard &operator=(const ClipboardGuard &) = delete;

    void put(const QString &text);
    void remember(const QString &text);

private:
    Clipboard &m_clipboard;
    QStringList m_texts;
};
