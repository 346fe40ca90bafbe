#pragma once

#include "core/cmr/cmr_capture_controller.h"
#include "core/cmr/cmr_capture_prompts.h"
#include "core/driver/planned_route_sheet_model.h"
#include "core/platform/launched_task.h"

#include <QLabel>
#include <QWidget>

#include <memory>

class AppBar;
class CmrBlankForm;
class DesktopDragBus;
class ImagePicker;
class LanguageSwitch;
class Notices;
class PlannerDriverPicker;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ScreenNavigator;

// One line of a pasted planning text, dragged onto a box of the blank. When a drag starts, the
// text is also offered to the program's other windows.
class CmrPlanningChip final : public QLabel
{
    Q_OBJECT

public:
    explicit CmrPlanningChip(const QString &text, QWidget *parent = nullptr);

Q_SIGNALS:
    void dragStarting(const QString &text);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressedAt;
};

// The page on which a driver or an office user fills in the CMR note of one container: the
// note as the paper blank, the planning and terminal inputs, the route actions and the save
// with its PDF. It shows the state of its controller and answers the controller's questions
// with dialogs.
class CmrCaptureScreen final : public QWidget, private CmrCapturePrompts
{
    Q_OBJECT

public:
    // Only references, all given where it is made; clang-tidy 14 takes the route sheet's
    // references for fields left uninitialised.
    struct Services // NOLINT(cppcoreguidelines-pro-type-member-init)
    {
        CmrCaptureController::Services controller;
        PlannedRouteSheetModel::Services routeSheet;
        const DesktopDragBus &dragBus;
        LanguageSwitch &languages;
        Notices &notices;
        ScreenNavigator &navigator;
        // The desktop's open-file dialog when null.
        ImagePicker *picker = nullptr;
    };

    // The CMR images are picked at this JPEG quality.
    static constexpr int photoQuality = 90;

    CmrCaptureScreen(AuthSession session, CmrCaptureRequest request, const Services &services,
                     QWidget *parent = nullptr);
    ~CmrCaptureScreen() override;

    [[nodiscard]] CmrCaptureController &controller() const { return *m_controller; }
    [[nodiscard]] CmrBlankForm *blankForm() const { return m_form; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] QPushButton *planningButton() const { return m_planning; }
    [[nodiscard]] QPushButton *terminalButton() const { return m_terminal; }
    [[nodiscard]] QWidget *officePart() const { return m_office; }
    [[nodiscard]] QWidget *chipRow() const { return m_chips; }
    [[nodiscard]] QToolButton *action(const QString &name) const;

private:
    Guarded<DraftChoice> askDraftChoice() override;
    Guarded<CmrBlankKind> chooseBlankKind() override;
    Guarded<std::optional<QString>> settleConflict(QString field, QString photoValue,
                                                   QString planningValue) override;
    Guarded<std::optional<bool>> askIncludeRedCopy() override;
    Guarded<bool> askPasteAfterEmptyScan() override;
    Guarded<QString> askPlanningText() override;

    void buildAppBar();
    QWidget *buildOfficePart();
    QWidget *buildLegend();
    QToolButton *addAction(const QString &glyph, const QString &toolTip, const QString &name);
    void showState();
    void showChips();
    void showOfficeDrivers();
    LaunchedTask openFieldEditor(CmrFieldId field);
    LaunchedTask pickPlanningSource();
    LaunchedTask scanFrom(CmrScanKind kind, bool fromCamera);
    LaunchedTask openRouteEditor();
    LaunchedTask openBlankWindow();

    Services m_services;
    std::unique_ptr<ImagePicker> m_ownPicker;
    ImagePicker &m_picker;
    CmrCaptureController *m_controller;
    AppBar *m_bar;
    QStackedWidget *m_body;
    QWidget *m_office;
    PlannerDriverPicker *m_driverPicker = nullptr;
    QPushButton *m_attach;
    QPushButton *m_planning;
    QPushButton *m_terminal;
    QWidget *m_chips;
    QHBoxLayout *m_chipLayout;
    CmrBlankForm *m_form;
    QPushButton *m_save;
    QStringList m_chipTexts;
};
