#pragma once

#include "core/storage/OpenWithLogin.h"
#include "ui/common/RecordDescription.h"

class IconCache;
class NavigationModel;
class QString;

// What the windows ask of the main window that holds them, without knowing its class.
class Frame
{
public:
    virtual ~Frame() = default;

    // Asks for the password once more and sets the login connection text; false when the user gave up.
    virtual bool LoginConnect(const QString& databasePath) = 0;
    virtual void ShowHelp(const QString& topic) = 0;
    // Rebuilds the trees whose rows a window added or deleted.
    virtual void rebuildTree(TreeRebuild tree) = 0;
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

// The frame while the main window exists, else nullptr; the main window registers itself.
Frame* frame();
void setFrame(Frame* frame);

// Shows the help page TOPIC when there is a frame.
void showHelp(const QString& topic);
// Logging in once more through the frame, for openWithLogin(); gives up when there is no frame.
LoginPrompt frameLogin();
