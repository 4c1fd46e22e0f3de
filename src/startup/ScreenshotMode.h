#pragma once

class QQmlApplicationEngine;

// A developer's tool behind scripts/screenshots. With KORIMBA_SCREENSHOTS set to
// a folder, the program runs the steps of KORIMBA_SCREENSHOT_STEPS on its own
// window and saves each step's picture for every window size; unset, it does
// nothing. It signs in only the way a user does: by typing into the screens.
//
// KORIMBA_SCREENSHOT_THEME   light or dark
// KORIMBA_SCREENSHOT_TAG     added to each file name (e.g. "dark-es")
// KORIMBA_SCREENSHOT_SIZES   "wide=1280x800 narrow=420x800"
//
// A step is one line: NAME PATH [ACTION...]. PATH is a route to go to, or "."
// to stay; NAME "-" takes no picture. Actions, in order:
//   type:OBJECT=TEXT   types TEXT into the visible item named OBJECT
//   click:OBJECT       clicks the visible item named OBJECT
//   hover:OBJECT       moves the mouse over the visible item named OBJECT
//   say:OBJECT         prints the text of the visible item named OBJECT, or that
//                      none is shown
//   until:PATH         waits (up to 15 s) until the location starts with PATH
//   wait:MS            waits MS milliseconds
//   close              closes the window as its close button does
//   key:KEYS           presses KEYS ("Escape", "Ctrl+M")
//   size:SIZE          this step only at the size named SIZE (or given as WxH),
//                      which the window takes now
// Lines starting with "#" are ignored. The program ends after the last step.
class ScreenshotMode
{
public:
    static bool enabled();
    // Starts the steps once the engine has shown its root window.
    static void start(QQmlApplicationEngine &engine);
};
