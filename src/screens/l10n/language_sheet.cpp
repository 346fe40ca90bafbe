/*
 * Lists the choices of a LanguageSwitch once, closes on the first row chosen and leaves its code
 * to be read by whoever opened the sheet.
 */
#include "language_sheet.h"

#include "core/app/language_switch.h"
#include "core/l10n/s.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LanguageSheet::LanguageSheet(const LanguageSwitch &languages, QWidget *parent)
    : QDialog(parent)
    , m_rows(new QListWidget(this))
{
    setWindowTitle(S::get(u"choose_language"_s));
    auto *title = new QLabel(S::get(u"choose_language"_s), this);
    title->setObjectName(u"dialogTitle"_s);
    for (const LanguageSwitch::Choice &choice : languages.choices()) {
        auto *row = new QListWidgetItem((choice.current ? u"✓ "_s : QString()) + choice.title
                                            + u"\n"_s + choice.subtitle,
                                        m_rows);
        row->setData(Qt::UserRole, choice.code);
        // The arrow keys start from the language in use; making it current emits neither of the
        // signals that choose a row.
        if (choice.current)
            m_rows->setCurrentItem(row);
    }
    // A click chooses the row, and so does Enter on the row the arrow keys moved to.
    const auto choose = [this](QListWidgetItem *row) {
        // One gesture can both click and activate a row, as a double click does; the first signal
        // counts and accept() runs once.
        if (m_chosen)
            return;
        // Set before accept(), whose listeners read it at once.
        m_chosen = row->data(Qt::UserRole).toString();
        accept();
    };
    connect(m_rows, &QListWidget::itemClicked, this, choose);
    connect(m_rows, &QListWidget::itemActivated, this, choose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(m_rows);
    resize(360, 520);
}
