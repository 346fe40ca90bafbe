/*
 * Shows a CMR note for filling in and passes data between the widgets and CmrCaptureController,
 * which holds the note. Buttons, taps and drops start controller calls or dialog coroutines; the
 * controller answers with its changed signal, on which showState() reads the whole state back into
 * the widgets. The ask and choose methods run a dialog and turn its result number into a typed
 * answer, with a fallback for a dialog closed without a choice. The signals have to be connected
 * before the controller is started, or its first changes would not be shown.
 */
#include "cmr_capture_screen.h"

#include "cmr_blank_form.h"
#include "cmr_notice_wording.h"
#include "cmr_value_conflict_dialog.h"
#include "core/cmr/cmr_field_accessor.h"
#include "core/l10n/read_notice.h"
#include "core/l10n/s.h"
#include "core/platform/desktop_drag_bus.h"
#include "core/platform/image_picker.h"
#include "core/platform/notices.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/driver_widgets/planned_route_sheet.h"
#include "screens/l10n/language_picker_button.h"
#include "screens/places/awaited_dialog.h"
#include "screens/planning/planner_driver_picker.h"
#include "screens/platform/desktop_image_picker.h"
#include "screens/widgets/prompt_dialog.h"

#include <QApplication>
#include <QDrag>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Numbering starts at 10 to stay clear of QDialog::Rejected (0) and QDialog::Accepted (1), so a
// dialog closed with Escape matches none of these and takes the fallback of the method that asked.
// The values run from 10 to 14. chooseBlankKind() counts up from answerCancel too.
enum Answer { answerCancel = 10, answerCreateNew, answerOpen, answerNo, answerYes };

// The name becomes the object name, by which findChild() can look the button up. The disabled rule
// is needed because a style sheet background would otherwise look the same in both states, and
// showState() disables some of these buttons.
QPushButton *bodyButton(const QString &text, const QString &name, const QString &colour,
                        QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: white; padding: 8px;"
        " font-weight: bold; } QPushButton:disabled { background: #555; }"_s.arg(colour));
    return button;
}

// Word wrap lets a long hint grow downwards instead of forcing the page wider.
QLabel *lineOf(const QString &text, const QString &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(u"color: %1;"_s.arg(colour));
    return label;
}

// A dialog of one multi-line text with a title and a hint over it, and Cancel and a main
// button under it.
struct TextSheet
{
    QDialog *dialog;
    QPlainTextEdit *field;
    QVBoxLayout *column;
};

// Only builds the dialog: the caller adds the buttons and runs it. The text goes in through the
// constructor, before a caller can connect to textChanged, so no signal tells the caller about the
// initial text.
TextSheet textSheet(QWidget *parent, const QString &title, const QString &line, const QString &text,
                    const QString &placeholder, int visibleLines)
{
    QDialog *dialog = PromptDialog::make(parent, title, line, false);
    auto *field = new QPlainTextEdit(text, dialog);
    field->setObjectName(u"sheetText"_s);
    field->setPlaceholderText(placeholder);
    // Fixed to the asked number of lines plus 12 pixels: with a line spacing of 17, 4 lines give
    // 80 pixels and 10 lines give 182. Longer text scrolls.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * visibleLines + 12);
    // The cast is unchecked and relies on PromptDialog::make() giving the dialog a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(dialog->layout());
    column->addWidget(field);
    field->setFocus();
    return {dialog, field, column};
}

} // namespace

CmrPlanningChip::CmrPlanningChip(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setObjectName(u"planningChip"_s);
    setStyleSheet(u"QLabel { background: #303F9F; color: white; border-radius: 10px;"
                  " padding: 4px 10px; }"_s);
    setCursor(Qt::OpenHandCursor);
}

// Remembers where the left button went down; mouseMoveEvent() measures the drag distance from
// there.
void CmrPlanningChip::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressedAt = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void CmrPlanningChip::mouseMoveEvent(QMouseEvent *event)
{
    // Small movements of a pressed mouse are not yet a drag. With a start distance of 10, moving
    // from (20, 8) to (25, 12) is 5 + 4 = 9 and does nothing, while (26, 12) gives 10 and starts
    // the drag.
    if (!(event->buttons() & Qt::LeftButton)
        || (event->position().toPoint() - m_pressedAt).manhattanLength()
            < QApplication::startDragDistance())
        return;
    // Has to come before exec(), which returns only when the drag is over: listeners learn the
    // text while it can still be dropped.
    Q_EMIT dragStarting(text());
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setText(text());
    drag->setMimeData(mime);
    // Grabbed before the fading effect is set, so the picture under the cursor keeps its full
    // opacity.
    drag->setPixmap(grab());
    auto *faded = new QGraphicsOpacityEffect(this);
    faded->setOpacity(0.35);
    setGraphicsEffect(faded);
    drag->exec(Qt::CopyAction);
    // Reached after a drop and after a cancelled drag alike. Removing the effect also deletes it,
    // as the widget owns it.
    setGraphicsEffect(nullptr);
}

// A picker given in the services is used as it is; without one the screen makes and owns a desktop
// picker. m_ownPicker must be declared before m_picker, which is bound to it, as members are
// initialised in the order of declaration. The session and the request are moved into the
// controller and are read back from it afterwards.
CmrCaptureScreen::CmrCaptureScreen(AuthSession session, CmrCaptureRequest request,
                                   const Services &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_ownPicker(services.picker ? nullptr : std::make_unique<DesktopImagePicker>(this))
    , m_picker(services.picker ? *services.picker : *m_ownPicker)
    , m_controller(new CmrCaptureController(std::move(session), std::move(request),
                                            services.controller, *this, this))
    , m_bar(new AppBar(S::u(u"📄 CMR бланк"_s), this))
    , m_body(new QStackedWidget(this))
    , m_office(nullptr)
    , m_attach(nullptr)
    , m_planning(bodyButton(u"📎 Planning"_s, u"planningButton"_s, u"#3949AB"_s, this))
    , m_terminal(bodyButton(S::u(u"📷 Термінал"_s), u"terminalButton"_s, u"#FFA000"_s, this))
    , m_chips(new QWidget(this))
    , m_chipLayout(new QHBoxLayout(m_chips))
    , m_form(new CmrBlankForm(CmrBlankKind::brenmoor, 4, this))
    , m_save(bodyButton(S::u(u"💾 ЗБЕРЕГТИ CMR + PDF"_s), u"saveButton"_s, u"#2E7D32"_s, this))
{
    setObjectName(u"cmrCaptureScreen"_s);
    setStyleSheet(u"#cmrCaptureScreen { background: #121212; }"_s);
    buildAppBar();

    auto *spinner = new QProgressBar(m_body);
    spinner->setObjectName(u"loadingSpinner"_s);
    // An empty range makes the bar a busy indicator without a percentage.
    spinner->setRange(0, 0);
    spinner->setStyleSheet(u"QProgressBar::chunk { background: #FFC107; }"_s);
    auto *loadingPage = new QWidget(m_body);
    auto *loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->addStretch();
    loadingColumn->addWidget(spinner);
    loadingColumn->addStretch();
    // The loading page must be added first and the note page second, as showState() picks them by
    // index 0 and 1.
    m_body->addWidget(loadingPage);

    auto *page = new QWidget(m_body);
    auto *column = new QVBoxLayout(page);
    if (m_controller->isOffice())
        column->addWidget(buildOfficePart());
    column->addWidget(lineOf(S::u(u"IRU CMR — pinch-zoom · tap · drag текст/фото в клітину"_s),
                             u"#BDBDBD"_s, page));
    column->addWidget(buildLegend());
    auto *inputs = new QHBoxLayout;
    inputs->addWidget(m_planning);
    inputs->addWidget(m_terminal);
    column->addLayout(inputs);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    // This stretch stays the last item of the row: showChips() removes and inserts chips in front
    // of it.
    m_chipLayout->addStretch();
    column->addWidget(m_chips);
    column->addWidget(m_form, 1);
    m_save->setMinimumHeight(48);
    column->addWidget(m_save);
    m_body->addWidget(page);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(m_body, 1);

    // A local copy of the pointer lets the lambdas that need nothing else from the screen capture
    // just the controller. They also name it as their context, so Qt drops those connections when
    // it is destroyed.
    CmrCaptureController *const controller = m_controller;
    connect(m_planning, &QPushButton::clicked, this, [this] { launch(pickPlanningSource()); });
    connect(m_terminal, &QPushButton::clicked, this,
            [this] { launch(scanFrom(CmrScanKind::driverTerminal, true)); });
    connect(m_save, &QPushButton::clicked, controller,
            [controller] { launch(controller->submit()); });
    connect(m_form, &CmrBlankForm::fieldTapped, this,
            [this](CmrFieldId field) { launch(openFieldEditor(field)); });
    connect(m_form, &CmrBlankForm::fieldDropped, controller,
            [controller](CmrFieldId field, const QString &text) {
                launch(controller->dropText(field, text));
            });
    connect(controller, &CmrCaptureController::changed, this, &CmrCaptureScreen::showState);
    // The lambda captures the service itself and has it as context, so posting a notice does not
    // go through the screen.
    Notices &notices = m_services.notices;
    connect(controller, &CmrCaptureController::notice, &notices, [&notices](const CmrNotice &told) {
        const CmrNoticeWording wording = CmrNoticeWording::of(told);
        notices.post(wording.text, wording.duration);
    });
    ScreenNavigator &navigator = m_services.navigator;
    // Pops only while this screen is on top; otherwise the pop would close whichever screen was
    // opened over it.
    connect(controller, &CmrCaptureController::finished, this, [this, &navigator] {
        if (navigator.top() == this)
            navigator.pop();
    });
    // Gives the widgets their first state before start(), so the page is not left as constructed
    // until the first change.
    showState();
    m_controller->start();
}

// Defined here, where DesktopImagePicker is a complete type, which std::unique_ptr needs to delete
// it.
CmrCaptureScreen::~CmrCaptureScreen() = default;

void CmrCaptureScreen::buildAppBar()
{
    m_bar->setBackground(QColor(0x1E1E1E));
    QToolButton *back = m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s));
    ScreenNavigator &navigator = m_services.navigator;
    // The controller is told before the pop, while the screen and its members are still there to
    // use. As with finished, the pop is skipped when another screen is on top.
    connect(back, &QToolButton::clicked, this, [this, &navigator] {
        m_controller->leave();
        if (navigator.top() == this)
            navigator.pop();
    });
    CmrCaptureController *const controller = m_controller;
    // Only the office gets this button, so action() finds no "blankWindow" for a driver and
    // showState() has to check for null.
    if (controller->isOffice()) {
        connect(addAction(u"⛶"_s, S::u(u"Окреме вікно бланка (drag)"_s), u"blankWindow"_s),
                &QToolButton::clicked, this, [this] { launch(openBlankWindow()); });
    }
    connect(addAction(u"⟳"_s, S::u(u"Оновити з маршруту"_s), u"refreshFromRoute"_s),
            &QToolButton::clicked, controller,
            [controller] { launch(controller->refreshFromRoute(true)); });
    connect(addAction(u"⇢"_s, S::u(u"CMR → маршрут (додати точки)"_s), u"pushToRoute"_s),
            &QToolButton::clicked, controller,
            [controller] { launch(controller->pushPlacesToRoute()); });
    connect(addAction(u"✎"_s, S::u(u"Редагувати маршрут"_s), u"editRoute"_s), &QToolButton::clicked,
            this, [this] { launch(openRouteEditor()); });
    connect(addAction(u"🖨"_s, S::u(u"PDF / друк"_s), u"exportPdf"_s), &QToolButton::clicked,
            controller, [controller] { launch(controller->exportPdf()); });
    m_bar->addAction(new LanguagePickerButton(m_services.languages, m_bar));
}

// The object name is the key by which action() finds the button again, so it must be unique within
// the bar and match the names used in showState().
QToolButton *CmrCaptureScreen::addAction(const QString &glyph, const QString &toolTip,
                                         const QString &name)
{
    auto *button = new QToolButton(m_bar);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(toolTip);
    m_bar->addAction(button);
    return button;
}

// Searches the bar's children by object name; null when no such button was added.
QToolButton *CmrCaptureScreen::action(const QString &name) const
{
    return m_bar->findChild<QToolButton *>(name);
}

// Builds the hint and the attach button. The driver picker is missing until the drivers are known;
// showOfficeDrivers() then puts it between the two.
QWidget *CmrCaptureScreen::buildOfficePart()
{
    m_office = new QWidget(this);
    m_office->setObjectName(u"officePart"_s);
    auto *column = new QVBoxLayout(m_office);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        lineOf(S::u(u"Планер CMR: водій · 📎 Planning · drag текст/фото в клітини · ⛶ окреме вікно "
                    "бланка"_s),
               u"#FFC107"_s, m_office));
    m_attach = bodyButton(S::u(u"📎 Planning: фото / текст / OCR"_s), u"attachPlanning"_s,
                          u"#37474F"_s, m_office);
    connect(m_attach, &QPushButton::clicked, this, [this] { launch(pickPlanningSource()); });
    column->addWidget(m_attach);
    return m_office;
}

// Called on each state change but builds the picker once: it returns early for a driver (no office
// part), when the picker exists, and while the driver list is empty. Drivers that change later do
// not reach a picker already built.
void CmrCaptureScreen::showOfficeDrivers()
{
    if (!m_office || m_driverPicker || m_controller->officeDrivers().isEmpty())
        return;
    m_driverPicker = new PlannerDriverPicker(
        m_controller->session().companyId(), m_controller->officeDrivers(),
        m_controller->officeDriverPhone(), m_services.controller.preferences, m_office);
    // Index 1 is right after the hint and before the attach button, the order buildOfficePart()
    // set up.
    static_cast<QVBoxLayout *>(m_office->layout())->insertWidget(1, m_driverPicker);
    CmrCaptureController *const controller = m_controller;
    // Connected before start(), so a driver picked while the picker starts would reach the
    // controller too.
    connect(m_driverPicker, &PlannerDriverPicker::picked, controller,
            [controller](const QString &phone) { controller->pickOfficeDriver(phone); });
    m_driverPicker->start();
}

QWidget *CmrCaptureScreen::buildLegend()
{
    auto *legend = new QWidget(this);
    auto *row = new QHBoxLayout(legend);
    row->addStretch();
    // The radius of 5 is half of the 10 pixel side, which turns the square label into a round dot.
    const auto entry = [legend, row](const QString &colour, const QString &label) {
        auto *dot = new QLabel(legend);
        dot->setFixedSize(10, 10);
        dot->setStyleSheet(u"background: %1; border-radius: 5px;"_s.arg(colour));
        row->addWidget(dot);
        row->addSpacing(4);
        auto *text = new QLabel(label, legend);
        text->setStyleSheet(u"color: #E0E0E0; font-size: 11px;"_s);
        row->addWidget(text);
        row->addSpacing(12);
    };
    entry(u"#388E3C"_s, S::u(u"авто"_s));
    entry(u"#FF8F00"_s, S::u(u"змінено"_s));
    entry(u"#1976D2"_s, u"OCR"_s);
    row->addStretch();
    return legend;
}

// Reads everything anew from the controller instead of tracking what changed, so it can be called
// at any time and repeatedly. It also drives the chips and the driver picker.
void CmrCaptureScreen::showState()
{
    const CmrCaptureController &state = *m_controller;
    m_body->setCurrentIndex(state.loading() ? 0 : 1);
    const bool busy = state.busy();
    // These wait for any running work as well as for an opened note.
    for (const QString &name :
         {u"blankWindow"_s, u"refreshFromRoute"_s, u"pushToRoute"_s, u"editRoute"_s}) {
        if (QToolButton *button = action(name))
            button->setEnabled(!busy && state.opened());
    }
    // Export and save are held back by saving, not by busy: during other work the route buttons
    // are off while these two stay on. The button is added for every user, hence no null check.
    action(u"exportPdf"_s)->setEnabled(!state.saving() && state.opened());
    if (m_attach)
        m_attach->setEnabled(!busy);
    m_planning->setText(state.planningApplied() ? u"✓ Planning"_s : u"📎 Planning"_s);
    m_terminal->setText(state.terminalScanned() ? S::u(u"✓ Термінал"_s) : S::u(u"📷 Термінал"_s));
    m_save->setEnabled(!state.saving());
    m_save->setText(state.saving() ? S::u(u"ЗБЕРЕЖЕННЯ…"_s) : S::u(u"💾 ЗБЕРЕГТИ CMR + PDF"_s));
    // The document is handed to the form only once a note is opened; until then the form keeps
    // what it shows.
    if (state.opened())
        m_form->setNote(state.document(), state.tracker().sources(), state.selectedField());
    showChips();
    showOfficeDrivers();
}

// A driver gets an empty list, which hides the row.
void CmrCaptureScreen::showChips()
{
    const QStringList texts
        = m_controller->isOffice() ? m_controller->planningChips() : QStringList();
    m_chips->setVisible(!texts.isEmpty());
    // An unchanged list keeps its widgets, so a state change for another reason does not destroy a
    // chip that is being dragged.
    if (texts == m_chipTexts)
        return;
    m_chipTexts = texts;
    while (m_chipLayout->count() > 1)
        delete m_chipLayout->takeAt(0)->widget();
    // The lambda's capture refers to the service and not to this local name, so it stays valid
    // after the method returns.
    const DesktopDragBus &bus = m_services.dragBus;
    for (const QString &text : texts) {
        auto *chip = new CmrPlanningChip(text, m_chips);
        connect(chip, &CmrPlanningChip::dragStarting, this,
                [&bus](const QString &dragged) { bus.publish(dragged, {}, {}, u"cmr"_s); });
        // Inserted just before the closing stretch, which keeps the order of the texts: the first
        // goes in at index 0 when only the stretch is there, the second at index 1.
        m_chipLayout->insertWidget(m_chipLayout->count() - 1, chip);
    }
}

// Edits one box in a dialog. The box stays selected from here until the answer, so the form can
// draw it as active, and is deselected whatever the answer. Box 16 is refused with a notice before
// anything is selected.
LaunchedTask CmrCaptureScreen::openFieldEditor(CmrFieldId field)
{
    if (field == CmrFieldId::carrier) {
        m_services.notices.post(S::u(u"Перевізник — з нашої бази (поле 16)"_s));
        co_return;
    }
    m_controller->selectField(field);
    const int box = CmrFields::box(field);
    // Boxes 1 to 5 get a field of four lines, the others three: box 3 opens with four, box 17 with
    // three.
    const bool address = box <= 5;
    TextSheet sheet
        = textSheet(this, u"Поле "_s + QString::number(box) + u": "_s + CmrFields::title(field),
                    CmrFields::hint(field), CmrFieldAccessor::read(m_controller->document(), field),
                    S::u(u"Введіть або змініть текст"_s), address ? 4 : 3);
    sheet.dialog->setObjectName(u"cmrFieldEditor"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(sheet.dialog);
    // Local names for two of the shared answers. Cancel uses QDialog::Rejected, so it ends the
    // same way as Escape: nothing is written.
    enum { save = answerYes, camera = answerNo };
    if (field == CmrFieldId::marksAndNumbers || field == CmrFieldId::carrierReservations) {
        PromptDialog::addButton(sheet.dialog, row, S::u(u"📷 Зчитати камерою"_s), u"scanCamera"_s,
                                camera);
    }
    PromptDialog::addButton(sheet.dialog, row, S::u(u"Скасувати"_s), u"cancel"_s,
                            QDialog::Rejected);
    PromptDialog::addButton(sheet.dialog, row, S::u(u"Зберегти"_s), u"confirm"_s, save);
    // The text is copied out on each change into a variable of the coroutine, so after the wait it
    // can be read without touching the dialog's widgets.
    const QPointer<QPlainTextEdit> editor = sheet.field;
    QString typed;
    connect(sheet.field, &QPlainTextEdit::textChanged, this,
            [editor, &typed] { typed = editor->toPlainText(); });
    // The connection was made after the field was filled, so the initial text is read once by
    // hand. Without this, saving an untouched field would write an empty text over its value.
    typed = sheet.field->toPlainText();
    auto asking = PromptDialog::run(sheet.dialog);
    const int result = co_await asking;
    if (result == save)
        m_controller->editField(field, typed);
    m_controller->selectField(std::nullopt);
    // Started after the dialog has ended and the box is deselected. What was typed is not written
    // to the note on this path.
    if (result == camera)
        launch(scanFrom(CmrScanKind::driverTerminal, true));
}

// Asks where the planning comes from and starts the matching path. Both the office and the common
// Planning button lead here.
LaunchedTask CmrCaptureScreen::pickPlanningSource()
{
    QDialog *dialog = PromptDialog::make(this, u"📎 Planning"_s, QString(), false);
    dialog->setObjectName(u"planningSource"_s);
    // Starts at 1 because 0 is QDialog::Rejected: closing the dialog then matches no source and
    // nothing is started.
    enum { gallery = 1, camera, paste };
    auto *column = static_cast<QVBoxLayout *>(dialog->layout());
    const auto option = [dialog, column](const QString &title, const QString &line,
                                         const QString &name, int result) {
        auto *button = new QPushButton(title + u'\n' + line, dialog);
        button->setObjectName(name);
        QObject::connect(button, &QPushButton::clicked, dialog,
                         [dialog, result] { dialog->done(result); });
        column->addWidget(button);
    };
    option(S::u(u"Галерея / WhatsApp"_s), S::u(u"Скрін planning з WhatsApp"_s), u"sourceGallery"_s,
           gallery);
    option(S::u(u"Камера"_s), S::u(u"Сфотографувати екран або папір"_s), u"sourceCamera"_s, camera);
    option(S::u(u"Вставити текст"_s),
           S::u(u"Якщо фото OCR порожній — скопіюйте текст із WhatsApp"_s), u"sourcePaste"_s,
           paste);
    auto asking = PromptDialog::run(dialog);
    const int source = co_await asking;
    if (source == paste)
        launch(m_controller->pastePlanningText());
    else if (source == gallery || source == camera)
        launch(scanFrom(CmrScanKind::planning, source == camera));
}

// Picks one image and hands its path to the controller. A failed pick posts its error; a pick with
// neither error nor path ends without a word.
LaunchedTask CmrCaptureScreen::scanFrom(CmrScanKind kind, bool fromCamera)
{
    auto picking
        = m_picker.pickImage(fromCamera ? ImageSource::camera : ImageSource::gallery, photoQuality);
    const PickedImage picked = co_await picking;
    if (picked.failed()) {
        m_services.notices.post(picked.error);
        co_return;
    }
    if (picked.path)
        launch(m_controller->scanPhoto(kind, *picked.path));
}

// Loads the stops, lets the user edit them in the route sheet, then updates the note from the
// route.
LaunchedTask CmrCaptureScreen::openRouteEditor()
{
    const AuthSession &session = m_controller->session();
    auto fetching = m_controller->routeStops();
    const ReadResult<QList<PlannedStop>> stops = co_await fetching;
    // A route that could not be read is not opened as an empty one to be planned anew.
    if (!stops.ok()) {
        m_services.notices.post(ReadNotice::couldNotLoad());
        co_return;
    }
    // The stops are dereferenced only past the check above. onRouteChanged does nothing, as the
    // note is refreshed once below, after the sheet's task has finished.
    PlannedRouteSheetModel::Arguments arguments{
        .companyId = session.companyId(),
        .actingPhone = session.phone(),
        .driverPhone = m_controller->routePhone(),
        .onRouteChanged = [] {},
        .stops = *stops,
    };
    auto showing = PlannedRouteSheet::showSheet(this, m_services.routeSheet, std::move(arguments));
    co_await showing;
    launch(m_controller->refreshFromRoute(false));
}

// Shows the same note in a second, maximised window. It expects an opened note, which holds
// because showState() enables its button only then.
LaunchedTask CmrCaptureScreen::openBlankWindow()
{
    auto *window = new QDialog(this);
    window->setObjectName(u"cmr-blank-window"_s);
    window->setWindowTitle(S::u(u"CMR бланк — drag текст/фото в клітини"_s));
    window->setStyleSheet(u"QDialog { background: #121212; }"_s);
    auto *column = new QVBoxLayout(window);
    auto *bar = new AppBar(S::u(u"CMR бланк — drag текст/фото в клітини"_s), window);
    bar->setBackground(QColor(0x1E1E1E));
    connect(bar->addLeadingButton(u"✕"_s, S::u(u"Закрити"_s)), &QToolButton::clicked, window,
            &QDialog::reject);
    column->addWidget(bar);
    column->addWidget(lineOf(S::u(u"F44: перетягніть текст або файл (.png/.jpg/.txt) на клітину. "
                                  "Поле 16 (перевізник) — тільки з бази."_s),
                             u"#FFC107"_s, window));
    const DesktopDragBus &bus = m_services.dragBus;
    // The chips are taken once, when the window opens; a planning list that changes later is not
    // followed here, unlike on the main screen.
    if (!m_controller->planningChips().isEmpty()) {
        auto *chips = new QWidget(window);
        chips->setFixedHeight(40);
        auto *row = new QHBoxLayout(chips);
        for (const QString &text : m_controller->planningChips()) {
            auto *chip = new CmrPlanningChip(text, chips);
            connect(chip, &CmrPlanningChip::dragStarting, window,
                    [&bus](const QString &dragged) { bus.publish(dragged, {}, {}, u"cmr"_s); });
            row->addWidget(chip);
        }
        row->addStretch();
        column->addWidget(chips);
    }
    auto *form = new CmrBlankForm(m_controller->blankKind(), 4, window);
    column->addWidget(form, 1);
    CmrCaptureController *const controller = m_controller;
    const auto showNote = [form, controller] {
        form->setNote(controller->document(), controller->tracker().sources(),
                      controller->selectedField());
    };
    // The signal reports later changes only, so the first drawing is done by hand. With the form
    // as context, the connection ends together with it.
    showNote();
    connect(controller, &CmrCaptureController::changed, form, showNote);
    // Carries the tapped box over the wait. The variable lives in the coroutine's frame, and it is
    // set before accept() ends the window; it stays empty when the window is just closed.
    std::optional<CmrFieldId> tapped;
    connect(form, &CmrBlankForm::fieldTapped, window, [window, &tapped](CmrFieldId field) {
        tapped = field;
        window->accept();
    });
    connect(form, &CmrBlankForm::fieldDropped, controller,
            [controller](CmrFieldId field, const QString &text) {
                launch(controller->dropText(field, text));
            });
    // Returns at once, unlike exec(); the coroutine then waits for the dialog to finish while the
    // event loop runs on.
    window->showMaximized();
    auto closing = dialogFinished(window);
    const std::optional<int> result = co_await closing;
    Q_UNUSED(result) // a tap on a box or the close button
    if (window)
        window->deleteLater();
    // The editor opens after the window has finished, as a dialog of the main screen.
    if (tapped)
        launch(openFieldEditor(*tapped));
    showState();
}

// Opening the draft is the default button. Cancel and closing the dialog without a button both
// come back as DraftChoice::cancel, so creating a new note, which deletes the old one, needs its
// own click.
Guarded<CmrCapturePrompts::DraftChoice> CmrCaptureScreen::askDraftChoice()
{
    QDialog *dialog = PromptDialog::make(
        this, S::u(u"Є незавершена CMR"_s),
        S::u(u"Відкрити чернетку, або створити нову (стара заповнена CMR видалиться). "
             "Бланк-шаблон IRU/Brenmoor лишається."_s),
        true);
    dialog->setObjectName(u"cmrDraftChoice"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Скасувати"_s), u"cancel"_s, answerCancel);
    PromptDialog::addButton(dialog, row, S::u(u"Створити нову"_s), u"createNew"_s, answerCreateNew)
        ->setStyleSheet(u"QPushButton { color: #EF6C00; }"_s);
    PromptDialog::addButton(dialog, row, S::u(u"Відкрити"_s), u"confirm"_s, answerOpen)
        ->setDefault(true);
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    if (answer == answerOpen)
        co_return DraftChoice::open;
    co_return answer == answerCreateNew ? DraftChoice::createNew : DraftChoice::cancel;
}

// Always yields a kind: closing the dialog without a choice counts as Brenmoor, because only the
// result of the IRU button is tested for.
Guarded<CmrBlankKind> CmrCaptureScreen::chooseBlankKind()
{
    QDialog *dialog = PromptDialog::make(this, S::u(u"Який бланк CMR?"_s), QString(), true);
    dialog->setObjectName(u"cmrBlankChoice"_s);
    auto *column = static_cast<QVBoxLayout *>(dialog->layout());
    for (const CmrBlankKind kind : {CmrBlankKind::brenmoor, CmrBlankKind::iruClassic}) {
        auto *button = new QPushButton(CmrFields::blankLabel(kind), dialog);
        button->setObjectName(kind == CmrBlankKind::brenmoor ? u"blankBrenmoor"_s : u"blankIru"_s);
        // Packs the kind into the dialog result: a kind whose value is 1 gives 10 + 1 + 1 = 12.
        // The result may equal one of the shared answers, which does not matter as it is read back
        // only in this method, by the same sum.
        connect(button, &QPushButton::clicked, dialog,
                [dialog, kind] { dialog->done(answerCancel + 1 + int(kind)); });
        column->addWidget(button);
    }
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    co_return answer == answerCancel + 1 + int(CmrBlankKind::iruClassic) ? CmrBlankKind::iruClassic
                                                                         : CmrBlankKind::brenmoor;
}

// The texts are taken by value because a coroutine keeps its own copies of such parameters across
// the wait, whereas references could outlive what they refer to. The dialog's answer is passed on
// unchanged, including an empty one.
Guarded<std::optional<QString>> CmrCaptureScreen::settleConflict(QString field, QString photoValue,
                                                                 QString planningValue)
{
    auto asking = CmrValueConflictDialog::ask(this, field, photoValue, planningValue);
    const std::optional<QString> answer = co_await asking;
    co_return answer;
}

// Tells three outcomes apart: true with the red sheet, false without it, and no value when the
// dialog was closed without an answer.
Guarded<std::optional<bool>> CmrCaptureScreen::askIncludeRedCopy()
{
    QDialog *dialog = PromptDialog::make(
        this, S::u(u"Друк CMR"_s),
        S::u(u"CMR — 4 екземпляри (червона · синя · зелена · архів).\n\nЧервона копія "
             "(відправник) потрібна не завжди.\n\nДодати червоний лист у PDF?"_s),
        false);
    dialog->setObjectName(u"cmrRedCopy"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Ні — 3 листи (без червоного)"_s), u"noRed"_s,
                            answerNo);
    PromptDialog::addButton(dialog, row, S::u(u"Так — 4 листи"_s), u"withRed"_s, answerYes)
        ->setStyleSheet(u"QPushButton { color: #D32F2F; }"_s);
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    if (answer == answerYes)
        co_return true;
    if (answer == answerNo)
        co_return false;
    // Must stay separate from false, which means a print of three sheets and not a cancelled one.
    co_return std::nullopt;
}

// Anything but the paste button, closing the dialog included, counts as no.
Guarded<bool> CmrCaptureScreen::askPasteAfterEmptyScan()
{
    QDialog *dialog = PromptDialog::make(
        this, S::u(u"OCR порожній"_s),
        u"Фото не дало полів. Часто так з WhatsApp-скріном або на ПК (OCR фото слабкий).\n\n"
        "Краще: скопіюй текст завдання з WhatsApp і встав.\n\n"_s
            + S::u(u"Вставити текст завдання вручну?"_s),
        false);
    dialog->setObjectName(u"cmrEmptyScan"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(dialog);
    PromptDialog::addButton(dialog, row, S::u(u"Пізніше"_s), u"later"_s, answerNo);
    PromptDialog::addButton(dialog, row, S::u(u"Вставити текст"_s), u"confirm"_s, answerYes)
        ->setDefault(true);
    auto asking = PromptDialog::run(dialog);
    const int answer = co_await asking;
    co_return answer == answerYes;
}

// Returns the pasted text without the white space around it. The result is empty both after a
// cancel and when only blanks were pasted, so a caller cannot tell these apart.
Guarded<QString> CmrCaptureScreen::askPlanningText()
{
    TextSheet sheet
        = textSheet(this, S::u(u"Текст planning (SITRA / WhatsApp)"_s),
                    S::u(u"Вставте TRANSPORTOPDRACHT цілком — поля заповняться як з фото."_s),
                    QString(), u"TRANSPORTOPDRACHT\nPICKING UP\n…"_s, 10);
    sheet.dialog->setObjectName(u"cmrPasteSheet"_s);
    QHBoxLayout *row = PromptDialog::buttonRow(sheet.dialog);
    PromptDialog::addButton(sheet.dialog, row, S::u(u"Скасувати"_s), u"cancel"_s,
                            QDialog::Rejected);
    PromptDialog::addButton(sheet.dialog, row, S::u(u"Заповнити бланк"_s), u"confirm"_s, answerYes);
    // Mirrors the text as openFieldEditor() does, but needs no first reading: the sheet starts
    // empty, and so does the variable.
    const QPointer<QPlainTextEdit> field = sheet.field;
    QString typed;
    connect(sheet.field, &QPlainTextEdit::textChanged, this,
            [field, &typed] { typed = field->toPlainText(); });
    auto asking = PromptDialog::run(sheet.dialog);
    const int answer = co_await asking;
    co_return answer == answerYes ? typed.trimmed() : QString();
}
