#pragma once

class QTimer;
class QWidget;

// The gate in front of the settings: every way into the main window locks its sensitive controls, and
// while a master password is set the window appears only after the password (or a fingerprint) is given.
namespace SettingsGate {

// Start: the start-up itself, when the settings would show at once but the settings file, which holds the
// protection switch, could not be read.
enum class Way { StatusItem, HotKey, Reopen, Start };

// The common steps of a way in: acts only while the main window is hidden and no gate is already waiting
// for its answer; brings the program forward, disables the protection switch and the change-password
// link, shows the window where the way shows it without a password, and arms the gate timer when a
// master password is set.
void enter(Way way);

// True while a gate waits for its answer: the timer is armed, the password sheet is up or a fingerprint
// request runs.
bool isPending();

// The gate timer: armed by a way in while a master password is set, it asks for the entry when it runs
// out. Made, single-shot, with the interval in force, when first asked for; it asks nothing while there
// is no main window.
QTimer* gateTimer();

// A correct entry or fingerprint: the two controls are enabled and the main window is shown in front.
void unlock();

// The gate timer ran out: the fingerprint is asked for where the user chose it and a reader is there,
// otherwise the password.
void askForEntry();

// Shows the password sheet on the main window (brought forward when already up).
void showPasswordSheet();

// Shows `window` in front, restored first when minimised: raising alone leaves a minimised window
// minimised on X11.
void bringForward(QWidget* window);

} // namespace SettingsGate
