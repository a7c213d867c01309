#pragma once

#include "core/storage/ProgramTables.h"

#include <QStringList>

// A login that answers from a script: each login gives the next password of the list, and an empty list means the
// user gives up. It counts the logins and keeps what the last one was shown. prompt() is what the tables are given.
class ScriptedLogin
{
public:
    explicit ScriptedLogin(QStringList passwords = {})
        : m_passwords(std::move(passwords))
    {
    }

    LoginPrompt prompt()
    {
        return [this](const Login& shown) { return answer(shown); };
    }

    int asked = 0;
    Login lastShown;

private:
    std::optional<Login> answer(const Login& shown)
    {
        ++asked;
        lastShown = shown;
        if (m_passwords.isEmpty()) {
            return std::nullopt;
        }
        return Login{QStringLiteral("Admin"), m_passwords.takeFirst()};
    }

    QStringList m_passwords;
};
