#include "access/TrayItem.h"

#include "platform/DesktopServices.h"
#include "platform/StatusItem.h"

TrayItem::TrayItem() : m_item(platform::Services::newStatusItem()) {
    connect(m_item.get(), &platform::StatusItem::activated, this, &TrayItem::Action);
    connect(this, &TrayItem::Action, this, &TrayItem::Event_Action);
    connect(m_item.get(), &platform::StatusItem::availabilityChanged, this, &TrayItem::availabilityChanged);
}

TrayItem::~TrayItem() {
    m_item->close();
}

bool TrayItem::CreateMenu(const QPixmap& image) {
    return m_item->create(image);
}

void TrayItem::Close() {
    m_item->close();
}

bool TrayItem::isShown() const {
    return m_item->isShown();
}
