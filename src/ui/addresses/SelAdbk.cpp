/*
 * Shows the address books as an icon list and makes the one the user picks the current book. Each
 * time the dialog is shown, it reloads the books from the AddrBook table and repaints itself.
 * Clicking a book only changes the heading. OK stores the chosen name in the globals and asks the
 * frame to show it. The globals' DialogCancelled flag tells the caller whether OK or Cancel ended
 * the dialog.
 */
#include "ui/addresses/SelAdbk.h"

#include "core/media/IconCache.h"
#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TSelAdbk1::TSelAdbk1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_main(frame)
    , m_heading(new QLabel(QStringLiteral("Address Book:")))
    , m_books(new QListWidget)
{
    setObjectName(QStringLiteral("TSelAdbk1"));
    setWindowTitle(QStringLiteral("Select Address Book"));
    // The dialog is modeless, so the caller learns the outcome from DialogCancelled rather than
    // from a return value.
    setModal(false);
    m_heading->setObjectName(QStringLiteral("Label1"));
    m_books->setObjectName(QStringLiteral("ListView1"));
    m_books->setToolTip(QStringLiteral("Select Name and Address Book "));
    m_books->setViewMode(QListView::IconMode);
    m_books->setIconSize(QSize(32, 32));
    m_books->setMouseTracking(true);
    connect(m_books, &QListWidget::itemClicked, this, &TSelAdbk1::ListView1Click);

    QPushButton* ok = dialogButton("OKBtn1", QStringLiteral("OK"), QStringLiteral("Select Address Book"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    connect(ok, &QPushButton::clicked, this, &TSelAdbk1::OKBtn1Click);
    connect(cancel, &QPushButton::clicked, this, &TSelAdbk1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this,
            [this] { m_main.ShowHelp(QStringLiteral("select_current_address_book.htm")); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_books, 1);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
    resize(420, 320);
}

void TSelAdbk1::showEvent(QShowEvent* event)
{
    // Colours and the book list are rebuilt on every show, so a book added or renamed since the
    // last show appears.
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    fillBooks();
    // Any close other than OK counts as a cancel, because only OKBtn1Click clears this flag.
    globals().DialogCancelled = true;
    QDialog::showEvent(event);
}

// The books in name order, each with the icon of its node in the address tree.
void TSelAdbk1::fillBooks()
{
    m_books->clear();
    DataSet books;
    books.setTableName(QStringLiteral("AddrBook"));
    books.setColumns({QStringLiteral("AddrBookName")});
    books.setSort(QStringLiteral("AddrBookName"));
    // If the table cannot be opened after login, the list stays empty.
    if (!m_main.tables().openOnlyAfterLogin(books)) {
        return;
    }
    const IconCache& icons = m_main.icons();
    const NavigationModel* tree = m_main.addressTree();
    for (books.first(); !books.eof(); books.next()) {
        const QString name = books.text(QStringLiteral("AddrBookName"));
        const int node = m_main.FindBookNode(name);
        // The tree icon is used only when FindBookNode gives a non-negative node whose top name
        // matches the book, ignoring case. For example, a result of -1 or a node named after
        // another book falls back to IconCache::BookImage.
        const bool hasNode = node >= 0 && tree->topName(node).compare(name, Qt::CaseInsensitive) == 0;
        m_books->addItem(new QListWidgetItem(icons.image(hasNode ? tree->topImage(node) : IconCache::BookImage), name));
    }
    // No row starts out current, so OK without a click leaves the current book unchanged.
    m_books->setCurrentRow(-1);
}

void TSelAdbk1::ListView1Click()
{
    // A row can stay current after its selection is cleared, so the heading follows only a row
    // that is still selected.
    if (QListWidgetItem* item = m_books->currentItem(); item && item->isSelected()) {
        m_heading->setText(QStringLiteral("Address Book: ") + item->text());
    }
}

// With no item chosen the current book stays as it is.
void TSelAdbk1::OKBtn1Click()
{
    // OK counts as not cancelled even when no book was chosen.
    globals().DialogCancelled = false;
    if (QListWidgetItem* item = m_books->currentItem()) {
        globals().CurrentAddressBook = item->text();
        m_main.showCurrentBook();
    }
    hide();
}

void TSelAdbk1::CancelBtnClick()
{
    globals().DialogCancelled = true;
    hide();
}
