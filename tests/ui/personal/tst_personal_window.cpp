/*
 * Drives the personal information window, found under the main window in init, against
 * PersonalInfo rows in the fixture's folder. Tests add rows before show, so the window opens on
 * them. They type into line edits by object name and click Save, then read the stored values with
 * SQL and the shown values from the edits. Phones are stored as numbers and shown through a
 * pattern. The birth date tests take their locales and strings from the shared round-trip rows.
 * Prompts::shown collects every message, so a test can require a bad value to be reported once and
 * a good one not at all.
 */
#include "DateRoundTrips.h"
#include "GuiFixture.h"

#include "core/storage/DataSet.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/personal/Qorvinelm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// Returns the text the named line edit shows, which for phones and dates is the formatted form
// rather than the stored value.
QString textOf(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

// The personal information window: phones through their pattern, the birth date, the table kept open.
class TestPersonalWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // Only located here; each test either shows it or opens it through the menu.
        m_window = windowOf<TQorvinelm1>(m_f->mainWindow());
    }

    void cleanup() { m_f.reset(); }

    void anEmptyTableOpensANewRecord()
    {
        // With no rows in the table, the menu opens the window straight into insert state, with
        // the creation time stamped and the birth date field empty.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("EnterandChangePersonalInformation1"));
        QCOMPARE(m_window->rows().state(), DataSet::State::Insert);
        QCOMPARE(m_window->rows().dateTime(QStringLiteral("DateCreated")),
                 QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        QCOMPARE(textOf(m_window, "DBEdit15"), QString());
        QCOMPARE(m_window->findChild<QComboBox*>(QStringLiteral("DBComboBox1"))->count(), 54);
    }

    void phonesShowThroughTheirPattern()
    {
        m_f->folder.addRow(QStringLiteral("PersonalInfo"),
                           {{"UserLastName", "Doe"}, {"UserPhone", 1234567.0}, {"UserBusPhone", 5551234567.0}});
        m_window->show();
        // Seven digits leave the pattern's area code empty, while ten digits fill all three
        // groups.
        QCOMPARE(textOf(m_window, "DBEdit8"), QStringLiteral("() 123-4567"));
        QCOMPARE(textOf(m_window, "DBEdit9"), QStringLiteral("(555) 123-4567"));
        typeInto(m_window, QStringLiteral("DBEdit11"), QStringLiteral("5559876543"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        // The typed digits are stored as a number, and a phone left untouched stays NULL rather
        // than zero.
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT UserCellPhoneNo FROM PersonalInfo")).toDouble(),
                 5559876543.0);
        QVERIFY(m_f->folder.scalar(QStringLiteral("SELECT UserFaxNo IS NULL FROM PersonalInfo")).toBool());
        // After Save, the field shows the stored number through the pattern again.
        QCOMPARE(textOf(m_window, "DBEdit11"), QStringLiteral("(555) 987-6543"));
    }

    void valuesThatAreNotNumbersOrDatesAreRefusedAndTheRestKept()
    {
        m_f->folder.addRow(QStringLiteral("PersonalInfo"), {{"UserLastName", "Doe"}});
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit4"), QStringLiteral("1 Elm St"));
        typeInto(m_window, QStringLiteral("DBEdit8"), QStringLiteral("555-CALL"));
        typeInto(m_window, QStringLiteral("DBEdit15"), QStringLiteral("31st of never"));
        // Only the phone text and the date are refused, which gives two prompts: the first quotes
        // the phone text, the second says the date is invalid. The address is kept and the record
        // stays in edit state.
        QCOMPARE(Prompts::shown().size(), 2);
        QVERIFY(Prompts::shown()[0].contains(QStringLiteral("555-CALL")));
        QVERIFY(Prompts::shown()[1].contains(QStringLiteral("not a valid date")));
        QCOMPARE(m_window->rows().state(), DataSet::State::Edit);
        // Emptying the phone and typing a month/day/year date lets Save store the kept address
        // with the date at midnight.
        typeInto(m_window, QStringLiteral("DBEdit8"), QString());
        typeInto(m_window, QStringLiteral("DBEdit15"), QStringLiteral("3/5/1990"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT UserAddress || ' ' || UserBirthDateDsp FROM PersonalInfo"))
                     .toString(),
                 QStringLiteral("1 Elm St 1990-03-05 00:00:00"));
    }

    void closingWithAChangeAsksAndYesSavesIt()
    {
        m_f->folder.addRow(QStringLiteral("PersonalInfo"), {{"UserLastName", "Doe"}, {"UserFirstName", "Zed"}});
        m_f->folder.addRow(QStringLiteral("PersonalInfo"), {{"UserLastName", "Doe"}, {"UserFirstName", "Ann"}});
        m_window->show();
        // Of the two rows, the window opens on the second one added.
        QCOMPARE(textOf(m_window, "DBEdit2"), QStringLiteral("Ann"));
        QCOMPARE(m_window->barValue(), 50);
        typeInto(m_window, QStringLiteral("DBEdit3"), QStringLiteral("Marie"));
        // The queued Yes answers the save question that close asks, so close goes ahead; the
        // question names the record's last name.
        Prompts::queueAnswer(Prompts::Answer::Yes);
        QVERIFY(m_window->close());
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Doe ?"});
        QCOMPARE(m_f->folder.count(QStringLiteral("PersonalInfo"),
                                   QStringLiteral("UserFirstName = 'Ann' AND UserMiddleName = 'Marie'")),
                 1);
        // Showing the window again reads the saved middle name back.
        m_window->show();
        QCOMPARE(textOf(m_window, "DBEdit3"), QStringLiteral("Marie"));
    }

    void theBirthDateShownReadsBackAsTheSameDay_data() { addDateRoundTripRows(); }

    void theBirthDateShownReadsBackAsTheSameDay()
    {
        QFETCH(QString, locale);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        // Each data row gives a locale, a stored string and the text shown for it. That shown
        // text, typed into a new record, must store the same string, so display and parsing agree
        // in every locale listed.
        m_f->folder.addRow(QStringLiteral("PersonalInfo"), {{"UserLastName", "Born"}, {"UserBirthDateDsp", stored}});
        // Set after the row is added but before show, so both the display and the later parsing
        // use this locale.
        QLocale::setDefault(QLocale(locale));
        m_window->show();
        QCOMPARE(textOf(m_window, "DBEdit15"), display);
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Copy"));
        typeInto(m_window, QStringLiteral("DBEdit15"), display);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT UserBirthDateDsp FROM PersonalInfo WHERE UserLastName = 'Copy'"))
                .toString(),
            stored);
        QCOMPARE(textOf(m_window, "DBEdit15"), display);
    }

    void aBirthDateTypedWithOrWithoutSeparatorsIsTheDayShown_data() { addTypedDateRows(); }

    void aBirthDateTypedWithOrWithoutSeparatorsIsTheDayShown()
    {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, display);
        QLocale::setDefault(QLocale(locale));
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Typed"));
        // The typed form may have separators or none, yet right after typing the field shows the
        // display form with no prompt.
        typeInto(m_window, QStringLiteral("DBEdit15"), typed);
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(textOf(m_window, "DBEdit15"), display);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT UserBirthDateDsp FROM PersonalInfo WHERE UserLastName = 'Typed'"))
                .toString(),
            stored);
        QCOMPARE(textOf(m_window, "DBEdit15"), display);
        // Typing the shown form back and saving again must leave the stored value unchanged.
        typeInto(m_window, QStringLiteral("DBEdit15"), display);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(
            m_f->folder.scalar(QStringLiteral("SELECT UserBirthDateDsp FROM PersonalInfo WHERE UserLastName = 'Typed'"))
                .toString(),
            stored);
    }

    // A day that does not exist, confirmed with Enter, left with Tab and then saved: one message, nothing stored
    // until the date is mended.
    void aBadBirthDateIsReportedOnce()
    {
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Typed"));
        auto* birthDate = m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit15"));
        birthDate->setFocus();
        // Eight digits in month, day, year order, naming a day that does not exist.
        QTest::keyClicks(birthDate, QStringLiteral("02301975"));
        // Return, Tab and a real mouse click on Save could each report the date; the check below
        // demands exactly one message.
        QTest::keyClick(birthDate, Qt::Key_Return);
        QTest::keyClick(birthDate, Qt::Key_Tab);
        QTest::mouseClick(m_window->findChild<QAbstractButton*>(QStringLiteral("TSaveBtn")), Qt::LeftButton);
        QCOMPARE(Prompts::shown(), QStringList{"'02301975' is not a valid date: enter it as MM/dd/yyyy."});
        // Nothing is stored while the date is bad.
        QCOMPARE(m_f->folder.count(QStringLiteral("PersonalInfo")), 0);
        // Mending the date and saving adds no second message and stores the day at midnight.
        typeInto(m_window, QStringLiteral("DBEdit15"), QStringLiteral("02201975"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown().size(), 1);
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT UserBirthDateDsp FROM PersonalInfo")).toString(),
                 QStringLiteral("1975-02-20 00:00:00"));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
    TQorvinelm1* m_window = nullptr;
};

QTEST_MAIN(TestPersonalWindow)
#include "tst_personal_window.moc"
