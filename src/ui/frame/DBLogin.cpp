/*
 * Asks for the password of a protected database file in a modal dialog. The caller gives the login
 * to show with setShown before showing it, and reads given() once OK has closed it. Each showing
 * copies that login into the boxes and clears globals().DialogCancelled. OK stores the user
 * "Admin" and the typed password, then accepts. Cancel sets the flag and rejects.
 */
#include "ui/frame/DBLogin.h"

#include "core/state/Globals.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The fixed-size hint, together with the fixed size constraint set on the layout below, keeps the
// dialog at the size of its contents.
TDBLogin1::TDBLogin1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_password(new QLineEdit)
    , m_userId(new QLineEdit)
{
    setObjectName(QStringLiteral("TDBLogin1"));
    setWindowTitle(QStringLiteral("Login to Database File"));
    setModal(true);
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_userId->setObjectName(QStringLiteral("UserID"));
    m_userId->setReadOnly(true);
    // The user box takes the shown user at each showing but stays hidden and read-only; OK never
    // reads it.
    m_userId->hide();

    auto* ok = dialogButton("OKBtn1", QStringLiteral("OK"), QStringLiteral("Click OK to Open the Database File"));
    ok->setDefault(true);
    auto* cancel =
        dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Cancel opening the Database File"));
    auto* help = dialogButton("HelpBtn", QStringLiteral("Help"),
                              QStringLiteral("Help with Entering User ID and Password to Open Database File"));
    connect(ok, &QPushButton::clicked, this, &TDBLogin1::OKBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TDBLogin1::CancelBtnClick);

    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Enter Password:")), m_password);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(m_userId);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TDBLogin1::showEvent(QShowEvent* event)
{
    // The colours are applied at every showing, not once in the constructor.
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    m_userId->setText(m_shown.user);
    m_password->setText(m_shown.password);
    m_password->setFocus();
    // The flag is cleared here, so only a click on Cancel during this showing leaves it true.
    // Escape or the title bar's close calls reject() without going through CancelBtnClick, so the
    // flag stays false.
    globals().DialogCancelled = false;
    QDialog::showEvent(event);
}

void TDBLogin1::OKBtn1Click()
{
    // The user is always "Admin", whatever the user box holds.
    m_given = {QStringLiteral("Admin"), m_password->text()};
    accept();
}

void TDBLogin1::CancelBtnClick()
{
    globals().DialogCancelled = true;
    reject();
}
