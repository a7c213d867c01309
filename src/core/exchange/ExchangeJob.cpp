/*
 * Runs the work on its own thread from construction; the progress callback stores the thousandths
 * and returns false once cancel() has been called.
 */
#include "core/exchange/ExchangeJob.h"

ExchangeJob::ExchangeJob(Work work)
    : m_thread([this, work = std::move(work)] {
        m_report = work([this](int permille) {
            m_permille = permille;
            return !m_cancelled;
        });
        m_finished = true;
    })
{
}

ExchangeJob::~ExchangeJob()
{
    cancel();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

ExchangeReport ExchangeJob::report()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    return m_report;
}
