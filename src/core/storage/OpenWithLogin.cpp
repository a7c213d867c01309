#include "core/storage/OpenWithLogin.h"

#include "core/state/Globals.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

namespace {

// A password mends a file that would not open, never one another program holds or one whose pages are damaged.
bool loginMayHelp(DatabaseFault fault)
{
    return fault != DatabaseFault::InUse && fault != DatabaseFault::Damaged;
}

} // namespace

bool openWithLogin(DataSet& rows, const LoginPrompt& login, LoginRetry retry)
{
    if (rows.open()) {
        return true;
    }
    if (!loginMayHelp(rows.fault())) {
        return false;
    }
    const LoginResult result = login();
    if (!result.loggedIn && retry == LoginRetry::AfterSuccessfulLogin) {
        return false;
    }
    rows.setConnectionString(result.connectionText);
    if (rows.open()) {
        return true;
    }
    if (rows.fault() == DatabaseFault::WrongPassword) {
        globals().DatabasePassword.clear(); // so that the next table asks for it again
    }
    return false;
}

bool openProgramTable(DataSet& rows, const TableColumns& what, const LoginPrompt& login, LoginRetry retry)
{
    const TGlobals& g = globals();
    rows.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    rows.setTableName(what.table);
    rows.setColumns(what.columns);
    rows.setSort(what.sort);
    return openWithLogin(rows, login, retry);
}
