#pragma once

#include "core/search/Search.h"

#include <QLineEdit>

#include <vector>

class ProgramTables;
class QListWidget;
class QTimer;

// The Find Everywhere box of the main window's tool bar. As the user types, a list under it shows what the address
// books, schedules, clip notes and the personal record hold of the words, grouped by kind with the matching words
// marked. Down moves into the list (Up from its first hit comes back), Enter or a double click opens the hit, Esc
// closes the list.
class FindEverywhere : public QLineEdit
{
    Q_OBJECT

public:
    explicit FindEverywhere(ProgramTables& tables, QWidget* parent = nullptr);

    QListWidget* results() const { return m_results; }
    // Puts the cursor into the box, with its text selected for typing over.
    void focusBox();

signals:
    void openRequested(const SearchHit& hit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void runQuery();
    void showHits(const std::vector<SearchHit>& hits);
    void showMessage(const QString& message);
    void showList();
    void closeList();
    // The row of the first hit from ROW on, going by STEP; -1 when there is none.
    int hitRow(int row, int step) const;
    bool moveInList(int step);
    void openCurrent();
    void followFocus(QWidget* now);

    ProgramTables& m_tables;
    QListWidget* m_results;
    QTimer* m_delay; // a query runs when the typing pauses
    std::vector<SearchHit> m_hits;
};
