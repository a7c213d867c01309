#pragma once

#include "ScriptedLogin.h"

#include "core/media/IconCache.h"
#include "core/navigation/NavigationModel.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/Frame.h"

#include <QStringList>

#include <memory>

// A frame for testing one window without the main window: real tables over PROGRAM_FOLDER with a scripted login,
// empty trees, and the help pages the window asked for.
class FakeFrame : public Frame
{
public:
    explicit FakeFrame(const QString& programFolder, const QStringList& passwords = {});

    ProgramTables& tables() override { return m_tables; }
    void ShowHelp(const QString& topic) override { helpTopics << topic; }
    QString ShowMainPicture() override { return {}; }
    void rebuildTree(TreeRebuild) override {}
    void addressMoved(const QString&, const QString&) override {}
    void syncApplied() override {}
    void showPictureViewer() override {}
    void runSearch() override {}
    void showCurrentBook() override {}
    NavigationModel* addressTree() const override { return m_addressTree.get(); }
    NavigationModel* scheduleTree() const override { return m_scheduleTree.get(); }
    const IconCache& icons() const override { return m_icons; }
    int FindBookNode(const QString& name) const override;

    ScriptedLogin login;
    QStringList helpTopics;

private:
    ProgramTables m_tables;
    IconCache m_icons;
    std::unique_ptr<NavigationModel> m_addressTree;
    std::unique_ptr<NavigationModel> m_scheduleTree;
};
