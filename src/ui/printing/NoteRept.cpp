/*
 * Prints the note chosen in the note list, limited by the names picked into the list beneath it.
 * The first OK builds a statement from the two, opens it into m_selection and shows the preview. A
 * second OK prints the rows through printNotes. Each showing reads the names from table NoteBook
 * again and clears the picked list. A hide from the program goes back to selecting and lets the
 * selection go.
 */
#include "ui/printing/NoteRept.h"

#include "core/printing/NotesPrinter.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/ListTexts.h"
#include "ui/common/Prompts.h"
#include "ui/printing/SelectionModel.h"

#include <QComboBox>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

TNoteRept1::TNoteRept1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_frame(frame)
    , m_notes(new QComboBox)
    , m_picked(new QListWidget)
    , m_model(new SelectionModel(m_selection, noteFields(), this))
    , m_steps(this, m_model, QStringLiteral("Select Note to Print"))
{
    setObjectName(QStringLiteral("TNoteRept1"));
    setWindowTitle(QStringLiteral("Print Notes"));
    setModal(false);
    auto* banner = new QLabel(QStringLiteral("Select Note to Print"));
    banner->setObjectName(QStringLiteral("Label1"));
    m_notes->setObjectName(QStringLiteral("CMBNOTES"));
    // Typed text is not added as an item, so the names offered are only those read from NoteBook.
    m_notes->setEditable(true);
    m_notes->setInsertPolicy(QComboBox::NoInsert);
    m_picked->setObjectName(QStringLiteral("ListBox2"));
    m_picked->setToolTip(QStringLiteral("Click on Note above to Add to List"));
    m_picked->setMaximumHeight(120);
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    // The note is added when an item is chosen with the mouse, and on Enter through the event
    // filter installed next.
    connect(m_notes, &QComboBox::activated, this, &TNoteRept1::CMBNOTESClick);
    m_notes->installEventFilter(this);
    connect(m_steps.okButton(), &QPushButton::clicked, this, &TNoteRept1::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TNoteRept1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TNoteRept1::HelpBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(m_notes);
    layout->addWidget(m_picked);
    layout->addWidget(m_steps.grid(), 1);
    layout->addLayout(dialogButtonRow({m_steps.okButton(), cancel, help}));
}

// FormShow: the notes are read afresh and the picked list starts empty.
void TNoteRept1::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
        m_notes->clear();
        const QStringList names =
            readNames(this, m_frame.tables(), QStringLiteral("NoteBook"), QStringLiteral("NoteBookName"));
        m_notes->addItems(names);
        // The first note is chosen, or none when NoteBook has no names.
        m_notes->setCurrentIndex(names.isEmpty() ? -1 : 0);
        m_picked->clear();
    }
    QDialog::showEvent(event);
}

// A picked note joins the list once.
void TNoteRept1::CMBNOTESClick()
{
    const QString name = m_notes->currentText();
    // The match is exact and case-sensitive, so "Home" and "home" are both added, while "Home"
    // picked twice is added once.
    if (m_picked->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        m_picked->addItem(name);
    }
}

// Enter in the note list adds the note shown and goes no further: passed on, the dialog would take it for its
// default button and preview, or print, what was picked so far.
bool TNoteRept1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_notes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CMBNOTESClick();
            // Returning true consumes the key, so it does not go on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QStringList TNoteRept1::picked() const
{
    return listTexts(*m_picked);
}

void TNoteRept1::OKBtnClick()
{
    if (m_steps.step() == TwoStepSelection::Step::Selecting) {
        // The statement is kept for tests and is built from the note shown and the names picked.
        m_statement = notesStatement(m_notes->currentText(), picked());
        const QString error = openQuery(m_frame.tables(), m_selection, m_statement);
        // The grid is refreshed before the error is checked, so a failed open never leaves rows
        // from an earlier selection in view.
        m_model->refresh();
        if (!error.isEmpty()) {
            Prompts::inform(this, error);
            return;
        }
        m_steps.showPreview();
        return;
    }
    // The dialog goes back to selecting before printing, so it ends there whatever the print does.
    m_steps.backToSelecting();
    print();
}

void TNoteRept1::print()
{
    // A selection that is not open counts as no rows.
    m_steps.print(m_selection.isOpen() ? m_selection.recordCount() : 0,
                  [this](PrintCanvas& canvas, const PrintProgress& progress) {
                      // The note name is read from the list when the print runs.
                      return printNotes(canvas, m_notes->currentText(), m_selection, progress);
                  });
}

void TNoteRept1::CancelBtnClick()
{
    // Closing hides the dialog, and hideEvent lets the selection go.
    close();
}

void TNoteRept1::HelpBtnClick()
{
    m_frame.ShowHelp(QStringLiteral("printing_clip_board_information.htm"));
}

// FormClose: back to the selecting state, with the selection let go.
void TNoteRept1::hideEvent(QHideEvent* event)
{
    // A spontaneous hide, such as minimising, keeps the selection and the preview.
    if (!event->spontaneous()) {
        m_steps.backToSelecting();
        m_selection.close();
        m_model->refresh();
    }
    QDialog::hideEvent(event);
}
