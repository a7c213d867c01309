/*
 * Asks which address book a name and address moves to, showing the address by name and listing the
 * books it may go to. OK or a double-click on a book accepts, Cancel rejects, and chosen reads the
 * current list item after the dialog ends, returning an empty string when the list has none.
 */
#include "ui/addresses/BookChooser.h"

#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

BookChooser::BookChooser(const QString& name, const QStringList& books, QWidget* parent)
    : QDialog(parent)
    , m_books(new QListWidget)
{
    setObjectName(QStringLiteral("BookChooser"));
    setWindowTitle(QStringLiteral("Move to Book"));
    auto* question = new QLabel(QStringLiteral("Move %1 to the address book:").arg(name));
    question->setWordWrap(true);
    m_books->setObjectName(QStringLiteral("BookList"));
    m_books->addItems(books);
    // The first book is current from the start, so OK without a click picks it; an empty list
    // leaves no current item.
    m_books->setCurrentRow(0);
    QPushButton* ok = dialogButton("OKBtn", QStringLiteral("OK"), QStringLiteral("Move the Address to this Book"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Leave the Address Here"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a book accepts the dialog just as OK does.
    connect(m_books, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addWidget(m_books, 1);
    layout->addLayout(dialogButtonRow({ok, cancel}));
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    resize(360, 300);
}

QString BookChooser::chosen() const
{
    const QListWidgetItem* item = m_books->currentItem();
    // Without a current item, as with an empty list, the result is empty, and the caller moves
    // nothing.
    return item ? item->text() : QString();
}
