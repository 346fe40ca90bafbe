#pragma once

#include <QPlainTextEdit>

// The fleet chat's message field: plain text of several lines. It grows with its text from one
// line to four and scrolls beyond; Enter sends, Shift+Enter starts a new line.
class ChatComposerField final : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int maxVisibleLines = 4;

    explicit ChatComposerField(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

Q_SIGNALS:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The height of the field for the lines its text takes, one to four.
    [[nodiscard]] int heightForLines() const;
};
