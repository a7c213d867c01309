/*
 * Builds a password dialog on the stack, with the caller's line, a masked field and OK/Cancel
 * buttons. It returns the field's text only when ModalDialog::run reports the dialog accepted.
 */
#include "ui/common/PasswordPrompt.h"

#include "ui/common/ModalDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace PasswordPrompt {

QString ask(QWidget* parent, const QString& name, const QString& title, const QString& line)
{
    QDialog dialog(parent);
    dialog.setObjectName(name);
    dialog.setWindowTitle(title);
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("PasswordEdit"));
    password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // The layout is installed on the dialog, and adding the parentless widgets to it reparents
    // them to the dialog, so they are destroyed with it.
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(line));
    layout->addWidget(password);
    layout->addWidget(buttons);
    // The text is read before the dialog goes out of scope. Cancel gives the same empty string as
    // an empty password.
    return ModalDialog::run(dialog) == QDialog::Accepted ? password->text() : QString();
}

} // namespace PasswordPrompt
