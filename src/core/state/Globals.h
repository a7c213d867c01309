#pragma once

#include "core/state/ColorRoles.h"

#include <QString>

#include <array>

// The one application-state object: every window reads and writes its fields directly, and windows pass
// selections, dialog modes and options to each other only through it.
struct TGlobals : ColorRoles
{
    TGlobals();

    // Paths and database access.
    QString ProgramFolder;
    QString DatabasePath;
    bool DialogCancelled = false;

    // Current selections.
    QString CurrentAddressBook;
    QString SelectedAddress;
    QString SelectedAddressID; // the ID of that address node: names alone may be shared by two people
    QString CurrentSchedule;
    QString StartUpSchedule;
    QString CurrentNote;

    // Dialog modes, one letter each, set just before a window is shown (the letters are named below).
    QString ReportMode = QStringLiteral("A");
    QString OptionsPage;
    QString EMailMode;
    QString SearchKind = QStringLiteral("S");
    QString SearchText;

    // Help, pictures and e-mail options.
    QString HelpPagePath;
    bool HelpWindowOpen = false;
    int HelpLeft = 1500;
    int HelpTop = 100;
    int HelpHeight = 1400;
    int HelpWidth = 1000;
    QString MainPicturePath;
    QString PictureFile;
    QString PictureCaption;
    QString FromEMailAddress;
    std::array<QString, 10> ToEMailAddresses;

    // Option flags and tree state.
    bool BoldText = false;
    bool GridLines = false;
    bool MaximizeWindows = true;
    bool QuickTipsAtStart = false;
    bool ShowSourceOption = false;
    bool AddressesAdded = false;
    int IconCount = 0;
};

// The one instance, alive until the process ends.
// The letters of TGlobals::ReportMode: the report dialog prints an address list, labels or form letters.
inline const QString kReportAddressList = QStringLiteral("A");
inline const QString kReportLabels = QStringLiteral("L");
inline const QString kReportFormLetters = QStringLiteral("F");
// The letters of TGlobals::EMailMode: the e-mail window opens to receive or to send.
inline const QString kMailReceive = QStringLiteral("R");
inline const QString kMailSend = QStringLiteral("S");
// The letter of TGlobals::SearchKind: the search dialog looks through the schedules.
inline const QString kSearchSchedules = QStringLiteral("S");

TGlobals& globals();

// Puts every field back to its start value; tests call it before each case.
void resetGlobals();
