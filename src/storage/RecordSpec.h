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
    Phone,    // a number shown through "(###) ###-####"
    Number,   // a number shown plainly
    Date,     // a date typed in the user's short date format
    States,   // a drop-down of state codes that takes free text too
    Display,  // a date stamp, shown only
};

struct FieldSpec
{
    QString name{};   // the control's object name, such as "DBEdit1"
    QString column{}; // the bound column
    QString label{};
    QString hint{};
    FieldKind kind = FieldKind::Text;
    int maxLength = 0; // characters that can be typed; 0 for the column's own length
    int line = -1;     // the form line it shares with the field before it; -1 starts a new line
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

struct RecordSpec
{
    QString objectName{};
    QString caption{};
    QString table{};
    QString sort{};
    QSize fixedSize{}; // empty: the window may be resized
    std::vector<FieldSpec> fields{};
    std::vector<SaveCheck> saveChecks{};
    std::optional<InUseCheck> inUse{};
    QString itemName{};        // "Address Book": completes the button hints
    QString itemsName{};       // "Address Books": completes the Help button's hint
    QString deleteQuestion{};  // "Do You want to Delete Address Book - ", followed by the name and " ?"
    QString deleteNameField{}; // the field whose text names the row; the key field if empty
    bool locksKey = true;
    bool barFollowsKeyText = true; // otherwise the bar follows moves only
    bool hasFind = false;
    QString findHint{};
    QString findLabel{};
    bool findLabelAlwaysShown = false;
    bool addFocusesKey = true;
    bool refreshOnAddAndDelete = true;
    TreeRebuild rebuild = TreeRebuild::None;
    bool closesTableOnClose = false;
    bool ownMenus = true; // File "C&lose" and Edit with the pattern's Cut; otherwise the usual edit actions
    QString updateStampColumn = QStringLiteral("DateUpdated");
    QString helpTopic{};
};
