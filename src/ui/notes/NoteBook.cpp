/*
 * Shows and edits clip notes, one record of the NoteBook table at a time. The record window works
 * from the description the constructor passes: the table, the fields, the save checks and the
 * hints. On opening, the window shows the note named by the global current note. While the window
 * is opening, a flag stops changes to the key text from retitling it. After that, the caption
 * follows the name and description of the note on display.
 */
#include "ui/notes/NoteBook.h"

#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/text/DisplayText.h"

#include <QLineEdit>

// Each field row ties a control name to a table column. DBEdit1 is the key field, and saving is
// refused with the given text while DBEdit1 or DBEdit2 is blank.
TNoteBook1::TNoteBook1(Frame& frame, QWidget* parent)
    : RecordWindow(frame, parent,
                   RecordDescription{
                       .objectName = QStringLiteral("TNoteBook1"),
                       .caption = QStringLiteral("Clip Notes"),
                       .table = QStringLiteral("NoteBook"),
                       .sort = QStringLiteral("NoteBookName"),
                       .fields =
                           {
                               {"DBEdit1", "NoteBookName", "Enter Note Name:", "Enter Note Name", FieldKind::Key},
                               {"DBEdit2", "NoteBookDesc", "Enter Note Description:", "Enter Note Description"},
                               {"DBEdit3", "NoteBookIcon", "Enter Note Icon Path:",
                                "Double Click to Display Dialog to Locate Icon", FieldKind::IconPath},
                               {"DBMemo1", "NoteBookMemo", "Enter Note:", "Enter Note:", FieldKind::Memo},
                               {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                               {"DBText4", "DateUpdated", "Last Updated:", {}, FieldKind::Display, 0, 0},
                           },
                       .saveChecks = {{"DBEdit1", SaveCheck::NotBlank, "Note Name cannot be Blank. "},
                                      {"DBEdit2", SaveCheck::NotBlank, "Note Description cannot be Blank. "}},
                       .hints = {QStringLiteral("Add New Clipboard Note"),
                                 QStringLiteral("Delete Clipboard Note"),
                                 QStringLiteral("Edit Clipboard Note"),
                                 QStringLiteral("Save New Clipboard Note"),
                                 QStringLiteral("Cancel New Clipboard Note"),
                                 {},
                                 QStringLiteral("Help with New Clipboard Note")},
                       .deleteQuestion = QStringLiteral("Do You want to Delete Clip Note - "),
                       .locksKey = false,
                       .rebuild = TreeRebuild::Notes,
                       .menus = MenuStyle::MergedEdit,
                       .clipboardSkipsIcon = true,
                       .helpTopic = QStringLiteral("creating_and_using_clip_board_in.htm"),
                   })
{
    // The window is destroyed when it closes, so each opening builds a new one whose m_opening
    // starts false.
    setAttribute(Qt::WA_DeleteOnClose);
}

void TNoteBook1::FormShow()
{
    // The flag covers the whole of the base class's showing, so key-text changes made by loading
    // the first record don't set the caption.
    m_opening = true;
    RecordWindow::FormShow();
    m_opening = false;
}

QString TNoteBook1::openingKey() const
{
    // The note shown first is the one the global current note names.
    return globals().CurrentNote;
}

// The caption follows the note on display, once the window has opened and while no new note is typed.
void TNoteBook1::onKeyTextChanged()
{
    // While a new note is being added, the caption is kept.
    if (m_opening || rows().state() == DataSet::State::Insert) {
        return;
    }
    const auto text = [this](const char* name) {
        return static_cast<QLineEdit*>(field(QString::fromLatin1(name)))->text();
    };
    // For example, name "Groceries" and description "Weekly" give "Groceries", kNodeSeparator,
    // then "Weekly".
    setWindowTitle(text("DBEdit1") + kNodeSeparator + text("DBEdit2"));
}
