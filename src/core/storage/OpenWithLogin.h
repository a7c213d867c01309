#pragma once

#include <QString>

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
