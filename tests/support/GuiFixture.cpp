/*
 * The constructor sets the process-wide state that window tests need, and the destructor undoes
 * it. In between, mainWindow creates the main window on first use. click, trigger and typeInto
 * drive widgets found by object name, and fail the test through QVERIFY2 when the widget is
 * missing or unusable.
 */
#include "GuiFixture.h"

#include "core/schedules/DesktopNotices.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "core/state/ProgramFolder.h"
#include "ui/common/AppIcon.h"
#include "ui/common/Choosers.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>

GuiFixture::GuiFixture(const QString& password)
    : folder(password)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setWindowIcon(applicationIcon()); // as the program's entry point does
    resetGlobals();
    // The destructor points the program back with an empty path.
    overrideProgramFolder(folder.path());
    Prompts::script();
    Choosers::script();
    ModalDialog::script();
    PrintDialog::script();
    DesktopNotices::record(); // no window test sends a notification to the desktop it runs on
    // A fixed clock makes the dates that windows show identical on every run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
}

GuiFixture::~GuiFixture()
{
    if (m_main) {
        m_main->close();
        m_main.reset();
    }
    // Dialogs and other top-level windows still open are closed too.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        window->close();
    }
    // Runs pending deleteLater requests now, so the closed windows are gone before the folder and
    // clock are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    overrideProgramFolder({});
    DesktopNotices::stopRecording();
    Clock::setFixed({});
}

TAddrBook1& GuiFixture::mainWindow()
{
    if (!m_main) {
        m_main = std::make_unique<TAddrBook1>();
        m_main->show();
    }
    return *m_main;
}

void GuiFixture::click(QWidget* root, const QString& name)
{
    auto* button = root->findChild<QAbstractButton*>(name);
    QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(name)));
    // A disabled button's click does nothing, so the test fails instead of passing silently.
    QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("%1 is disabled").arg(name)));
    button->click();
}

void GuiFixture::trigger(QWidget* root, const QString& name)
{
    auto* action = root->findChild<QAction*>(name);
    QVERIFY2(action, qPrintable(QStringLiteral("no action %1").arg(name)));
    QVERIFY2(action->isEnabled(), qPrintable(QStringLiteral("%1 is disabled").arg(name)));
    action->trigger();
}

void typeInto(QWidget* root, const QString& name, const QString& text)
{
    auto* line = root->findChild<QLineEdit*>(name);
    QVERIFY2(line, qPrintable(QStringLiteral("no field %1").arg(name)));
    QVERIFY2(!line->isReadOnly(), qPrintable(QStringLiteral("%1 is read-only").arg(name)));
    line->setFocus();
    line->selectAll();
    // An empty TEXT clears the selection with Backspace, since typing no keys would leave it in
    // place.
    if (text.isEmpty()) {
        QTest::keyClick(line, Qt::Key_Backspace);
    } else {
        QTest::keyClicks(line, text);
    }
    // Tab moves focus out, then editingFinished is emitted so handlers bound to that signal run.
    QTest::keyClick(line, Qt::Key_Tab);
    emit line->editingFinished();
}
