/*
 * A modal dialog that takes one line of text and hands it back through the global SearchText. OK
 * or Enter in the box stores the text as typed, even when empty, and accepts. Cancel clears
 * SearchText and rejects, so after a reject the caller finds SearchText empty. Each time the
 * dialog is shown it takes its colours, and when SearchKind is kSearchSchedules it switches to
 * schedule-name wording before focusing the box.
 */
#include "ui/schedules/TextSrch.h"

#include "core/state/Globals.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TTextSrch1::TTextSrch1(Frame& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_frame(frame)
    , m_prompt(new QLabel(QStringLiteral("Enter Text to Find")))
    , m_text(new QLineEdit)
{
    setObjectName(QStringLiteral("TTextSrch1"));
    setWindowTitle(QStringLiteral("Search for Text"));
    setModal(true);
    m_prompt->setObjectName(QStringLiteral("Label1"));
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setToolTip(QStringLiteral("Enter letters and/or numbers to match"));
    connect(m_text, &QLineEdit::returnPressed, this, &TTextSrch1::OKBtn1Click);
    QPushButton* ok = dialogButton("OKBtn1", QStringLiteral("OK"), QStringLiteral("Perform Search"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Search Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Search"));
    for (QPushButton* each : {ok, cancel, help}) {
        each->setAutoDefault(false); // Enter in the search box is OK, whatever button has the focus
    }
    connect(ok, &QPushButton::clicked, this, &TTextSrch1::OKBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TTextSrch1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this,
            [this] { m_frame.ShowHelp(QStringLiteral("searching for specific text in text and database.htm")); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_text);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
    // SetFixedSize holds the dialog at its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTextSrch1::showEvent(QShowEvent* event)
{
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    // Only kSearchSchedules changes the wording. Any other kind leaves the title and prompt as
    // they already stand.
    if (globals().SearchKind == kSearchSchedules) {
        setWindowTitle(QStringLiteral("Search for Schedule Name"));
        m_prompt->setText(QStringLiteral("Enter Schedule Name"));
    }
    m_text->setFocus();
    QDialog::showEvent(event);
}

void TTextSrch1::OKBtn1Click()
{
    // The text is stored untrimmed. Spaces or an empty box are handed over as they are.
    globals().SearchText = m_text->text();
    accept();
}

void TTextSrch1::CancelBtnClick()
{
    // Clearing keeps the text of an earlier search from being read as this one's answer.
    globals().SearchText.clear();
    reject();
}
