#pragma once

// The settings file "com.varnok.Sentrel.plist" in the application-data folder: the protection switch and
// the five option check boxes of the main window.
namespace core {

// Writes protectionEnabled and the five check boxes to the file. False when the file could not be written.
bool Save_Prefs();

// Saves a change of the settings. When the file cannot be written the user is told and the settings go back
// to what the file holds, so that the window never shows a choice that the next start would not bring back.
// True when saved.
bool savePrefsOrRevert();

// Sets protectionEnabled, the protection button's caption and the five check boxes from the file (when it can
// be read), then brings the hot key in line with "Hide Status Menu". A file that is not a settings file is
// kept aside, one that cannot be opened is left where it is; either way the user is told and the defaults
// hold. Always true.
bool Load_Prefs();

// True when the last Load_Prefs() met a settings file it could not use, or none while a master password is set,
// and no save has written the user's settings since: the defaults say nothing of what the user had chosen,
// protection included, so nothing writes them unasked.
bool settingsLeftUnread();

} // namespace core
