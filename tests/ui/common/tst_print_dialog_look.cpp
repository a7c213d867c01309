#include "core/state/ColorRoles.h"
#include "core/state/Globals.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/PrintDialog.h"

#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QTest>
#include <QTimer>

// The platform's print dialog asked for over an organiser window, as the user sees it: no script, the real dialog.
class TestPrintDialogLook : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetGlobals(); }

    // The window's rules paint labels and tab pages in its own colours; the dialog's Copies and Options pages
    // turned black with unreadable labels when those rules reached it.
    void thePrintDialogKeepsThePlatformsColours()
    {
        globals().WindowTextColor = 0x00FF00;
        const QColor windowText = colorFromValue(globals().WindowTextColor);
        QVERIFY(windowText != QApplication::palette().color(QPalette::WindowText));

        QWidget window;
        window.setObjectName(QStringLiteral("TStyledWindow"));
        ColorScheme::InitColors(&window, ColorScheme::Surface::RecordWindow);
        window.show();

        QStringList coloured;
        int labels = 0;
        bool seen = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            seen = true;
            for (QLabel* label : dialog->findChildren<QLabel*>()) {
                label->ensurePolished();
                ++labels;
                if (label->palette().color(QPalette::WindowText) == windowText) {
                    coloured << label->text();
                }
            }
            dialog->reject();
        });
        QVERIFY(!PrintDialog::choose(&window));
        QVERIFY2(seen, "no print dialog was shown");
        QVERIFY(labels > 0);
        QVERIFY2(coloured.isEmpty(), qPrintable(coloured.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestPrintDialogLook)
#include "tst_print_dialog_look.moc"
