/*
 * Tests AddressMove against a TestFolder holding two books and one address. init builds the rows
 * and fixes Clock so the update stamp is known; cleanup clears the clock and drops the folder.
 * moveToBook returns a Result whose value is the book the address left and whose error is empty on
 * success. A refused move leaves the row as it was.
 */
#include "TestFolder.h"

#include "core/state/Clock.h"
#include "core/storage/AddressMove.h"

#include <QTest>

// Moving a name and address into another book: only its book and its update stamp change.
class TestAddressMove : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Set by init to the only address row.
    qint64 m_id = 0;

    // Reads one column of that row as text; the column name goes into the SQL as given.
    QString stored(const char* column) const
    {
        return m_folder->scalar(QStringLiteral("SELECT %1 FROM Addresses WHERE ID = %2").arg(column).arg(m_id))
            .toString();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        for (const char* book : {"Family", "Work"}) {
            m_folder->addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}});
        }
        // The picture path, a comment with CR LF and the creation stamp are values a move must not
        // touch.
        m_id = m_folder->addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                              {"LASTNAME", "Adams"},
                                                              {"PicturePath", "/pictures/zoe.jpg"},
                                                              {"COMMENTS", "Line one\r\nLine two"},
                                                              {"DateCreated", "2020-01-02 03:04:05"},
                                                              {"DateUpdated", "2020-01-02 03:04:05"}});
        // DateUpdated after a move must equal this time, in the format of the stored stamps.
        Clock::setFixed(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    }

    void cleanup()
    {
        Clock::setFixed({});
        m_folder.reset();
    }

    void theRowKeepsEverythingButItsBookAndStamp()
    {
        // The target is named in lower case, and book names match regardless of case.
        const Result<QString> moved = AddressMove::moveToBook(m_folder->connectionText(), m_id, QStringLiteral("work"));
        QCOMPARE(moved.error, QString());
        // The value is the book the address came from.
        QCOMPARE(moved.value, QStringLiteral("Family"));
        QCOMPARE(stored("ADBOOKID"), QStringLiteral("Work")); // as the book's own row spells it
        QCOMPARE(stored("PicturePath"), QStringLiteral("/pictures/zoe.jpg"));
        QCOMPARE(stored("COMMENTS"), QStringLiteral("Line one\r\nLine two"));
        QCOMPARE(stored("LASTNAME"), QStringLiteral("Adams"));
        QCOMPARE(stored("DateCreated"), QStringLiteral("2020-01-02 03:04:05"));
        QCOMPARE(stored("DateUpdated"), QStringLiteral("2026-05-06 07:08:09"));
        // Still one row, so the address is changed in place, not copied.
        QCOMPARE(m_folder->count(QStringLiteral("Addresses")), 1);
    }

    void aMoveThatCannotBeMadeChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("error");
        // This is the same book under a case-blind match, so the move is refused.
        QTest::newRow("its own book") << "FAMILY" << false << "The address is already in the address book \"Family\".";
        QTest::newRow("a book that is gone") << "Gone" << false
                                             << "There is no address book named \"Gone\" any more: the address was "
                                                "not moved.";
        QTest::newRow("an address deleted meanwhile")
            << "Work" << true << "The address was deleted meanwhile: there is nothing to move.";
    }

    void aMoveThatCannotBeMadeChangesNothing()
    {
        QFETCH(QString, target);
        QFETCH(bool, deleted);
        QFETCH(QString, error);
        if (deleted) {
            // Empties the table, so m_id names no row.
            m_folder->execute(QStringLiteral("DELETE FROM Addresses"));
        }
        QCOMPARE(AddressMove::moveToBook(m_folder->connectionText(), m_id, target).error, error);
        // A deleted row has nothing left to read.
        if (!deleted) {
            QCOMPARE(stored("ADBOOKID"), QStringLiteral("Family"));
            QCOMPARE(stored("DateUpdated"), QStringLiteral("2020-01-02 03:04:05"));
        }
    }

    void theOtherBooksLeaveOutItsOwn()
    {
        // Lower case here too, and Family is still left out.
        const Result<QStringList> books = AddressMove::otherBooks(m_folder->connectionText(), QStringLiteral("family"));
        QCOMPARE(books.error, QString());
        QCOMPARE(books.value, QStringList{"Work"});
    }
};

QTEST_GUILESS_MAIN(TestAddressMove)
#include "tst_address_move.moc"
