#pragma once
// The user's input while the program waits: for another program's lock on a
// file, for a program it started. One rule for every wait: what the user
// types meanwhile is held back and goes, in order, to the widget that has the
// focus as each key is handled (a Tab typed ahead moves the focus, and the
// keys after it go into the next field), once the work that waited has ended
// and every box it showed has closed; every click, wheel turn, touch and
// shortcut made meanwhile is dropped, neither acted on at once nor
// afterwards, so a command clicked meanwhile runs no second time. A key held
// for a widget that takes no text (a button, a check box, a list, a tree) is
// dropped when that widget has the focus as its turn comes: there it would
// press or choose something. Only what the user typed is held: what the
// program sends while it handles a held key (an Enter turned into a Tab)
// takes effect at once, in its place.
//
// The window system queues the input made while the program does not take
// events (a statement waiting for a lock sleeps on the user-interface
// thread); the holding takes that queue first whenever it pauses or ends, so
// the input made during the wait is told from the input made afterwards.

namespace ui {

// From now on input is held. Holding already (a wait in work that waits
// again) changes nothing.
void holdInput();
// Whether input is being held.
bool holdingInput();
// Whether keys the user typed during a wait are held, to be handed on.
bool heldInputWaiting();
// The user is asked something now (a box or a dialog of the work): the input
// the window system queued meanwhile is held or dropped, then the user's input
// flows again. The keys held so far wait for the end (releaseHeldInput).
void pauseHeldInput();
// The work that waited has ended: the input queued meanwhile is held or
// dropped, holding stops, and the keys held go to the focused widget from the
// event loop, one by one, once no box or dialog of the work is open. Nothing
// to do when nothing was held.
void releaseHeldInput();

} // namespace ui
