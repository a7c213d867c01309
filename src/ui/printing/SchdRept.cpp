#include "ui/printing/SchdRept.h"

#include "core/printing/SchedulePrinter.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/Prompts.h"
#include "ui/printing/SelectionModel.h"

#include <QComboBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

TSchdRept1::TSchdRept1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_frame(frame)
    , m_schedules(new QComboBox)
    , m_model(new SelectionModel(m_selection, scheduleFields(), this))
    , m_steps(this, m_model, QStringLiteral("Select Schedule to Print"))
{
    setObjectName(QStringLiteral("TSchdRept1"));
    setWindowTitle(QStringLiteral("Print Schedules"));
    setModal(false);
    auto* banner = new QLabel(QStringLiteral("Select Schedule to Print"));
    banner->setObjectName(QStringLiteral("Label1"));
    m_schedules->setObjectName(QStringLiteral("CMBSCHEDULE"));
    m_schedules->setEditable(true);
    m_schedules->setInsertPolicy(QComboBox::NoInsert);
    m_schedules->setToolTip(QStringLiteral("Click on Schedule to Print"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    connect(m_steps.okButton(), &QPushButton::clicked, this, &TSchdRept1::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TSchdRept1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TSchdRept1::HelpBtnClick);
    connect(m_schedules, &QComboBox::currentTextChanged, this, &TSchdRept1::scheduleChosen);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(m_schedules);
    layout->addWidget(m_steps.grid(), 1);
    layout->addLayout(dialogButtonRow({m_steps.okButton(), cancel, help}));
}

// FormShow: the list is filled afresh; a dialog closed while previewing comes back previewing the schedule the
// list shows first.
void TSchdRept1::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
        fillSchedules();
    }
    QDialog::showEvent(event);
}

// The list is filled without a preview for each step; the preview, if shown, then follows the list's choice.
void TSchdRept1::fillSchedules()
{
    {
        const QSignalBlocker quiet(m_schedules);
        m_schedules->clear();
        const QStringList names =
            readNames(this, m_frame.tables(), QStringLiteral("Schedule"), QStringLiteral("ScheduleName"));
        m_schedules->addItems(names);
        m_schedules->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    scheduleChosen();
}

void TSchdRept1::OKBtnClick()
{
    if (m_steps.step() == TwoStepSelection::Step::Selecting) {
        if (openSelection()) {
            m_steps.showPreview();
        }
        return;
    }
    m_steps.backToSelecting();
    if (openEntries()) {
        print();
    }
}

// Another schedule chosen while previewing is previewed in its turn; one that cannot be read ends the preview.
void TSchdRept1::scheduleChosen()
{
    if (m_steps.step() == TwoStepSelection::Step::Previewing && !openSelection()) {
        m_steps.backToSelecting();
    }
}

// False, after saying why, when the file cannot be read.
bool TSchdRept1::openSelection()
{
    m_previewed = m_schedules->currentText();
    m_statement = scheduleStatement(m_previewed);
    const QString error = openQuery(m_frame.tables(), m_selection, m_statement);
    m_model->refresh();
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
        return false;
    }
    return true;
}

// The entries of the previewed schedule; false, after saying why, when they cannot be read.
bool TSchdRept1::openEntries()
{
    m_entries.close();
    m_entries.setTableName(QStringLiteral("ScheduleDetail"));
    m_entries.setSort(scheduleEntrySort());
    m_entries.setFilter(scheduleEntryFilter(m_previewed));
    m_entries.setFiltered(true);
    if (!m_frame.tables().openWithLogin(m_entries)) {
        Prompts::inform(this, m_entries.lastError());
        return false;
    }
    return true;
}

// Prints what the preview showed: the previewed schedule's title, its selection and its entries.
void TSchdRept1::print()
{
    m_steps.print(m_entries.recordCount(), [this](PrintCanvas& canvas, const PrintProgress& progress) {
        return printSchedule(canvas, m_previewed, m_selection, m_entries, progress);
    });
}

void TSchdRept1::CancelBtnClick()
{
    close();
}

void TSchdRept1::HelpBtnClick()
{
    m_frame.ShowHelp(QStringLiteral("printing_schedules.htm"));
}

// FormClose lets the entries go; the selection, the caption and the preview stay as they are.
void TSchdRept1::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        m_entries.close();
    }
    QDialog::hideEvent(event);
}
