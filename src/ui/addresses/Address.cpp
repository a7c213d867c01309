/*
 * Maintains the names and addresses of one address book on top of RecordWindow. Rows are filtered
 * to m_book, and opening positions on the tree node named in the globals; letter tabs and the
 * search box then locate by last-name prefix. A picture area follows each move through
 * moveComplete, and a press on it hands file and caption to the picture viewer through the
 * globals. Move to Book saves the row, asks BookChooser, moves the row through AddressMove and
 * tells the frame; readBookAgain re-reads the rows after such a move. Closing rebuilds the address
 * tree once onBeforePost has flagged an added address.
 */
#include "ui/addresses/Address.h"

#include "core/media/PictureLoader.h"
#include "core/state/Globals.h"
#include "core/storage/AddressMove.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"
#include "core/storage/ProgramTables.h"
#include "core/text/DisplayText.h"
#include "ui/addresses/AddrPict.h"
#include "ui/addresses/BookChooser.h"
#include "ui/common/Choosers.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/Frame.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/StandardIcons.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

namespace {

// Column names used in several places; kBook is both the filter column and the value each new row
// receives.
const QString kBook = QStringLiteral("ADBOOKID");
const QString kLastName = QStringLiteral("LASTNAME");
const QString kPicturePath = QStringLiteral("PicturePath");
const QString kId = QStringLiteral("ID");

} // namespace

// The book column is the key field, yet locksKey is false: this class calls lockKey itself after
// opening, on clicks in the book field and after re-reading. The delete question names the row by
// its last name, from DBEdit2.
TAddress1::TAddress1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TAddress1"),
              .caption = QStringLiteral("Name and Address Maintenance"),
              .table = QStringLiteral("Addresses"),
              .sort = QStringLiteral("ADBOOKID;LASTNAME;FIRSTNAME"),
              .windowRows = 64, // a book may hold a hundred thousand names
              .fields =
                  {
                      {"DBEdit1", "ADBOOKID", "Address Book Name:", "Current Address Book ", FieldKind::Key},
                      {"DBEdit2", "LASTNAME", "Last Name:", "Enter Lastname"},
                      {"DBComboBox2", "ADTYPE", {}, {}, FieldKind::Types, 0, 0},
                      {"DBEdit3", "FIRSTNAME", "First Name:", "Enter Firstname"},
                      {"DBListBox1", "SALUTATION", {}, {}, FieldKind::Choice, 0, 0, {"Mr.", "Mrs.", "Ms.", "None"}},
                      {"DBEdit4", "MIDDLENAME", "Middle Name:", "Enter Middlename"},
                      {"DBEdit5", "ADDRESS1", "Address 1:", "Enter Address"},
                      {"DBEdit6", "ADDRESS2", "Address 2:", "Enter Additional Address"},
                      {"DBEdit7", "CITY", "City / State / Zip:", "Enter City"},
                      {"DBComboBox1", "STATE", {}, "Select State", FieldKind::States, 0, 0},
                      {"DBEdit11", "ZIP", {}, "Enter Zip Code", FieldKind::Text, 0, 0},
                      {"DBEdit12", "ZIPEXT", {}, "Enter Zip Code Extension", FieldKind::Text, 5, 0},
                      {"DBEdit17", "BIRTHDATE", "BirthDate:", "Enter Birthday", FieldKind::DateMask},
                      {"DBEdit8", "HOMEPHONE", "Home / Business Phone:", "Enter Home Telephone", FieldKind::Phone},
                      {"DBEdit13", "BUSIPHONE", {}, "Enter Business Phone", FieldKind::Phone, 0, 0},
                      {"DBEdit14", "BUSPHNEEXT", {}, "Enter Business Phone Extension", FieldKind::Number, 3, 0},
                      {"DBEdit9", "FAXNO", "Fax / Cell Phone:", "Enter Fax Number", FieldKind::Phone},
                      {"DBEdit15", "CARPHONE", {}, "Portable Telephone number", FieldKind::Phone, 0, 0},
                      {"DBEdit10", "ADEMAIL1", "E-Mail Address:", "Enter E-Mail Address 1"},
                      {"DBEdit16", "ADEMAIL2", {}, "Enter E-Mail Address 2", FieldKind::Text, 0, 0},
                      {"DBMemo1", "COMMENTS", "Comments:", "Enter Comments", FieldKind::Memo},
                      {"CHKBRTHD", "BRTHCD", "Birthday Card", "Send Birthday Card", FieldKind::Check},
                      {"CHKBRTHG", "BRTHGF", "Birthday Gift", "Give Birthday Gift", FieldKind::Check, 0, 0},
                      {"CHKXMASC", "XMASCD", "Christmas Card", "Send Christmas Card", FieldKind::Check, 0, 0},
                      {"CHKXMASG", "XMASGF", "Christmas Gift", "Give Christmas Gift", FieldKind::Check, 0, 0},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display, 0, 0},
                  },
              .hints = {QStringLiteral("Add New Name and Address"), QStringLiteral("Delete Name and Address Record"),
                        QStringLiteral("Edit Name and Address Record"),
                        QStringLiteral("Save Name and Address Information"),
                        QStringLiteral("Cancel New Entries for Name and Address Record"),
                        QStringLiteral("Find Name and Address Record"),
                        QStringLiteral("Help with Name and Address Record")},
              .deleteQuestion = QStringLiteral("Do You want to Delete Address - "),
              .deleteNameField = QStringLiteral("DBEdit2"),
              .locksKey = false,
              .bar = BarRule::Manual,
              .hasFind = true,
              .findOnEnter = false,
              .findHint = QStringLiteral("Find Name and Address:"),
              .findLabel = QStringLiteral("Last Name:"),
              .addFocusesKey = false,
              .refreshOnAddAndDelete = false,
              .menus = MenuStyle::MergedEdit,
              .helpTopic = QStringLiteral("entering_and_maintaining_names_a.htm"),
          })
    , m_tabs(new QTabBar)
    , m_picture(new QLabel)
{
    // Each closed window is destroyed, so its book, types list and picture go with it and the next
    // window starts afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    searchLabel()->setObjectName(QStringLiteral("Label12"));
    m_tabs->setObjectName(QStringLiteral("TabSet1"));
    m_tabs->setToolTip(QStringLiteral("Set Lastname to Letter Selected"));
    // Twenty-six tabs, one per letter; choosing "M" locates the book's first last name beginning
    // with M.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        m_tabs->addTab(QString(QChar(letter)));
    }
    m_tabs->setExpanding(false);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setFixedSize(96, 96);
    m_picture->setScaledContents(true);
    m_picture->hide();
    // Any mouse press on the picture opens the viewer through eventFilter and Image1DblClick.
    m_picture->installEventFilter(this);
    layout()->addWidget(m_tabs);
    layout()->addWidget(m_picture);
    connect(m_tabs, &QTabBar::currentChanged, this, &TAddress1::TabSet1Change);
    // Every completed move reloads the new row's picture, or hides the area when the row has none.
    connect(&rows(), &DataSet::moveComplete, this, &TAddress1::showRecordPicture);
    auto* pictureButton = new QToolButton;
    pictureButton->setObjectName(QStringLiteral("TPictureBtn"));
    pictureButton->setToolTip(QStringLiteral("Click to Add Picture"));
    pictureButton->setIcon(standardIcon(QStyle::SP_DirHomeIcon));
    connect(pictureButton, &QToolButton::clicked, this, &TAddress1::TPictureBtnClick);
    addToolButton(pictureButton);
    // Presses in the book and last name fields run DBEditIDChange and DBEdit2Change through
    // eventFilter.
    field(QStringLiteral("DBEdit1"))->installEventFilter(this);
    field(QStringLiteral("DBEdit2"))->installEventFilter(this);
    editMenu()->addSeparator();
    QAction* move = editMenu()->addAction(QStringLiteral("&Move to Book\u2026"), this, &TAddress1::MoveToBookClick);
    move->setObjectName(QStringLiteral("MoveToBook1"));
    move->setStatusTip(QStringLiteral("Move|Moves the Name and Address to another Address Book"));
}

QString TAddress1::rowFilter() const
{
    // Only rows whose ADBOOKID equals m_book; FormShow sets m_book before openRows so that the
    // filter sees the current book.
    return equalsFilter(kBook, m_book);
}

// The book, last name and first name of "book - last - first - phone"; hyphens inside a piece stay.
void TAddress1::FormShow()
{
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    // Keeps DBEdit2Change from retitling the window while the opening moves rows.
    m_opening = true;
    // pieces.value gives an empty string for a missing piece, so a selection naming only a book
    // yields an empty last and first name.
    const QStringList pieces = globals().SelectedAddress.split(kNodeSeparator);
    const QString lastName = pieces.value(1);
    const QString firstName = pieces.value(2);
    m_book = globals().CurrentAddressBook;
    if (openRows()) {
        // With a blank book no locate is tried and the window stays on the first row.
        if (m_book.trimmed().isEmpty()) {
            rows().first();
        } else {
            // The window starts at the first row before positionAtOpening tries its locates.
            rows().first();
            positionAtOpening(lastName, firstName);
        }
        editAgain();
        // The key lock and the bar are set only for a row that is not being inserted.
        if (rows().state() != DataSet::State::Insert) {
            lockKey(true);
            setBarToPosition();
        }
    }
    // Each opening starts with the search box empty and hidden, and its label hidden too.
    searchBox()->clear();
    searchBox()->hide();
    searchLabel()->hide();
    // Types are filled after positioning, so showRow puts the positioned row's type into the list.
    fillTypes();
    m_opening = false;
}

void TAddress1::positionAtOpening(const QString& lastName, const QString& firstName)
{
    using Match = DataSet::Match;
    bool isNumber = false;
    const qlonglong id = globals().SelectedAddressID.toLongLong(&isNumber);
    // An empty selection, or an ID that does not parse as an integer, skips straight to the name
    // lookups; an ID of 42 finds row 42 whatever its names.
    if (!globals().SelectedAddress.isEmpty() && isNumber && rows().locate({QStringLiteral("ID")}, {id}, Match::Exact)) {
        return; // the very node clicked, even when another person bears the same names
    }
    // These checks are not exclusive: with both names blank, the lines for a blank first name and
    // a blank last name both run, and the later locate, the book's first row, decides the
    // position.
    if (firstName.trimmed().isEmpty()) {
        rows().locate({kBook, kLastName}, {m_book, lastName}, Match::Prefix);
    }
    if (lastName.trimmed().isEmpty()) {
        rows().locate({kBook}, {m_book}, Match::Prefix);
    }
    // With all three present, the first row whose book, last and first names begin with the given
    // texts.
    if (!m_book.trimmed().isEmpty() && !lastName.trimmed().isEmpty() && !firstName.trimmed().isEmpty()) {
        rows().locate({kBook, kLastName, QStringLiteral("FIRSTNAME")}, {m_book, lastName, firstName}, Match::Prefix);
    }
}

// The address types, read once: types added later are offered by windows opened later. The drop-down goes
// on showing the record's own type, blank when it has none; only the user's pick or typing changes it.
void TAddress1::fillTypes()
{
    // A local set that is closed when it goes out of scope at the end of the function.
    DataSet types;
    types.setTableName(QStringLiteral("AddrType"));
    types.setColumns({QStringLiteral("TPTYPE")});
    types.setSort(QStringLiteral("TPTYPE"));
    // On a failed login the error is shown and the list keeps its earlier items.
    if (!mainFrame().tables().openWithLogin(types)) {
        showError(types.lastError());
        return;
    }
    auto* list = static_cast<QComboBox*>(field(QStringLiteral("DBComboBox2")));
    // Keeps clear and addItem from emitting the combo box's change signals.
    const QSignalBlocker quiet(list);
    list->clear();
    for (types.first(); !types.eof(); types.next()) {
        list->addItem(types.text(QStringLiteral("TPTYPE")));
    }
    // Puts the record's own type back into the refilled list.
    showRow();
}

void TAddress1::onNewRecord()
{
    // A new row takes the window's book, because the book field is not where Add puts focus; the
    // area is hidden because a new row has no picture.
    rows().setValue(kBook, m_book);
    m_picture->hide();
}

void TAddress1::onBeforePost()
{
    // Only inserts set the flag; edits to existing rows cause no tree rebuild on close.
    if (rows().state() == DataSet::State::Insert) {
        globals().AddressesAdded = true;
    }
}

void TAddress1::TEditBtnClick()
{
    // Edit shows the area only when a pixmap is loaded; showRecordPicture empties the pixmap for a
    // row without a readable picture.
    m_picture->setVisible(!m_picture->pixmap().isNull());
    RecordWindow::TEditBtnClick();
}

bool TAddress1::search(const QString& text)
{
    // Typing still pending is stored first; if the table is missing or storing fails, the search
    // reports false without moving.
    if (!requireTable() || !storePendingFields()) {
        return false;
    }
    // A prefix match within the book: "Mc" finds the first last name beginning with Mc.
    return rows().locate({kBook, kLastName}, {m_book, text}, DataSet::Match::Prefix);
}

void TAddress1::TabSet1Change(int tab)
{
    search(m_tabs->tabText(tab).trimmed());
}

bool TAddress1::eventFilter(QObject* watched, QEvent* event)
{
    // Every mouse press counts; the event still goes on to the base filter afterwards.
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == field(QStringLiteral("DBEdit1"))) {
            DBEditIDChange();
        } else if (watched == field(QStringLiteral("DBEdit2"))) {
            DBEdit2Change();
        } else if (watched == m_picture) {
            Image1DblClick();
        }
    }
    return RecordWindow::eventFilter(watched, event);
}

// A click in the book field: the bar, the field locked, the record's picture loaded again.
void TAddress1::DBEditIDChange()
{
    setBarToPosition();
    lockKey(true);
    showRecordPicture();
}

// The current record's own picture, or none: a file that cannot be read leaves the area hidden and empty,
// so that neither the area nor Edit goes on showing the picture of an address left behind.
void TAddress1::showRecordPicture()
{
    // An empty path is not loaded at all; a null image empties the pixmap and hides the area.
    const QString path = rows().text(kPicturePath);
    const QImage image = path.isEmpty() ? QImage() : loadPicture(path).image;
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->setVisible(!image.isNull());
}

QString TAddress1::fieldText(const char* name) const
{
    // The cast requires a line edit; the callers pass only DBEdit fields.
    return static_cast<QLineEdit*>(field(QString::fromLatin1(name)))->text();
}

// A click in the last name field captions the window with the address on display.
void TAddress1::DBEdit2Change()
{
    // During FormShow, or while a row is being inserted, the title is left alone.
    if (m_opening || rows().state() == DataSet::State::Insert) {
        return;
    }
    // Book, last name, first name and home phone, joined in the same shape that FormShow splits
    // from SelectedAddress.
    setWindowTitle(
        QStringList{fieldText("DBEdit1"), fieldText("DBEdit2"), fieldText("DBEdit3"), fieldText("DBEdit8")}.join(
            kNodeSeparator));
}

void TAddress1::TPictureBtnClick()
{
    const QString chosen = Choosers::openFile(this, QStringLiteral("Picture"), Choosers::pictureFilter());
    // An empty choice means the dialog was cancelled; the row is left untouched.
    if (chosen.isEmpty()) {
        return;
    }
    // The picture is read before the row is touched, so an unreadable file leaves PicturePath as
    // it was.
    const LoadedPicture picture = loadPicture(chosen);
    if (picture.image.isNull()) {
        showError(picture.error);
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(picture.image));
    if (!requireTable() || !rows().edit() || !rows().setValue(kPicturePath, chosen)) {
        showError(rows().lastError());
        return;
    }
    // The area is shown only once the path is in the row.
    m_picture->show();
}

void TAddress1::Image1DblClick()
{
    TGlobals& g = globals();
    // The path comes from the row, not from the area, so the viewer opens the saved choice.
    g.PictureFile = rows().text(kPicturePath);
    g.PictureCaption =
        QStringList{fieldText("DBEdit1"), fieldText("DBEdit2"), fieldText("DBEdit3")}.join(kNodeSeparator);
    // The globals change even when the path is empty; an open viewer reloads at its next
    // activation whenever file or caption differ from what it last served.
    if (!g.PictureFile.isEmpty()) {
        mainFrame().showPictureViewer();
    }
}

bool TAddress1::showsPicture() const
{
    // isHidden reports the area's own state, even while the window itself is not on screen.
    return !m_picture->isHidden();
}

// The address shown goes to a book chosen among the others, saved first as moving to another record saves it.
void TAddress1::MoveToBookClick()
{
    // A failed save stops the move and leaves the typing in place.
    if (!requireTable() || (hasUnsavedChange() && !saveRow())) {
        return;
    }
    editAgain();
    // Record number 0 or an insert in progress means there is no saved row to move.
    if (rows().recordNumber() == 0 || rows().state() == DataSet::State::Insert) {
        showError(QStringLiteral("There is no saved name and address to move to another address book."));
        return;
    }
    const QString connection = mainFrame().tables().connectionText();
    // The books other than the row's own; an empty list and a failed query get separate messages.
    const Result<QStringList> books = AddressMove::otherBooks(connection, rows().text(kBook));
    if (!books.ok() || books.value.isEmpty()) {
        showError(books.ok() ? QStringLiteral("There is no other address book to move the address to.") : books.error);
        return;
    }
    // First and last name; trimmed so that a blank first name gives "Smith" rather than " Smith".
    const QString name = QStringList{fieldText("DBEdit3"), fieldText("DBEdit2")}.join(u' ').trimmed();
    BookChooser chooser(name, books.value, this);
    // Cancel, or OK with nothing chosen, moves nothing.
    if (ModalDialog::run(chooser) != QDialog::Accepted || chooser.chosen().isEmpty()) {
        return;
    }
    // The row is moved by its ID, so another person with the same names is not affected.
    const Result<QString> moved = AddressMove::moveToBook(connection, rows().integer(kId), chooser.chosen());
    if (!moved.ok()) {
        showError(moved.error);
        return;
    }
    // The frame receives the move's result value and the target book.
    mainFrame().addressMoved(moved.value, chooser.chosen());
}

// On the row shown when it is still in the book, else on the one that took its place. A window holding typing
// not yet saved keeps its rows as they are, and reads them again at its next opening.
void TAddress1::readBookAgain()
{
    if (hasUnsavedChange()) {
        return;
    }
    // Taken before openRows, because reopening loses the current position.
    const QVariant id = rows().value(kId);
    const int number = rows().recordNumber();
    if (!openRows()) {
        return;
    }
    if (!rows().locate({kId}, {id}, DataSet::Match::Exact)) {
        // When the row has gone: row 3 of 10 falls back to seek(3), the row that took its place;
        // row 7 of 7 with six left falls back to last().
        const bool placed = number > 0 && number <= rows().recordCount() ? rows().seek(number) : rows().last();
        // An empty book fails to place without error text and so shows nothing.
        if (!placed && !rows().lastError().isEmpty()) {
            showError(rows().lastError());
        }
    }
    // The same finishing steps as an opening: key locked, bar set, picture loaded.
    editAgain();
    lockKey(true);
    setBarToPosition();
    showRecordPicture();
}

void TAddress1::closeEvent(QCloseEvent* event)
{
    RecordWindow::closeEvent(event);
    // The base decides whether the close goes ahead; the flag is cleared so that one batch of
    // additions causes one rebuild.
    if (event->isAccepted() && globals().AddressesAdded) {
        mainFrame().rebuildTree(TreeRebuild::Addresses);
        globals().AddressesAdded = false;
    }
}
