#pragma once

#include <QString>

// The connection texts every data set opens the database with: "key=value;" pairs, a value holding ";"
// or "{" written in braces.
struct ConnectionParams
{
    QString databasePath;
    QString password;
    QString user;
};

// The text tried first: the database path and the program folder, no password.
QString BaseConnectionString(const QString& databasePath, const QString& programFolder);

// The text tried after the login: it carries the user and the password.
QString LoginConnectionString(const QString& password, const QString& user, const QString& databasePath,
                              const QString& programFolder);

// What a connection text names; keys are matched without regard to letter case.
ConnectionParams parseConnectionString(const QString& text);
