#pragma once

#include "core/printing/PageScheme.h"

#include <QStringList>
#include <QVariant>

class DataSet;

inline const QString kFormLetterTitle = QStringLiteral("Print Form Letter");
inline constexpr int kLetterSize = 12;

// The parts of one stored form letter that a printed copy shows.
struct FormLetter
{
    QString senderName;
    QString senderAddress;
    QString senderCity;
    QString senderState;
    QString senderZip;
    QString greeting;       // the greeting word, such as "Dear"
    QString greetingFormat; // how the addressee is named after it
    bool colon = false;     // a colon ends the greeting line instead of a comma
    QString body;
    QString closing;
    QString signature;
};

// The letter on the current row of LETTERS (table FormLetter); an empty letter when there is none.
FormLetter formLetterOf(const DataSet& letters);

// The greeting line for an addressee with FIRST, LAST and SALUTATION (database NULLs where missing).
QString greetingLine(const FormLetter& letter, const QVariant& first, const QVariant& last, const QVariant& salutation);

// The body's lines, split at its line breaks; a break at the very end starts no further line.
QStringList bodyLines(const QString& body);

// The sender's return address a new form letter copies from the personal record, cut to the letter's columns.
struct ReturnAddress
{
    QString name;
    QString address;
    QString city;
    QString state;
    QString zip;
};
ReturnAddress returnAddressOf(const DataSet& person);

// Prints one copy of LETTER for each row of ROWS (a selection made by addressStatement()), in its order, the
// letters following one another down the page. A letter that would run past the page's foot starts on a new
// page; only one taller than a whole page is split, each line that would reach below the page going on to the
// next. PROGRESS hears of each page and may cancel the job.
PrintOutcome printFormLetters(PrintCanvas& canvas, DataSet& rows, const FormLetter& letter,
                              const PrintProgress& progress = {});
