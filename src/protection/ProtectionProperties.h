#pragma once

#include <memory>

class AVCaptureSessionMBS;
class MyAVFoundationMBS;
class MyLAContextMBS;
class NSNotificationCenterMBS;
class NSWorkSpaceNotifications;
class NSWorkSpaceNotifications1;
class NSWorkspaceMBS;
class Shell;
class Sleeping;
class TakePhotoThread;

// The lock road's objects, alive for the life of the program.
namespace ProtectionProperties {

inline std::shared_ptr<NSWorkspaceMBS> WorkSpaceCenter;
inline std::shared_ptr<NSNotificationCenterMBS> NotificationCenter;
inline std::shared_ptr<NSWorkSpaceNotifications> notifications;
inline std::shared_ptr<NSWorkSpaceNotifications1> notifications1;
inline std::shared_ptr<Sleeping> wn;
inline std::shared_ptr<Shell> KillProcessMain;
inline std::shared_ptr<MyLAContextMBS> lc;
// The intruder photo's last capture session: it keeps the camera until the next photo is taken.
inline std::shared_ptr<AVCaptureSessionMBS> session;
// The intruder photo's thread, and the receiver of the camera's answers; made by startPhoto().
inline std::shared_ptr<TakePhotoThread> TakePhotoThread1;
inline std::shared_ptr<MyAVFoundationMBS> AVFoundation;

// Makes the intruder photo's thread and camera delegate, the delegate answering the camera of
// platform::Services at that time.
void startPhoto();

// Lets every object go (at program end, and in tests between cases).
void resetAll();

} // namespace ProtectionProperties
