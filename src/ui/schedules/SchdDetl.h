#pragma once

#include <QWidget>

class DataSet;
class DayPlanner;
class EntriesModel;
class Frame;
class PlannerCalendar;
class QDateEdit;
class QLabel;
class QListWidget;
class QMenu;
class QModelIndex;
class QProgressBar;
class QTableView;

// The schedule planner: one day of one schedule on quarter-hour slots, its calendar and all its entries.
class TSchdDetl1 : public QWidget
{
    Q_OBJECT

public:
    explicit TSchdDetl1(Frame& frame, QWidget* parent = nullptr);
    ~TSchdDetl1() override;

    QString scheduleName() const { return m_schedule; }
    QString dayKey() const { return m_dayKey; }
    QStringList dates() const { return m_dates; }
    bool changed() const { return m_changed; }
    DayPlanner* planner() const { return m_planner; }
    DataSet& rows() const { return *m_rows; }
    // Reads the schedule's rows and the day again after another writer changed them; a day holding typing not yet
    // saved keeps what it shows.
    void readDayAgain();

public slots:
    void ListView1Click();
    void PlannerDatePicker1Change(QDate day);
    void TFindBtnClick();
    void TSwitchBtnClick();
    void TSaveBtnClick();
    void TDeleteBtnClick();
    void AddItem1Click();
    void DeleteItem1Click();
    void ItemFont1Click();
    void ItemColor1Click();
    void BackgroundStart1Click();
    // Gives the selected item's entry the reminder MINUTES before it begins; -1 takes its reminder away.
    void ReminderClick(int minutes);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildToolbar(class QVBoxLayout* layout);
    void buildMenu();
    void buildReminderMenu();
    void showReminderChoice();
    qint64 reminderEntry() const;
    void FormShow();
    void fillSchedules();
    bool openEntries(const QString& name);
    void selectSchedule();
    void showDay(QDate day);
    void loadDay();
    void savePlanner();
    void askToSave();
    void addCreatedItem(int begin, int end, bool allowsOverlap);
    void Planner1ItemEnter(int item);
    void DBGrid1RowChange(const QModelIndex& current);
    void DBEdit1Change();
    void DBGrid1KeyDown();
    void changeItemColor(bool text);
    void setPickerQuietly(QDate day);
    void showError(const QString& error);

    Frame& m_frame;
    DataSet* m_rows;
    EntriesModel* m_entries;
    QListWidget* m_schedules;
    QDateEdit* m_picker;
    PlannerCalendar* m_calendar;
    QLabel* m_today;
    DayPlanner* m_planner;
    QTableView* m_grid;
    QProgressBar* m_bar;
    QMenu* m_menu;
    QMenu* m_reminders = nullptr;
    QString m_schedule;
    QString m_dayKey;
    QString m_dayText;
    QStringList m_dates;
    int m_dateIndex = 0;
    bool m_changed = false;
    bool m_saved = false;
    bool m_opening = false;
    bool m_loading = false;
    bool m_shown = false;
};
