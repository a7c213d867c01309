/*
 * Loads and saves the options side file as a fixed run of lines: four texts, eight integers for
 * the main window's saved place and the Help values, the sender address, one line per entry of
 * ToEMailAddresses, then four TRUE/FALSE flags. Nothing in the file names a line, so LoadOptions
 * and SaveOptions must keep the same order.
 */
#include "core/state/OptionsFile.h"

#include "core/state/Globals.h"
#include "core/state/SideFile.h"

namespace {

bool readFlag(SideFileReader& reader)
{
    // Any text other than TRUE, in any letter case, reads as false: "true" gives true, while "Yes"
    // or an empty line past the end gives false.
    return reader.readLine().toUpper() == QStringLiteral("TRUE");
}

QString flagText(bool flag)
{
    return flag ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// Reads the integers in order; stops at the first one that is not a number.
bool readIntegers(SideFileReader& reader, std::initializer_list<int*> targets)
{
    for (int* target : targets) {
        const std::optional<int> value = reader.readInteger();
        if (!value) {
            // Targets set before the failing number keep their new values, and later ones keep
            // their old ones.
            return false;
        }
        *target = *value;
    }
    return true;
}

} // namespace

QString LoadOptions(const QString& fileName, TGlobals& options, SavedGeometry& geometry)
{
    // Cleared first, so a missing file leaves no earlier book name behind.
    options.CurrentAddressBook.clear();
    auto reader = SideFileReader::open(fileName);
    if (!reader) {
        return {};
    }
    options.CurrentAddressBook = reader->readLine();
    options.StartUpSchedule = reader->readLine();
    options.CurrentNote = reader->readLine();
    options.MainPicturePath = reader->readLine();
    if (!readIntegers(*reader, {&geometry.left, &geometry.top, &geometry.height, &geometry.width, &options.HelpLeft,
                                &options.HelpTop, &options.HelpHeight, &options.HelpWidth})) {
        return {};
    }
    options.FromEMailAddress = reader->readLine();
    // The number of address lines read is the container's own size, the same count SaveOptions
    // writes.
    for (QString& address : options.ToEMailAddresses) {
        address = reader->readLine();
    }
    options.BoldText = readFlag(*reader);
    options.GridLines = readFlag(*reader);
    options.MaximizeWindows = readFlag(*reader);
    options.QuickTipsAtStart = readFlag(*reader);
    return fileName;
}

QString SaveOptions(const QString& fileName, const TGlobals& options, const SavedGeometry& geometry)
{
    QStringList lines{options.CurrentAddressBook, options.StartUpSchedule, options.CurrentNote,
                      options.MainPicturePath};
    for (int value : {geometry.left, geometry.top, geometry.height, geometry.width, options.HelpLeft, options.HelpTop,
                      options.HelpHeight, options.HelpWidth}) {
        lines << QString::number(value);
    }
    lines << options.FromEMailAddress;
    for (const QString& address : options.ToEMailAddresses) {
        lines << address;
    }
    for (bool flag : {options.BoldText, options.GridLines, options.MaximizeWindows, options.QuickTipsAtStart}) {
        lines << flagText(flag);
    }
    // Returns writeSideFile's error text, which is empty on success.
    return writeSideFile(fileName, lines);
}
