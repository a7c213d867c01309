#pragma once

#include "core/exchange/ExchangeFile.h"
#include "core/exchange/ExchangeReport.h"

#include <atomic>
#include <functional>
#include <thread>

// An import or export run on a thread of its own, so that the window that started it stays responsive: it tells
// how far the work has come and can be asked to stop, which an import answers by taking back its one transaction.
// The work opens its own connection to the database on that thread.
class ExchangeJob
{
public:
    using Work = std::function<ExchangeReport(const ExchangeFile::Progress&)>;

    // Starts WORK at once.
    explicit ExchangeJob(Work work);
    // Asks the work to stop and waits for it: nothing of an unfinished import stays.
    ~ExchangeJob();
    ExchangeJob(const ExchangeJob&) = delete;
    ExchangeJob& operator=(const ExchangeJob&) = delete;

    // How far the work has come, in thousandths; -1 while that is not known.
    int permille() const { return m_permille; }
    bool isFinished() const { return m_finished; }
    // Asks the work to stop at its next step (any thread).
    void cancel() { m_cancelled = true; }
    bool wasCancelled() const { return m_cancelled; }
    // What the work did; waits for it to end.
    ExchangeReport report();

private:
    std::atomic<int> m_permille = -1;
    std::atomic<bool> m_cancelled = false;
    std::atomic<bool> m_finished = false;
    ExchangeReport m_report; // written by the work's thread before m_finished is set
    std::thread m_thread;
};
