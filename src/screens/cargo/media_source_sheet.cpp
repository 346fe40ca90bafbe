/*
 * Shows a modal sheet with two entries and turns its result code into an image source. Each entry
 * closes the dialog with its own code, and choose awaits that code, removes the sheet and maps it.
 */
#include "media_source_sheet.h"

#include "screens/places/awaited_dialog.h"

#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The dialog's result codes of the two entries (0 is a close without a choice).
constexpr int cameraChosen = 1;
constexpr int galleryChosen = 2;

} // namespace

MediaSourceSheet::MediaSourceSheet(const QString &cameraEntry, const QString &galleryEntry,
                                   QWidget *parent)
    : QDialog(parent)
{
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    const auto addEntry = [this, layout](const QString &name, const QString &text, int code) {
        auto *entry = new QPushButton(text, this);
        entry->setObjectName(name);
        entry->setFlat(true);
        entry->setStyleSheet(u"text-align: left; padding: 12px;"_s);
        connect(entry, &QPushButton::clicked, this, [this, code] { done(code); });
        layout->addWidget(entry);
    };
    addEntry(u"cameraEntry"_s, u"📷  "_s + cameraEntry, cameraChosen);
    addEntry(u"galleryEntry"_s, u"🖼  "_s + galleryEntry, galleryChosen);
}

// The texts are taken by value, so the coroutine keeps its own copies; the parent is used only
// before the wait.
QCoro::Task<std::optional<ImageSource>>
MediaSourceSheet::choose(QWidget *parent, QString cameraEntry, QString galleryEntry)
{
    // The window owns the sheet and may be destroyed during the wait; the QPointer then turns null
    // and the deletion below is skipped.
    const QPointer<MediaSourceSheet> sheet
        = new MediaSourceSheet(cameraEntry, galleryEntry, parent->window());
    sheet->open();
    auto closing = dialogFinished(sheet);
    const std::optional<int> result = co_await closing;
    if (sheet)
        sheet->deleteLater();
    // An empty result equals neither code, so it ends as no choice, just as code 0 does.
    if (result == cameraChosen)
        co_return ImageSource::camera;
    if (result == galleryChosen)
        co_return ImageSource::gallery;
    co_return std::nullopt;
}
