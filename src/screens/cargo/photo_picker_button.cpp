/*
 * Runs the course shared by the photo buttons: choose a source, pick a photo, let the subclass
 * work on it, report. Both entry points launch coroutines and do nothing while m_busy is set,
 * which pick holds from its start until the work is done.
 */
#include "photo_picker_button.h"

#include "core/l10n/s.h"
#include "media_source_sheet.h"

#include <QProgressBar>
#include <QStackedLayout>
#include <QToolButton>

using namespace Qt::StringLiterals;

PhotoPickerButton::PhotoPickerButton(Look look, ImagePicker &picker, QWidget *parent)
    : QWidget(parent)
    , m_look(std::move(look))
    , m_picker(&picker)
    , m_button(new QToolButton(this))
    , m_stack(new QStackedLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_button->setObjectName(u"pickButton"_s);
    m_button->setAutoRaise(true);
    auto *spinner = new QProgressBar(this);
    spinner->setObjectName(u"spinner"_s);
    // A range of 0 to 0 makes the bar an endless busy indicator.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumSize(28, 12);
    // setBusy selects these pages by index: 0 is the button, 1 the spinner.
    m_stack->addWidget(m_button);
    m_stack->addWidget(spinner);
    setIdleLook(m_look.icon, m_look.tooltip);
    connect(m_button, &QToolButton::clicked, this, &PhotoPickerButton::openSourceChoice);
}

void PhotoPickerButton::setIdleLook(const QString &icon, const QString &tooltip)
{
    m_look.icon = icon;
    m_look.tooltip = tooltip;
    m_button->setText(icon);
    m_button->setToolTip(tooltip);
}

void PhotoPickerButton::openSourceChoice()
{
    if (!m_busy)
        launch(chooseSource());
}

void PhotoPickerButton::pickFrom(ImageSource source)
{
    if (!m_busy)
        launch(pick(source));
}

// The button is not yet busy while the sheet is open, so pickFrom checks again before it starts
// the pick.
LaunchedTask PhotoPickerButton::chooseSource()
{
    auto choosing = MediaSourceSheet::choose(this, m_look.cameraEntry, m_look.galleryEntry);
    const std::optional<ImageSource> source = co_await choosing;
    if (source)
        pickFrom(*source);
}

LaunchedTask PhotoPickerButton::pick(ImageSource source)
{
    setBusy(true);
    auto picking = m_picker->pickImage(source, m_look.quality);
    const PickedImage picked = co_await picking;
    // No error and no path means that the pick was cancelled.
    if (picked.failed() || !picked.path) {
        setBusy(false);
        Q_EMIT failed(picked.failed() ? m_look.errorPrefix + picked.error
                                      : S::u(u"Фото не обрано"_s));
        co_return;
    }
    auto working = workOn(*picked.path);
    const Work work = co_await working;
    // Busy ends before any signal goes out, so a handler finds the button idle and may start the
    // next pick at once.
    setBusy(false);
    if (!work.error.isEmpty())
        Q_EMIT failed(m_look.errorPrefix + work.error);
    else if (work.deliver)
        work.deliver();
}

void PhotoPickerButton::setBusy(bool busy)
{
    m_busy = busy;
    m_stack->setCurrentIndex(busy ? 1 : 0);
}
