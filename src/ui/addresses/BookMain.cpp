/*
 * Builds the address book window from a description alone: RecordWindow runs the shared record
 * pattern over AddrBook, sorted by name, with name, description, icon path, comments and two date
 * stamps. Saving needs a name and a description, and an icon path that is blank or names an
 * existing file. A book is not deleted while Addresses rows carry its name in ADBOOKID.
 */
#include "ui/addresses/BookMain.h"

#include "ui/common/ChildWindow.h"

// The window sets rebuild to TreeRebuild::Addresses, the same value TAddress1 passes to
// rebuildTree after addresses were added. Each save check's message names the field that stopped
// the save.
TBookMain1::TBookMain1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TBookMain1"),
              .caption = QStringLiteral("Create and Maintain Address Books"),
              .table = QStringLiteral("AddrBook"),
              .sort = QStringLiteral("AddrBookName"),
              .fixedSize = QSize(564, 410),
              .fields =
                  {
                      {"DBEdit1", "AddrBookName", "Enter Address Book Name:", "Enter Address Book Name",
                       FieldKind::Key},
                      {"DBEdit2", "AddrBookDesc", "Enter Address Book Description:", "Enter Address Book Description"},
                      {"DBEdit3", "AddrBookIcon", "Enter Address Book Icon Location:",
                       "Enter Path of Icon for Address Book - Double Click for File Dialog", FieldKind::IconPath},
                      {"DBMemo1", "Comments", "Enter Address Book Comments:", "Enter Comments", FieldKind::Memo},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display},
                  },
              .saveChecks = {{"DBEdit1", SaveCheck::NotBlank, "Address Book Name cannot be Blank. "},
                             {"DBEdit2", SaveCheck::NotBlank, "Address Book Description cannot be Blank. "},
                             {"DBEdit3", SaveCheck::BlankOrExistingFile, "Address Book Icon cannot be Found. "}},
              .inUse = InUseCheck{"Addresses", "ADBOOKID",
                                  " contains Addresses - Please Delete Addresses from Address Book."},
              .hints = standardHints(QStringLiteral("Address Book"), QStringLiteral("Address Books")),
              .deleteQuestion = QStringLiteral("Do You want to Delete Address Book - "),
              .hasFind = true,
              .findHint = QStringLiteral("Find Address Book"),
              .findLabel = QStringLiteral("Enter approximate Address Book  Name:"),
              .rebuild = TreeRebuild::Addresses,
              .helpTopic = QStringLiteral("creating_and_maintaining_addrBooks.htm"),
          })
{
    // The flags match the fixed 564 by 410 size: the window is not resized, and on Windows it gets
    // the thin border of a fixed-size dialog.
    setWindowFlags(kChildWindowFlags | Qt::MSWindowsFixedSizeDialogHint);
}
