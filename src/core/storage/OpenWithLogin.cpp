#include "core/storage/OpenWithLogin.h"

#include "core/storage/DataSet.h"

bool openWithLogin(DataSet& rows, const LoginPrompt& login, LoginRetry retry)
{
    if (rows.open()) {
        return true;
    }
    const LoginResult result = login();
    if (!result.loggedIn && retry == LoginRetry::AfterSuccessfulLogin) {
        return false;
    }
    rows.setConnectionString(result.connectionText);
    return rows.open();
}
