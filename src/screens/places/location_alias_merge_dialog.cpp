/*
 * Puts the question about two place names to the driver and turns the way the dialog closes into
 * an optional bool. ask builds the question, opens the dialog without blocking and waits through
 * dialogFinished; the buttons end the dialog with a result code, which ask maps to true, false or
 * nothing. The merge is started from inside the dialog before it closes, so true reaches the
 * caller after that call. The sync object is held by reference and must outlive the dialog.
 */
#include "location_alias_merge_dialog.h"

#include "awaited_dialog.h"
#include "core/l10n/s.h"
#include "core/place_services/location_alias_cloud_sync.h"
#include "screens/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A place name behind its marker: filled for the name just used, outlined for the proposal.
QWidget *placeRow(const QString &marker, const QString &name, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(marker, row));
    auto *label = new QLabel(name, row);
    // Both rows use this object name, so a lookup by it finds two labels.
    label->setObjectName(u"placeName"_s);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label, 1);
    return row;
}

} // namespace

LocationAliasMergeDialog::LocationAliasMergeDialog(LocationAliasMergeQuestion question,
                                                   LocationAliasCloudSync &sync, QWidget *parent)
    : QDialog(parent)
    , m_question(std::move(question))
    , m_sync(sync)
{
    const QString title = S::u(u"Одна локація?"_s);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    QFont headingFont = AppTheme::scaled(heading->font(), 1.2);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    layout->addWidget(heading);

    auto *explanation = new QLabel(
        S::u(u"Чи це ОДИН термінал / yard (спільна межа)?\n"
             "Так — лише якщо дві назви одного двору.\n"
             "Ні — якщо це різні фірми поруч, або вʼїзд vs внутрішня точка (док/паркінг/офіс) для "
             "навігації всередині (внутрішні pin НЕ дають AUTO ззовні)."_s),
        this);
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    // The constructor's question was moved from, so the names are read from the member.
    layout->addWidget(placeRow(u"●"_s, m_question.nameJustUsed, this));
    layout->addWidget(placeRow(u"○"_s, m_question.proposal, this));

    auto *buttons = new QHBoxLayout;
    auto *different = new QPushButton(S::u(u"Різні місця"_s), this);
    different->setObjectName(u"differentPlacesButton"_s);
    auto *same = new QPushButton(S::u(u"Так, одна локація"_s), this);
    same->setObjectName(u"samePlaceButton"_s);
    same->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(different);
    buttons->addWidget(same);
    layout->addLayout(buttons);

    // This answer has a result code of its own, 2, apart from Accepted (1) and Rejected (0), so
    // ask can tell it from a plain close.
    connect(different, &QPushButton::clicked, this, [this] { done(differentPlaces); });
    connect(same, &QPushButton::clicked, this, &LocationAliasMergeDialog::mergeAsOnePlace);
}

QCoro::Task<std::optional<bool>> LocationAliasMergeDialog::ask(QWidget *parent,
                                                               LocationAliasCloudSync &sync,
                                                               QString nameJustUsed,
                                                               QStringList proposals)
{
    const std::optional<LocationAliasMergeQuestion> question
        = LocationAliasMergeQuestion::about(nameJustUsed, proposals);
    if (!question)
        co_return std::nullopt;
    // Guarded, since destroying the parent during the wait destroys the dialog with it.
    const QPointer<LocationAliasMergeDialog> dialog
        = new LocationAliasMergeDialog(*question, sync, parent);
    dialog->open();
    auto finished = dialogFinished(dialog);
    const std::optional<int> result = co_await finished;
    if (dialog)
        dialog->deleteLater();
    // An empty result, from a dialog destroyed first, equals neither answer code, and neither does
    // Rejected; both fall through to no answer.
    if (result == samePlace)
        co_return true;
    if (result == differentPlaces)
        co_return false;
    co_return std::nullopt;
}

void LocationAliasMergeDialog::mergeAsOnePlace()
{
    m_sync.mergeAsOnePlace(m_question);
    // Closes the dialog only if it is still open after the merge: another done would overwrite its
    // result and emit finished again.
    if (isVisible())
        done(samePlace);
}
