#pragma once

#include "ui/common/ChildWindow.h"
#include "ui/common/RecordDescription.h"

#include <QWidget>

#include <map>
#include <optional>

class AccessKeys;
class DataSet;
class Frame;
class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QKeySequence;
class QProgressBar;
class QToolBar;

// The pattern every record window shares: a toolbar of record buttons over fields bound to the columns
// of the current row, always in edit mode, with Save checks, date stamps, a search box, a record-position
// bar, the clipboard commands and the tree refresh at close. A window describes itself in a RecordDescription
// and overrides a hook only where the description cannot say how it differs.
class RecordWindow : public QWidget, public HasEditMenu
{
    Q_OBJECT

public:
    RecordWindow(Frame& frame, QWidget* parent, RecordDescription described);
    ~RecordWindow() override;

    DataSet& rows() const { return *m_rows; }
    QMenu* editMenu() const override { return m_editMenu; }
    QWidget* field(const QString& name) const;
    int barValue() const;
    bool refreshWanted() const { return m_refresh; }
    // Whether the current row holds typing that is not yet saved.
    bool hasUnsavedChange() const;

    // Connects and positions the table, with the login when the file needs one;
    // searches for KEY when it is not blank, otherwise goes to the first row; then edit mode.
    bool OpenTable(const QString& key);

public slots:
    virtual void TEditBtnClick();
    virtual void TFindBtnClick();
    void TFirstBtnClick();
    void TPreviousBtnClick();
    void TNextBtnClick();
    void TLastBtnClick();
    virtual void TAddBtnClick();
    void TDeleteBtnClick();
    void TSaveBtnClick();
    void TCancelBtnClick();
    void THelpBtnClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    Frame& mainFrame() const { return m_frame; }

    // Hooks for the windows that differ where their description cannot say it.
    virtual QString rowFilter() const { return {}; } // rows of one book, say
    // Puts BUTTON on the toolbar after the Find button, before Help.
    void addToolButton(class QToolButton* button);
    virtual void onNewRecord() {}      // after the stamp and the key unlock
    virtual void onBeforePost() {}     // before the update stamp
    virtual void onKeyTextChanged() {} // after the bar rule
    // A search from the search box: by default a prefix search on the key column.
    virtual bool search(const QString& text);
    QLineEdit* searchBox() const { return m_search; }
    // The field the Edit menu's commands act on: the focused one, unless the window names one of its own.
    virtual QWidget* clipboardTarget() const { return focusWidget(); }
    QLabel* searchLabel() const { return m_searchLabel; }
    // Connects the table (with the login retry), sorted and filtered; false when it cannot be read.
    bool openRows();
    void showRow();
    void lockKey(bool locked);
    // Locks the key field on a row that exists in the file and unlocks it otherwise, where the window locks keys.
    void lockStoredKey();
    void editAgain();
    void showError(const QString& error);
    bool storeField(const FieldDescription& field);
    bool refuse(const FieldDescription& field, const QString& text, const QString& message);
    bool storePendingFields();
    bool requireTable();
    bool stepRows(bool (DataSet::*step)());
    // Save: the typing stored, the checks passed and the row written; false when one of them fails.
    bool saveRow();
    // The text that names the current row in the window's questions.
    QString rowName() const;

    // Show: the colours, the table opened and positioned, the bar at 0, the refresh flag cleared.
    virtual void FormShow();
    // The key that Show looks for by prefix; none by default.
    virtual QString openingKey() const { return {}; }
    void setBar(int value);
    void setBarToPosition();
    bool refreshFlag() const { return m_refresh; }

private slots:
    void ADODataSet1NewRecord();
    void ADODataSet1BeforePost();
    void ADODataSet1MoveComplete();
    void ADODataSet1AfterEdit();
    void SearchKeyDown();
    void EscapeKeyCancel();
    void F12KeyClose();

private:
    // Building the window (RecordForm.cpp).
    void buildToolbar(class QVBoxLayout* layout);
    void addShortcut(const QKeySequence& keys, void (RecordWindow::*slot)());
    void buildMenus(class QVBoxLayout* layout);
    QWidget* buildForm();
    static QHBoxLayout* addStampLine(QGridLayout* grid, int row);
    void addStamp(QHBoxLayout* line, const FieldDescription& field);
    void buildSearch(QGridLayout* grid, int row, AccessKeys& keys);
    QWidget* makeField(const FieldDescription& field);
    void bindField(const FieldDescription& field, QWidget* widget);

    // Binding (RecordForm.cpp).
    QString shownText(const FieldDescription& field) const;
    void keyTextChanged();
    void iconTextChanged(const QString& path);

    bool checksPass();
    std::optional<bool> isInUse(const QString& name);
    void routeCutKeys();
    void clipboard(const char* operation);
    void cutField(const FieldDescription& field, QLineEdit* line, class QPlainTextEdit* memo);
    void emptyColumn(const FieldDescription& field);
    void startRowOnEmptyTable();
    bool mayClose();
    const FieldDescription* keyField() const;

    Frame& m_frame;
    RecordDescription m_description;
    DataSet* m_rows;
    std::map<QString, QWidget*> m_fields;
    std::map<QString, bool> m_pending;    // fields typed into but not yet stored
    std::map<QString, QString> m_refused; // the text each field was last refused for, already reported
    QProgressBar* m_bar = nullptr;
    QLineEdit* m_search = nullptr;
    QLabel* m_searchLabel = nullptr;
    QToolBar* m_toolBar = nullptr;
    QAction* m_beforeHelp = nullptr; // the separator before Help, where a window's own buttons go
    QLabel* m_picture = nullptr;
    QMenu* m_editMenu = nullptr;
    bool m_refresh = false;
    bool m_showingRow = false;
    bool m_opensAtShow = true;
};
