/*
 * Runs the Import and Export dialog: the format chosen drives the list of books or schedules, the
 * duplicate check box and, for CSV imports, a preview of the file's first rows. Run copies every
 * choice into a work function and hands it to an ExchangeJob; a non-null m_job is what marks the
 * dialog as running. While it runs, the choices are disabled and a 100 ms timer polls the job for
 * its progress and its end. Once the job has finished, it is dropped, the controls come back and
 * the outcome is told, and the trees are rebuilt after an import that wrote something.
 */
#include "ui/exchange/Exchange.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/ExchangeTargets.h"
#include "core/exchange/ScheduleExchange.h"
#include "core/state/Globals.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/Choosers.h"
#include "ui/common/Frame.h"
#include "ui/common/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The formats, in the order of the format list; the vCard versions are offered for export only.
enum Format { VCard30, VCard40, Csv, ICalendar };

// On export these head the target list at index 0, and workFor turns that entry into an empty
// target.
const QString kAllBooks = QStringLiteral("(All Address Books)");
const QString kAllSchedules = QStringLiteral("(All Schedules)");

// Both vCard versions fall to the default branch, so they share one filter.
QString filterOf(Format format)
{
    switch (format) {
    case Csv:
        return QStringLiteral("CSV Files|*.csv|All Files|*");
    case ICalendar:
        return QStringLiteral("iCalendar Files|*.ics|All Files|*");
    default:
        return QStringLiteral("vCard Files|*.vcf|All Files|*");
    }
}

// Handed to the choosers together with the filter; VCard30 and VCard40 both give "vcf".
QString suffixOf(Format format)
{
    return format == Csv ? QStringLiteral("csv") : format == ICalendar ? QStringLiteral("ics") : QStringLiteral("vcf");
}

} // namespace

TExchange1::TExchange1(Frame& frame, Direction direction, QWidget* parent)
    : QDialog(parent)
    , m_frame(frame)
    , m_direction(direction)
    , m_format(new QComboBox(this))
    , m_target(new QComboBox(this))
    , m_file(new QLineEdit(this))
    , m_skipKnown(new QCheckBox(QStringLiteral("Skip cards already in the book"), this))
    , m_preview(new QTableWidget(this))
    , m_previewLabel(new QLabel(QStringLiteral("The first rows, under the columns they will fill:"), this))
    , m_progress(new QProgressBar(this))
    , m_run(new QPushButton(direction == Direction::Import ? QStringLiteral("Import") : QStringLiteral("Export"), this))
    , m_cancel(new QPushButton(QStringLiteral("Cancel"), this))
{
    const bool importing = direction == Direction::Import;
    setObjectName(QStringLiteral("TExchange1"));
    setWindowTitle(importing ? QStringLiteral("Import Addresses or Schedules")
                             : QStringLiteral("Export Addresses or Schedules"));
    m_format->setObjectName(QStringLiteral("CMBFORMAT"));
    m_target->setObjectName(QStringLiteral("CMBTARGET"));
    m_file->setObjectName(QStringLiteral("EDTFILE"));
    m_skipKnown->setObjectName(QStringLiteral("CHKSKIPKNOWN"));
    // Duplicates are skipped unless the user clears the box; workFor reads it only for address
    // imports.
    m_skipKnown->setChecked(true);
    m_preview->setObjectName(QStringLiteral("GRDPREVIEW"));
    m_progress->setObjectName(QStringLiteral("TProgressBar1"));
    m_run->setObjectName(QStringLiteral("TRunBtn"));
    m_cancel->setObjectName(QStringLiteral("TCancelBtn"));
    // Cancel is usable only while a job runs; setRunning switches it with the choices.
    m_cancel->setEnabled(false);
    // The first item carries VCard30 as its data even on import, where it stands for every vCard
    // version: importVCard takes no version. The item index is therefore not the enum, and the
    // format is always read from the item data.
    m_format->addItem(importing ? QStringLiteral("vCard (.vcf), versions 2.1, 3.0 and 4.0")
                                : QStringLiteral("vCard 3.0 (.vcf)"),
                      VCard30);
    if (!importing) {
        m_format->addItem(QStringLiteral("vCard 4.0 (.vcf)"), VCard40);
    }
    m_format->addItem(QStringLiteral("CSV (.csv)"), Csv);
    m_format->addItem(QStringLiteral("iCalendar (.ics)"), ICalendar);
    auto* browse = new QPushButton(QStringLiteral("Browse\u2026"), this);
    browse->setObjectName(QStringLiteral("TBrowseBtn"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("TCloseBtn"));
    // A range of 0 to 1 at value 0 shows an empty bar before the first run; after a run setRunning
    // leaves it full.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Format:"), m_format);
    form->addRow(importing ? QStringLiteral("Into:") : QStringLiteral("From:"), m_target);
    form->addRow(QStringLiteral("File:"), fileRow);
    form->addRow(QString(), m_skipKnown);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_run);
    buttons->addWidget(m_cancel);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(m_format, &QComboBox::currentIndexChanged, this, &TExchange1::CMBFORMATChange);
    connect(browse, &QPushButton::clicked, this, &TExchange1::TBrowseBtnClick);
    // A path typed in is previewed too, quietly: the Import button says what is wrong with it.
    connect(m_file, &QLineEdit::editingFinished, this, [this] {
        if (m_file->text() != m_previewedPath) { // leaving the box unchanged reads the file no second time
            showPreview(false);
        }
    });
    connect(m_run, &QPushButton::clicked, this, &TExchange1::TRunBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TExchange1::TCancelBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel is left out so it stays usable while the work runs.
    m_choices = {m_format, m_target, m_file, browse, m_skipKnown, m_run, close};
    m_follow.setInterval(100);
    connect(&m_follow, &QTimer::timeout, this, &TExchange1::followJob);
    // The items were added before the change signal was connected, so this call fills the targets,
    // the check box and the preview for the first format.
    CMBFORMATChange();
}

bool TExchange1::isSchedule() const
{
    return m_format->currentData().toInt() == ICalendar;
}

bool TExchange1::isCsv() const
{
    return m_format->currentData().toInt() == Csv;
}

QString TExchange1::connectionText() const
{
    return m_frame.tables().connectionText();
}

void TExchange1::fillTargets()
{
    const Result<QStringList> names =
        isSchedule() ? ExchangeTargets::schedules(connectionText()) : ExchangeTargets::books(connectionText());
    m_target->clear();
    if (m_direction == Direction::Export) {
        m_target->addItem(isSchedule() ? kAllSchedules : kAllBooks);
    }
    // Whatever the result holds is listed even when it failed, and the failure is then told as
    // information rather than as an error.
    m_target->addItems(names.value);
    if (!names.ok()) {
        Prompts::inform(this, names.error);
    }
    const QString current = isSchedule() ? globals().CurrentSchedule : globals().CurrentAddressBook;
    // MatchFixedString matches regardless of case. With no match, the selection stays on index 0:
    // "(All …)" on export, the first name on import.
    const int index = m_target->findText(current, Qt::MatchFixedString);
    if (index >= 0) {
        m_target->setCurrentIndex(index);
    }
}

void TExchange1::CMBFORMATChange()
{
    fillTargets();
    // A schedule has no cards; its events are always added.
    m_skipKnown->setVisible(m_direction == Direction::Import && !isSchedule());
    // The preview is shown only for CSV imports.
    const bool preview = m_direction == Direction::Import && isCsv();
    m_preview->setVisible(preview);
    m_previewLabel->setVisible(preview);
    showPreview();
}

void TExchange1::TBrowseBtnClick()
{
    const auto format = Format(m_format->currentData().toInt());
    const QString caption =
        m_direction == Direction::Import ? QStringLiteral("Import from File") : QStringLiteral("Export to File");
    const QString path = m_direction == Direction::Import
                             ? Choosers::openFile(this, caption, filterOf(format), suffixOf(format))
                             : Choosers::saveFile(this, caption, filterOf(format), suffixOf(format));
    if (!path.isEmpty()) {
        m_file->setText(path);
        showPreview();
    }
}

// The header row, the columns it fills and the first rows of a CSV file, before it is imported.
void TExchange1::showPreview(bool tellErrors)
{
    // clear() drops the items and header labels but keeps the row and column counts, so every
    // early return below sets them to zero itself.
    m_preview->clear();
    // This is recorded even when nothing is read, so leaving the file box unchanged triggers no
    // second read.
    m_previewedPath = m_file->text();
    // isVisibleTo asks about visibility within the dialog, so this works in the constructor before
    // the dialog is shown.
    if (!m_preview->isVisibleTo(this) || m_file->text().isEmpty()) {
        m_preview->setRowCount(0);
        m_preview->setColumnCount(0);
        return;
    }
    const AddressExchange::CsvPreview preview = AddressExchange::previewCsv(m_file->text());
    if (!preview.error.isEmpty()) {
        m_preview->setRowCount(0);
        m_preview->setColumnCount(0);
        if (tellErrors) {
            Prompts::error(this, preview.error);
        }
        return;
    }
    m_preview->setColumnCount(int(preview.headers.size()));
    m_preview->setHorizontalHeaderLabels(preview.headers);
    // The extra row 0 holds the target of each column. For example, 3 headers and 5 sample rows
    // give 6 rows, and row 0 might read "→ Email" or "(not imported)".
    m_preview->setRowCount(int(preview.rows.size()) + 1);
    for (int column = 0; column < preview.headers.size(); ++column) {
        const QString target = preview.columns.value(column);
        m_preview->setItem(0, column,
                           new QTableWidgetItem(target.isEmpty() ? QStringLiteral("(not imported)")
                                                                 : QStringLiteral("\u2192 ") + target));
        for (int row = 0; row < int(preview.rows.size()); ++row) {
            m_preview->setItem(row + 1, column, new QTableWidgetItem(preview.rows[size_t(row)].value(column)));
        }
    }
}

// The import or export the window's choices ask for, to run on the job's thread: everything it needs is copied.
ExchangeJob::Work TExchange1::workFor(const QString& path) const
{
    // On export, index 0 is the "(All …)" entry and becomes an empty target; on import, index 0 is
    // a real name.
    const QString target =
        m_target->currentIndex() == 0 && m_direction == Direction::Export ? QString() : m_target->currentText();
    const auto format = Format(m_format->currentData().toInt());
    const QString connection = connectionText();
    if (m_direction == Direction::Export) {
        // Capturing by value copies the target, format, connection and path, so the work touches
        // no widget once it runs.
        return [=](const ExchangeFile::Progress& progress) {
            // The version matters only for vCard export; the CSV and iCalendar branches ignore it.
            const auto version = format == VCard40 ? VCardMapping::Version::V40 : VCardMapping::Version::V30;
            return format == ICalendar ? ScheduleExchange::exportIcs(connection, target, path, progress)
                   : format == Csv     ? AddressExchange::exportCsv(connection, target, path, progress)
                                       : AddressExchange::exportVCard(connection, target, path, version, progress);
        };
    }
    // Read now, while the widgets can still be touched; the iCalendar import ignores it.
    const auto duplicates =
        m_skipKnown->isChecked() ? AddressExchange::Duplicates::Skip : AddressExchange::Duplicates::Add;
    return [=](const ExchangeFile::Progress& progress) {
        return format == ICalendar ? ScheduleExchange::importIcs(connection, target, path, progress)
               : format == Csv     ? AddressExchange::importCsv(connection, target, path, duplicates, {}, progress)
                                   : AddressExchange::importVCard(connection, target, path, duplicates, progress);
    };
}

void TExchange1::TRunBtnClick()
{
    // The work gets the trimmed path, while the preview reads the text as typed.
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        Prompts::error(this, QStringLiteral("Choose a file first. "));
        m_file->setFocus();
        return;
    }
    // This guard holds even though Run is disabled while a job runs.
    if (isRunning()) {
        return;
    }
    // From here isRunning is true until followJob resets the job.
    m_job = std::make_unique<ExchangeJob>(workFor(path));
    setRunning(true);
}

void TExchange1::TCancelBtnClick()
{
    if (isRunning()) {
        m_job->cancel();
        m_cancel->setEnabled(false); // the job ends at its next step and says so
    }
}

// Closing the window while the work runs cancels it; the window stays to say what became of it.
void TExchange1::reject()
{
    // The close box and Escape both come here, so a running job is cancelled and the window stays
    // open to report.
    if (isRunning()) {
        TCancelBtnClick();
        return;
    }
    QDialog::reject();
}

void TExchange1::setRunning(bool running)
{
    // as_const keeps the range loop from detaching the shared list.
    for (QWidget* choice : std::as_const(m_choices)) {
        choice->setEnabled(!running);
    }
    m_cancel->setEnabled(running);
    // A range of 0 to 0 makes the bar show activity without a value.
    m_progress->setRange(0, running ? 0 : 1); // busy until the work says how far it has come
    m_progress->setValue(running ? 0 : 1);
    if (running) {
        m_follow.start();
    } else {
        m_follow.stop();
    }
}

void TExchange1::followJob()
{
    // A negative permille means the job has not yet said how far it is, so the busy bar stays. A
    // value of 250 sets a quarter-full bar of 1000.
    if (!m_job->isFinished()) {
        const int permille = m_job->permille();
        if (permille >= 0) {
            m_progress->setRange(0, 1000);
            m_progress->setValue(permille);
        }
        return;
    }
    // The report and the cancel flag are read before reset destroys the job.
    const ExchangeReport report = m_job->report();
    const bool cancelled = m_job->wasCancelled();
    m_job.reset();
    // The controls come back before the message, and isRunning is already false, so closing the
    // window now simply closes it.
    setRunning(false);
    showOutcome(report, cancelled);
}

void TExchange1::showOutcome(const ExchangeReport& report, bool cancelled)
{
    // A cancelled job that failed is told as information. A job cancelled too late to fail falls
    // through to its normal summary.
    if (!report.ok() && cancelled) {
        Prompts::inform(this, report.error); // what the user asked for, not a fault
        return;
    }
    if (!report.ok()) {
        Prompts::error(this, report.error);
        return;
    }
    // Only imports that wrote at least one record rebuild a tree. isSchedule still reflects the
    // run's format, since the format box stayed disabled throughout.
    if (m_direction == Direction::Import && report.written > 0) {
        m_frame.rebuildTree(isSchedule() ? TreeRebuild::Schedules : TreeRebuild::Addresses);
    }
    Prompts::inform(this, report.summary());
}
