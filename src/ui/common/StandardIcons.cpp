#include "ui/common/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace {

// Kept by the application, so that the icons go before it does.
class IconStore : public QObject
{
public:
    using QObject::QObject;
    QHash<int, QIcon> icons;
};

} // namespace

QIcon standardIcon(QStyle::StandardPixmap which)
{
    static QPointer<IconStore> store;
    if (!store) {
        store = new IconStore(qApp);
    }
    auto found = store->icons.constFind(int(which));
    if (found == store->icons.constEnd()) {
        found = store->icons.insert(int(which), QApplication::style()->standardIcon(which));
    }
    return found.value();
}
