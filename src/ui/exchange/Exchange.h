#pragma once

#include "core/exchange/ExchangeJob.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class Frame;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

// The Import and Export window of the File menu: a format, an address book or schedule, a file, for CSV
// imports a preview of the first rows under the columns they fill, and a summary of what was done. The work runs
// on a thread of its own, with its progress shown and a Cancel button; closing the window while it runs cancels it.
class TExchange1 : public QDialog
{
    Q_OBJECT

public:
    enum class Direction { Import, Export };

    explicit TExchange1(Frame& frame, Direction direction, QWidget* parent = nullptr);

    bool isRunning() const { return m_job != nullptr; }
    void reject() override;

public slots:
    void CMBFORMATChange();
    void TBrowseBtnClick();
    void TRunBtnClick();
    void TCancelBtnClick();

private:
    bool isSchedule() const;
    bool isCsv() const;
    QString connectionText() const;
    void fillTargets();
    void showPreview(bool tellErrors = true);
    ExchangeJob::Work workFor(const QString& path) const;
    void setRunning(bool running);
    void followJob();
    void showOutcome(const ExchangeReport& report, bool cancelled);

    Frame& m_frame;
    Direction m_direction;
    QComboBox* m_format;
    QComboBox* m_target;
    QLineEdit* m_file;
    QCheckBox* m_skipKnown; // imports of addresses only
    QTableWidget* m_preview;
    QLabel* m_previewLabel;
    QProgressBar* m_progress;
    QPushButton* m_run;
    QPushButton* m_cancel;
    QList<QWidget*> m_choices; // what cannot change while the work runs
    std::unique_ptr<ExchangeJob> m_job;
    QTimer m_follow;         // shows the job's progress and its end
    QString m_previewedPath; // the file the preview shows
};
