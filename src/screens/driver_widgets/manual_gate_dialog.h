#pragma once

#include "core/place_services/manual_gate_dialog_model.h"
#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class DbSuggestList;
class LocationTypePicker;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// The place picker of a manual arrival or departure and of the route's next stop: one-tap
// buttons for the route's and the map's names, a search field over the known names, the kind of
// a new place, and the firm when several share the place picked. It answers with the pick, or
// nothing when cancelled; it writes nothing.
class ManualGateDialog final : public QDialog
{
    Q_OBJECT
public:
    ManualGateDialog(ManualGateDialogModel::Services services,
                     ManualGateDialogModel::Arguments arguments, QWidget *parent = nullptr);

    // The place picked; nothing until one is, and after "Скасувати".
    [[nodiscard]] std::optional<LocationPickResult> answer() const { return m_answer; }

    // Asks over the parent; the place picked, or nothing when cancelled.
    static QCoro::Task<std::optional<LocationPickResult>>
    ask(QWidget *parent, ManualGateDialogModel::Services services,
        ManualGateDialogModel::Arguments arguments);
    // Asks for the place of a new route stop among the names offered, the gates and firms
    // telling which place a name is.
    static QCoro::Task<std::optional<LocationPickResult>>
    askRouteStop(QWidget *parent, const TerminalSuggestionsService &suggestions,
                 const GateLoader &places, PlacePickLists offered);

private:
    void queryEdited(const QString &text);
    void showState();
    void pick(const QString &text) { launch(pickPlace(text)); }
    LaunchedTask pickPlace(QString text);

    ManualGateDialogModel m_model;
    QWidget *m_body;
    QLabel *m_firmsNote;
    QPushButton *m_routeButton;
    QPushButton *m_mapButton;
    QFrame *m_gpsBox;
    QLabel *m_gpsAddress;
    QLineEdit *m_search;
    QLabel *m_searchHelp;
    QLabel *m_listCaption;
    DbSuggestList *m_list;
    QLabel *m_emptyList;
    QLabel *m_typesCaption;
    LocationTypePicker *m_types;
    QPushButton *m_confirm;
    std::optional<LocationPickResult> m_answer;
};
