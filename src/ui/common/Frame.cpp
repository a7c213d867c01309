/*
 * Holds the one main frame in a global pointer and lets code without a frame reference reach its
 * help and login.
 */
#include "ui/common/Frame.h"

#include "core/state/Globals.h"

namespace {
Frame* g_frame = nullptr;
}

Frame* frame()
{
    return g_frame;
}

void setFrame(Frame* frame)
{
    g_frame = frame;
}

void showHelp(const QString& topic)
{
    if (g_frame) {
        g_frame->ShowHelp(topic);
    }
}

LoginPrompt frameLogin()
{
    return [] {
        // When no frame has been set, login counts as failed, but the connection string is still
        // returned.
        const bool loggedIn = g_frame && g_frame->LoginConnect(globals().DatabasePath);
        return LoginResult{loggedIn, globals().LoginConnectionString};
    };
}
