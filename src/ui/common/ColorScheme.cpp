#include "ui/common/ColorScheme.h"

#include "core/state/Globals.h"

#include <QColor>
#include <QWidget>

namespace {

QString name(qint32 role)
{
    return colorFromValue(role).name();
}

// Start to end in the upper half and back in the lower half; buttons run start to end all the way.
QString gradient(qint32 start, qint32 end, bool mirrored = true)
{
    if (!mirrored) {
        return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
            .arg(name(start), name(end));
    }
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:1 %1)")
        .arg(name(start), name(end));
}

const QString kLists =
    QStringLiteral("QTreeView, QListView, QTableView, QComboBox, QProgressBar, QHeaderView::section");
const QString kEntries = QStringLiteral("QLineEdit, QTextEdit, QPlainTextEdit, QDateEdit, QDateTimeEdit, QSpinBox");
const QString kBoldable = QStringLiteral("QLabel, QLineEdit, QTextEdit, QPlainTextEdit, QDateEdit, QDateTimeEdit, "
                                         "QTreeView, QListView, QTableView, QComboBox, QPushButton, QToolButton, "
                                         "QCheckBox");

// A darker shade of ROLE, for the edges of the controls painted in it.
QString edge(qint32 role)
{
    return colorFromValue(role).darker(170).name();
}

// Halfway between TEXT and BACK: text that shows it cannot be used now, on any colours a user chose.
QString faded(qint32 text, qint32 back)
{
    const QColor a = colorFromValue(text);
    const QColor b = colorFromValue(back);
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2).name();
}

// Lists and drop-down lists in the list colours, framed and with a drop-down button, so that a list in use
// never looks like a disabled one; a disabled list greys its text.
QString listRules(const TGlobals& g)
{
    QString rules;
    rules += QStringLiteral("%1 { background-color: %2; color: %3; }\n")
                 .arg(kLists, name(g.ListColor), name(g.ListTextColor));
    rules += QStringLiteral("QListView, QComboBox { border: 1px solid %1; border-radius: 2px; }\n"
                            "QComboBox { padding: 1px 4px; }\n"
                            "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: top right; "
                            "width: 16px; border-left: 1px solid %1; background: %2; }\n"
                            "QComboBox::down-arrow { image: url(:/look/arrow-down.png); }\n")
                 .arg(edge(g.ListColor), gradient(g.ButtonColorEnd, g.ButtonColorStart, false));
    rules += QStringLiteral("QTreeView:disabled, QListView:disabled, QTableView:disabled, QComboBox:disabled "
                            "{ color: %1; }\n")
                 .arg(colorFromValue(g.ListColor).darker(140).name());
    return rules;
}

QString commonRules(const TGlobals& g)
{
    QString rules = listRules(g);
    rules += QStringLiteral("%1 { background-color: %2; color: %3; }\n")
                 .arg(kEntries, name(g.EntryColor), name(g.EntryTextColor));
    rules += QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 3px; "
                            "padding: 3px 10px; }\n")
                 .arg(gradient(g.ButtonColorStart, g.ButtonColorEnd, false), name(g.ButtonTextColor),
                      name(g.ButtonColorStart));
    rules += QStringLiteral("QPushButton:pressed { background: %1; }\n")
                 .arg(gradient(g.ButtonColorEnd, g.ButtonColorStart, false));
    // A disabled button or entry fades its text, so that the one that can be used while work runs stands out.
    rules += QStringLiteral("QPushButton:disabled { color: %1; }\n").arg(faded(g.ButtonTextColor, g.ButtonColorEnd));
    rules += QStringLiteral("%1 { color: %2; }\n")
                 .arg(QString(kEntries).replace(QStringLiteral(","), QStringLiteral(":disabled,")) +
                          QStringLiteral(":disabled"),
                      faded(g.EntryTextColor, g.EntryColor));
    rules += QStringLiteral("%1 { font-weight: %2; }\n").arg(kBoldable, g.BoldText ? u"bold" : u"normal");
    // A white box with a dark edge and a dark tick: plain to see on any colour a user gives the window.
    rules += QStringLiteral("QCheckBox::indicator { width: 16px; height: 16px; }\n"
                            "QCheckBox::indicator:unchecked { image: url(:/look/check-off.png); }\n"
                            "QCheckBox::indicator:checked { image: url(:/look/check-on.png); }\n"
                            "QCheckBox::indicator:unchecked:disabled { image: url(:/look/check-off-disabled.png); }\n"
                            "QCheckBox::indicator:checked:disabled { image: url(:/look/check-on-disabled.png); }\n");
    return rules;
}

QString recordWindowRules(const QString& window, const TGlobals& g)
{
    QString rules;
    rules += QStringLiteral("#%1 { background: %2; }\n").arg(window, gradient(g.WindowColorStart, g.WindowColorEnd));
    rules += QStringLiteral("QLabel, QCheckBox, QTabWidget { background: transparent; color: %1; }\n")
                 .arg(name(g.WindowTextColor));
    rules +=
        QStringLiteral("QLabel[%1=\"true\"] { background: %2; }\n")
            .arg(QString::fromLatin1(ColorScheme::kSearchLabelProperty), gradient(g.MainColorStart, g.MainColorEnd));
    rules += QStringLiteral("QToolButton { background: %1; color: %2; border: 1px solid %3; border-radius: 3px; }\n")
                 .arg(gradient(g.ButtonColorStart, g.ButtonColorEnd, false), name(g.ButtonTextColor),
                      name(g.ButtonColorStart));
    return rules + commonRules(g);
}

QString mainWindowRules(const QString& window, const TGlobals& g)
{
    const QString main = gradient(g.MainColorStart, g.MainColorEnd);
    const QString toolbar = gradient(g.ToolbarColorStart, g.ToolbarColorEnd);
    QString rules;
    rules += QStringLiteral("#%1, QToolBox, QToolBox > QScrollArea > QWidget > QWidget, QStatusBar { background: %2; "
                            "color: %3; }\n")
                 .arg(window, main, name(g.MainTextColor));
    rules += QStringLiteral("QToolBox::tab { background: %1; color: %2; border: 1px solid %3; }\n")
                 .arg(main, name(g.MainTextColor), name(g.MainColorStart));
    rules += QStringLiteral("QLabel { background: transparent; color: %1; }\n").arg(name(g.MainTextColor));
    rules += QStringLiteral("QMenuBar, QMenu, QToolBar { background: %1; color: %2; border: 0px; }\n")
                 .arg(toolbar, name(g.ToolbarTextColor));
    rules += QStringLiteral("QMenuBar::item { background: transparent; color: %1; }\n").arg(name(g.ToolbarTextColor));
    rules += QStringLiteral(
                 "QToolBar QToolButton { background: transparent; color: %1; border: 1px solid transparent; }\n"
                 "QToolBar QToolButton:hover, QToolBar QToolButton:pressed { background: %2; border: 1px solid %3; }\n")
                 .arg(name(g.ButtonTextColor), name(g.ToolbarColorEnd), name(g.ButtonColorStart));
    return rules + commonRules(g);
}

} // namespace

namespace ColorScheme {

void InitColors(QWidget* window, Surface surface)
{
    const TGlobals& g = globals();
    const QString objectName = window->objectName();
    const QString rules =
        surface == Surface::MainWindow ? mainWindowRules(objectName, g) : recordWindowRules(objectName, g);
    // Restyling every control of a window is slow: only new colours or a new bold option are worth it.
    if (window->styleSheet() != rules) {
        window->setStyleSheet(rules);
    }
    QFont font = window->font();
    font.setBold(g.BoldText);
    window->setFont(font);
}

} // namespace ColorScheme
