#pragma once

#include <QString>
#include <QTextStream>

#include <memory>

class QApplication;

namespace bench {

// The start every window benchmark shares: the application without a display, the report on standard output,
// the large database's folder from the one argument as the program folder the main window opens, and message
// boxes scripted so that none waits for a click (each text shown is kept for Prompts::shown()).
class WindowStart
{
public:
    // ARGC and ARGV are main's, PROGRAM the benchmark's name for the usage line.
    WindowStart(int& argc, char* argv[], const char* program);
    ~WindowStart();
    WindowStart(const WindowStart&) = delete;
    WindowStart& operator=(const WindowStart&) = delete;

    // False, after printing how to call the benchmark, when no folder was given: main then returns 2.
    bool started() const { return !m_folder.isEmpty(); }
    QTextStream& out() { return m_out; }
    const QString& folder() const { return m_folder; }
    // The large database in the folder, which the raw side opens straight through SQLite.
    QString databasePath() const;

private:
    std::unique_ptr<QApplication> m_app;
    QTextStream m_out;
    QString m_folder;
};

} // namespace bench
