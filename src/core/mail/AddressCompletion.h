#pragma once

#include "core/state/Result.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DatabaseConnection;

// Completes the e-mail window's To text from the names and e-mail addresses of every address book and of the
// quick list. Only the part after the last ";" is completed; what stands before it stays as typed.
class AddressCompletion
{
public:
    // Rows read from the address books at each keystroke: enough to choose from, few enough to stay quick on
    // a hundred thousand addresses.
    static constexpr int kRowLimit = 20;

    struct Suggestion
    {
        QString shown;   // "First Last <address>"
        QString address; // what goes into the To text
    };

    AddressCompletion();
    ~AddressCompletion();

    // The part of TO_TEXT that is completed: after its last ";", without the blanks that begin it.
    static QString typedPart(const QString& toText);
    // TO_TEXT with that part replaced by ADDRESS; the ";" and the blanks typed after it stay.
    static QString completed(const QString& toText, const QString& address);

    // The suggestions for TYPED, whose first name, last name or address begins with it without regard to letter
    // case: those of the address books reached by CONNECTION_TEXT and those of the quick list entries QUICK
    // ("name | address"), each address once, in the order of their shown texts. Nothing for a blank TYPED.
    Result<std::vector<Suggestion>> suggest(const QString& connectionText, const QString& typed,
                                            const QStringList& quick);

private:
    // An address row as the suggestions need it.
    struct Row
    {
        QString first;
        QString last;
        QStringList addresses;
    };

    Result<std::vector<Suggestion>> fromBooks(const QString& connectionText, const QString& typed);
    Result<std::vector<Row>> readRows(const QString& connectionText, const QString& typed);

    // Held for the window's life, so that a protected file derives its key once, not at every keystroke.
    std::shared_ptr<DatabaseConnection> m_connection;
    QString m_connectionText;
    // The rows read for the text typed last, when they were all its matches: a longer text typed after it is
    // matched among them, so that a name the books do not hold is looked for once, not at every keystroke.
    std::vector<Row> m_rows;
    QString m_rowsTyped;
    bool m_rowsComplete = false;
};
