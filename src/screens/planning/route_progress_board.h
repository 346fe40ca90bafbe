#pragma once

#include "core/planning/route_progress_board_model.h"
#include "core/planning/route_progress_card.h"
#include "screens/widgets/tap_card.h"

#include <QDialog>
#include <QWidget>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class RouteProgressStrip;

// One driver on the route progress board: name, truck and how long he waits or how many stops
// are left on the left; his strip with its estimate on the right; the border says on which side
// of zero he stands. A click opens the card's detail.
class RouteProgressCardView final : public TapCard
{
    Q_OBJECT

public:
    explicit RouteProgressCardView(const RouteProgressCard &card, QWidget *parent = nullptr);

    [[nodiscard]] const RouteProgressCard &card() const { return m_card; }
    [[nodiscard]] const QString &name() const { return m_card.name; }
    // The lines under the name: the truck, then the wait or the stops left.
    [[nodiscard]] const QStringList &details() const { return m_detailLines; }
    [[nodiscard]] RouteProgressStrip *strip() const { return m_strip; }

private:
    RouteProgressCard m_card;
    QStringList m_detailLines;
    QLabel *m_details;
    RouteProgressStrip *m_strip;
};

// One driver's card opened: his truck, his wait or what is left with its estimate, and each stop
// still open under its whole name.
class RouteProgressDetailDialog final : public QDialog
{
    Q_OBJECT

public:
    RouteProgressDetailDialog(const RouteProgressCard &card, QWidget *parent);
};

// The planners' overview of the work still ahead of every driver on shift, over
// RouteProgressBoardModel.
class RouteProgressBoard final : public QWidget
{
    Q_OBJECT

public:
    RouteProgressBoard(AuthSession session, RouteProgressBoardModel::Services services,
                       QWidget *parent = nullptr);

    [[nodiscard]] RouteProgressBoardModel &model() const { return *m_model; }
    [[nodiscard]] QList<RouteProgressCardView *> cards() const;
    [[nodiscard]] QLabel *averages() const { return m_averages; }
    // The failure, or "Немає активних змін"; hidden while there are cards.
    [[nodiscard]] QLabel *message() const { return m_message; }

private:
    void redraw();
    void openDetail(const RouteProgressCard &card);

    RouteProgressBoardModel *m_model;
    const GateLoader &m_places;
    Clock &m_clock;
    QLabel *m_averages;
    QProgressBar *m_loading;
    QLabel *m_message;
    QVBoxLayout *m_cards;
};
