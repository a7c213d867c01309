/*
 * Edits the program's options in one dialog with four tabs: window colours, program options, mail
 * servers and the sync account. Each showing that is not a return from the task bar loads the
 * boxes from TGlobals, the mail settings file and the sync page. OK checks the sync page, checks
 * and saves the mail servers, then saves the sync account. Only after that does it copy the boxes
 * back into TGlobals, emit colorsChanged, write the colours and accept. Every close runs done,
 * which shows the main picture again and keeps the dialog open if that fails.
 */
#include "ui/frame/SetConf.h"

#include "core/mail/MailSettings.h"
#include "core/state/Globals.h"
#include "core/text/AccessKeys.h"
#include "ui/common/Choosers.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/DoubleClick.h"
#include "ui/common/Frame.h"
#include "ui/common/MaskedUrlEdit.h"
#include "ui/common/NamedControl.h"
#include "ui/common/Prompts.h"
#include "ui/frame/ColorBox.h"
#include "ui/sync/SyncAccountPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The rows of the colours tab: a label and the names of its Start, End and Text boxes (End may be
// missing), with the index of each box's role in Colors.Ini order.
struct ColorRow
{
    QString label;
    const char* start;
    const char* end;
    const char* text;
    // Each role is an index into m_boxes and into the array returned by roles(); -1 marks the
    // missing End box, paired with a null end name.
    int startRole;
    int endRole;
    int textRole;
};

// Five rows have three boxes and three rows have two, so 5 * 3 + 3 * 2 = 21 boxes. Each role from
// 0 to 20 appears exactly once, which matches the 21 pointers that roles() returns.
const ColorRow kColorRows[] = {
    {QStringLiteral("Set Main Window Background and Text Color:"), "BText1", "EText1", "TText1", 0, 1, 2},
    {QStringLiteral("Set Toolbar Background and Text Color:"), "BText2", "EText2", "TText2", 3, 4, 5},
    {QStringLiteral("Set List Boxes Background and Text Color:"), "BText3", nullptr, "TText3", 6, -1, 7},
    {QStringLiteral("Set Entry Fields Background and Text Color:"), "BText4", nullptr, "TText4", 8, -1, 9},
    {QStringLiteral("Set Display Fields Background and Text Color:"), "BText5", nullptr, "TText5", 10, -1, 11},
    {QStringLiteral("Set Selection Window Colors:"), "BText6", "EText3", "TText6", 12, 13, 14},
    {QStringLiteral("Set Quick Tips Window Colors:"), "BText7", "EText4", "TText7", 15, 16, 17},
    {QStringLiteral("Set Button Background andText Color:"), "BText8", "EText5", "TText8", 18, 19, 20},
};

// The roles of TGlobals in Colors.Ini order, for the boxes to read and write.
std::array<qint32*, 21> roles(TGlobals& g)
{
    // The position of each pointer is the role index used in kColorRows. Swapping two pointers
    // would load and save one box's colour into the other's global.
    return {&g.MainColorStart,   &g.MainColorEnd,     &g.MainTextColor,    &g.ToolbarColorStart, &g.ToolbarColorEnd,
            &g.ToolbarTextColor, &g.ListColor,        &g.ListTextColor,    &g.EntryColor,        &g.EntryTextColor,
            &g.DisplayColor,     &g.DisplayTextColor, &g.WindowColorStart, &g.WindowColorEnd,    &g.WindowTextColor,
            &g.TipsColorStart,   &g.TipsColorEnd,     &g.TipsTextColor,    &g.ButtonColorStart,  &g.ButtonColorEnd,
            &g.ButtonTextColor};
}

// WIDE with NARROW at its right, as a URL and its security.
QHBoxLayout* sideBySide(QWidget* wide, QWidget* narrow)
{
    auto* row = new QHBoxLayout;
    // A stretch of 1 gives the wide widget all the spare width, so the narrow one keeps its own
    // size.
    row->addWidget(wide, 1);
    row->addWidget(narrow);
    return row;
}

MailSecurity securityIn(const QComboBox* box)
{
    // This relies on each item's data being the int value of a MailSecurity, as addSecurityBox
    // stores it.
    return static_cast<MailSecurity>(box->currentData().toInt());
}

} // namespace

TSetConf1::TSetConf1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_frame(frame)
    , m_tabs(new QTabWidget)
    , m_sync(new SyncAccountPage(frame))
{
    setObjectName(QStringLiteral("TSetConf1"));
    setWindowTitle(QStringLiteral("Set Varnadesk Options"));
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    m_tabs->addTab(makeColorsTab(), QStringLiteral("Set Window Colors"));
    m_tabs->addTab(makeOptionsTab(), QStringLiteral("Set Program Options"));
    m_tabs->addTab(makeEMailTab(), QStringLiteral("Email Settings"));
    m_tabs->addTab(m_sync, QStringLiteral("Sync"));
    // The sync page's request for its window is passed on as this dialog's own signal.
    connect(m_sync, &SyncAccountPage::syncWindowAsked, this, &TSetConf1::syncWindowAsked);

    QPushButton* ok = dialogButton("OKBtn", QStringLiteral("OK"), QStringLiteral("Set Program Colors and Options"));
    ok->setDefault(true); // Enter in a field is OK, not the first button of the page shown
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"),
                                       QStringLiteral("Close Program Color and Option Setting Window"));
    QPushButton* help =
        dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Set Program Colors and Options"));
    connect(ok, &QPushButton::clicked, this, &TSetConf1::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, &TSetConf1::HelpBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
}

QWidget* TSetConf1::makeColorsTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    // A header over grid columns 1 to 3, above the Start, End and Text boxes.
    grid->addWidget(new QLabel(QStringLiteral("Start           End        Text")), 0, 1, 1, 3);
    // Alt and a row's letter reaches its first box, from which Tab goes on to the others.
    AccessKeys keys;
    int line = 1;
    for (const ColorRow& row : kColorRows) {
        auto* label = new QLabel(keys.mark(row.label));
        grid->addWidget(label, line, 0);
        // Each box name is paired with its role. The null End name of a two-box row is skipped
        // below, so that row's role of -1 is never used as an index.
        const std::array<std::pair<const char*, int>, 3> boxes{
            {{row.start, row.startRole}, {row.end, row.endRole}, {row.text, row.textRole}}};
        for (int column = 0; column < 3; ++column) {
            if (boxes[size_t(column)].first) {
                auto* box = new ColorBox(QString::fromLatin1(boxes[size_t(column)].first));
                // Boxes are stored by role, not by screen position, so m_boxes follows the order
                // of roles().
                m_boxes[size_t(boxes[size_t(column)].second)] = box;
                grid->addWidget(box, line, column + 1);
                // Only the first box made in a row becomes the label's buddy; later boxes keep
                // that one, so Alt and the row's letter land on the Start box.
                label->setBuddy(label->buddy() ? label->buddy() : box);
            }
        }
        ++line;
    }
    m_bold = addCheck("CHKBOLD", QStringLiteral("Use Bold Type on Program Text"));
    m_grid = addCheck("CHKGRID", QStringLiteral("Use Grid Lines on Lists"));
    // The check boxes take their access keys from the same AccessKeys object that marked the row
    // labels.
    for (QCheckBox* check : {m_bold, m_grid}) {
        check->setText(keys.mark(check->text()));
    }
    grid->addWidget(m_bold, line++, 0, 1, 4);
    grid->addWidget(m_grid, line, 0, 1, 4);
    return page;
}

QWidget* TSetConf1::makeOptionsTab()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_startBook = addField("Text1", QStringLiteral("Enter Start Up Address Book"));
    m_startSchedule = addField("Text2", QStringLiteral("Enter Start Up Schedule"));
    m_picture = addField("Text3", QStringLiteral("Enter Main Window Picture"));
    // Double-clicking the picture field opens a file chooser instead of needing the path to be
    // typed.
    onDoubleClick(m_picture, [this] { Text3DblClick(); });
    form->addRow(QStringLiteral("Start Up Address Book:"), m_startBook);
    form->addRow(QStringLiteral("Start Up Schedule:"), m_startSchedule);
    form->addRow(QStringLiteral("Main Window Picture:"), m_picture);
    m_showSource = addCheck("CHKHTML", QStringLiteral("Display HTML or DOC Source"),
                            QStringLiteral("Display HTML or DOC Source instead of HTML Page or Document itself."));
    m_maximize = addCheck("CHKWINMAX", QStringLiteral("Show Web Page Windows Maximized"),
                          QStringLiteral("Show Names and Address Windows Maximized"));
    m_tips = addCheck("CHKSTARTTIPS", QStringLiteral("Show Quick Tips when program starts."));
    form->addRow(m_showSource);
    form->addRow(m_maximize);
    form->addRow(m_tips);
    return page;
}

QWidget* TSetConf1::makeEMailTab()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    m_from = addField("FREMail1", QStringLiteral("Enter From EMail Address"));
    grid->addWidget(new QLabel(QStringLiteral("From EMail Address:")), 0, 0, 1, 2);
    grid->addWidget(m_from, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("To EMail Address:")), 2, 0, 1, 2);
    // The ten To fields fill two columns of five, on rows 3 to 7. For example, i = 7 goes to row 3
    // + 7 % 5 = 5, column 7 / 5 = 1. The server rows start at row 8, below them.
    for (int i = 0; i < 10; ++i) {
        const QByteArray name = "ToEMail" + QByteArray::number(i + 1);
        m_to[size_t(i)] =
            addField(name.constData(), i == 0 ? QStringLiteral("Enter To EMail Address to Auto Fill") : QString());
        grid->addWidget(m_to[size_t(i)], 3 + i % 5, i / 5);
    }
    m_storeUrl = namedControl<MaskedUrlEdit>(
        "StoreUrlEdit", QStringLiteral("imaps://name@mail.example.com, pop3s://..., maildir:///folder"));
    m_transportUrl = namedControl<MaskedUrlEdit>("TransportUrlEdit",
                                                 QStringLiteral("smtp://name@mail.example.com:587, smtps://..."));
    // Each security box is tied to its URL field, which must exist first for the connection made
    // inside addSecurityBox.
    m_storeSecurity = addSecurityBox("StoreSecurityBox", m_storeUrl);
    m_transportSecurity = addSecurityBox("TransportSecurityBox", m_transportUrl);
    m_caFile = addField("CaFileEdit", QStringLiteral("The PEM file of a certificate authority of your own, trusted "
                                                     "besides the system's"));
    auto* caChooser = new QPushButton(QStringLiteral("..."));
    caChooser->setObjectName(QStringLiteral("CaFileBtn"));
    caChooser->setToolTip(QStringLiteral("Find the CA File"));
    connect(caChooser, &QPushButton::clicked, this, &TSetConf1::CaFileBtnClick);
    grid->addWidget(new QLabel(QStringLiteral("Receive Server:")), 8, 0, 1, 2);
    grid->addLayout(sideBySide(m_storeUrl, m_storeSecurity), 9, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Send Server:")), 10, 0, 1, 2);
    grid->addLayout(sideBySide(m_transportUrl, m_transportSecurity), 11, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("CA File:")), 12, 0, 1, 2);
    grid->addLayout(sideBySide(m_caFile, caChooser), 13, 0, 1, 2);
    return page;
}

// The connection security of the server URL names. A new scheme brings its own default ("imaps://" brings
// SSL/TLS), which the user may then change.
QComboBox* TSetConf1::addSecurityBox(const char* name, MaskedUrlEdit* url)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(QStringLiteral("Connection Security: SSL/TLS and STARTTLS encrypt the connection; None sends "
                                   "the password and the mail in clear"));
    for (const MailSecurity security : {MailSecurity::SslTls, MailSecurity::StartTls, MailSecurity::None}) {
        box->addItem(securityCaption(security), static_cast<int>(security));
    }
    // The signal carries the text from before the edit. If the old and new URLs share a default
    // security, as when only the host changes, the user's current choice stays. Otherwise the box
    // jumps to the new scheme's default. Either way it goes through showSecurity, so no warning is
    // given.
    connect(url, &MaskedUrlEdit::urlEdited, box, [this, url, box](const QString& before) {
        const MailSecurity now = defaultSecurity(url->url());
        showSecurity(box, url->url(), now == defaultSecurity(before) ? securityIn(box) : now);
    });
    // This runs on every index change, but showSecurity blocks the box's signals, so only the
    // user's own picks reach the warning.
    connect(box, &QComboBox::currentIndexChanged, this, [this, url, box] { warnOfClearText(url, box); });
    return box;
}

// Shown without a word: only the user's own choice of None is warned of.
void TSetConf1::showSecurity(QComboBox* box, const QString& url, MailSecurity security)
{
    // The blocker holds the box's signals until the function returns, covering the index change
    // and the enabling.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(static_cast<int>(security)));
    // The box keeps the value it shows but is greyed out when hasConnectionSecurity is false for
    // the URL.
    box->setEnabled(hasConnectionSecurity(url));
}

// None sends the password and the mail unencrypted; for a server on another machine the user hears so when
// choosing it.
void TSetConf1::warnOfClearText(const MaskedUrlEdit* url, const QComboBox* box)
{
    // No warning for any choice but None, or for a server that isLocalServer says is on this
    // machine.
    if (securityIn(box) != MailSecurity::None || isLocalServer(url->url())) {
        return;
    }
    // The URL is trimmed before it is parsed; if no host can be read, the message says "the
    // server".
    const QString host = QUrl(url->url().trimmed()).host();
    Prompts::inform(this, QStringLiteral("With the connection security None, the password and the mail travel to %1 "
                                         "unencrypted, for anyone on the way to read. Choose None only for a server "
                                         "on this computer. ")
                              .arg(host.isEmpty() ? QStringLiteral("the server") : host));
}

QLineEdit* TSetConf1::addField(const char* name, const QString& hint)
{
    return namedControl<QLineEdit>(name, hint);
}

QCheckBox* TSetConf1::addCheck(const char* name, const QString& caption, const QString& hint)
{
    return namedControl<QCheckBox>(name, hint, caption);
}

void TSetConf1::showEvent(QShowEvent* event)
{
    // Coming back from the task bar is no new showing: what was typed stays.
    if (event->spontaneous()) {
        QDialog::showEvent(event);
        return;
    }
    TGlobals& g = globals();
    const auto values = roles(g);
    // The boxes and the global pointers share the role order, so index i pairs the same role on
    // both sides.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setValue(*values[i]);
    }
    m_startBook->setText(g.CurrentAddressBook);
    m_startSchedule->setText(g.StartUpSchedule);
    m_picture->setText(g.MainPicturePath);
    m_showSource->setChecked(g.ShowSourceOption);
    m_maximize->setChecked(g.MaximizeWindows);
    m_tips->setChecked(g.QuickTipsAtStart);
    m_bold->setChecked(g.BoldText);
    m_grid->setChecked(g.GridLines);
    m_from->setText(g.FromEMailAddress);
    for (size_t i = 0; i < m_to.size(); ++i) {
        m_to[i]->setText(g.ToEMailAddresses[i]);
    }
    // The mail settings are read again from the program folder at each showing, so edits left by a
    // cancelled showing are dropped.
    const MailSettings mail = loadMailSettings(g.ProgramFolder);
    m_storeUrl->setUrl(mail.storeUrl);
    m_transportUrl->setUrl(mail.transportUrl);
    // The security boxes are set through showSecurity, so loading them gives no clear-text
    // warning.
    showSecurity(m_storeSecurity, mail.storeUrl, mail.storeSecurity);
    showSecurity(m_transportSecurity, mail.transportUrl, mail.transportSecurity);
    m_caFile->setText(mail.caFile);
    m_sync->load();
    // "C" opens on the colours tab and "O" on the options tab; any other value leaves the tab
    // shown last time.
    if (g.OptionsPage == u"C") {
        m_tabs->setCurrentIndex(0);
    } else if (g.OptionsPage == u"O") {
        m_tabs->setCurrentIndex(1);
    }
    // The style sheet gives every push button in the dialog, on every tab, the chosen button text
    // colour.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(colorFromValue(g.ButtonTextColor).name()));
    QDialog::showEvent(event);
}

// The mail servers' URLs, each blank or one the mail service can use, and the CA file, none or one that can
// be read; the password stays out of the file.
bool TSetConf1::saveMailServers()
{
    // A blank server URL is not checked. The second argument to checkMailUrl is false for the
    // receive server and true for the send server. The CA file is always passed to checkCaFile.
    const std::pair<QLineEdit*, QString> problems[] = {
        {m_storeUrl, m_storeUrl->url().trimmed().isEmpty() ? QString() : checkMailUrl(m_storeUrl->url(), false)},
        {m_transportUrl,
         m_transportUrl->url().trimmed().isEmpty() ? QString() : checkMailUrl(m_transportUrl->url(), true)},
        {m_caFile, checkCaFile(m_caFile->text())},
    };
    // The first problem, in the order receive, send, CA file, wins. The Email tab (index 2) is
    // shown, the error is given and focus goes to that field, so nothing is saved.
    for (const auto& [field, problem] : problems) {
        if (!problem.isEmpty()) {
            m_tabs->setCurrentIndex(2);
            Prompts::error(this, problem);
            field->setFocus();
            return false;
        }
    }
    // Settings are written only after all three checks pass. A failure to write is reported but
    // still returns true, so OK goes on.
    const QString error = saveMailSettings(globals().ProgramFolder,
                                           {m_storeUrl->url(), m_transportUrl->url(), securityIn(m_storeSecurity),
                                            securityIn(m_transportSecurity), m_caFile->text().trimmed()});
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
    }
    return true;
}

// The Sync page shown with PROBLEM, its server's field to mend; true when there is none.
bool TSetConf1::syncPageFine(const QString& problem)
{
    if (problem.isEmpty()) {
        return true;
    }
    // The Sync page is brought to the front before the message, so the user sees the page the
    // problem is on.
    m_tabs->setCurrentWidget(m_sync);
    Prompts::inform(this, problem);
    m_sync->setFocus();
    return false;
}

// Every page is checked before any is saved: a refused sync account leaves the mail settings as they were.
void TSetConf1::OKBtnClick()
{
    // The calls short-circuit in order. A problem on the sync page stops everything before the
    // mail file is touched. A refused mail server stops the sync save. Only then is the sync
    // account saved, and if that fails the dialog stays open.
    if (!syncPageFine(m_sync->problem()) || !saveMailServers() || !syncPageFine(m_sync->save())) {
        return;
    }
    TGlobals& g = globals();
    const auto values = roles(g);
    // All 21 boxes are written back, each through its role's pointer.
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        *values[i] = m_boxes[i]->value();
    }
    g.CurrentAddressBook = m_startBook->text();
    g.StartUpSchedule = m_startSchedule->text();
    g.MainPicturePath = m_picture->text();
    g.FromEMailAddress = m_from->text();
    for (size_t i = 0; i < m_to.size(); ++i) {
        g.ToEMailAddresses[i] = m_to[i]->text();
    }
    g.BoldText = m_bold->isChecked();
    g.GridLines = m_grid->isChecked();
    g.MaximizeWindows = m_maximize->isChecked();
    g.QuickTipsAtStart = m_tips->isChecked();
    // The signal is emitted before SaveColors, so open windows take the new colours even if the
    // file cannot be written.
    emit colorsChanged();
    const QString error = SaveColors(g.ProgramFolder, g);
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
    }
    // accept() ends in done, which shows the main picture before the dialog may close.
    accept();
}

// Closing after OK or Cancel shows the main picture again; a picture that cannot be loaded keeps the
// dialog open with the reason, so that the path can be mended or cleared.
void TSetConf1::done(int result)
{
    // Both accept and reject come here. A picture error is reported and the dialog stays open, so
    // the user can mend or clear the path in the options tab.
    const QString error = m_frame.ShowMainPicture();
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
        return;
    }
    QDialog::done(result);
}

void TSetConf1::HelpBtnClick()
{
    // The colours tab has its own help page; every other tab opens the options page.
    m_frame.ShowHelp(m_tabs->currentIndex() == 0 ? QStringLiteral("set_varnadesk_colors.htm")
                                                 : QStringLiteral("set_varnadesk_optns.htm"));
}

void TSetConf1::CaFileBtnClick()
{
    // The filter is written as a description and its patterns separated by "|", and "pem" is the
    // default extension.
    const QString chosen =
        Choosers::openFile(this, QStringLiteral("CA File"),
                           QStringLiteral("Certificate Files|*.pem;*.crt|All Files|*.*"), QStringLiteral("pem"));
    if (!chosen.isEmpty()) {
        m_caFile->setText(chosen);
    }
}

void TSetConf1::Text3DblClick()
{
    const QString chosen = Choosers::openFile(this, QStringLiteral("Main Window Picture"), Choosers::pictureFilter(),
                                              QStringLiteral("jpg"));
    if (!chosen.isEmpty()) {
        // The global takes the chosen path at once, before OK or Cancel.
        globals().MainPicturePath = chosen;
        m_picture->setText(chosen);
    }
}
