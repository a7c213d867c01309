#pragma once

#include <QDialog>

class QListWidget;

// Chooses the address book a name and address moves to, from the books other than its own.
class BookChooser : public QDialog
{
    Q_OBJECT

public:
    // NAME is the address as the question shows it; BOOKS the books it may go to, in order.
    BookChooser(const QString& name, const QStringList& books, QWidget* parent);

    // The book chosen; empty when none is.
    QString chosen() const;

private:
    QListWidget* m_books;
};
