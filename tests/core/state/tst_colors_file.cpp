/*
 * Checks SaveColors and LoadColors on Colors.Ini in a temporary folder: one signed decimal number
 * per role, each line ended by CR LF, read back in order into a ColorRoles. A missing file changes
 * nothing, and a short file leaves 0 in the roles it lacks. A line that is not a number leaves its
 * role as it was.
 */
#include "core/state/ColorRoles.h"

#include <QTemporaryDir>
#include <QTest>

class TestColorsFile : public QObject
{
    Q_OBJECT

private slots:
    void theDefaultsAreWrittenAsSignedNumbers()
    {
        QTemporaryDir dir;
        QCOMPARE(SaveColors(dir.path(), defaultColors()), QString());
        QFile file(dir.filePath(QStringLiteral("Colors.Ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The defaults take 21 lines, in the order in which the roles are read back.
        QCOMPARE(file.readAll(), QByteArray("-16777213\r\n-16777214\r\n-16777208\r\n-16777194\r\n12632256\r\n"
                                            "-16777208\r\n12632256\r\n0\r\n16777215\r\n0\r\n16777215\r\n0\r\n"
                                            "-16777211\r\n8421504\r\n-16777208\r\n32896\r\n8421504\r\n8388608\r\n"
                                            "8421504\r\n16777215\r\n8388608\r\n"));
    }

    void aMissingFileLeavesTheRolesAsTheyWere()
    {
        QTemporaryDir dir;
        ColorRoles roles = defaultColors();
        roles.ListColor = 0x123456;
        // With no Colors.Ini in the folder, ListColor keeps the value set before the call.
        LoadColors(dir.path(), roles);
        QCOMPARE(roles.ListColor, 0x123456);
    }

    void aFileOfFiveLinesReadsZeroForTheRest()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Colors.Ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("1\r\n2\r\n3\r\n4\r\n5\r\n");
        file.close();
        ColorRoles roles = defaultColors();
        LoadColors(dir.path(), roles);
        // The fifth line lands in ToolbarColorEnd; the roles after it read 0, not their defaults.
        QCOMPARE(roles.ToolbarColorEnd, 5);
        QCOMPARE(roles.ToolbarTextColor, 0);
        QCOMPARE(roles.ButtonTextColor, 0);
    }

    void aDamagedLineKeepsTheRolesReadBeforeIt()
    {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("Colors.Ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("255\r\nred\r\n3\r\n");
        file.close();
        ColorRoles roles = defaultColors();
        LoadColors(dir.path(), roles);
        QCOMPARE(roles.MainColorStart, 255);
        // "red" is not a number, so MainColorEnd keeps its default, while the 255 read before it
        // stays.
        QCOMPARE(roles.MainColorEnd, defaultColors().MainColorEnd);
        // colorFromValue takes the low byte as red: 255 is pure red, and 0x800000 puts 128 in
        // blue.
        QCOMPARE(colorFromValue(roles.MainColorStart), QColor(255, 0, 0));
        QCOMPARE(colorFromValue(0x800000), QColor(0, 0, 128));
    }
};

QTEST_GUILESS_MAIN(TestColorsFile)
#include "tst_colors_file.moc"
