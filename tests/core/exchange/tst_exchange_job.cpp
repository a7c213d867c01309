#include "TestFolder.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/ExchangeJob.h"
#include "core/exchange/ScheduleExchange.h"
#include "core/state/Clock.h"
#include "core/storage/Database.h"

#include <QTest>

#include <mutex>

// Imports run on a job's thread: they tell how far they have come, stop when asked, and whatever stops them leaves
// the book or schedule as it was, while the thread that started them goes on reading the file.
class TestExchangeJob : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;

    // A file of about 1.5 MB, so that it is read in more than one piece, in the format the row names.
    void writeLargeFile(const QString& format, const QString& name) const
    {
        QByteArray text;
        const QByteArray padding(40, 'x');
        if (format == "csv") {
            text = "First Name,Last Name,Company\r\n";
            for (int row = 0; row < 25000; ++row) {
                text += "Ann,Lee" + QByteArray::number(row) + "," + padding + "\r\n";
            }
        } else if (format == "vcf") {
            for (int card = 0; card < 25000; ++card) {
                text += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee" + QByteArray::number(card) + ";Ann;;;\r\nEND:VCARD\r\n";
            }
        } else {
            text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//Test//EN\r\n";
            const QDate first(2026, 12, 14);
            for (int event = 0; event < 5000; ++event) {
                const QByteArray day = first.addDays(event).toString(u"yyyyMMdd").toLatin1();
                text += "BEGIN:VEVENT\r\nUID:" + QByteArray::number(event) + "@test\r\nDTSTART:" + day +
                        "T090000\r\nDTEND:" + day + "T091500\r\nSUMMARY:Call " + QByteArray::number(event) +
                        "\r\nDESCRIPTION:" + padding + padding + padding + padding + "\r\nEND:VEVENT\r\n";
            }
            text += "END:VCALENDAR\r\n";
        }
        m_folder->writeFile(name, text);
    }

    ExchangeJob::Work importOf(const QString& format, const QString& name) const
    {
        const QString connection = m_folder->connectionText();
        const QString path = m_folder->filePath(name);
        return [format, connection, path](const ExchangeFile::Progress& progress) {
            if (format == "csv") {
                return AddressExchange::importCsv(connection, "Friends", path, AddressExchange::Duplicates::Add, {},
                                                  progress);
            }
            if (format == "vcf") {
                return AddressExchange::importVCard(connection, "Friends", path, AddressExchange::Duplicates::Add,
                                                    progress);
            }
            return ScheduleExchange::importIcs(connection, "Work", path, progress);
        };
    }

    int storedItems(const QString& format) const
    {
        return m_folder->count(format == "ics" ? "ScheduleDetail" : "Addresses");
    }

private slots:
    void init()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        m_folder = std::make_unique<TestFolder>();
        m_folder->addRow("AddrBook", {{"AddrBookName", "Friends"}});
        m_folder->addRow("Schedule", {{"ScheduleName", "Work"}});
    }

    void cleanup()
    {
        m_folder.reset();
        Clock::setFixed({});
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("items");
        QTest::newRow("CSV") << "csv" << 25000;
        QTest::newRow("vCard") << "vcf" << 25000;
        QTest::newRow("iCalendar") << "ics" << 5000;
    }

    // A whole import tells a share that never falls and ends at the whole, and stores every item; meanwhile this
    // thread reads the book through a connection of its own and sees it as it was until the import ends.
    void progressRisesToTheWholeWhileTheFileStaysReadable_data() { formats_data(); }
    void progressRisesToTheWholeWhileTheFileStaysReadable()
    {
        QFETCH(QString, format);
        QFETCH(int, items);
        writeLargeFile(format, "in");
        QString error;
        const auto ours = DatabaseConnection::open(m_folder->connectionText(), error);
        QVERIFY2(ours, qPrintable(error));
        std::mutex seenLock;
        QList<int> seen;
        ExchangeJob job([&](const ExchangeFile::Progress& progress) {
            return importOf(format, "in")([&](int permille) {
                const std::lock_guard lock(seenLock);
                seen << permille;
                return progress(permille);
            });
        });
        const QString table = format == "ics" ? "ScheduleDetail" : "Addresses";
        while (!job.isFinished()) {
            SqlStatement count(*ours, QStringLiteral("SELECT count(*) FROM %1").arg(table));
            QVERIFY2(count.nextRow(), qPrintable(count.error()));
            QVERIFY(count.value(0).toInt() == 0 || count.value(0).toInt() == items);
            QTest::qWait(20);
        }
        const ExchangeReport report = job.report();
        QVERIFY2(report.ok(), qPrintable(report.error));
        QCOMPARE(report.written, items);
        QCOMPARE(storedItems(format), items);
        QVERIFY(seen.size() > 3);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(seen.first() > 0);
        QCOMPARE(seen.last(), 1000);
    }

    // Stopped while it checks the file, or half-way through storing it (after its first piece was stored), or
    // dropped by a window that closes: the import says so and nothing of it stays.
    void aCancelledImportLeavesNothing_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("cancelAt"); // the share from which the job is cancelled; -1: the job is dropped
        for (const QString format : {"csv", "vcf", "ics"}) {
            const int lastPass = format == "ics" ? 667 : 500;
            QTest::addRow("%s while checking", qPrintable(format)) << format << 0;
            QTest::addRow("%s while storing", qPrintable(format)) << format << lastPass + 1;
            QTest::addRow("%s dropped", qPrintable(format)) << format << -1;
        }
    }

    void aCancelledImportLeavesNothing()
    {
        QFETCH(QString, format);
        QFETCH(int, cancelAt);
        writeLargeFile(format, "in");
        std::atomic<bool> stopped = false;
        {
            ExchangeJob job([&](const ExchangeFile::Progress& progress) {
                return importOf(format, "in")([&](int permille) {
                    stopped = stopped || (cancelAt >= 0 && permille >= cancelAt) || !progress(permille);
                    return !stopped;
                });
            });
            if (cancelAt >= 0) {
                const ExchangeReport report = job.report();
                QCOMPARE(report.error, QStringLiteral("The import of %1 was cancelled: nothing of it was added.")
                                           .arg(m_folder->filePath("in")));
            }
        }
        QVERIFY(stopped);
        QCOMPARE(storedItems(format), 0);
    }
};

QTEST_GUILESS_MAIN(TestExchangeJob)
#include "tst_exchange_job.moc"
