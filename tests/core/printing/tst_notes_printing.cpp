/*
 * Checks the clip notes printout against NoteBook rows held in a fresh TestFolder. print() opens
 * the notes chosen by a shown name and a picked list into m_notes, then records printNotes on a
 * RecordingCanvas. The tests compare the title, the order of the texts below the header, and their
 * dot positions. init() fixes the locale and the clock so the header text stays the same from run
 * to run, and cleanup() releases both.
 */
#include "PrintingFixture.h"
#include "TestFolder.h"

#include "core/printing/NotesPrinter.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"

#include <QLocale>
#include <QTest>

// The clip notes printout drawn on a recording canvas at 600 dots per inch: one line a note, 54 a page.
class TestNotesPrinting : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    DataSet m_notes;

    // The same SHOWN name goes into the query and into the printout, which puts it in the title.
    RecordingCanvas print(const QString& shown, const QStringList& picked)
    {
        openSelection(m_notes, *m_folder, notesStatement(shown, picked));
        return recordPrintout([&](PrintCanvas& canvas) { return printNotes(canvas, shown, m_notes); });
    }

    // The texts drawn below the header's rule on PAGE, in drawing order.
    static QStringList bodyOf(const RecordingCanvas& canvas, int page)
    {
        QStringList body;
        for (const RecordingCanvas::Text& text : canvas.textsOn(page)) {
            // 750 dots is 1.25 in: the column heads at 660 lie above it, and every note line, from
            // 840 down, lies below it.
            if (text.at.y() > 750) {
                body << text.text;
            }
        }
        return body;
    }

private slots:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(14, 5, 9)));
        m_folder = std::make_unique<TestFolder>();
    }

    void cleanup()
    {
        m_notes.close();
        m_folder.reset();
        Clock::setFixed({});
    }

    void pickedNotesPrintInNameOrderWhereTheSchemeSays()
    {
        for (const char* name : {"c", "a", "b", "d"}) {
            m_folder->addRow(QStringLiteral("NoteBook"), {{"NoteBookName", name},
                                                          {"NoteBookDesc", QStringLiteral(" Note %1 ").arg(name)},
                                                          {"NoteBookIcon", QStringLiteral("/icons/%1.ico").arg(name)},
                                                          {"NoteBookMemo", "Forty characters: line one\nline two..."}});
        }
        // With a picked list, only the picked notes print, sorted by name; "d" appears only in the
        // title.
        const RecordingCanvas canvas = print(QStringLiteral("d"), {"c", "a", "b"});
        QCOMPARE(canvas.title(), QStringLiteral("Print Notes - d"));
        // 30 characters, the newline among them, then an ellipsis: the memo is cut at a character
        // count, not at its first line.
        const QString memo = QStringLiteral("Forty characters: line one\nlin\u2026");
        // Descriptions print trimmed, with the icon path and the memo following in their own
        // columns.
        QCOMPARE(bodyOf(canvas, 1), (QStringList{"Note a", "/icons/a.ico", memo, "Note b", "/icons/b.ico", memo,
                                                 "Note c", "/icons/c.ico", memo}));
        QCOMPARE(canvas.find(QStringLiteral("Notes Description")).at, QPoint(120, 660));
        QCOMPARE(canvas.find(QStringLiteral("Notes Icon Path")).at, QPoint(1680, 660));
        QCOMPARE(canvas.find(QStringLiteral("Notes Memo")).at, QPoint(3480, 660));
        // Columns sit at 0.2, 2.8 and 5.8 in; the first note is at 1.4 in and each next one 0.15
        // in lower, so the third note's line is at 1020.
        QCOMPARE(canvas.find(QStringLiteral("Note a")).at, QPoint(120, 840));
        QCOMPARE(canvas.find(QStringLiteral("/icons/b.ico")).at, QPoint(1680, 930));
        QCOMPARE(canvas.texts().last().at, QPoint(3480, 1020));
    }

    void fiftyFourNotesFillAPage()
    {
        // Each of the 55 notes has a description only, so it draws one text and the body count
        // equals the notes on a page.
        for (int note = 1; note <= 55; ++note) {
            m_folder->addRow(QStringLiteral("NoteBook"),
                             {{"NoteBookName", QStringLiteral("N%1").arg(note, 2, 10, QLatin1Char('0'))},
                              {"NoteBookDesc", QStringLiteral("Note %1").arg(note, 2, 10, QLatin1Char('0'))}});
        }
        QStringList all;
        for (int note = 1; note <= 55; ++note) {
            all << QStringLiteral("N%1").arg(note, 2, 10, QLatin1Char('0'));
        }
        const RecordingCanvas canvas = print(QStringLiteral("N01"), all);
        QCOMPARE(canvas.pages(), 2);
        QCOMPARE(bodyOf(canvas, 1).size(), 54);
        // The 54th line lies at 840 + 53 × 90 = 5610.
        QCOMPARE(canvas.find(QStringLiteral("Note 54")).at, QPoint(120, 5610));
        const RecordingCanvas::Text last = canvas.find(QStringLiteral("Note 55"));
        QCOMPARE(last.page, 2);
        QCOMPARE(last.at, QPoint(120, 840));
    }

    // The line shows 30 characters of a memo; one that goes on ends in an ellipsis, one that fits is whole.
    void aCutMemoEndsInAnEllipsis_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("printed");
        const QString thirty = QStringLiteral("Buy milk, eggs and bread today");
        QTest::newRow("29 characters") << thirty.left(29) << thirty.left(29);
        QTest::newRow("30 characters") << thirty << thirty;
        QTest::newRow("31 characters") << thirty + u'!' << thirty + QStringLiteral("\u2026");
    }

    void aCutMemoEndsInAnEllipsis()
    {
        QFETCH(QString, memo);
        QFETCH(QString, printed);
        m_folder->addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "Shop"}, {"NoteBookMemo", memo}});
        const RecordingCanvas canvas = print(QStringLiteral("Shop"), {});
        // With nothing picked, only the shown note prints; its empty description still draws an
        // empty text, while its empty icon path draws none.
        QCOMPARE(bodyOf(canvas, 1), (QStringList{"", printed}));
        QCOMPARE(canvas.find(printed).at, QPoint(3480, 840));
    }

    void theShownNoteAloneAndMissingValues()
    {
        m_folder->addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "Kate's"}, {"NoteBookMemo", "Short"}});
        m_folder->addRow(QStringLiteral("NoteBook"), {{"NoteBookName", "Other"}, {"NoteBookDesc", "Other"}});
        // "Other" is in the folder but is neither shown nor picked, so it is left out.
        const RecordingCanvas canvas = print(QStringLiteral("Kate's"), {});
        QCOMPARE(canvas.title(), QStringLiteral("Print Notes - Kate's"));
        QCOMPARE(bodyOf(canvas, 1), (QStringList{"", "Short"}));
    }
};

QTEST_GUILESS_MAIN(TestNotesPrinting)
#include "tst_notes_printing.moc"
