#pragma once

#include "core/platform/clipboard.h"

// A clipboard of its own for a test: what the program put there, and what a test puts there
// as the user.
class MemoryClipboard final : public Clipboard
{
public:
    [[nodiscard]] QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }

private:
    QString m_text;
};
