// The organiser's start removes what killed work left in its folder, and keeps everything else.

#include "GuiFixture.h"

#include "core/state/Clock.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A file as killed work, or the user, left it a day before the start.
void layDown(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("left");
    // Flushing before the time is set keeps a later write of buffered bytes from moving the
    // modification time back to now.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(Clock::now().addDays(-1), QFileDevice::FileModificationTime));
}

} // namespace

class TestStartLeftovers : public QObject
{
    Q_OBJECT

private slots:
    void theStartRemovesWhatKilledWorkLeft()
    {
        GuiFixture f;
        const QString pictures = f.folder.filePath(QStringLiteral("Pictures"));
        // Only Smith_John.jpg is named by a row. Doe_Jane.jpg, named by no row, must go, while
        // holiday.jpg, also named by no row, must stay.
        f.folder.addRow(QStringLiteral("Addresses"),
                        {{"ADBOOKID", "family"},
                         {"LASTNAME", "Smith"},
                         {"PicturePath", QString(pictures + QStringLiteral("/Smith_John.jpg"))}});
        // Both halves of a rekey, the file and its journal, count as leftovers, as does a backup
        // still marked .partial.
        const QStringList leftovers{".Tolvamer.Mdb.rekey-9999999", ".Tolvamer.Mdb.rekey-9999999-journal",
                                    "Backups/Tolvamer-20261211-080000.Mdb.partial", "Pictures/Doe_Jane.jpg"};
        // A finished backup from an hour before the partial one is kept.
        const QStringList kept{"Backups/Tolvamer-20261211-070000.Mdb", "Pictures/Smith_John.jpg",
                               "Pictures/holiday.jpg"};
        for (const QString& name : leftovers + kept) {
            layDown(f.folder.filePath(name));
        }
        // Building the main window is enough to run the start's cleanup; the checks follow with no
        // further events.
        f.mainWindow();
        for (const QString& name : leftovers) {
            QVERIFY2(!QFileInfo::exists(f.folder.filePath(name)), qPrintable(name));
        }
        for (const QString& name : kept) {
            QVERIFY2(QFileInfo::exists(f.folder.filePath(name)), qPrintable(name));
        }
    }
};

QTEST_MAIN(TestStartLeftovers)
#include "tst_start_leftovers.moc"
