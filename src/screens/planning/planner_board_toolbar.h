#pragma once

#include <QDateTime>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

// The board's toolbar: the title and the version, the groups shown, the search field, the time
// of the last refresh and the refresh button, which waits while a refresh it started runs.
class PlannerBoardToolbar final : public QWidget
{
    Q_OBJECT

public:
    PlannerBoardToolbar(const QString &groupLabel, const QString &versionLabel,
                        QWidget *parent = nullptr);

    void showState(const std::optional<QDateTime> &lastRefresh, bool loading);

    [[nodiscard]] QLineEdit *searchField() const { return m_search; }
    [[nodiscard]] QToolButton *refreshButton() const { return m_refresh; }
    // "оновлено HH:mm:ss"; empty before the first refresh.
    [[nodiscard]] QString refreshedText() const;
    [[nodiscard]] QString groupsText() const { return m_groupsText; }

Q_SIGNALS:
    void searchChanged(const QString &text);
    void refreshRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideGroups();

    QString m_groupsText;
    QLabel *m_groups;
    QLineEdit *m_search;
    QLabel *m_refreshed;
    QToolButton *m_refresh;
};
