#pragma once

#include "ui/common/RecordDescription.h"

class IconCache;
class NavigationModel;
class ProgramTables;
class QString;

// What the windows ask of the main window that holds them, without knowing its class. Every window is given
// its frame when it is made.
class Frame
{
public:
    virtual ~Frame() = default;

    // The program's tables, opened with the session's login.
    virtual ProgramTables& tables() = 0;
    // Shows the help page TOPIC.
    virtual void ShowHelp(const QString& topic) = 0;
    // Rebuilds the trees whose rows a window added or deleted.
    virtual void rebuildTree(TreeRebuild tree) = 0;
    // An address has moved from one book to another: the address tree and the open names windows of either
    // book show it where it now is.
    virtual void addressMoved(const QString& fromBook, const QString& toBook) = 0;
    // A sync wrote addresses and schedule entries behind the windows: the trees, the open names windows and the
    // open planners show them again, except a window holding typing not yet saved.
    virtual void syncApplied() = 0;
    // Shows the main picture, or hides it when no picture is set; gives back why it cannot be loaded.
    virtual QString ShowMainPicture() = 0;
    // Shows the picture viewer on the picture the application state names.
    virtual void showPictureViewer() = 0;
    // Runs the search dialog; what the user asked for is left in the application state.
    virtual void runSearch() = 0;
    // Shows the current address book where the frame shows it.
    virtual void showCurrentBook() = 0;

    virtual NavigationModel* addressTree() const = 0;
    virtual NavigationModel* scheduleTree() const = 0;
    virtual const IconCache& icons() const = 0;
    virtual int FindBookNode(const QString& name) const = 0;
};
