#pragma once

#include <memory>

class PhotoCaptureSession;
class CameraReceiver;
class LockFingerprintRequest;
class WorkspaceNotificationCenter;
class LaunchObserver;
class TerminationObserver;
class SharedWorkspace;
class HeldLaunches;
class Sleeping;
class PhotoTimer;

// The lock road's objects, alive for the life of the program.
namespace ProtectionProperties {

inline std::shared_ptr<SharedWorkspace> WorkSpaceCenter;
inline std::shared_ptr<WorkspaceNotificationCenter> NotificationCenter;
inline std::shared_ptr<LaunchObserver> launchObserver;
inline std::shared_ptr<TerminationObserver> terminationObserver;
inline std::shared_ptr<Sleeping> wn;
inline std::shared_ptr<HeldLaunches> KillProcessMain;
inline std::shared_ptr<LockFingerprintRequest> lc;
// The intruder photo's last capture session: it keeps the camera until the next photo is taken.
inline std::shared_ptr<PhotoCaptureSession> session;
// The intruder photo's thread, and the receiver of the camera's answers; made by startPhoto().
inline std::shared_ptr<PhotoTimer> photoTimer;
inline std::shared_ptr<CameraReceiver> cameraReceiver;

// Makes the intruder photo's thread and camera delegate, the delegate answering the camera of
// platform::Services at that time.
void startPhoto();

// Lets every object go (at program end, and in tests between cases).
void resetAll();

} // namespace ProtectionProperties
