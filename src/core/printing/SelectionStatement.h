#pragma once

#include <QString>
#include <QStringList>

// The SELECT statements the printers read their rows with, built from fixed fragments and the user's values.

// VALUE between single quotes, each apostrophe inside doubled, so that a typed value selects what it says and
// never ends the text early or changes the statement.
QString quotedValue(const QString& value);

// "SELECT [f1],[f2] FROM TABLE WHERE CONDITIONS ORDER BY [SORTFIELD] ASC ": the pieces joined as they are,
// so that the blanks of adjacent fragments add up.
QString selectStatement(const QStringList& fields, const QString& table, const QString& conditions,
                        const QString& sortField);

// What the name-and-address dialog selects by.
struct AddressCriteria
{
    QString book; // as shown in the list, untrimmed
    bool allBooks = false;
    QString fromName; // as typed, untrimmed
    QString toName;   // as typed, untrimmed
    bool birthdayCard = false;
    bool birthdayGift = false;
    bool christmasCard = false;
    bool christmasGift = false;
    bool byType = false;
    QString type;     // as shown in the list
    int sortItem = 0; // index into addressSortItems()
};

// The sort choices of the dialog, in order: "Last Name", "First Name", "City", "State", "Zip Code", "Area Code".
const QStringList& addressSortItems();

// The columns the name-and-address printers select, in order.
const QStringList& addressFields();

// The statement for CRITERIA over Addresses. A missing last name counts as the empty text: such rows are
// selected exactly when the From bound is empty, as an empty name would be.
QString addressStatement(const AddressCriteria& criteria);
