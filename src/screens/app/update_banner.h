#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class UpdateService;

// The red strip above every screen while an update of the installation is pending: the
// installed and the required version, and "Встановити". Without an offer it takes no space.
class UpdateBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateBanner(UpdateService &updates, QWidget *parent = nullptr);

    [[nodiscard]] QString shownText() const;
    [[nodiscard]] QPushButton *installButton() const { return m_install; }

Q_SIGNALS:
    void installRequested();

private:
    void showOffer();

    UpdateService &m_updates;
    QLabel *m_text;
    QPushButton *m_install;
};
