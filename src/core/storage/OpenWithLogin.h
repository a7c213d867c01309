#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DataSet;

// What logging in once more gave: whether the user logged in, and the connection text to try again with.
struct LoginResult
{
    bool loggedIn = false;
    QString connectionText;
};

// Asks for the password once more.
using LoginPrompt = std::function<LoginResult()>;

// The two rules by which a table that would not open is tried again after the login.
enum class LoginRetry {
    WhateverTheLoginGave, // tried again on the login connection text even when the login was given up
    AfterSuccessfulLogin, // tried again only when the user logged in
};

// Opens ROWS on the connection text they carry; when that fails, logs in through LOGIN and, as RETRY says,
// opens them once more on the login connection text. A file in use by another program or with damaged pages
// is not worth a login: it fails at once. When the second opening fails on a wrong password, the stored
// password is emptied, so that the next table asks for it again. False when the rows are not open; their
// lastError() then tells why (the first error when they were not tried again).
bool openWithLogin(DataSet& rows, const LoginPrompt& login, LoginRetry retry);

// What a list of names reads: COLUMNS of TABLE in the order of SORT.
struct TableColumns
{
    QString table;
    QStringList columns;
    QString sort;
};

// Sets ROWS to read WHAT from the program's database on its base connection text, then opens them as
// openWithLogin does.
bool openProgramTable(DataSet& rows, const TableColumns& what, const LoginPrompt& login, LoginRetry retry);
