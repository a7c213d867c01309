/*
 * Builds the schedule record window entirely from one RecordDescription handed to RecordWindow:
 * the Schedule table sorted by ScheduleName, six fields of which four are edited and two only
 * shown, three checks run before a save, and a check against ScheduleDetail before a delete. The
 * constructor body only sets window flags.
 */
#include "ui/schedules/SchdMain.h"

#include "ui/common/ChildWindow.h"

// ScheduleName serves as the sort column, the Key field and the column the in-use check looks up
// in ScheduleDetail. A blank name, a blank description or an icon path naming no existing file
// each give the message paired with that field.
TSchdMain1::TSchdMain1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TSchdMain1"),
              .caption = QStringLiteral("Create and Maintain Schedules"),
              .table = QStringLiteral("Schedule"),
              .sort = QStringLiteral("ScheduleName"),
              .fixedSize = QSize(564, 410),
              .fields =
                  {
                      {"DBEdit1", "ScheduleName", "Enter Schedule Name:", "Enter Schedule Name", FieldKind::Key},
                      {"DBEdit2", "ScheduleDesc", "Enter Schedule Description:", "Enter Schedule Description"},
                      {"DBEdit3", "ScheduleIcon", "Enter Schedule Icon Location:",
                       "Enter Path of Icon for Schedule - Double Click for File Dialog", FieldKind::IconPath},
                      {"DBMemo1", "ScheduleMemo", "Enter Schedule Comments:", "Enter Comments", FieldKind::Memo},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display},
                  },
              .saveChecks = {{"DBEdit1", SaveCheck::NotBlank, "Schedule Name cannot be Blank. "},
                             {"DBEdit2", SaveCheck::NotBlank, "Schedule Description cannot be Blank. "},
                             {"DBEdit3", SaveCheck::BlankOrExistingFile, "Schedule Icon cannot be Found. "}},
              .inUse = InUseCheck{"ScheduleDetail", "ScheduleName",
                                  " contains Schedule Detail - Please Delete Schedule Detail from Schedule."},
              .hints = standardHints(QStringLiteral("Schedule"), QStringLiteral("Schedules")),
              .deleteQuestion = QStringLiteral("Do You want to Delete Schedule - "),
              .hasFind = true,
              .findHint = QStringLiteral("Find Schedule"),
              .findLabel = QStringLiteral("Enter approximate Schedule  Name:"),
              .rebuild = TreeRebuild::Schedules,
              .closesTableOnClose = true,
              .helpTopic = QStringLiteral("creating_schedules.htm"),
          })
{
    // setWindowFlags replaces every flag set before it, so this line gives the full set: the
    // shared child-window flags plus the fixed-size hint that matches the 564 by 410 size.
    setWindowFlags(kChildWindowFlags | Qt::MSWindowsFixedSizeDialogHint);
}
