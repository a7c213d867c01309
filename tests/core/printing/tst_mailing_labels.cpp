#include "TestFolder.h"

#include "core/printing/LabelPrinter.h"
#include "core/printing/RecordingCanvas.h"
#include "core/printing/SelectionStatement.h"
#include "core/storage/DataSet.h"

#include <QTest>

Q_DECLARE_METATYPE(LabelLayout)

// The label layout file and the label grid, drawn on a recording canvas at 600 dots per inch.
class TestMailingLabels : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestFolder> m_folder;
    DataSet m_rows;

    void addNames(int count)
    {
        for (int index = 1; index <= count; ++index) {
            m_folder->addRow(
                QStringLiteral("Addresses"),
                {{"ADBOOKID", "Family"}, {"LASTNAME", QStringLiteral("Name%1").arg(index, 3, 10, QLatin1Char('0'))}});
        }
    }

    RecordingCanvas print(const LabelLayout& layout)
    {
        AddressCriteria criteria;
        criteria.allBooks = true;
        m_rows.close();
        m_rows.setConnectionString(m_folder->connectionText());
        m_rows.setQuery(addressStatement(criteria));
        if (!m_rows.open()) {
            qWarning("%s", qPrintable(m_rows.lastError()));
        }
        RecordingCanvas canvas;
        if (printLabels(canvas, m_rows, layout) != PrintOutcome::Printed) {
            qWarning("the labels were not printed");
        }
        return canvas;
    }

    static LabelLayout layout(int columns, int rows, int across, int down) { return {columns, rows, across, down}; }

private slots:
    void init() { m_folder = std::make_unique<TestFolder>(); }

    void cleanup()
    {
        m_rows.close();
        m_folder.reset();
    }

    void theDefaultGridOfFortyEightLabels()
    {
        addNames(49);
        const RecordingCanvas canvas = print(LabelLayout{});
        QCOMPARE(canvas.title(), QStringLiteral("Print Names and Address Labels"));
        QCOMPARE(canvas.pages(), 2);
        // Columns at 0.12, 3.07 and 6.02 in; rows at 0.3, 1.171875, 1.84375 ... 10.578125 in, lines 0.15 in lower.
        QCOMPARE(canvas.find(QStringLiteral("Name001")).at, QPoint(72, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name002")).at, QPoint(1842, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name003")).at, QPoint(3612, 270));
        QCOMPARE(canvas.find(QStringLiteral("Name004")).at, QPoint(72, 793));  // 1.321875 in = 793.125
        QCOMPARE(canvas.find(QStringLiteral("Name007")).at, QPoint(72, 1196)); // 1.99375 in = 1196.25
        QCOMPARE(canvas.find(QStringLiteral("Name046")).at, QPoint(72, 6437)); // 10.728125 in = 6436.875
        QCOMPARE(canvas.find(QStringLiteral("Name048")).page, 1);
        const RecordingCanvas::Text next = canvas.find(QStringLiteral("Name049"));
        QCOMPARE(next.page, 2);
        QCOMPARE(next.at, QPoint(72, 270));
        QCOMPARE(next.size, 14);
    }

    void gridPositions_data()
    {
        QTest::addColumn<LabelLayout>("grid");
        QTest::addColumn<int>("labels");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("page");
        QTest::addColumn<QPoint>("at");
        QTest::newRow("one column: the second label below the first")
            << layout(1, 16, 2, 2) << 2 << "Name002" << 1 << QPoint(72, 793);
        QTest::newRow("no vertical spaces: first row at 0.1 in")
            << layout(1, 16, 0, 0) << 1 << "Name001" << 1 << QPoint(72, 150);
        QTest::newRow("no vertical spaces: rows exactly P apart")
            << layout(1, 16, 0, 0) << 2 << "Name002" << 1 << QPoint(72, 553); // 0.921875 in = 553.125
        QTest::newRow("40 vertical spaces: first row at 4.1 in")
            << layout(1, 16, 2, 40) << 1 << "Name001" << 1 << QPoint(72, 2550);
        QTest::newRow("40 vertical spaces: second row at 8.1 + P in")
            << layout(1, 16, 2, 40) << 2 << "Name002" << 1 << QPoint(72, 5353); // 8.921875 in = 5353.125
        QTest::newRow("40 vertical spaces: the fifth row starts page two at 4.1 in")
            << layout(1, 16, 2, 40) << 5 << "Name005" << 2 << QPoint(72, 2550);
        QTest::newRow("seven in three columns: the seventh alone in row three")
            << layout(3, 16, 2, 2) << 7 << "Name007" << 1 << QPoint(72, 1196);
        QTest::newRow("a row top of exactly 10.7 in stays on its page")
            << layout(1, 5, 2, 10) << 5 << "Name005" << 1 << QPoint(72, 6510); // 10.7 + 0.15 in
        QTest::newRow("half a dot rounds to the even dot")
            << layout(1, 4, 0, 0) << 2 << "Name002" << 1 << QPoint(72, 1762); // 2.9375 in = 1762.5
    }

    void gridPositions()
    {
        QFETCH(LabelLayout, grid);
        QFETCH(int, labels);
        QFETCH(QString, name);
        QFETCH(int, page);
        QFETCH(QPoint, at);
        addNames(labels);
        const RecordingCanvas canvas = print(grid);
        const RecordingCanvas::Text text = canvas.find(name);
        QCOMPARE(text.page, page);
        QCOMPARE(text.at, at);
        if (labels == 7) {
            QCOMPARE(canvas.texts().size(), 7);
        }
    }

    void aLabelDrawsOnlyTheLinesItHas()
    {
        m_folder->addRow(QStringLiteral("Addresses"),
                         {{"ADBOOKID", "Family"}, {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02134"}});
        m_folder->addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"},
                                                       {"LASTNAME", "Smith"},
                                                       {"FIRSTNAME", "Ann"},
                                                       {"ADDRESS1", "1 Elm St"},
                                                       {"CITY", "Salem"}});
        const RecordingCanvas canvas = print(layout(3, 16, 2, 2));
        QCOMPARE(canvas.find(QStringLiteral("Boston,MA,02134")).at, QPoint(72, 270));
        QCOMPARE(canvas.find(QStringLiteral("Smith, Ann")).at, QPoint(1842, 270));
        QCOMPARE(canvas.find(QStringLiteral("1 Elm St")).at, QPoint(1842, 360));
        QCOMPARE(canvas.find(QStringLiteral("Salem")).at, QPoint(1842, 450));
        QCOMPARE(canvas.texts().size(), 4);
    }

    void anEmptySelectionStartsAndEndsAJob()
    {
        const RecordingCanvas canvas = print(LabelLayout{});
        QVERIFY(canvas.began() && canvas.ended());
        QVERIFY(canvas.texts().isEmpty());
    }

    void thePrintTimeReadingOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<LabelLayout>("read");
        QTest::newRow("missing file") << QByteArray() << layout(3, 16, 2, 2);
        QTest::newRow("four lines") << QByteArray("1\r\n10\r\n0\r\n40\r\n") << layout(1, 10, 0, 40);
        QTest::newRow("two lines") << QByteArray("2\r\n10\r\n") << layout(2, 10, 2, 2);
        QTest::newRow("a letter stops the reading") << QByteArray("2\r\nx\r\n5\r\n5\r\n") << layout(2, 16, 2, 2);
        QTest::newRow("no columns stops the reading") << QByteArray("0\r\n10\r\n") << layout(3, 16, 2, 2);
        QTest::newRow("no rows stops the reading") << QByteArray("1\r\n0\r\n5\r\n") << layout(1, 16, 2, 2);
        QTest::newRow("four columns stop the reading") << QByteArray("4\r\n10\r\n") << layout(3, 16, 2, 2);
        QTest::newRow("millions of rows stop the reading") << QByteArray("1\r\n17217212\r\n2\r\n") << layout(1, 16, 2, 2);
        QTest::newRow("negative spaces stop the reading") << QByteArray("2\r\n10\r\n-3\r\n5\r\n") << layout(2, 10, 2, 2);
    }

    void thePrintTimeReadingOfTheFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(LabelLayout, read);
        if (!file.isEmpty()) {
            m_folder->writeFile(kLabelLayoutFile, file);
        }
        const LabelLayout layout = readLabelLayout(m_folder->filePath(kLabelLayoutFile));
        QCOMPARE((QVector<int>{layout.columns, layout.rows, layout.spacesAcross, layout.spacesDown}),
                 (QVector<int>{read.columns, read.rows, read.spacesAcross, read.spacesDown}));
    }

    void theFieldChecks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("refused");
        QTest::addColumn<QString>("message");
        QTest::newRow("defaults") << QStringList{"3", "16", "2", "2"} << -1 << "";
        QTest::newRow("the bounds") << QStringList{"1", "40", "0", "40"} << -1 << "";
        QTest::newRow("four columns") << QStringList{"4", "16", "2", "2"} << 0
                                      << "Number of Columns must be between 1 and 3. ";
        QTest::newRow("no rows") << QStringList{"3", "0", "2", "2"} << 1 << "Number of Rows must be between 1 and 40. ";
        QTest::newRow("41 across") << QStringList{"3", "16", "41", "2"} << 2
                                   << "Number of Horizontal Spaces must be between 0 and 40. ";
        QTest::newRow("-1 down") << QStringList{"3", "16", "2", "-1"} << 3
                                 << "Number of Vertical Spaces must be between 0 and 40. ";
        QTest::newRow("a letter") << QStringList{"3", "x", "2", "2"} << 1 << "'x' is not a valid whole number. ";
        QTest::newRow("the first refusal only")
            << QStringList{"9", "99", "2", "2"} << 0 << "Number of Columns must be between 1 and 3. ";
    }

    void theFieldChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(int, refused);
        QFETCH(QString, message);
        const LabelFieldCheck check = checkLabelFields(fields);
        QCOMPARE(check.field, refused);
        QCOMPARE(check.message, message);
    }

    void theFieldsAreWrittenAndReadAsTyped()
    {
        const QString path = m_folder->filePath(kLabelLayoutFile);
        QVERIFY(writeLabelFields(path, {"2", "10", "02", "5"}).isEmpty());
        QCOMPARE(m_folder->readFile(kLabelLayoutFile), QByteArray("2\r\n10\r\n02\r\n5\r\n"));
        QCOMPARE(readLabelFields(path), std::optional<QStringList>({"2", "10", "02", "5"}));
        m_folder->writeFile(kLabelLayoutFile, "1\r\n7\r\n");
        QCOMPARE(readLabelFields(path), std::optional<QStringList>({"1", "7", "", ""}));
        QCOMPARE(readLabelFields(m_folder->filePath(QStringLiteral("none.ini"))), std::nullopt);
    }

    void layoutsThatRunPastThePage_data()
    {
        QTest::addColumn<LabelLayout>("grid");
        QTest::addColumn<int>("overflows");
        QTest::newRow("the defaults: both ways") << layout(3, 16, 2, 2) << 2;
        QTest::newRow("two columns of 3.75 in") << layout(2, 10, 2, 0) << 0;
        QTest::newRow("three columns without gaps") << layout(3, 10, 0, 0) << 1;
        QTest::newRow("one column, sixteen rows, no shift") << layout(1, 16, 0, 0) << 0;
        QTest::newRow("one column, sixteen rows, shifted") << layout(1, 16, 0, 2) << 1;
        QTest::newRow("one column, ten rows") << layout(1, 10, 0, 0) << 0;
    }

    void layoutsThatRunPastThePage()
    {
        QFETCH(LabelLayout, grid);
        QFETCH(int, overflows);
        QCOMPARE(labelOverflow(grid).size(), overflows);
    }
};

QTEST_GUILESS_MAIN(TestMailingLabels)
#include "tst_mailing_labels.moc"
