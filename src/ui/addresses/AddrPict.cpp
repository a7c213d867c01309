#include "ui/addresses/AddrPict.h"

#include "core/media/PictureLoader.h"
#include "core/state/ColorRoles.h"
#include "core/state/Globals.h"
#include "core/text/DisplayText.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/Prompts.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// What the viewer is asked to show: the picture file and the caption that goes with it.
QString request()
{
    return globals().PictureFile + u'\n' + globals().PictureCaption;
}

} // namespace

TAddrPict1::TAddrPict1(QWidget* parent)
    : QWidget(parent, kChildWindowFlags)
    , m_image(new QLabel)
{
    setObjectName(QStringLiteral("TAddrPict1"));
    setWindowTitle(QStringLiteral("Picture"));
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    m_image->setMinimumSize(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_image);
    resize(320, 360);
}

void TAddrPict1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

// An activation loads the picture last asked for, so an open viewer follows the clicks; the activation that
// follows a showing, or the user's coming back to the viewer, finds that request served already.
bool TAddrPict1::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && request() != m_served) {
        FormShow();
    }
    return QWidget::event(event);
}

void TAddrPict1::FormShow()
{
    const TGlobals& g = globals();
    m_served = request();
    const LoadedPicture picture = loadPicture(g.PictureFile);
    if (picture.image.isNull()) {
        Prompts::inform(this, picture.error);
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(picture.image));
    setWindowTitle(g.PictureCaption + kNodeSeparator + g.PictureFile);
    setStyleSheet(QStringLiteral("#TAddrPict1 { background: %1; color: %2; }")
                      .arg(colorFromValue(g.WindowColorStart).name(), colorFromValue(g.WindowTextColor).name()));
}
