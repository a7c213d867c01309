#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The Import and Export window of the File menu: a format, an address book or schedule, a file, for CSV
// imports a preview of the first rows under the columns they fill, and a summary of what was done.
class TExchange1 : public QDialog
{
    Q_OBJECT

public:
    enum class Direction { Import, Export };

    explicit TExchange1(Direction direction, QWidget* parent = nullptr);

public slots:
    void CMBFORMATChange();
    void TBrowseBtnClick();
    void TRunBtnClick();

private:
    bool isSchedule() const;
    bool isCsv() const;
    QString connectionText() const;
    void fillTargets();
    void showPreview();

    Direction m_direction;
    QComboBox* m_format;
    QComboBox* m_target;
    QLineEdit* m_file;
    QCheckBox* m_skipKnown; // imports of addresses only
    QTableWidget* m_preview;
    QLabel* m_previewLabel;
    QProgressBar* m_progress;
    QPushButton* m_run;
};
