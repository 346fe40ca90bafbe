/*
 * Gives a dialog its name, modality and bold heading, then returns the column for the caller's
 * rows. That column is already the dialog's layout, so callers add to it.
 */
#include "titled_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

QVBoxLayout *TitledDialog::layOut(QDialog *dialog, const QString &objectName, const QString &title)
{
    dialog->setObjectName(objectName);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setWindowTitle(title);
    auto *layout = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    heading->setObjectName(u"dialogTitle"_s);
    heading->setStyleSheet(u"font-weight: bold; font-size: 13pt;"_s);
    layout->addWidget(heading);
    return layout;
}
