#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class AuthSession;
struct FleetUnitRef;
class LoadFailureNotice;
class MechanicList;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class ScreenNavigator;

// The frame of the mechanic's list screens: the purple bar with its refresh button, then either
// "Немає доступу" or the search, what the screen puts above its list, and the list (or a progress
// bar while loading, or the screen's empty text). A failed read keeps the rows shown and offers to
// read again.
class MechanicListPage final : public QWidget
{
    Q_OBJECT

public:
    // The unit page the lists open.
    using UnitScreen
        = std::function<std::unique_ptr<QWidget>(const AuthSession &, const FleetUnitRef &)>;

    MechanicListPage(const QString &title, const QString &searchHint, const QString &emptyText,
                     bool canRead, QWidget *parent);

    [[nodiscard]] QToolButton *refreshButton() const { return m_refresh; }
    [[nodiscard]] QLineEdit *searchField() const { return m_search; }
    [[nodiscard]] QLabel *emptyText() const { return m_empty; }
    [[nodiscard]] LoadFailureNotice *loadFailureNotice() const { return m_loadFailure; }
    [[nodiscard]] QList<QWidget *> rows() const;
    void addAboveList(QWidget *widget);
    // Takes the rows shown before; a row's object name is "listRow".
    void showRows(const MechanicList &list, const QList<QWidget *> &rows);
    [[nodiscard]] QWidget *rowParent() const { return m_list; }

    // Pushes the unit page; afterClosed runs when it goes, if the opener is still there.
    static void openUnit(ScreenNavigator &navigator, const UnitScreen &unitScreen,
                         const AuthSession &session, const FleetUnitRef &unit, QObject *opener,
                         const std::function<void()> &afterClosed);

Q_SIGNALS:
    // The refresh button, or the retry after a failed read.
    void reloadRequested();

private:
    QToolButton *m_refresh;
    QLineEdit *m_search;
    LoadFailureNotice *m_loadFailure;
    QVBoxLayout *m_above;
    QStackedWidget *m_body;
    QLabel *m_empty;
    QWidget *m_list;
    QVBoxLayout *m_rows;
};
