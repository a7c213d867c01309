#include "ui/exchange/Exchange.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/ExchangeTargets.h"
#include "core/exchange/ScheduleExchange.h"
#include "core/state/Globals.h"
#include "core/storage/ConnectionText.h"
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

const QString kAllBooks = QStringLiteral("(All Address Books)");
const QString kAllSchedules = QStringLiteral("(All Schedules)");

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

QString suffixOf(Format format)
{
    return format == Csv ? QStringLiteral("csv") : format == ICalendar ? QStringLiteral("ics") : QStringLiteral("vcf");
}

} // namespace

TExchange1::TExchange1(Direction direction, QWidget* parent)
    : QDialog(parent)
    , m_direction(direction)
    , m_format(new QComboBox(this))
    , m_target(new QComboBox(this))
    , m_file(new QLineEdit(this))
    , m_skipKnown(new QCheckBox(QStringLiteral("Skip cards already in the book"), this))
    , m_preview(new QTableWidget(this))
    , m_previewLabel(new QLabel(QStringLiteral("The first rows, under the columns they will fill:"), this))
    , m_progress(new QProgressBar(this))
    , m_run(new QPushButton(direction == Direction::Import ? QStringLiteral("Import") : QStringLiteral("Export"), this))
{
    const bool importing = direction == Direction::Import;
    setObjectName(QStringLiteral("TExchange1"));
    setWindowTitle(importing ? QStringLiteral("Import Addresses or Schedules")
                             : QStringLiteral("Export Addresses or Schedules"));
    m_format->setObjectName(QStringLiteral("CMBFORMAT"));
    m_target->setObjectName(QStringLiteral("CMBTARGET"));
    m_file->setObjectName(QStringLiteral("EDTFILE"));
    m_skipKnown->setObjectName(QStringLiteral("CHKSKIPKNOWN"));
    m_skipKnown->setChecked(true);
    m_preview->setObjectName(QStringLiteral("GRDPREVIEW"));
    m_progress->setObjectName(QStringLiteral("TProgressBar1"));
    m_run->setObjectName(QStringLiteral("TRunBtn"));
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
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_previewLabel);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
    resize(640, 420);

    connect(m_format, &QComboBox::currentIndexChanged, this, &TExchange1::CMBFORMATChange);
    connect(browse, &QPushButton::clicked, this, &TExchange1::TBrowseBtnClick);
    connect(m_run, &QPushButton::clicked, this, &TExchange1::TRunBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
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
    const TGlobals& g = globals();
    return g.LoginConnectionString.isEmpty() ? BaseConnectionString(g.DatabasePath, g.ProgramFolder)
                                             : g.LoginConnectionString;
}

void TExchange1::fillTargets()
{
    QString error;
    const QStringList names = isSchedule() ? ExchangeTargets::schedules(connectionText(), error)
                                           : ExchangeTargets::books(connectionText(), error);
    m_target->clear();
    if (m_direction == Direction::Export) {
        m_target->addItem(isSchedule() ? kAllSchedules : kAllBooks);
    }
    m_target->addItems(names);
    const QString current = isSchedule() ? globals().CurrentSchedule : globals().CurrentAddressBook;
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
void TExchange1::showPreview()
{
    m_preview->clear();
    if (!m_preview->isVisibleTo(this) || m_file->text().isEmpty()) {
        m_preview->setRowCount(0);
        m_preview->setColumnCount(0);
        return;
    }
    const AddressExchange::CsvPreview preview = AddressExchange::previewCsv(m_file->text());
    if (!preview.error.isEmpty()) {
        Prompts::error(this, preview.error);
        return;
    }
    m_preview->setColumnCount(int(preview.headers.size()));
    m_preview->setHorizontalHeaderLabels(preview.headers);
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

void TExchange1::TRunBtnClick()
{
    const QString path = m_file->text().trimmed();
    if (path.isEmpty()) {
        Prompts::error(this, QStringLiteral("Choose a file first. "));
        m_file->setFocus();
        return;
    }
    const QString target =
        m_target->currentIndex() == 0 && m_direction == Direction::Export ? QString() : m_target->currentText();
    const auto format = Format(m_format->currentData().toInt());
    const QString connection = connectionText();
    m_progress->setRange(0, 0); // busy while the exchange runs
    m_run->setEnabled(false);
    ExchangeReport report;
    if (m_direction == Direction::Export) {
        report = format == ICalendar ? ScheduleExchange::exportIcs(connection, target, path)
                 : format == Csv     ? AddressExchange::exportCsv(connection, target, path)
                                     : AddressExchange::exportVCard(connection, target, path,
                                                                format == VCard40 ? VCardMapping::Version::V40
                                                                                      : VCardMapping::Version::V30);
    } else {
        const auto duplicates =
            m_skipKnown->isChecked() ? AddressExchange::Duplicates::Skip : AddressExchange::Duplicates::Add;
        report = format == ICalendar ? ScheduleExchange::importIcs(connection, target, path)
                 : format == Csv     ? AddressExchange::importCsv(connection, target, path, duplicates)
                                     : AddressExchange::importVCard(connection, target, path, duplicates);
    }
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    m_run->setEnabled(true);
    if (!report.ok()) {
        Prompts::error(this, report.error);
        return;
    }
    if (m_direction == Direction::Import && report.written > 0 && frame()) {
        frame()->rebuildTree(isSchedule() ? TreeRebuild::Schedules : TreeRebuild::Addresses);
    }
    Prompts::inform(this, report.summary());
}
