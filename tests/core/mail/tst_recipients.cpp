/*
 * Checks two readings of the To text, split at semicolons with no trimming. forSending stops at
 * the first empty or blank piece, while addressList keeps such pieces, drops only an empty last
 * one and keeps at most 100. indexOf finds an address ignoring letter case but not blanks, and
 * isListed agrees with it except that an empty address always counts as listed.
 */
#include "core/mail/Recipients.h"

#include <QTest>

// The To text read as the recipients of a send and as the address list that lookups use.
class TestRecipients : public QObject
{
    Q_OBJECT

private slots:
    void recipientsForSending_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QStringList>("recipients");
        QTest::newRow("three joined by ;") << "a@x.com;b@x.com;c@x.com" << QStringList{"a@x.com", "b@x.com", "c@x.com"};
        QTest::newRow("final ; adds none") << "a@x.com;b@x.com;" << QStringList{"a@x.com", "b@x.com"};
        // The blank stays part of the second recipient.
        QTest::newRow("blank after ; is kept") << "a@x.com; b@x.com" << QStringList{"a@x.com", " b@x.com"};
        // The empty piece between the two semicolons stops the list, so the later address is lost.
        QTest::newRow("two ; in a row end the list") << "a@x.com;;b@x.com" << QStringList{"a@x.com"};
        // A piece of only blanks stops the list just as an empty one does.
        QTest::newRow("blank piece ends the list") << "a@x.com; ;b@x.com" << QStringList{"a@x.com"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("one address") << "ann@example.com" << QStringList{"ann@example.com"};
    }

    void recipientsForSending()
    {
        QFETCH(QString, toText);
        QFETCH(QStringList, recipients);
        QCOMPARE(Recipients::forSending(toText), recipients);
    }

    void addressListKeepsBlanksAndDropsAnEmptyLastPiece()
    {
        QCOMPARE(Recipients::addressList("a@x.com; b@x.com;"), (QStringList{"a@x.com", " b@x.com"}));
        // Unlike forSending, addressList keeps the empty middle piece.
        QCOMPARE(Recipients::addressList("a;;b"), (QStringList{"a", "", "b"}));
        QStringList many;
        for (int index = 0; index < 120; ++index) {
            many << QString::number(index);
        }
        // 120 pieces go in and only the first 100 come back.
        QCOMPARE(Recipients::addressList(many.join(u';')), many.mid(0, 100));
    }

    void lookUp_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("index"); // -1: not found
        QTest::newRow("letter case ignored") << "ann@x.com;Bob@X.com"
                                             << "bob@x.com" << 1;
        QTest::newRow("blank in the text counts") << "ann@x.com; bob@x.com"
                                                  << "bob@x.com" << -1;
        QTest::newRow("missing") << "ann@x.com"
                                 << "carl@x.com" << -1;
        // 9999 gets no special meaning and is searched for like any address.
        QTest::newRow("9999 is an address like any other") << "ann@x.com;bob@x.com"
                                                           << "9999" << -1;
        QTest::newRow("9999 found where it stands") << "ann@x.com;9999"
                                                    << "9999" << 1;
    }

    void lookUp()
    {
        QFETCH(QString, toText);
        QFETCH(QString, address);
        QFETCH(int, index);
        const std::optional<int> found = Recipients::indexOf(toText, address);
        // value_or(-1) turns "not found" into the -1 the rows use.
        QCOMPARE(found.value_or(-1), index);
        QCOMPARE(Recipients::isListed(toText, address), index >= 0);
    }

    void anEmptyAddressCountsAsFound()
    {
        // An empty address counts as found even in an empty To text.
        QVERIFY(Recipients::isListed("ann@x.com", ""));
        QVERIFY(Recipients::isListed("", ""));
    }
};

QTEST_GUILESS_MAIN(TestRecipients)
#include "tst_recipients.moc"
