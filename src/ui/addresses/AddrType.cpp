/*
 * Builds the address type window from a description alone: RecordWindow runs the shared record
 * pattern over the AddrType table, sorted by TPTYPE, with the type name as key, a description and
 * two date stamps that are only shown. Deleting a type is refused while any Addresses row names it
 * in ADTYPE.
 */
#include "ui/addresses/AddrType.h"

#include "ui/common/ChildWindow.h"

// The refusal text follows the type's name, so the user reads which type is in use and what to
// change first.
TAddrType1::TAddrType1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TAddrType1"),
              .caption = QStringLiteral("Create and Change Name and Address Types"),
              .table = QStringLiteral("AddrType"),
              .sort = QStringLiteral("TPTYPE"),
              .fields =
                  {
                      {"DBEdit1", "TPTYPE", "Enter Address Type Name:", "Enter Address Type Name", FieldKind::Key},
                      {"DBEdit2", "TPDESC", "Enter Type Description:", "Enter Address Type Description"},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display, 0, 1},
                  },
              .inUse = InUseCheck{"Addresses", "ADTYPE",
                                  " uses Addresses - Please Delete Address or change Type from Address Book."},
              .hints = standardHints(QStringLiteral("Address Type"), QStringLiteral("Address Types")),
              .deleteQuestion = QStringLiteral("Do You want to Delete Address Type - "),
              .bar = BarRule::Moves,
              .refreshOnAddAndDelete = false,
              .closesTableOnClose = true,
              .menus = MenuStyle::SharedEdit,
              .helpTopic = QStringLiteral("name_and_address_types.htm"),
          })
{
    // This runs after the base constructor, and setWindowFlags replaces whatever flags the widget
    // had with the child-window flags.
    setWindowFlags(kChildWindowFlags);
}
