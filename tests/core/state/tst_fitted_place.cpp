/*
 * Checks WindowFit::fitted, which takes a saved window rectangle, a screen's available area and
 * the frame's margins and gives the rectangle the window opens at. Each data row names an exact
 * result. The test slot then also checks that the result, grown by the frame from the same
 * top-left corner, lies inside the available area.
 */
#include "core/state/WindowFit.h"

#include <QTest>

// Where a saved window opens on the available area of a screen.
class TestFittedPlace : public QObject
{
    Q_OBJECT

private slots:
    void aSavedPlaceIsFittedToTheScreen_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QRect>("opened");

        const QRect screen(0, 0, 1280, 1024);
        QTest::newRow("fits: unchanged") << QRect(10, 20, 800, 605) << screen << QMargins() << QRect(10, 20, 800, 605);
        QTest::newRow("too large: the whole screen") << QRect(0, 0, 3000, 3000) << screen << QMargins() << screen;
        // Height 1400 is cut to 1024 and the top moves to 0. Width 1000 fits, so left 1500 moves
        // back until the right edge meets 1280: 1280 - 1000 = 280.
        QTest::newRow("too large and far away")
            << QRect(1500, 100, 1000, 1400) << screen << QMargins() << QRect(280, 0, 1000, 1024);
        // 1200 + 400 ends 320 past the right edge 1280, so left becomes 880 while the top stays.
        QTest::newRow("off to the right: moved back")
            << QRect(1200, 10, 400, 300) << screen << QMargins() << QRect(880, 10, 400, 300);
        QTest::newRow("above and left: moved in")
            << QRect(-500, -40, 400, 300) << screen << QMargins() << QRect(0, 0, 400, 300);
        // The frame adds 4 + 4 to the width and 30 + 4 to the height, so the client area shrinks
        // to 1272 by 990.
        QTest::newRow("title bar and borders count")
            << QRect(0, 0, 1280, 1024) << screen << QMargins(4, 30, 4, 4) << QRect(0, 0, 1272, 990);
        // The framed height is 300 + 34 = 334, so the top is lifted from 900 to 1024 - 334 = 690.
        QTest::newRow("a frame near the bottom is lifted")
            << QRect(100, 900, 400, 300) << screen << QMargins(4, 30, 4, 4) << QRect(100, 690, 400, 300);
        const QRect second(1280, 24, 1920, 1056); // a second screen to the right, under a top panel
        QTest::newRow("second screen: stays on it")
            << QRect(1400, 100, 800, 605) << second << QMargins() << QRect(1400, 100, 800, 605);
        // Fitted to the second screen's whole area, keeping its 24-pixel offset below the panel.
        QTest::newRow("second screen: under its panel") << QRect(1300, 0, 2000, 2000) << second << QMargins() << second;
        QTest::newRow("negative size: nothing to show")
            << QRect(10, 10, -5, -5) << screen << QMargins() << QRect(10, 10, 0, 0);
        QTest::newRow("no screen known: as saved")
            << QRect(5000, 5000, 300, 200) << QRect() << QMargins() << QRect(5000, 5000, 300, 200);
    }

    void aSavedPlaceIsFittedToTheScreen()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QRect, opened);
        const QRect fitted = WindowFit::fitted(saved, available, frame);
        QCOMPARE(fitted, opened);
        // Qt's contains() is false for null rectangles, so the no-screen and zero-size rows skip
        // this check.
        if (!available.isEmpty() && !fitted.isEmpty()) {
            const QRect framed(fitted.topLeft(), fitted.size().grownBy(frame)); // left and top are the frame's
            QVERIFY(available.contains(framed));
        }
    }
};

QTEST_GUILESS_MAIN(TestFittedPlace)
#include "tst_fitted_place.moc"
