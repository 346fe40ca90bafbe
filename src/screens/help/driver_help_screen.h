#pragma once

#include <QWidget>

#include <functional>

class ScreenNavigator;

// The driver's offline help: a note with the guide's address, the way into the FAQ assistant
// and the help cards, each opening on a tap to its answer.
class DriverHelpScreen final : public QWidget
{
    Q_OBJECT

public:
    using FaqOpener = std::function<void()>;

    DriverHelpScreen(const QString &guideUrl, ScreenNavigator &navigator, FaqOpener openFaq,
                     QWidget *parent = nullptr);
};
