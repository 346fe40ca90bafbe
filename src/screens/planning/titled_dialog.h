#pragma once

class QDialog;
class QString;
class QVBoxLayout;

// The window-modal dialogs of the planning screens: a bold title over their own rows.
namespace TitledDialog {

// Names the dialog, makes it window-modal, puts the title at its top and gives the layout the
// rest goes into.
QVBoxLayout *layOut(QDialog *dialog, const QString &objectName, const QString &title);

} // namespace TitledDialog
