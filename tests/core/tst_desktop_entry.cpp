// The desktop entry: installing the "desktop" component of this build into a temporary prefix lays down the
// .desktop file that starts the program folder's organiser, the icon at every theme size and the metainfo,
// in the share/ folders a desktop reads, and nothing else.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The application id serves as the base name of the installed .desktop, metainfo and icon files,
// and as the expected Icon value.
const QString kAppId = QStringLiteral("org.varnadesk.Varnadesk");

// The build folder this test was built in: the nearest folder above the test holding CMakeCache.txt.
QString buildFolder()
{
    // Walks up from the test program's own folder; cdUp fails at the file-system root, which ends
    // the search with an empty path.
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists(QStringLiteral("CMakeCache.txt"))) {
        if (!dir.cdUp()) {
            return {};
        }
    }
    return dir.path();
}

// The value of a cache entry NAME:TYPE=VALUE of the build's CMakeCache.txt.
QString cacheValue(const QString& build, const QString& name)
{
    QFile cache(build + QStringLiteral("/CMakeCache.txt"));
    if (!cache.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // MultilineOption lets ^ and $ match at each line of the cache, and escaping the name keeps
    // characters such as '.' literal. A line CMAKE_COMMAND:INTERNAL=/usr/bin/cmake gives
    // /usr/bin/cmake, while a missing entry or an unreadable cache gives an empty string.
    const QRegularExpression entry(QStringLiteral("^%1:[A-Z]+=(.*)$").arg(QRegularExpression::escape(name)),
                                   QRegularExpression::MultilineOption);
    return entry.match(QString::fromUtf8(cache.readAll())).captured(1);
}

// A .desktop string value with its escapes (\s, \n, \t, \r, \\) undone.
QString unescaped(const QString& value)
{
    static const QMap<QChar, QChar> escapes = {{QLatin1Char('s'), QLatin1Char(' ')},
                                               {QLatin1Char('n'), QLatin1Char('\n')},
                                               {QLatin1Char('t'), QLatin1Char('\t')},
                                               {QLatin1Char('r'), QLatin1Char('\r')},
                                               {QLatin1Char('\\'), QLatin1Char('\\')}};
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash before any other character, or at the very end, is kept as it stands. ++i
        // consumes the escaped character, so a doubled backslash followed by s gives a backslash
        // and an s, not a space.
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size() && escapes.contains(value[i + 1])) {
            text += escapes.value(value[++i]);
        } else {
            text += value[i];
        }
    }
    return text;
}

// The keys of a .desktop file's [Desktop Entry] group, their values with the string escapes undone.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    QMap<QString, QString> keys;
    bool inGroup = false;
    // Each [group] header switches reading on or off, so only keys of the Desktop Entry group are
    // collected; a key that repeats keeps its last value.
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
        } else if (inGroup && line.contains(QLatin1Char('='))) {
            // The split is at the first '=', so a value may itself hold '='. The key is taken
            // verbatim, so a localised key such as Name[de] is a separate entry from Name.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            keys.insert(line.left(equals), unescaped(line.mid(equals + 1)));
        }
    }
    return keys;
}

// The program an Exec value starts: its first argument with the quoting and the %% of the field codes undone.
QString programOfExec(const QString& exec)
{
    QString program;
    // A quoted program ends at its closing quote and an unquoted one at the first space: "/opt/a
    // b/varnadesk" %U gives /opt/a b/varnadesk, and /usr/bin/varnadesk %U gives
    // /usr/bin/varnadesk.
    const bool quoted = exec.startsWith(QLatin1Char('"'));
    for (qsizetype i = quoted ? 1 : 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if ((quoted && c == QLatin1Char('"')) || (!quoted && c == QLatin1Char(' '))) {
            break;
        }
        // Inside quotes a backslash makes the next character literal, so an escaped quote does not
        // end the program.
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            program += exec[++i];
        } else {
            program += c;
        }
    }
    return program.replace(QLatin1String("%%"), QLatin1String("%"));
}

// The first text of each metainfo element, by element name (a launchable also by its type).
QMap<QString, QString> metainfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QMap<QString, QString> texts;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        QString name = xml.name().toString();
        // Launchables are keyed by their type as well, for example launchable:desktop-id, so
        // launchables of different types get separate keys.
        if (name == QLatin1String("launchable")) {
            name += QLatin1Char(':') + xml.attributes().value(QLatin1String("type")).toString();
        }
        // The root component is skipped, because reading its text would consume the whole
        // document. For every other element, readElementText consumes its children, so nested
        // elements never become keys of their own; only the first element of each name counts.
        if (!texts.contains(name) && name != QLatin1String("component")) {
            texts.insert(name, xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified());
        }
    }
    // A parse error is kept under "error", so the test can fail with the reader's message.
    if (xml.hasError()) {
        texts.insert(QStringLiteral("error"), xml.errorString());
    }
    return texts;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestDesktopEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installsOnlyTheDesktopFilesUnderShare();
    void entryStartsTheProgramFolderWithItsIcon();
    void iconAtEveryThemeSize_data();
    void iconAtEveryThemeSize();
    void scalableIconIsTheDrawing();
    void metainfoDescribesTheEntry();
    void desktopValidatorsAcceptTheFiles();

private:
    // These paths point into the install prefix, which is the temporary folder and is removed
    // together with the test object.
    QString installed(const QString& relative) const { return m_prefix.filePath(relative); }
    QString desktopFile() const { return installed(QStringLiteral("share/applications/%1.desktop").arg(kAppId)); }
    QString metainfoFile() const { return installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId)); }
    // Returns the sizes, as digit strings, of the varnadesk-N.png files in the source icon folder;
    // they drive both the expected file list and the per-size rows.
    static QStringList sourceIconSizes();

    QTemporaryDir m_prefix;
    QString m_build;
};

void TestDesktopEntry::initTestCase()
{
    // A failure here stops every test of the class, since they all read the files that this
    // install lays down.
    QVERIFY(m_prefix.isValid());
    m_build = buildFolder();
    QVERIFY2(!m_build.isEmpty(), "no CMakeCache.txt above the test program");
    // Uses the cmake program recorded in the build's cache, the one that configured this build.
    const QString cmake = cacheValue(m_build, QStringLiteral("CMAKE_COMMAND"));
    QVERIFY(QFileInfo(cmake).isExecutable());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    // Installs only the desktop component into the temporary prefix. Merged channels put both
    // output streams into the failure message, and the wait is capped at 60 seconds.
    install.start(cmake, {QStringLiteral("--install"), m_build, QStringLiteral("--prefix"), m_prefix.path(),
                          QStringLiteral("--component"), QStringLiteral("desktop")});
    QVERIFY(install.waitForFinished(60000));
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0, install.readAll().constData());
}

QStringList TestDesktopEntry::sourceIconSizes()
{
    QStringList sizes;
    const QRegularExpression sized(QStringLiteral("^varnadesk-(\\d+)\\.png$"));
    for (const QString& name : QDir(QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Icon")).entryList(QDir::Files)) {
        const QRegularExpressionMatch match = sized.match(name);
        if (match.hasMatch()) {
            sizes << match.captured(1);
        }
    }
    return sizes;
}

void TestDesktopEntry::installsOnlyTheDesktopFilesUnderShare()
{
    QStringList expected = {QStringLiteral("share/applications/%1.desktop").arg(kAppId),
                            QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId),
                            QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId)};
    for (const QString& size : sourceIconSizes()) {
        expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size, kAppId);
    }
    QStringList found;
    // Each file under the prefix is made relative to it so it can match the expected list. Sorting
    // both sides makes traversal order irrelevant, and exact equality fails on any extra or
    // missing file.
    QDirIterator files(m_prefix.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        found << QDir(m_prefix.path()).relativeFilePath(files.next());
    }
    expected.sort();
    found.sort();
    QCOMPARE(found, expected);
}

void TestDesktopEntry::entryStartsTheProgramFolderWithItsIcon()
{
    const QMap<QString, QString> entry = desktopEntry(desktopFile());
    // The program path is the build's VARNADESK_PROGRAM_DIR with /varnadesk appended.
    const QString program = cacheValue(m_build, QStringLiteral("VARNADESK_PROGRAM_DIR")) + QStringLiteral("/varnadesk");
    QCOMPARE(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Varnadesk"));
    QCOMPARE(entry.value(QStringLiteral("Icon")), kAppId);
    QCOMPARE(programOfExec(entry.value(QStringLiteral("Exec"))), program);
    // TryExec is compared as written, without the unquoting that Exec goes through.
    QCOMPARE(entry.value(QStringLiteral("TryExec")), program);
    // The main window's WM_CLASS class is the application name, which ties its windows to this entry.
    QCOMPARE(entry.value(QStringLiteral("StartupWMClass")), QStringLiteral("A Varnadesk"));
}

void TestDesktopEntry::iconAtEveryThemeSize_data()
{
    QTest::addColumn<int>("size");
    const QStringList sizes = sourceIconSizes();
    // Fails the data function when 48 or 256 is missing from the sources, rather than quietly
    // running fewer rows.
    QVERIFY(sizes.contains(QStringLiteral("48")) && sizes.contains(QStringLiteral("256")));
    for (const QString& size : sizes) {
        QTest::newRow(qPrintable(size)) << size.toInt();
    }
}

void TestDesktopEntry::iconAtEveryThemeSize()
{
    QFETCH(int, size);
    // The first arg fills both %1 places with the size and the second fills %2 with the id, so 48
    // gives share/icons/hicolor/48x48/apps/org.varnadesk.Varnadesk.png.
    const QString path = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId));
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
}

void TestDesktopEntry::scalableIconIsTheDrawing()
{
    QCOMPARE(contentsOf(installed(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(kAppId))),
             contentsOf(QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Icon/varnadesk.svg")));
}

void TestDesktopEntry::metainfoDescribesTheEntry()
{
    const QMap<QString, QString> texts = metainfo(metainfoFile());
    // An empty "error" means the metainfo parsed as XML; the name must also equal the desktop
    // entry's Name.
    QCOMPARE(texts.value(QStringLiteral("error")), QString());
    QCOMPARE(texts.value(QStringLiteral("id")), kAppId);
    QCOMPARE(texts.value(QStringLiteral("launchable:desktop-id")), kAppId + QStringLiteral(".desktop"));
    QCOMPARE(texts.value(QStringLiteral("name")), desktopEntry(desktopFile()).value(QStringLiteral("Name")));
    QVERIFY(!texts.value(QStringLiteral("summary")).isEmpty());
}

void TestDesktopEntry::desktopValidatorsAcceptTheFiles()
{
    const QString desktopValidator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    const QString appstream = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
    // Skips only when both validators are absent; if just one is missing, it is passed over in the
    // loop below.
    if (desktopValidator.isEmpty() && appstream.isEmpty()) {
        QSKIP("neither desktop-file-validate nor appstreamcli is installed");
    }
    const QList<QStringList> runs = {
        {desktopValidator, desktopFile()},
        {appstream, QStringLiteral("validate"), QStringLiteral("--no-net"), metainfoFile()}};
    for (const QStringList& run : runs) {
        if (run.first().isEmpty()) {
            continue;
        }
        QProcess validator;
        validator.setProcessChannelMode(QProcess::MergedChannels);
        // The first item of a run is the program and the rest are its arguments; only the exit
        // code decides, with the merged output as the failure message.
        validator.start(run.first(), run.mid(1));
        QVERIFY(validator.waitForFinished(60000));
        QVERIFY2(validator.exitCode() == 0, validator.readAll().constData());
    }
}

QTEST_GUILESS_MAIN(TestDesktopEntry)
#include "tst_desktop_entry.moc"
