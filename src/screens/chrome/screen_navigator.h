#pragma once

#include <QStackedWidget>

#include <functional>
#include <memory>

// The stack of screens of the window: the top one is shown. Screens are built by the navigator
// from a builder, so that a screen that throws while it is built is replaced by the error
// panel instead of taking the program down.
class ScreenNavigator final : public QStackedWidget
{
    Q_OBJECT

public:
    using Builder = std::function<std::unique_ptr<QWidget>()>;

    explicit ScreenNavigator(QWidget *parent = nullptr);

    // The screen on top; nullptr when the stack is empty.
    [[nodiscard]] QWidget *top() const;
    [[nodiscard]] int depth() const { return count(); }

    void push(const Builder &builder);
    // The top screen gives way to the new one.
    void replaceTop(const Builder &builder);
    // Every screen gives way to the new one.
    void replaceAll(const Builder &builder);
    // Back to the screen below; the last screen stays.
    void pop();

    // Every sign-out of the program ends here: the window forgets the session and starts afresh.
    void requestSignOut() { Q_EMIT signOutRequested(); }

    // The screen the builder gives, or the error panel when building it throws.
    [[nodiscard]] static std::unique_ptr<QWidget> build(const Builder &builder);

Q_SIGNALS:
    void signOutRequested();
};
