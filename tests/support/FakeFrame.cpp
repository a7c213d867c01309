/*
 * Gives a window under test real tables over the folder, two empty trees that share one icon
 * cache, and a case-insensitive lookup of address books by name.
 */
#include "FakeFrame.h"

// m_tables takes login's prompt, so login must be built first; its place above m_tables in the
// header's member order ensures that.
FakeFrame::FakeFrame(const QString& programFolder, const QStringList& passwords)
    : login(passwords)
    , m_tables(programFolder, login.prompt())
    , m_addressTree(std::make_unique<NavigationModel>(m_icons))
    , m_scheduleTree(std::make_unique<NavigationModel>(m_icons))
{
}

int FakeFrame::FindBookNode(const QString& name) const
{
    for (int top = 0; top < m_addressTree->topCount(); ++top) {
        if (m_addressTree->topName(top).compare(name, Qt::CaseInsensitive) == 0) {
            return top;
        }
    }
    // -1 when no top node has that name.
    return -1;
}
