#include "core/printing/FormLetterPrinter.h"

#include "core/storage/DataSet.h"

#include <QRegularExpression>

namespace {

constexpr Inches kLetterTop = Inches::tenths(25);
constexpr Inches kSenderX = Inches::tenths(58);
constexpr Inches kLeftX = Inches::tenths(10);
constexpr Inches kClosingX = Inches::tenths(45);
constexpr Inches kBodyLine = Inches::hundredths(18);

QString textOf(const DataSet& rows, const char* column)
{
    return rows.text(QString::fromLatin1(column));
}

// True when TEXT's cell, drawn at LINE, ends on the page: cut off at the paper's edge it would be lost.
bool endsOnPage(PrintCanvas& canvas, Inches line, const QString& text)
{
    const int bottom = toDots(line, canvas.resolutionY()) + canvas.textHeight(text);
    return bottom <= toDots(canvas.pageArea().height, canvas.resolutionY());
}

// Draws a letter's lines down the page from a line position. A line that would not end on the page is drawn at
// the letter top of a new page instead, and the letter goes on from there; only a letter taller than a page
// is split so.
class LetterPages
{
public:
    explicit LetterPages(PrintCanvas& canvas)
        : m_canvas(canvas)
    {
    }

    Inches line() const { return m_line; }
    bool atPageTop() const { return m_line == kLetterTop; }
    void advance(Inches by) { m_line += by; }
    void startPage()
    {
        m_canvas.newPage();
        m_line = kLetterTop;
    }

    void draw(Inches x, const QString& text)
    {
        if (!endsOnPage(m_canvas, m_line, text)) {
            startPage();
        }
        m_canvas.drawText(x, m_line, text);
    }

private:
    PrintCanvas& m_canvas;
    Inches m_line = kLetterTop;
};

// Follows a letter down the page from a line position without drawing it, to tell whether all of it fits.
class LetterFit
{
public:
    LetterFit(PrintCanvas& canvas, Inches line)
        : m_canvas(canvas)
        , m_line(line)
    {
    }

    bool fits() const { return m_fits; }
    void advance(Inches by) { m_line += by; }
    void draw(Inches, const QString& text) { m_fits = m_fits && endsOnPage(m_canvas, m_line, text); }

private:
    PrintCanvas& m_canvas;
    Inches m_line;
    bool m_fits = true;
};

struct Addressee
{
    int first;
    int last;
    int salutation;
};

// Lays out one letter on PAGES: a LetterPages draws it, a LetterFit measures it.
template <typename Pages>
void drawLetter(Pages& pages, const FormLetter& letter, const QString& greeting, const QStringList& body)
{
    pages.advance(page::kLineAdvance);
    pages.draw(kSenderX, letter.senderName);
    pages.advance(page::kLineAdvance);
    pages.draw(kSenderX, letter.senderAddress);
    pages.advance(page::kLineAdvance);
    pages.draw(kSenderX, letter.senderCity + QStringLiteral(", ") + letter.senderState + u' ' + letter.senderZip);
    pages.advance(Inches::hundredths(25));
    pages.draw(kLeftX, greeting);
    pages.advance(Inches::tenths(5));
    for (const QString& line : body) {
        pages.draw(kLeftX, line);
        pages.advance(kBodyLine);
    }
    pages.advance(Inches::hundredths(25));
    pages.draw(kClosingX, letter.closing + u',');
    pages.advance(Inches::hundredths(45));
    pages.draw(kClosingX, letter.signature);
}

// True when the letter, begun where the last one ended, would run past the page's foot: it then starts a page
// of its own. A letter at the top of a page stays there, split only when it is taller than the page.
bool startsNewPage(PrintCanvas& canvas, const LetterPages& pages, const FormLetter& letter, const QString& greeting,
                   const QStringList& body)
{
    if (pages.atPageTop()) {
        return false;
    }
    LetterFit rest(canvas, pages.line());
    drawLetter(rest, letter, greeting, body);
    return !rest.fits();
}

} // namespace

FormLetter formLetterOf(const DataSet& letters)
{
    FormLetter letter;
    if (!letters.isOpen() || letters.isEmpty()) {
        return letter;
    }
    letter.senderName = textOf(letters, "FrmLtrAName");
    letter.senderAddress = textOf(letters, "FrmLtrAddress");
    letter.senderCity = textOf(letters, "FrmLtrCity");
    letter.senderState = textOf(letters, "FrmLtrState");
    letter.senderZip = textOf(letters, "FrmLtrZip");
    letter.greeting = textOf(letters, "FrmLtrSal");
    letter.greetingFormat = textOf(letters, "FrmLtrSalFmt");
    letter.colon = letters.yesNo(QStringLiteral("FrmLtrSemiC"));
    letter.body = textOf(letters, "FrmLtrMemo");
    letter.closing = textOf(letters, "FrmLtrClose");
    letter.signature = textOf(letters, "FrmLtrSingtre");
    return letter;
}

QString greetingLine(const FormLetter& letter, const QVariant& first, const QVariant& last, const QVariant& salutation)
{
    const QChar punctuation = letter.colon ? u':' : u',';
    const QString& format = letter.greetingFormat;
    if (format == QStringLiteral("First Name") && !first.isNull()) {
        return letter.greeting + u' ' + first.toString().trimmed() + punctuation;
    }
    if (format == QStringLiteral("First Name + Last Name") && !first.isNull()) {
        return letter.greeting + u' ' + first.toString().trimmed() + u' ' + last.toString().trimmed() + punctuation;
    }
    if (format == QStringLiteral("Salutation + Last Name")) {
        return salutation.toString().trimmed() + u' ' + last.toString().trimmed() + punctuation;
    }
    return letter.greeting;
}

QStringList bodyLines(const QString& body)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = body.split(lineBreak);
    if (lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

ReturnAddress returnAddressOf(const DataSet& person)
{
    ReturnAddress address;
    if (!person.isOpen() || person.isEmpty()) {
        return address;
    }
    address.name = QString(textOf(person, "UserFirstName") + u' ' + textOf(person, "UserLastName")).left(25);
    address.address = textOf(person, "UserAddress").left(25);
    address.city = textOf(person, "UserCity").left(25);
    address.state = textOf(person, "UserState").left(2);
    address.zip = QString(textOf(person, "UserZipCode") + textOf(person, "UserZipCodeExt")).left(9);
    return address;
}

PrintOutcome printFormLetters(PrintCanvas& canvas, DataSet& rows, const FormLetter& letter,
                              const PrintProgress& progress)
{
    if (!canvas.beginJob(kFormLetterTitle)) {
        return PrintOutcome::Failed;
    }
    canvas.setFontSize(kLetterSize);
    const Addressee columns{rows.columnIndex(QStringLiteral("FIRSTNAME")), rows.columnIndex(QStringLiteral("LASTNAME")),
                            rows.columnIndex(QStringLiteral("SALUTATION"))};
    const QStringList body = bodyLines(letter.body);
    const int total = rows.recordCount();
    int done = 0;
    LetterPages pages(canvas);
    for (rows.first(); !rows.eof(); rows.next(), ++done) {
        const QString greeting =
            greetingLine(letter, rows.value(columns.first), rows.value(columns.last), rows.value(columns.salutation));
        if (startsNewPage(canvas, pages, letter, greeting, body)) {
            if (progress && !progress(done, total)) {
                canvas.abortJob();
                return PrintOutcome::Cancelled;
            }
            pages.startPage();
        }
        drawLetter(pages, letter, greeting, body);
    }
    if (progress && !progress(done, total)) {
        canvas.abortJob();
        return PrintOutcome::Cancelled;
    }
    return canvas.endJob() ? PrintOutcome::Printed : PrintOutcome::Failed;
}
