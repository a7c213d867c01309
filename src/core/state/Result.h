#pragma once

#include <QString>

// What core work that can fail gives back: the value, or the message that says what is wrong and what to do
// (the value then stays as it was made).
template <class T> struct Result
{
    T value{};
    QString error;

    bool ok() const { return error.isEmpty(); }
};
