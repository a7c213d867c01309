/*
 * Checks how AccessKeys marks each caption's access letter with an ampersand, given letters the
 * window has already reserved. One AccessKeys serves every caption of a row in order, so letters
 * taken by earlier captions are not given again. The rows show the rules: word starts first, then
 * any letter, letter case ignored, literal ampersands doubled, and a caption with no free letter
 * left unchanged.
 */
#include "core/text/AccessKeys.h"

#include <QTest>

// The access letters a window's captions are given.
class TestAccessKeys : public QObject
{
    Q_OBJECT

private slots:
    void eachCaptionGetsItsOwnLetter_data()
    {
        QTest::addColumn<QString>("reserved");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("word starts first")
            << "FE" << QStringList{"Enter Address Book Name:", "Enter Address Book Description:"}
            << QStringList{"Enter &Address Book Name:", "Enter Address &Book Description:"};
        // The second 'Lane' gets n, since L and a are already taken.
        QTest::newRow("then any letter") << "" << QStringList{"Last Name:", "Lane", "Lane"}
                                         << QStringList{"&Last Name:", "L&ane", "La&ne"};
        QTest::newRow("letter case is one letter")
            << "f" << QStringList{"First Name:", "fax"} << QStringList{"First &Name:", "f&ax"};
        QTest::newRow("ampersands show") << "" << QStringList{"Name & Address"} << QStringList{"&Name && Address"};
        QTest::newRow("no free letter") << "AB" << QStringList{"ab", "Ba:"} << QStringList{"ab", "Ba:"};
    }

    void eachCaptionGetsItsOwnLetter()
    {
        QFETCH(QString, reserved);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, marked);
        AccessKeys keys(reserved);
        QStringList result;
        for (const QString& caption : captions) {
            result << keys.mark(caption);
        }
        QCOMPARE(result, marked);
    }
};

QTEST_MAIN(TestAccessKeys)
#include "tst_access_keys.moc"
