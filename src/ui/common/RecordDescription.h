#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a record window is: its table, its fields and the few ways it differs from the shared pattern
// that RecordWindow carries out.

enum class FieldKind {
    Text,     // a line of text
    Key,      // the row's name: read-only on saved rows where the window locks its key
    Memo,     // several lines
    IconPath, // a picture file's path; a double-click chooses the file, the picture shows beside it
    Phone,    // a number shown through "(###) ###-####"; at most ten digits can be typed
    Number,   // a number shown plainly
    Date,     // a date in the user's date order with a four-digit year, shown and read back alike
    States,   // a drop-down of state codes that takes free text too
    Display,  // a date stamp, shown only
    DateMask, // the same, typed through an edit mask of that form ("__/__/____" before anything is typed)
    Check,    // a yes/no column as a check box; the label is its caption
    Choice,   // a list of the field's items to pick one from
    Types,    // a drop-down of address types, filled by the window, that takes free text too
};

struct FieldDescription
{
    QString name{};   // the control's object name, such as "DBEdit1"
    QString column{}; // the bound column
    QString label{};
    QString hint{};
    FieldKind kind = FieldKind::Text;
    int maxLength = 0;   // characters that can be typed; 0 for the column's own length
    int line = -1;       // the form line it shares with the field before it; -1 starts a new line
    QStringList items{}; // the choices of a Choice field; for States, entries after the state codes
};

struct SaveCheck
{
    enum Rule { NotBlank, BlankOrExistingFile };
    QString field{};
    Rule rule{};
    QString message{};
};

// Delete is refused while a row of another table names the row.
struct InUseCheck
{
    QString table{};
    QString column{};
    QString refusal{}; // follows three blanks and the row's name
};

enum class TreeRebuild { None, Addresses, Schedules, Notes };

// What moves the record-position bar besides the First button and the opening.
enum class BarRule {
    KeyText, // every change of the key field's text, by moving or typing
    Moves,   // every move to a row
    Manual,  // nothing else
};

enum class MenuStyle {
    FileAndEdit, // File "C&lose"; Edit whose Cut empties the focused field's column, unless it is read-only
    SharedEdit,  // Edit with the usual cut, copy and paste
    MergedEdit,  // a child window's Edit, in the main window's menu bar while the window is active
};

struct ButtonHints
{
    QString add{};
    QString remove{};
    QString edit{};
    QString save{};
    QString cancel{};
    QString find{};
    QString help{};
};

// The hints the maintenance windows build from the name of what they keep ("Address Book").
ButtonHints standardHints(const QString& item, const QString& items);

struct RecordDescription
{
    QString objectName{};
    QString caption{};
    QString table{};
    QString sort{};
    int windowRows = 0; // whole rows held around the current one, for a table too large to hold; 0: all
    QSize fixedSize{};  // empty: the window may be resized
    std::vector<FieldDescription> fields{};
    std::vector<SaveCheck> saveChecks{};
    std::optional<InUseCheck> inUse{};
    ButtonHints hints{};
    QString deleteQuestion{};  // "Do You want to Delete Address Book - ", followed by the name and " ?"
    QString deleteNameField{}; // the field whose text names the row; the key field if empty
    bool locksKey = true;
    BarRule bar = BarRule::KeyText;
    bool hasFind = false;
    bool findOnEnter = true; // Enter in the search box searches
    QString findHint{};
    QString findLabel{};
    bool addFocusesKey = true;
    bool refreshOnAddAndDelete = true;
    TreeRebuild rebuild = TreeRebuild::None;
    bool closesTableOnClose = false;
    MenuStyle menus = MenuStyle::FileAndEdit;
    bool clipboardSkipsIcon = false;
    QString updateStampColumn = QStringLiteral("DateUpdated");
    QString helpTopic{};
};

inline ButtonHints standardHints(const QString& item, const QString& items)
{
    return {QStringLiteral("Add New ") + item,
            QStringLiteral("Delete Current ") + item,
            QStringLiteral("Edit %1 Record").arg(item),
            QStringLiteral("Save %1 Information").arg(item),
            QStringLiteral("Cancel New Entries for ") + item,
            QStringLiteral("Refresh %1 Table").arg(item),
            QStringLiteral("Help with Creating and Maintaining ") + items};
}
