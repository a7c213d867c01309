/*
 * Opens the program's tables first on the base connection text and, when that fails for a reason a
 * password can mend, on the session's login text. Only open() reaches the LoginPrompt, through
 * logIn(), which builds the login text from the held Login. open() clears a wrong password so that
 * the next call prompts again, while the login text, once made, is never cleared.
 */
#include "core/storage/ProgramTables.h"

#include "core/state/ProgramFolder.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

namespace {

const QString kFirstUser = QStringLiteral("Administrator");

// A password mends a file that would not open, never one another program holds or one whose pages are damaged.
bool loginMayHelp(DatabaseFault fault)
{
    return fault != DatabaseFault::InUse && fault != DatabaseFault::Damaged;
}

} // namespace

// The session starts as the first user with no password, so the first logIn() asks.
ProgramTables::ProgramTables(const QString& programFolder, LoginPrompt prompt)
    : m_programFolder(programFolder)
    , m_databasePath(databasePathIn(programFolder))
    , m_prompt(std::move(prompt))
    , m_login{kFirstUser, {}}
{
}

bool ProgramTables::openWithLogin(DataSet& rows)
{
    return open(rows, Retry::WhateverTheLoginGave);
}

bool ProgramTables::openOnlyAfterLogin(DataSet& rows)
{
    return open(rows, Retry::AfterSuccessfulLogin);
}

bool ProgramTables::openWithoutAsking(DataSet& rows)
{
    rows.setConnectionString(baseText());
    if (rows.open()) {
        return true;
    }
    if (!loginMayHelp(rows.fault()) || m_loginText.isEmpty()) {
        return false;
    }
    rows.setConnectionString(m_loginText);
    return rows.open();
}

bool ProgramTables::openAfterEarlierLogin(DataSet& rows)
{
    // Short-circuits: the prompt is reached only when neither the base text nor the earlier login
    // text opens ROWS.
    return openWithoutAsking(rows) || openOnlyAfterLogin(rows);
}

QString ProgramTables::connectionText() const
{
    return m_loginText.isEmpty() ? baseText() : m_loginText;
}

bool ProgramTables::logIn()
{
    // A held password is reused without asking, and the login text is made again from it.
    if (m_login.password.isEmpty()) {
        const std::optional<Login> given = m_prompt(m_login);
        if (!given) {
            return false;
        }
        m_login = *given;
    }
    m_loginText = LoginConnectionString(m_login.password, m_login.user, m_databasePath, m_programFolder);
    return true;
}

void ProgramTables::forgetPassword()
{
    m_login = {kFirstUser, {}};
}

bool ProgramTables::open(DataSet& rows, Retry retry)
{
    rows.setConnectionString(baseText());
    if (rows.open()) {
        return true;
    }
    if (!loginMayHelp(rows.fault())) {
        return false;
    }
    // Without a login text there is nothing to try again on: the first error stands.
    if ((!logIn() && retry == Retry::AfterSuccessfulLogin) || m_loginText.isEmpty()) {
        return false;
    }
    rows.setConnectionString(m_loginText);
    if (rows.open()) {
        return true;
    }
    if (rows.fault() == DatabaseFault::WrongPassword) {
        m_login.password.clear(); // so that the next table asks for it again
    }
    return false;
}

QString ProgramTables::baseText() const
{
    return BaseConnectionString(m_databasePath, m_programFolder);
}
