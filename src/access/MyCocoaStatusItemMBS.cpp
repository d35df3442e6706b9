#include "access/MyCocoaStatusItemMBS.h"

#include "platform/DesktopServices.h"
#include "platform/StatusItem.h"

MyCocoaStatusItemMBS::MyCocoaStatusItemMBS() : m_item(platform::Services::newStatusItem()) {
    connect(m_item.get(), &platform::StatusItem::activated, this, &MyCocoaStatusItemMBS::Action);
    connect(this, &MyCocoaStatusItemMBS::Action, this, &MyCocoaStatusItemMBS::Event_Action);
    connect(m_item.get(), &platform::StatusItem::availabilityChanged, this, &MyCocoaStatusItemMBS::availabilityChanged);
}

MyCocoaStatusItemMBS::~MyCocoaStatusItemMBS() {
    m_item->close();
}

bool MyCocoaStatusItemMBS::CreateMenu(const QPixmap& image) {
    return m_item->create(image);
}

void MyCocoaStatusItemMBS::Close() {
    m_item->close();
}

bool MyCocoaStatusItemMBS::isShown() const {
    return m_item->isShown();
}
