#pragma once

#include <memory>

namespace platform {

class SystemInfo;
class ProcessTable;
class ProcessControl;
class Icons;
class Workspace;
class LoginItems;

// The platform services the program uses. Each starts as its Linux backend; tests may install doubles.
namespace Services {

SystemInfo& systemInfo();
ProcessTable& processTable();
ProcessControl& processControl();
Icons& icons();
Workspace& workspace();
LoginItems& loginItems();

void setSystemInfo(std::unique_ptr<SystemInfo> service);
void setProcessTable(std::unique_ptr<ProcessTable> service);
void setProcessControl(std::unique_ptr<ProcessControl> service);
void setIcons(std::unique_ptr<Icons> service);
void setWorkspace(std::unique_ptr<Workspace> service);
void setLoginItems(std::unique_ptr<LoginItems> service);

// Drops every installed service, so the next use creates the Linux backend again.
void reset();

} // namespace Services
} // namespace platform
