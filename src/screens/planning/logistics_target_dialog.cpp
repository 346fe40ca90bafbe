/*
 * Builds a modal question with one button per company; a click stores that company before the
 * dialog is accepted, and closing it in another way leaves the answer empty.
 */
#include "logistics_target_dialog.h"

#include "core/l10n/s.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

LogisticsTargetDialog::LogisticsTargetDialog(const QString &driverLine,
                                             const QStringList &companies, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"logisticsTargetDialog"_s);
    setModal(true);
    setWindowTitle(S::u(u"Перемкнути водія на логістику"_s));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(S::u(u"Перемкнути водія на логістику"_s), this);
    title->setObjectName(u"dialogTitle"_s);
    layout->addWidget(title);
    layout->addWidget(new QLabel(driverLine, this));
    for (const QString &company : companies) {
        // Only the caption is in capitals: "acme" shows as "ACME", while the object name and the
        // answer keep "acme".
        auto *option = new QPushButton(company.toUpper(), this);
        option->setObjectName(u"target_"_s + company);
        // company is captured by copy, since the loop's reference is gone when the click comes.
        connect(option, &QPushButton::clicked, this, [this, company] {
            m_answer = company;
            accept();
        });
        layout->addWidget(option);
    }
    auto *cancel = new QPushButton(S::u(u"Скасувати"_s), this);
    cancel->setObjectName(u"cancel"_s);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel);
}
