/*
 * Shows and edits people's personal information, one record at a time, from the PersonalInfo
 * table, sorted by the columns named in the sort string. The constructor passes the record window
 * a description: the table, the fields and the hints, with no save checks. Unlike the clip notes
 * window, this window is not deleted on close, and it is shown with child window flags. FormShow
 * does its own opening in place of the base class's. It sets the colours and opens the table with
 * an empty key. Then it moves the record bar to the row shown, unless the table is empty and a new
 * record is being added.
 */
#include "ui/personal/Qorvinelm.h"

#include "core/storage/DataSet.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/ColorScheme.h"

// The field rows pair a control name with a column. Several rows have no label, so they sit beside
// the field before them, such as state and zip code after city. DBEdit1, the last name, is the key
// field.
TQorvinelm1::TQorvinelm1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TQorvinelm1"),
              .caption = QStringLiteral("Personal Information"),
              .table = QStringLiteral("PersonalInfo"),
              .sort = QStringLiteral("UserLastName;UserFirstName"),
              .fields =
                  {
                      {"DBEdit1", "UserLastName", "Last Name:", "Enter Last Name", FieldKind::Key},
                      {"DBEdit15", "UserBirthDateDsp", "Birth Date:", "Enter Birthday", FieldKind::Date, 0, 0},
                      {"DBEdit2", "UserFirstName", "First Name:", "Enter First Name"},
                      {"DBEdit3", "UserMiddleName", "Middle Name:", "Enter Middle Name"},
                      {"DBEdit4", "UserAddress", "Address:", "Enter Address"},
                      {"DBEdit5", "UserCity", "City / State / Zip:", "Enter City"},
                      {"DBComboBox1", "UserState", {}, "Select State", FieldKind::States, 0, 0, {""}},
                      {"DBEdit6", "UserZipCode", {}, "Enter Zip Code", FieldKind::Text, 5, 0},
                      {"DBEdit7", "UserZipCodeExt", {}, {}, FieldKind::Text, 0, 0},
                      {"DBEdit8", "UserPhone", "Home / Business Phone:", "Enter Home Telephone", FieldKind::Phone},
                      {"DBEdit9", "UserBusPhone", {}, "Enter Business Phone", FieldKind::Phone, 0, 0},
                      {"DBEdit10", "UserBusPhoneExt", {}, "Enter Business Phone Extension", FieldKind::Number, 3, 0},
                      {"DBEdit11", "UserCellPhoneNo", "Fax / Cell Phone:", "Enter Fax Number", FieldKind::Phone},
                      {"DBEdit12", "UserFaxNo", {}, "Portable Telephone number", FieldKind::Phone, 0, 0},
                      {"DBEdit13", "UserEMail1", "E-Mail Address:", "Enter E-Mail Address 1"},
                      {"DBEdit14", "UserEMail2", {}, {}, FieldKind::Text, 0, 0},
                      {"DBEdit16", "UserEmergencyContact", "Emergency Contact/Phone:", "Enter Emergency Name"},
                      {"DBEdit17", "UserEmergencyPhone", {}, "Enter Emergency Phone", FieldKind::Phone, 0, 0},
                      {"DBEdit18", "UserDoctorName", "Doctor Name / Phone:", "Enter Doctor's Name"},
                      {"DBEdit19", "UserDoctorPhone", {}, "Enter Doctor's Phone", FieldKind::Phone, 0, 0},
                      {"DBEdit20", "UserInsuranceNo", "Insurance Policy No.:", "Insurance Policy Number"},
                      {"DBEdit21", "UserBloodType", "Blood Type:", "Enter Blood Type and other Medical Information"},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display, 0, 0},
                  },
              .hints = standardHints(QStringLiteral("Personal Information"), QStringLiteral("Personal Information")),
              .deleteQuestion = QStringLiteral("Do You want to Delete Personal Address Information - "),
              .locksKey = false,
              .addFocusesKey = false,
              .refreshOnAddAndDelete = false,
              .menus = MenuStyle::SharedEdit,
              .helpTopic = QStringLiteral("personal_information_maintainanc.htm"),
          })
{
    // This is set in the constructor, before the window is first shown, because setWindowFlags
    // hides a widget that is already visible.
    setWindowFlags(kChildWindowFlags);
}

// Shows the first person in name order in edit mode, or a new record on an empty table; the bar
// shows where that record stands.
void TQorvinelm1::FormShow()
{
    // The colours are set again at each showing.
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    // Unlike the clip notes window, no opening key is passed, so no particular record is looked
    // up.
    OpenTable(QString());
    // The bar is moved only for an open table showing an existing row. On an empty table the
    // window is in Insert state, so there is no position to show.
    if (rows().isOpen() && rows().state() != DataSet::State::Insert) {
        setBarToPosition();
    }
}
