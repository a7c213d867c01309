#pragma once

#include <QString>

#include <functional>
#include <optional>

class DataSet;

// What the user gave at the login.
struct Login
{
    QString user;
    QString password;
};

// Asks the user for the database password: the frame does it with its login dialog, a test with a script. It is
// shown what the session holds now and gives back what the user gave, or nothing when the user gave up.
using LoginPrompt = std::function<std::optional<Login>(const Login& shown)>;

// The tables of the program's database, as every window opens them: first on the base connection text, and when
// that fails for want of a password, on the session's login text. The password typed at the login is held until
// the start-up is over (every tree is read with one login), a wrong one is forgotten so that the next table asks
// again, and the login text stays for the session. A file in use by another program or with damaged pages is not
// worth a login: those fail at once.
class ProgramTables
{
public:
    ProgramTables(const QString& programFolder, LoginPrompt prompt);

    const QString& programFolder() const { return m_programFolder; }
    const QString& databasePath() const { return m_databasePath; }

    // Opens ROWS (their table, columns, sort and filter set); when they need a password, asks for it and tries
    // again on the session's login text, even when the user gave up: a login made earlier may still open them.
    // False when the rows are not open; their lastError() tells why.
    bool openWithLogin(DataSet& rows);
    // As openWithLogin, but tries again only when the user logged in now.
    bool openOnlyAfterLogin(DataSet& rows);
    // Opens ROWS, then on the login text of an earlier login when there is one; never asks.
    bool openWithoutAsking(DataSet& rows);
    // As openWithoutAsking, and only when neither text opens ROWS, as openOnlyAfterLogin: what the start-up's login
    // opened is not asked for again.
    bool openAfterEarlierLogin(DataSet& rows);
    // For work that opens its own connection: the session's login text once there is one, else the base text.
    QString connectionText() const;

    // Asks for the password unless one is held, and makes the login text from it; false when the user gave up.
    bool logIn();
    // Forgets the password typed at the start-up; the login text made from it stays for the session.
    void forgetPassword();
    bool holdsPassword() const { return !m_login.password.isEmpty(); }

private:
    enum class Retry { WhateverTheLoginGave, AfterSuccessfulLogin };
    bool open(DataSet& rows, Retry retry);
    QString baseText() const;

    QString m_programFolder;
    QString m_databasePath;
    LoginPrompt m_prompt;
    Login m_login;
    QString m_loginText;
};
