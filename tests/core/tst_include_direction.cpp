// The folders' direction: app -> ui/frame -> ui/<feature> -> ui/common -> core, and inside core the printing,
// mail, exchange and sync folders over the rest. Every "#include" of src/ is read and checked against it.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace {

// These core folders may include each other and the rest of core, but no other core folder may
// include them.
const QStringList kLateCoreFolders = {QStringLiteral("printing"), QStringLiteral("mail"), QStringLiteral("exchange"),
                                      QStringLiteral("sync")};

// The first two folders of a path below src/ ("ui/addresses/Address.h" -> {"ui", "addresses"}).
QStringList placeOf(const QString& path)
{
    // Only the first two parts count. A file directly in a folder, or an include with no folder,
    // has fewer than two parts and is never checked.
    return path.split(QLatin1Char('/')).mid(0, 2);
}

// Why FROM may not include WHAT, or an empty text when it may.
QString forbidden(const QString& from, const QString& what)
{
    const QStringList source = placeOf(from);
    const QStringList target = placeOf(what);
    // An include with no folder part, and any include from a source under app/, is always allowed.
    if (source.size() < 2 || target.size() < 2 || source[0] == QLatin1String("app")) {
        return {};
    }
    if (source[0] == QLatin1String("core")) {
        if (target[0] == QLatin1String("ui")) {
            return QStringLiteral("core never includes ui");
        }
        // A target in printing, mail, exchange or sync may be read only from one of those same
        // four. So core/printing may read core/storage, but core/storage may not read core/mail.
        const bool lateTarget = kLateCoreFolders.contains(target[1]);
        if (lateTarget && !kLateCoreFolders.contains(source[1])) {
            return QStringLiteral("only core/printing, core/mail, core/exchange and core/sync read each other's kind");
        }
        return {};
    }
    // From here on the source is not in core or app. Any target outside ui/, the source's own
    // feature folder and ui/common are always allowed.
    if (target[0] != QLatin1String("ui") || target[1] == source[1] || target[1] == QLatin1String("common")) {
        return {};
    }
    // frame/ may include every other ui folder.
    if (source[1] == QLatin1String("frame")) {
        return {};
    }
    if (source[1] == QLatin1String("common")) {
        return QStringLiteral("ui/common includes no window folder");
    }
    // The remaining case is a feature folder including another feature or frame/, for example
    // ui/schedules including ui/addresses.
    return QStringLiteral("a ui feature folder includes neither another feature nor frame/");
}

} // namespace

class TestIncludeDirection : public QObject
{
    Q_OBJECT

private slots:
    void rulesTellRightFromWrong_data();
    void rulesTellRightFromWrong();
    void sourcesFollowTheDirection();
};

void TestIncludeDirection::rulesTellRightFromWrong_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("core reads core") << "core/schedules/PlannerRows.cpp"
                                     << "core/storage/DataSet.h" << true;
    QTest::newRow("core reads ui") << "core/storage/DataSet.cpp"
                                   << "ui/common/Prompts.h" << false;
    QTest::newRow("printing reads storage") << "core/printing/PageScheme.cpp"
                                            << "core/storage/DataSet.h" << true;
    QTest::newRow("storage reads mail") << "core/storage/DataSet.cpp"
                                        << "core/mail/MailService.h" << false;
    QTest::newRow("feature reads common") << "ui/addresses/Address.cpp"
                                          << "ui/common/Frame.h" << true;
    QTest::newRow("feature reads core") << "ui/addresses/Address.cpp"
                                        << "core/text/PhoneFormat.h" << true;
    QTest::newRow("feature reads frame") << "ui/addresses/Address.cpp"
                                         << "ui/frame/AddrBook.h" << false;
    QTest::newRow("feature reads feature") << "ui/schedules/SchdDetl.cpp"
                                           << "ui/addresses/Address.h" << false;
    QTest::newRow("common reads feature") << "ui/common/RecordWindow.cpp"
                                          << "ui/notes/NoteBook.h" << false;
    QTest::newRow("frame reads features") << "ui/frame/AddrBook.cpp"
                                          << "ui/notes/NoteBook.h" << true;
    QTest::newRow("app reads frame") << "app/main.cpp"
                                     << "ui/frame/AddrBook.h" << true;
}

void TestIncludeDirection::rulesTellRightFromWrong()
{
    QFETCH(QString, from);
    QFETCH(QString, what);
    QFETCH(bool, allowed);
    // An empty reason means allowed, and each row pins down one branch of forbidden.
    QCOMPARE(forbidden(from, what).isEmpty(), allowed);
}

void TestIncludeDirection::sourcesFollowTheDirection()
{
    const QString root = QStringLiteral(VARNADESK_SOURCE_DIR "/src/");
    // Only quoted includes match, so angle-bracket library includes are left alone. Spaces may
    // stand around the #, and MultilineOption anchors ^ at every line.
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                     QRegularExpression::MultilineOption);
    QStringList wrong;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString from = file.fileName().mid(root.size());
        ++files;
        auto matches = include.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            const QString what = matches.next().captured(1);
            const QString why = forbidden(from, what);
            if (!why.isEmpty()) {
                wrong << QStringLiteral("%1 includes %2: %3").arg(from, what, why);
            }
        }
    }
    // Requiring more than 50 files guards against a wrong root, which would find nothing and pass
    // without checking anything.
    QVERIFY2(files > 50, "the sources were not found");
    // All violations are gathered first and then reported together, one per line.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestIncludeDirection)
#include "tst_include_direction.moc"
