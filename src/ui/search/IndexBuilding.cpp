#include "ui/search/IndexBuilding.h"

#include "core/search/SearchIndex.h"
#include "core/storage/Database.h"

#include <QEventLoop>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <atomic>
#include <thread>

namespace {

// How often the progress bar looks at how far the building has come.
constexpr int kFollowMs = 50;

QString failed(const QString& error)
{
    return QStringLiteral("The search index could not be built, so Find Everywhere finds nothing: %1").arg(error);
}

// The parts of the frame the user could start other work from, which waits while the building holds the file.
QList<QWidget*> waitingParts(QMainWindow& frame)
{
    QList<QWidget*> parts{frame.menuBar(), frame.centralWidget()};
    for (QToolBar* bar : frame.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        parts << bar;
    }
    return parts;
}

// The progress of the building and its Cancel, in the status bar for as long as the building runs.
class BuildingProgress
{
public:
    explicit BuildingProgress(QStatusBar* bar)
        : m_bar(bar)
        , m_label(new QLabel(QStringLiteral("Building the search index\u2026")))
        , m_progress(new QProgressBar)
        , m_cancel(new QPushButton(QStringLiteral("Cancel")))
    {
        m_progress->setObjectName(QStringLiteral("SearchIndexProgress"));
        m_progress->setRange(0, 1000);
        m_progress->setMaximumWidth(240);
        m_cancel->setObjectName(QStringLiteral("SearchIndexCancel"));
        for (QWidget* part :
             {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_cancel)}) {
            m_bar->addPermanentWidget(part);
            part->show();
        }
    }
    ~BuildingProgress()
    {
        for (QWidget* part :
             {static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_progress), static_cast<QWidget*>(m_cancel)}) {
            m_bar->removeWidget(part);
            part->deleteLater();
        }
    }
    BuildingProgress(const BuildingProgress&) = delete;
    BuildingProgress& operator=(const BuildingProgress&) = delete;

    QProgressBar* progress() const { return m_progress; }
    QPushButton* cancel() const { return m_cancel; }

private:
    QStatusBar* m_bar;
    QLabel* m_label;
    QProgressBar* m_progress;
    QPushButton* m_cancel;
};

// The building on a thread with a connection of its own, followed in the status bar until it ends.
QString buildFollowed(QMainWindow& frame, const QString& connectionText)
{
    std::atomic<int> permille = 0;
    std::atomic<bool> stop = false;
    std::atomic<bool> finished = false;
    QString error; // written by the building's thread before FINISHED is set
    std::thread work([&] {
        QString opening;
        if (const auto db = DatabaseConnection::open(connectionText, opening)) {
            error = SearchIndex::build(*db, [&](int done) {
                permille = done;
                return !stop;
            });
        } else {
            error = opening;
        }
        finished = true;
    });
    const QList<QWidget*> waiting = waitingParts(frame);
    for (QWidget* part : waiting) {
        part->setEnabled(false);
    }
    {
        BuildingProgress shown(frame.statusBar());
        QEventLoop loop;
        QTimer follow;
        QObject::connect(shown.cancel(), &QPushButton::clicked, shown.cancel(), [&] {
            stop = true;
            shown.cancel()->setEnabled(false); // the building stops at its next step
        });
        QObject::connect(&follow, &QTimer::timeout, &loop, [&] {
            shown.progress()->setValue(permille);
            if (finished) {
                loop.quit();
            }
        });
        follow.start(kFollowMs);
        loop.exec();
    }
    work.join();
    for (QWidget* part : waiting) {
        part->setEnabled(true);
    }
    return error;
}

} // namespace

namespace IndexBuilding {

QString ensure(QMainWindow& frame, const QString& connectionText, qint64 quietRows)
{
    QString error;
    const auto db = DatabaseConnection::open(connectionText, error);
    if (!db) {
        return failed(error);
    }
    if (db->newerSchema()) {
        return {};
    }
    const Result<SearchIndex::Health> health = SearchIndex::health(*db);
    if (!health.ok()) {
        return failed(health.error);
    }
    if (health.value == SearchIndex::Health::Whole) {
        return {};
    }
    const Result<qint64> rows = SearchIndex::rowsToIndex(*db);
    if (!rows.ok()) {
        return failed(rows.error);
    }
    error = rows.value <= quietRows ? SearchIndex::build(*db) : buildFollowed(frame, connectionText);
    if (error == SearchIndex::stoppedText()) {
        return {};
    }
    return error.isEmpty() ? QString() : failed(error);
}

} // namespace IndexBuilding
